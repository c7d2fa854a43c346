/*
 * Decodes values from a block buffer that is refilled from the stream as it runs out. FStreamPos
 * counts what was taken from the stream, so the reader's own position is that minus the unused
 * part of the buffer. Lengths are checked against the stream size noted at construction.
 * ReturnReadAhead gives the unused bytes back by seeking.
 */
#include "platform/TReader.h"

#include <algorithm>
#include <cstring>

#include "platform/Exception.h"
#include "platform/Extended.h"

namespace quillet {

void RaiseInvalidPropertyValue() { throw EReadError("Invalid property value"); }

TReader::TReader(TStream& AStream)
    : FStream(AStream), FStreamPos(AStream.GetPosition()), FStreamEnd(AStream.GetSize()) {}

TReader::~TReader() {
  // A destructor cannot raise; the owners that care call ReturnReadAhead
  // themselves first, so this only covers an error already in flight.
  try {
    ReturnReadAhead();
  } catch (const Exception&) {
  }
}

void TReader::ReturnReadAhead() {
  const int Unused = FBufferEnd - FBufferPos;
  // Emptied before the seek, so a repeated call after a failed seek, as from the destructor, does
  // nothing. With 4096 bytes taken from position 0 and 100 used, the stream goes back to 100.
  FBufferPos = FBufferEnd = 0;
  if (Unused == 0) return;
  FStreamPos -= Unused;
  FStream.Seek(FStreamPos, soBeginning);
}

void TReader::FillBuffer() {
  const int Got = static_cast<int>(FStream.Read(FBuffer, FilerBufferSize));
  if (Got == 0) RaiseStreamReadError();
  FStreamPos += Got;
  FBufferPos = 0;
  FBufferEnd = Got;
}

void TReader::CheckAvailable(std::int64_t Count) const {
  if (Count > BytesLeft()) RaiseStreamReadError();
}

void TReader::Read(void* Buffer, std::int64_t Count) {
  // The whole request is checked first, so one that is too long raises before a byte is consumed.
  CheckAvailable(Count);
  auto* Bytes = static_cast<std::uint8_t*>(Buffer);
  while (Count > 0) {
    if (FBufferPos == FBufferEnd) {
      // The buffer is empty here, so a large remainder can go straight to the caller without
      // skipping buffered bytes.
      if (Count >= FilerBufferSize) {
        FStream.ReadBuffer(Bytes, Count);
        FStreamPos += Count;
        return;
      }
      FillBuffer();
    }
    const int Piece = static_cast<int>(std::min<std::int64_t>(Count, FBufferEnd - FBufferPos));
    std::memcpy(Bytes, FBuffer + FBufferPos, static_cast<std::size_t>(Piece));
    FBufferPos += Piece;
    Bytes += Piece;
    Count -= Piece;
  }
}

TValueType TReader::NextValue() {
  if (FBufferPos == FBufferEnd) FillBuffer();
  return static_cast<TValueType>(FBuffer[FBufferPos]);
}

void TReader::CheckValue(TValueType Expected) {
  if (ReadValue() != Expected) RaiseInvalidPropertyValue();
}

std::int32_t TReader::ReadInteger() {
  switch (ReadValue()) {
    case vaInt8:
      return ReadLittleEndian<std::int8_t>();
    case vaInt16:
      return ReadLittleEndian<std::int16_t>();
    case vaInt32:
      return ReadLittleEndian<std::int32_t>();
    default:
      RaiseInvalidPropertyValue();
  }
}

std::string TReader::ReadString() {
  std::int64_t Length = 0;
  switch (ReadValue()) {
    case vaString:
      Length = ReadByte();
      break;
    case vaLString:
      Length = ReadLittleEndian<std::int32_t>();
      // The stored length is signed; a negative one would become a huge size in the conversion
      // below.
      if (Length < 0) RaiseInvalidPropertyValue();
      break;
    default:
      RaiseInvalidPropertyValue();
  }
  CheckAvailable(Length);
  std::string Result(static_cast<std::size_t>(Length), '\0');
  Read(Result.data(), Length);
  return Result;
}

std::string TReader::ReadStr() {
  const std::int64_t Length = ReadByte();
  CheckAvailable(Length);
  std::string Result(static_cast<std::size_t>(Length), '\0');
  Read(Result.data(), Length);
  return Result;
}

char TReader::ReadChar() {
  // A character is stored as a string of length 1, and a string of another length raises.
  CheckValue(vaString);
  if (ReadByte() != 1) RaiseInvalidPropertyValue();
  return static_cast<char>(ReadByte());
}

long double TReader::ReadFloat() {
  // The tag is only peeked at, so ReadInteger can consume it itself and raise if it is not an
  // integer tag either.
  if (NextValue() != vaExtended) return ReadInteger();
  ReadValue();
  TExtendedBytes Bytes;
  Read(Bytes.data(), ExtendedSize);
  return ExtendedFromBytes(Bytes);
}

}  // namespace quillet
