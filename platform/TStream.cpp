/*
 * Builds exact-count transfers, the size query and block copying on the virtual Read, Write and
 * Seek. A short count from Read or Write becomes an exception in the Buffer calls, which CopyFrom
 * relies on.
 */
#include "platform/TStream.h"

#include <algorithm>
#include <vector>

#include "platform/Exception.h"

namespace quillet {

QUILLET_DEFINE_CLASS(TStream)

void RaiseStreamReadError() { throw EReadError("Stream read error"); }
void RaiseStreamWriteError() { throw EWriteError("Stream write error"); }

std::int64_t TStream::GetSize() {
  // Measuring moves to the end, so the position is kept and put back.
  const std::int64_t Position = GetPosition();
  const std::int64_t Size = Seek(0, soEnd);
  Seek(Position, soBeginning);
  return Size;
}

void TStream::ReadBuffer(void* Buffer, std::int64_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) RaiseStreamReadError();
}

void TStream::WriteBuffer(const void* Buffer, std::int64_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) RaiseStreamWriteError();
}

std::int64_t TStream::CopyFrom(TStream& Source, std::int64_t Count) {
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.GetSize();
  }
  constexpr std::int64_t BlockSize = std::int64_t{64} * 1024;
  // Copying 150000 bytes takes pieces of 65536, 65536 and 18928, all through this one block.
  std::vector<std::uint8_t> Block(static_cast<std::size_t>(std::min(Count, BlockSize)));
  for (std::int64_t Left = Count; Left > 0;) {
    const std::int64_t Piece = std::min(Left, BlockSize);
    Source.ReadBuffer(Block.data(), Piece);
    WriteBuffer(Block.data(), Piece);
    Left -= Piece;
  }
  return Count;
}

}  // namespace quillet
