#pragma once
// Makes a file or a folder read-only for this process while the guard
// lives, so that tests can check the failure paths of writes. A normal user
// loses the write permission; a process that permissions do not stop (root)
// gets the immutable flag instead, which needs a file system that keeps it.

#include <QFileDevice>
#include <QString>
#include <string>

namespace varnak::test {

class TReadOnlyPath {
public:
  // Takes the write permission from Path, then sets the immutable flag when
  // the permission alone does not stop this process. REQUIRES: Path exists.
  explicit TReadOnlyPath(const QString& Path);
  // Gives back the write permission and clears the flag that it set.
  ~TReadOnlyPath();
  TReadOnlyPath(const TReadOnlyPath&) = delete;
  TReadOnlyPath& operator=(const TReadOnlyPath&) = delete;

  // Empty when Path is read-only for this process; otherwise why it could
  // not be made so (for a test's skip message).
  const std::string& Failure() const noexcept { return FFailure; }

private:
  QString FPath;
  QFileDevice::Permissions FPermissions;
  bool FImmutable = false;
  std::string FFailure;
};

}  // namespace varnak::test
