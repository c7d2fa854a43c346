#pragma once
// Which database file a folder holds and which state of it: what a model
// built from the file must match to stand for it. Read from the file system
// and the file's header (DatabaseHeader.h) without SQLite and without a
// lock, in a few system calls.
//
// A committed change of the timetables changes the stamp: in rollback
// journal mode it bumps the change counter (and the schema cookie for a
// change of the schema) and rewrites the file; in write-ahead-log mode it
// appends to the log beside the file (FileName + "-wal") or restarts it with
// new salts in its header. A file replaced by another (renamed over it,
// copied in) has another inode or device. The stamp may also change without
// a change of the timetables (a checkpoint, a rewrite by VACUUM), which
// only costs a rebuild.
//
// Read while another program commits, a stamp may show a state that is
// then rolled back: it matches no model, which again only costs a rebuild.

#include <QString>
#include <array>
#include <cstdint>

namespace varnak {

// Stored byte for byte in the model cache (ModelCache.h): a change of its
// fields is a change of that format (ModelCacheVersion).
struct TDatabaseStamp {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::uint64_t Bytes = 0;
  std::int64_t ModifiedNanoseconds = 0;
  std::uint32_t ChangeCounter = 0;
  std::uint32_t SchemaCookie = 0;
  // The write-ahead log, in that mode only (all zero otherwise, and when
  // the log is missing or empty): its size, modification time and first 32
  // bytes.
  std::uint64_t LogBytes = 0;
  std::int64_t LogModifiedNanoseconds = 0;
  std::array<std::uint8_t, 32> LogHeader{};

  bool operator==(const TDatabaseStamp&) const = default;
};

// The stamp of the database file FileName. Raises EDatabaseError naming the
// file when it cannot be read or does not begin with a database header (an
// empty file, an empty database, has a stamp of zeros beside its identity).
TDatabaseStamp ReadDatabaseStamp(const QString& FileName);

}  // namespace varnak
