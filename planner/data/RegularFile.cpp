/*
 * Opens a file for reading only when it is a regular one, and reads it by offset. The type is
 * checked by name before opening, so that a FIFO or device found there is not opened, and again on
 * the handle, as the name may lead elsewhere by then. When opening fails the handle stays -1 and
 * Problem gives the reason.
 */
#include "planner/data/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace varnak {

TRegularFile::TRegularFile(const QString& FileName, TLinks Links) { Open(QFile::encodeName(FileName), Links); }

void TRegularFile::Open(const QByteArray& Name, TLinks Links) {
  struct stat Before {};
  const bool Follow = Links == TLinks::Follow;
  if ((Follow ? ::stat(Name.constData(), &Before) : ::lstat(Name.constData(), &Before)) != 0) {
    FError = errno;
    return;
  }
  FNotRegular = !S_ISREG(Before.st_mode);
  if (FNotRegular) return;
  // O_NONBLOCK keeps open from waiting on a FIFO that took the name since the check.
  FHandle = ::open(Name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (Follow ? 0 : O_NOFOLLOW));
  if (FHandle < 0) {
    FError = errno;
    // A link put in the file's place since.
    FNotRegular = FError == ELOOP && !Follow;
    return;
  }
  if (::fstat(FHandle, &FStatus) != 0)
    FError = errno;
  else
    FNotRegular = !S_ISREG(FStatus.st_mode);
  if (FError != 0 || FNotRegular) {
    ::close(FHandle);
    FHandle = -1;
    FStatus = {};
  }
}

TRegularFile::~TRegularFile() {
  if (FHandle >= 0) ::close(FHandle);
}

QString TRegularFile::Problem() const {
  if (FNotRegular) return "not a regular file";
  return QString::fromLocal8Bit(std::strerror(FError));
}

std::optional<std::size_t> TRegularFile::ReadAt(std::span<std::uint8_t> Bytes, std::uint64_t Offset) {
  if (!IsOpen()) return std::nullopt;
  std::size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t Read = ::pread(FHandle, Bytes.data() + Done, Bytes.size() - Done, static_cast<off_t>(Offset + Done));
    if (Read < 0 && errno == EINTR) continue;
    if (Read < 0) {
      FError = errno;
      return std::nullopt;
    }
    // End of file: 100 bytes asked at offset 960 of 1000 return 40, not an error.
    if (Read == 0) break;
    Done += static_cast<std::size_t>(Read);
  }
  return Done;
}

}  // namespace varnak
