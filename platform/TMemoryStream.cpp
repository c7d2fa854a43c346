/*
 * Keeps the stream's bytes in one vector, with a separate position that Seek may place past the
 * end. Read then finds nothing, while Write grows the vector to reach the position. Loading and
 * saving use the exact-count calls of the other stream, so a short transfer raises.
 */
#include "platform/TMemoryStream.h"

#include <algorithm>
#include <cstring>

#include "platform/Exception.h"
#include "platform/TFileStream.h"

namespace quillet {

QUILLET_DEFINE_CLASS(TMemoryStream)

std::int64_t TMemoryStream::Read(void* Buffer, std::int64_t Count) {
  // A position past the end would make the difference negative; it counts as nothing available.
  const std::int64_t Available = std::max<std::int64_t>(0, GetSize() - FPosition);
  const std::int64_t Result = std::clamp<std::int64_t>(Count, 0, Available);
  if (Result == 0) return 0;
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<std::size_t>(Result));
  FPosition += Result;
  return Result;
}

std::int64_t TMemoryStream::Write(const void* Buffer, std::int64_t Count) {
  if (Count <= 0) return 0;
  const std::int64_t End = FPosition + Count;
  // With size 4 and position 6, writing 3 bytes resizes to 9, and bytes 4 and 5 are zero.
  if (End > GetSize()) FData.resize(static_cast<std::size_t>(End));
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
  FPosition = End;
  return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  const std::int64_t Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : GetSize();
  if (Base + Offset < 0) throw EStreamError("Seek before the beginning of a memory stream");
  FPosition = Base + Offset;
  return FPosition;
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
  if (NewSize < 0) throw EStreamError("Negative memory stream size");
  FData.resize(static_cast<std::size_t>(NewSize));
  FPosition = std::min(FPosition, NewSize);
}

void TMemoryStream::Clear() noexcept {
  FData.clear();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Source) {
  Source.SetPosition(0);
  // Read into a separate vector and swapped in only once complete, so a failed read leaves the old
  // content and position.
  std::vector<std::uint8_t> Loaded(static_cast<std::size_t>(Source.GetSize()));
  Source.ReadBuffer(Loaded.data(), static_cast<std::int64_t>(Loaded.size()));
  FData.swap(Loaded);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream File(FileName, fmOpenRead);
  LoadFromStream(File);
}

void TMemoryStream::SaveToStream(TStream& Dest) { Dest.WriteBuffer(FData.data(), GetSize()); }

void TMemoryStream::SaveToFile(const std::string& FileName) {
  TFileStream File(FileName, fmCreate);
  SaveToStream(File);
}

}  // namespace quillet
