#pragma once
// Buffered reader of the typed values of TFiler.h over a byte stream.
//
// The reader takes blocks of up to 4096 bytes from the stream, so the
// stream's position runs ahead of what has been read. ReturnReadAhead (and
// the destructor) moves the stream back by the bytes taken and not used, so
// that its position is exactly after the last value read. The stream must
// outlive the reader and must not be read or written by anyone else while
// the reader is in use.
//
// Errors: EReadError "Stream read error" when the stream ends inside a
// value; "Invalid property value" for a value with an unexpected tag. A
// declared length is checked against the bytes left before anything is
// allocated for it.

#include <cstdint>
#include <string>

#include "platform/TFiler.h"
#include "platform/TStream.h"

namespace quillet {

class TReader {
public:
  explicit TReader(TStream& AStream);
  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;
  virtual ~TReader();

  void ReturnReadAhead();
  // Bytes between the reader's position and the end of the stream.
  std::int64_t BytesLeft() const noexcept { return FStreamEnd - FStreamPos + (FBufferEnd - FBufferPos); }

  void Read(void* Buffer, std::int64_t Count);
  std::int32_t ReadInteger();
  std::string ReadString();
  std::string ReadStr();
  // True exactly for the true tag; any other tag is consumed and reads as
  // false.
  bool ReadBoolean() { return ReadValue() == vaTrue; }
  char ReadChar();
  // A float value, or an integer value when the next tag is not the float
  // tag.
  long double ReadFloat();
  void ReadListBegin() { CheckValue(vaList); }
  void ReadListEnd() { CheckValue(vaNull); }
  // The next tag, without consuming it.
  TValueType NextValue();

private:
  std::uint8_t ReadByte() {
    if (FBufferPos == FBufferEnd) FillBuffer();
    return FBuffer[FBufferPos++];
  }
  TValueType ReadValue() { return static_cast<TValueType>(ReadByte()); }
  void CheckValue(TValueType Expected);
  // Declared lengths beyond the bytes left: "Stream read error".
  void CheckAvailable(std::int64_t Count) const;
  template <class T>
  T ReadLittleEndian() {
    T Value;
    Read(&Value, sizeof Value);
    return Value;
  }
  void FillBuffer();

  TStream& FStream;
  std::int64_t FStreamPos;  // the stream's position after the last block taken
  std::int64_t FStreamEnd;
  int FBufferPos = 0;
  int FBufferEnd = 0;
  std::uint8_t FBuffer[FilerBufferSize];
};

[[noreturn]] void RaiseInvalidPropertyValue();

}  // namespace quillet
