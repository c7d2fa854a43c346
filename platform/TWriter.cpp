/*
 * Encodes values into a buffer that is passed to the stream when more room is needed or on
 * FlushBuffer. Most values start with a tag byte that tells the reader which form follows;
 * WriteStr writes only a length and the text. Integers and strings take the shortest form that
 * fits.
 */
#include "platform/TWriter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/Exception.h"
#include "platform/Extended.h"

namespace quillet {

// WriteLittleEndian copies a value's bytes as they lie in memory, so the encoding depends on this.
static_assert(std::endian::native == std::endian::little, "the value encodings are little-endian");

void TWriter::FlushBuffer() {
  const int Count = FBufferPos;
  // Reset before the write, which may raise, so a later flush does not send the same bytes again.
  FBufferPos = 0;
  FStream.WriteBuffer(FBuffer, Count);
}

void TWriter::Write(const void* Buffer, std::int64_t Count) {
  const auto* Bytes = static_cast<const std::uint8_t*>(Buffer);
  while (Count > 0) {
    // A full buffer is flushed only when another byte arrives, so it can stay full after a call.
    if (FBufferPos == FilerBufferSize) FlushBuffer();
    const int Piece = static_cast<int>(std::min<std::int64_t>(Count, FilerBufferSize - FBufferPos));
    std::memcpy(FBuffer + FBufferPos, Bytes, static_cast<std::size_t>(Piece));
    FBufferPos += Piece;
    Bytes += Piece;
    Count -= Piece;
  }
}

void TWriter::WriteInteger(std::int32_t Value) {
  // For example, -128 goes out as vaInt8, 200 as vaInt16 and 40000 as vaInt32.
  if (Value >= -128 && Value <= 127) {
    WriteValue(vaInt8);
    WriteLittleEndian(static_cast<std::int8_t>(Value));
  } else if (Value >= -32768 && Value <= 32767) {
    WriteValue(vaInt16);
    WriteLittleEndian(static_cast<std::int16_t>(Value));
  } else {
    WriteValue(vaInt32);
    WriteLittleEndian(Value);
  }
}

void TWriter::WriteString(const std::string& Value) {
  // A text of 255 characters still has a one-byte length; 256 needs the four-byte one.
  if (Value.size() < 256) {
    WriteValue(vaString);
    WriteByte(static_cast<std::uint8_t>(Value.size()));
  } else {
    if (Value.size() > static_cast<std::size_t>(INT32_MAX)) throw EWriteError("String too long to write");
    WriteValue(vaLString);
    WriteLittleEndian(static_cast<std::int32_t>(Value.size()));
  }
  Write(Value.data(), static_cast<std::int64_t>(Value.size()));
}

void TWriter::WriteStr(const std::string& Value) {
  const std::size_t Length = std::min<std::size_t>(Value.size(), 255);
  WriteByte(static_cast<std::uint8_t>(Length));
  Write(Value.data(), static_cast<std::int64_t>(Length));
}

void TWriter::WriteChar(char Value) {
  WriteValue(vaString);
  WriteByte(1);
  WriteByte(static_cast<std::uint8_t>(Value));
}

void TWriter::WriteFloat(long double Value) {
  const TExtendedBytes Bytes = ExtendedToBytes(Value);
  WriteValue(vaExtended);
  Write(Bytes.data(), ExtendedSize);
}

}  // namespace quillet
