#pragma once
// A regular file open for reading, for the files of a timetable folder that
// the program reads itself (the database's stamp, the model cache). Opening
// never waits and never opens anything else for reading: what is in the
// file's place is looked at first, and a FIFO (whose open waits for a
// writer), a device, a socket or a folder is refused unopened; one that
// takes the file's place between the look and the open is opened without
// waiting and refused unread.

#include <sys/stat.h>

#include <QString>
#include <cstdint>
#include <optional>
#include <span>

namespace varnak {

class TRegularFile {
public:
  // Whether a symbolic link in the file's place is followed to a regular
  // file, or refused as not one.
  enum class TLinks { Follow, Refuse };

  // Opens FileName. Raises nothing: IsOpen() is false then, and Problem()
  // says why.
  TRegularFile(const QString& FileName, TLinks Links);
  ~TRegularFile();
  TRegularFile(const TRegularFile&) = delete;
  TRegularFile& operator=(const TRegularFile&) = delete;

  bool IsOpen() const noexcept { return FHandle >= 0; }
  // Nothing is at the file's name (or at its link's target).
  bool Missing() const noexcept { return FError == ENOENT; }
  // Something other than a regular file is there.
  bool NotRegular() const noexcept { return FNotRegular; }
  // Why the file is not open, or why the last read failed: "not a regular
  // file" or the system's text.
  QString Problem() const;
  // The file's status when it was opened; zeros when it is not open.
  const struct stat& Status() const noexcept { return FStatus; }

  // Reads into Bytes from Offset until Bytes is full or the file ends: the
  // count read, or nothing when the read fails or the file is not open
  // (Problem() says why).
  std::optional<std::size_t> ReadAt(std::span<std::uint8_t> Bytes, std::uint64_t Offset);

private:
  void Open(const QByteArray& Name, TLinks Links);

  int FHandle = -1;
  int FError = 0;
  bool FNotRegular = false;
  struct stat FStatus {};
};

}  // namespace varnak
