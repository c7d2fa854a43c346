/*
 * Decodes the header's big-endian fields from a byte span, and writes to Header only after the
 * length, magic text and page size have passed.
 */
#include "planner/data/DatabaseHeader.h"

#include <cstring>

namespace varnak {

namespace {

constexpr char Magic[] = "SQLite format 3";  // with its terminating zero: 16 bytes

std::uint32_t BigEndian(std::span<const std::uint8_t> Bytes, std::size_t Offset, std::size_t Size) {
  std::uint32_t Value = 0;
  for (std::size_t Index = 0; Index < Size; ++Index) Value = Value << 8 | Bytes[Offset + Index];
  return Value;
}

}  // namespace

bool ParseDatabaseHeader(std::span<const std::uint8_t> Bytes, TDatabaseHeader& Header) {
  if (Bytes.size() < DatabaseHeaderBytes || std::memcmp(Bytes.data(), Magic, sizeof Magic) != 0) return false;
  std::uint32_t PageSize = BigEndian(Bytes, 16, 2);
  // Two bytes cannot hold 65536, so the file stores 1 for it; this must precede the range check,
  // which refuses 1.
  if (PageSize == 1) PageSize = 65536;
  // A power of two shares no bit with its predecessor: 4096 & 4095 is 0, but 1000 & 999 is 992.
  if (PageSize < 512 || (PageSize & (PageSize - 1)) != 0) return false;
  Header.PageSize = PageSize;
  Header.WriteVersion = Bytes[18];
  Header.ChangeCounter = BigEndian(Bytes, 24, 4);
  Header.PageCount = BigEndian(Bytes, 28, 4);
  Header.SchemaCookie = BigEndian(Bytes, 40, 4);
  Header.ValidFor = BigEndian(Bytes, 92, 4);
  return true;
}

}  // namespace varnak
