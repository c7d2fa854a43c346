#pragma once
// The first 100 bytes of an SQLite database file, read without SQLite, so
// that a file can be checked and its state compared before (or instead of)
// reading it through the engine. The fields used here, as SQLite lays them
// out (big-endian):
//
//   OFFSET SIZE DESCRIPTION
//    0     16   "SQLite format 3\0"
//   16      2   page size in bytes, a power of two from 512 to 32768, or 1
//               for 65536
//   18      1   write version: 1 rollback journal, 2 write-ahead log
//   24      4   file change counter: bumped by every committed change while
//               the file uses a rollback journal
//   28      4   size of the database in pages; valid when bytes 92-95 equal
//               bytes 24-27
//   40      4   schema cookie: bumped by every change of the schema
//   92      4   version-valid-for number
//
// An empty file is an empty database: SQLite writes the header with the
// first table.

#include <QString>
#include <cstdint>
#include <span>

namespace varnak {

inline constexpr std::size_t DatabaseHeaderBytes = 100;

struct TDatabaseHeader {
  std::uint32_t PageSize = 0;
  std::uint8_t WriteVersion = 0;
  std::uint32_t ChangeCounter = 0;
  std::uint32_t PageCount = 0;
  std::uint32_t SchemaCookie = 0;
  std::uint32_t ValidFor = 0;

  bool UsesWriteAheadLog() const noexcept { return WriteVersion == 2; }
  // Whether PageCount is the file's size in pages (SQLite versions before
  // 3.7.0 left it stale).
  bool PageCountValid() const noexcept { return ValidFor == ChangeCounter && PageCount > 0; }
};

// Reads Bytes, the start of a database file. False, with Header untouched,
// when they are fewer than DatabaseHeaderBytes, do not begin with the magic
// text or give a page size that SQLite never writes.
bool ParseDatabaseHeader(std::span<const std::uint8_t> Bytes, TDatabaseHeader& Header);

}  // namespace varnak
