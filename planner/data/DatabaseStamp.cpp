/*
 * Takes a file's identity, size and time from fstat and its counters from the header, both through
 * one descriptor, so that they describe the same file even if its name is given to another
 * meanwhile. The log beside it is looked at only when the header says that the file uses one.
 * Descriptors close themselves, also when an error is raised half-way.
 */
#include "planner/data/DatabaseStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "planner/data/DataErrors.h"
#include "planner/data/DatabaseHeader.h"

namespace varnak {

namespace {

std::int64_t Nanoseconds(const timespec& Time) {
  return static_cast<std::int64_t>(Time.tv_sec) * 1'000'000'000 + Time.tv_nsec;
}

// An open descriptor, closed when it goes.
class TDescriptor {
public:
  explicit TDescriptor(const QString& FileName)
      : FHandle(::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_CLOEXEC)) {}
  ~TDescriptor() {
    if (FHandle >= 0) ::close(FHandle);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const noexcept { return FHandle; }

private:
  int FHandle;
};

// Takes the reason from errno, so call it straight after the failing system call, before another
// can overwrite it.
[[noreturn]] void RaiseUnreadable(const QString& FileName) {
  RaiseDatabaseError("The database file " + FileName + " cannot be read (" +
                     QString::fromLocal8Bit(std::strerror(errno)) + ")");
}

// Reads up to Size bytes at Offset; the count read.
std::size_t ReadAt(int Handle, std::uint8_t* Bytes, std::size_t Size, const QString& FileName) {
  // Done is both the place in Bytes and the file offset, so reading starts at the file's first
  // byte. The loop is needed because pread may give fewer bytes than asked.
  std::size_t Done = 0;
  while (Done < Size) {
    const ssize_t Read = ::pread(Handle, Bytes + Done, Size - Done, static_cast<off_t>(Done));
    if (Read < 0 && errno == EINTR) continue;
    if (Read < 0) RaiseUnreadable(FileName);
    if (Read == 0) break;
    Done += static_cast<std::size_t>(Read);
  }
  return Done;
}

void ReadLog(const QString& FileName, TDatabaseStamp& Stamp) {
  const QString LogName = FileName + "-wal";
  const TDescriptor Log(LogName);
  if (Log.Get() < 0) {
    // A log that does not exist leaves the log fields zero; another failure, such as a refused
    // permission, is raised.
    if (errno == ENOENT) return;
    RaiseUnreadable(LogName);
  }
  struct stat Status {};
  if (::fstat(Log.Get(), &Status) != 0) RaiseUnreadable(LogName);
  // An empty log, as a reader leaves it, holds no more than none.
  if (Status.st_size == 0) return;
  Stamp.LogBytes = static_cast<std::uint64_t>(Status.st_size);
  Stamp.LogModifiedNanoseconds = Nanoseconds(Status.st_mtim);
  // The count is not needed: a log shorter than LogHeader leaves the rest of it zero.
  ReadAt(Log.Get(), Stamp.LogHeader.data(), Stamp.LogHeader.size(), LogName);
}

}  // namespace

TDatabaseStamp ReadDatabaseStamp(const QString& FileName) {
  const TDescriptor File(FileName);
  if (File.Get() < 0) RaiseUnreadable(FileName);
  struct stat Status {};
  if (::fstat(File.Get(), &Status) != 0) RaiseUnreadable(FileName);
  TDatabaseStamp Stamp;
  Stamp.Device = static_cast<std::uint64_t>(Status.st_dev);
  Stamp.Inode = static_cast<std::uint64_t>(Status.st_ino);
  Stamp.Bytes = static_cast<std::uint64_t>(Status.st_size);
  Stamp.ModifiedNanoseconds = Nanoseconds(Status.st_mtim);
  // Must come before the header is parsed, which would refuse an empty file as too short.
  if (Status.st_size == 0) return Stamp;
  std::uint8_t Bytes[DatabaseHeaderBytes] = {};
  const std::size_t Read = ReadAt(File.Get(), Bytes, sizeof Bytes, FileName);
  TDatabaseHeader Header;
  // Passes on only the bytes really read, so a file of 60 bytes fails the length check instead of
  // being parsed with zeros as its fields.
  if (!ParseDatabaseHeader(std::span(Bytes, Read), Header))
    RaiseDatabaseError("The database file " + FileName + " is not a database");
  Stamp.ChangeCounter = Header.ChangeCounter;
  Stamp.SchemaCookie = Header.SchemaCookie;
  if (Header.UsesWriteAheadLog()) ReadLog(FileName, Stamp);
  return Stamp;
}

}  // namespace varnak
