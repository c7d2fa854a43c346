#pragma once
// The value encodings shared by TWriter and TReader. Every multi-byte
// number is little-endian. A value starts with one tag byte:
//
//   TAG  VALUE                 BYTES AFTER THE TAG
//   00   list end              none
//   01   list begin            none
//   02   integer -128..127     1, two's complement
//   03   integer -32768..32767 2, two's complement
//   04   any other integer     4, two's complement
//   05   float                 10, the extended format of Extended.h
//   06   string, length < 256  1 length byte, the characters
//   08   false                 none
//   09   true                  none
//   0C   string, length >= 256 4-byte length, the characters
//
// A character is written as a string of length one (06 01 c). Raw blocks
// (Write/Read) and short strings (WriteStr: one length byte, at most 255
// characters) carry no tag.

#include <cstdint>

namespace quillet {

enum TValueType : std::uint8_t {
  vaNull = 0x00,
  vaList = 0x01,
  vaInt8 = 0x02,
  vaInt16 = 0x03,
  vaInt32 = 0x04,
  vaExtended = 0x05,
  vaString = 0x06,
  vaFalse = 0x08,
  vaTrue = 0x09,
  vaLString = 0x0C,
};

// Both filers buffer this many bytes.
inline constexpr int FilerBufferSize = 4096;

}  // namespace quillet
