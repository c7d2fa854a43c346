#pragma once
// Buffered writer of the typed values of TFiler.h over a byte stream.
//
// Values collect in a 4096-byte buffer that goes to the stream whenever it
// fills and at FlushBuffer. The destructor does not flush: what is still
// buffered when a writer is abandoned never reaches the stream, so a caller
// that stops half-way decides itself what the stream gets. The stream must
// outlive the writer.

#include <cstdint>
#include <string>

#include "platform/TFiler.h"
#include "platform/TStream.h"

namespace quillet {

class TWriter {
public:
  explicit TWriter(TStream& AStream) : FStream(AStream) {}
  TWriter(const TWriter&) = delete;
  TWriter& operator=(const TWriter&) = delete;
  virtual ~TWriter() = default;

  // Raises EWriteError "Stream write error" when the stream takes fewer
  // bytes; the buffer is empty afterwards either way.
  void FlushBuffer();

  void Write(const void* Buffer, std::int64_t Count);
  void WriteInteger(std::int32_t Value);
  // REQUIRES: fewer than 2^31 characters; otherwise raises EWriteError
  // before writing anything.
  void WriteString(const std::string& Value);
  // At most 255 characters: a longer text is cut to its first 255.
  void WriteStr(const std::string& Value);
  void WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }
  void WriteChar(char Value);
  void WriteFloat(long double Value);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }

private:
  void WriteValue(TValueType Value) { WriteByte(Value); }
  void WriteByte(std::uint8_t Byte) {
    if (FBufferPos == FilerBufferSize) FlushBuffer();
    FBuffer[FBufferPos++] = Byte;
  }
  template <class T>
  void WriteLittleEndian(T Value) {
    Write(&Value, sizeof Value);
  }

  TStream& FStream;
  int FBufferPos = 0;
  std::uint8_t FBuffer[FilerBufferSize];
};

}  // namespace quillet
