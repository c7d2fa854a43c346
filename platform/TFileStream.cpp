/*
 * Implements a byte stream directly on a POSIX file descriptor. The constructor maps the mode to
 * open flags and either obtains a descriptor or throws, so the other methods can rely on an open
 * file. Reads, writes and seeks share the descriptor's file position, which SetSize also keeps
 * within the file.
 */
#include "platform/TFileStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quillet {

QUILLET_DEFINE_CLASS(TFileStream)

namespace {
std::string Reason() { return std::strerror(errno); }

int OpenFlags(std::uint16_t Mode) {
  // Masking the low byte lets a sharing mode accompany fmCreate: 0xFF20 still counts as creating.
  if (Mode == fmCreate || (Mode & 0xFF00) == fmCreate) return O_RDWR | O_CREAT | O_TRUNC;
  // Only the low four bits choose the access: 0x0022 gives 2, hence O_RDWR, and the sharing bits
  // are dropped.
  switch (Mode & 0x000F) {
    case fmOpenRead:
      return O_RDONLY;
    case fmOpenWrite:
      return O_WRONLY;
    case fmOpenReadWrite:
      return O_RDWR;
    default:
      return -1;
  }
}
}  // namespace

TFileStream::TFileStream(const std::string& FileName, std::uint16_t Mode) : FFileName(FileName) {
  const int Flags = OpenFlags(Mode);
  const bool Creating = Flags != -1 && (Flags & O_CREAT) != 0;
  if (Flags != -1) FHandle = ::open(FileName.c_str(), Flags | O_CLOEXEC, 0666);
  if (FHandle >= 0) return;
  // An unknown mode never reaches open, so errno would hold an unrelated reason.
  const std::string Why = Flags == -1 ? "Unknown open mode" : Reason();
  if (Creating) throw EFCreateError("Cannot create file \"" + FileName + "\". " + Why);
  throw EFOpenError("Cannot open file \"" + FileName + "\". " + Why);
}

TFileStream::~TFileStream() { ::close(FHandle); }

std::int64_t TFileStream::Read(void* Buffer, std::int64_t Count) {
  auto* Bytes = static_cast<char*>(Buffer);
  std::int64_t Done = 0;
  while (Done < Count) {
    const ssize_t Got = ::read(FHandle, Bytes + Done, static_cast<std::size_t>(Count - Done));
    // A signal that interrupts the call before any byte arrives is no error; the same request is
    // repeated.
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) RaiseStreamReadError();
    // Zero bytes mean end of file, so the result may be less than Count.
    if (Got == 0) break;
    Done += Got;
  }
  return Done;
}

std::int64_t TFileStream::Write(const void* Buffer, std::int64_t Count) {
  const auto* Bytes = static_cast<const char*>(Buffer);
  std::int64_t Done = 0;
  while (Done < Count) {
    const ssize_t Put = ::write(FHandle, Bytes + Done, static_cast<std::size_t>(Count - Done));
    if (Put < 0 && errno == EINTR) continue;
    // A failure does not raise here; the caller learns of it from a result below Count.
    if (Put <= 0) break;
    Done += Put;
  }
  return Done;
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  const int Whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  const off_t Result = ::lseek(FHandle, static_cast<off_t>(Offset), Whence);
  if (Result < 0) throw EStreamError("Cannot seek in file \"" + FFileName + "\". " + Reason());
  return Result;
}

void TFileStream::SetSize(std::int64_t NewSize) {
  const std::int64_t Position = GetPosition();
  if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0) RaiseStreamWriteError();
  // ftruncate leaves the position alone. Shrinking to 40 bytes from position 100 moves it to 40;
  // otherwise the next write would leave a gap of zeros.
  if (Position > NewSize) Seek(NewSize, soBeginning);
}

void TFileStream::FlushToDisk() {
  if (::fsync(FHandle) != 0) RaiseStreamWriteError();
}

}  // namespace quillet
