/*
 * Takes write access away in two stages and gives it back in reverse order. The constructor drops
 * the write bits and asks the system whether writing is still possible; only then does it try the
 * immutable flag. A failed stage leaves its reason in FFailure, and FImmutable tells the
 * destructor whether there is a flag to clear.
 */
#include "tests/planner/data/ReadOnlyPath.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace varnak::test {
namespace {

constexpr QFileDevice::Permissions WritePermissions =
    QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;

// Sets or clears the immutable flag of Path; returns the error's text, or
// an empty text on success.
std::string SetImmutable(const QString& Path, bool On) {
  const int Handle = open(QFile::encodeName(Path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Handle < 0) return std::strerror(errno);
  int Flags = 0;
  int Result = ioctl(Handle, FS_IOC_GETFLAGS, &Flags);
  if (Result == 0) {
    // The other flags read above are written back unchanged.
    Flags = On ? (Flags | FS_IMMUTABLE_FL) : (Flags & ~FS_IMMUTABLE_FL);
    Result = ioctl(Handle, FS_IOC_SETFLAGS, &Flags);
  }
  // Saved first, because close may overwrite errno.
  const int Error = errno;
  close(Handle);
  return Result == 0 ? std::string() : std::strerror(Error);
}

bool Writable(const QString& Path) {
  // AT_EACCESS asks for the effective user, whose rights decide real writes.
  return faccessat(AT_FDCWD, QFile::encodeName(Path).constData(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

TReadOnlyPath::TReadOnlyPath(const QString& Path) : FPath(Path), FPermissions(QFile::permissions(Path)) {
  if (!QFile::setPermissions(FPath, FPermissions & ~WritePermissions)) {
    FFailure = "the write permission of " + Path.toStdString() + " cannot be taken away";
    return;
  }
  if (!Writable(FPath)) return;
  const std::string Error = SetImmutable(FPath, true);
  FImmutable = Error.empty();
  if (!FImmutable)
    FFailure = "permissions do not stop this process (root), and the immutable flag cannot be set on " +
               Path.toStdString() + ": " + Error;
}

TReadOnlyPath::~TReadOnlyPath() {
  // The flag goes first: Linux refuses to change the permissions of an immutable file.
  if (FImmutable) SetImmutable(FPath, false);
  QFile::setPermissions(FPath, FPermissions);
}

}  // namespace varnak::test
