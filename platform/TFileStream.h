#pragma once
// A byte stream over an open file. The stream owns the file descriptor and
// closes it when destroyed.
//
// Open modes (16-bit): one access mode, optionally or-ed with a sharing
// mode. The sharing modes are accepted for compatibility with stored
// callers and not enforced: this platform has no mandatory file locks.

#include <cstdint>
#include <string>

#include "platform/Exception.h"
#include "platform/TStream.h"

namespace quillet {

inline constexpr std::uint16_t fmCreate = 0xFF00;  // create, or empty an existing file; read and write
inline constexpr std::uint16_t fmOpenRead = 0x0000;
inline constexpr std::uint16_t fmOpenWrite = 0x0001;
inline constexpr std::uint16_t fmOpenReadWrite = 0x0002;
inline constexpr std::uint16_t fmShareCompat = 0x0000;
inline constexpr std::uint16_t fmShareExclusive = 0x0010;
inline constexpr std::uint16_t fmShareDenyWrite = 0x0020;
inline constexpr std::uint16_t fmShareDenyRead = 0x0030;
inline constexpr std::uint16_t fmShareDenyNone = 0x0040;

QUILLET_EXCEPTION(EFileStreamError, EStreamError)
// "Cannot create file "<name>". <reason>"
QUILLET_EXCEPTION(EFCreateError, EFileStreamError)
// "Cannot open file "<name>". <reason>"
QUILLET_EXCEPTION(EFOpenError, EFileStreamError)

class TFileStream : public TStream {
  QUILLET_CLASS(TFileStream, TStream)

public:
  // Opens FileName in Mode. Raises EFCreateError (fmCreate) or EFOpenError,
  // also for an unknown access mode.
  TFileStream(const std::string& FileName, std::uint16_t Mode);
  ~TFileStream() override;

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  // Raises EWriteError when the file cannot be resized.
  void SetSize(std::int64_t NewSize) override;
  // Makes the written bytes durable (fsync); raises EWriteError.
  void FlushToDisk();

  const std::string& GetFileName() const noexcept { return FFileName; }

private:
  std::string FFileName;
  int FHandle = -1;
};

}  // namespace quillet
