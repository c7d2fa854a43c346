/*
 * Fills one stamp in stages: identity, size and time from the file's status, counters from its
 * header, and the log's fields only when the header names write-ahead-log mode. Stages not reached
 * leave their fields zero, and a failure at any stage raises instead of returning a partial stamp.
 */
#include "planner/data/DatabaseStamp.h"

#include <optional>

#include "planner/data/DataErrors.h"
#include "planner/data/DatabaseHeader.h"
#include "planner/data/RegularFile.h"

namespace varnak {

namespace {

// Widened before multiplying, so the product is computed in 64 bits: 2 s and 5 ns give 2000000005.
std::int64_t Nanoseconds(const timespec& Time) {
  return static_cast<std::int64_t>(Time.tv_sec) * 1'000'000'000 + Time.tv_nsec;
}

[[noreturn]] void RaiseUnreadable(const QString& FileName, const TRegularFile& File) {
  if (File.NotRegular()) RaiseDatabaseError("The database file " + FileName + " is not a regular file");
  RaiseDatabaseError("The database file " + FileName + " cannot be read (" + File.Problem() + ")");
}

void ReadLog(const QString& FileName, TDatabaseStamp& Stamp) {
  const QString LogName = FileName + "-wal";
  TRegularFile Log(LogName, TRegularFile::TLinks::Follow);
  // Tested before IsOpen, because a missing log is a normal state and not an error.
  if (Log.Missing()) return;
  if (!Log.IsOpen()) RaiseUnreadable(LogName, Log);
  // An empty log, as a reader leaves it, holds no more than none.
  if (Log.Status().st_size == 0) return;
  Stamp.LogBytes = static_cast<std::uint64_t>(Log.Status().st_size);
  Stamp.LogModifiedNanoseconds = Nanoseconds(Log.Status().st_mtim);
  if (!Log.ReadAt(Stamp.LogHeader, 0)) RaiseUnreadable(LogName, Log);
}

}  // namespace

TDatabaseStamp ReadDatabaseStamp(const QString& FileName) {
  TRegularFile File(FileName, TRegularFile::TLinks::Follow);
  if (!File.IsOpen()) RaiseUnreadable(FileName, File);
  const struct stat& Status = File.Status();
  TDatabaseStamp Stamp;
  Stamp.Device = static_cast<std::uint64_t>(Status.st_dev);
  Stamp.Inode = static_cast<std::uint64_t>(Status.st_ino);
  Stamp.Bytes = static_cast<std::uint64_t>(Status.st_size);
  Stamp.ModifiedNanoseconds = Nanoseconds(Status.st_mtim);
  // An empty file has no header to parse and would otherwise be refused below.
  if (Status.st_size == 0) return Stamp;
  std::uint8_t Bytes[DatabaseHeaderBytes] = {};
  const std::optional<std::size_t> Read = File.ReadAt(Bytes, 0);
  if (!Read) RaiseUnreadable(FileName, File);
  TDatabaseHeader Header;
  // The span covers only the bytes read, so a 60-byte file is refused as too short, not parsed
  // with zeros as padding.
  if (!ParseDatabaseHeader(std::span(Bytes, *Read), Header))
    RaiseDatabaseError("The database file " + FileName + " is not a database");
  Stamp.ChangeCounter = Header.ChangeCounter;
  Stamp.SchemaCookie = Header.SchemaCookie;
  if (Header.UsesWriteAheadLog()) ReadLog(FileName, Stamp);
  return Stamp;
}

}  // namespace varnak
