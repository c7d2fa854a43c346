#pragma once
// A byte stream held in memory. The stream owns its bytes; Memory() stays
// valid until the next call that changes the size (Write past the end,
// SetSize, Clear, LoadFrom...).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/TStream.h"

namespace quillet {

class TMemoryStream : public TStream {
  QUILLET_CLASS(TMemoryStream, TStream)

public:
  TMemoryStream() = default;

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(std::int64_t NewSize) override;
  std::int64_t GetSize() override { return static_cast<std::int64_t>(FData.size()); }

  const std::uint8_t* Memory() const noexcept { return FData.data(); }
  std::uint8_t* Memory() noexcept { return FData.data(); }
  // Size 0, position 0.
  void Clear() noexcept;

  // Replaces the content with the whole of Source (from its beginning) or
  // of the file; the position is 0 afterwards. Errors of the file stream
  // pass on and leave this stream as it was.
  void LoadFromStream(TStream& Source);
  void LoadFromFile(const std::string& FileName);
  // Writes the whole content at Dest's position; the own position stays.
  void SaveToStream(TStream& Dest);
  // Creates or replaces FileName with the whole content.
  void SaveToFile(const std::string& FileName);

private:
  std::vector<std::uint8_t> FData;
  std::int64_t FPosition = 0;
};

}  // namespace quillet
