#pragma once
// Byte images as hexadecimal text ("54 50 46 30"), for tests that compare
// stored bytes with the documented ones.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TMemoryStream.h"

namespace quillet::testing {

// Pairs of hex digits; blanks between them are ignored. A text in single
// quotes ('abc') stands for its characters.
inline std::vector<std::uint8_t> HexBytes(std::string_view Text) {
  std::vector<std::uint8_t> Bytes;
  for (std::size_t K = 0; K < Text.size();) {
    if (Text[K] == ' ') {
      ++K;
    } else if (Text[K] == '\'') {
      const std::size_t End = Text.find('\'', K + 1);
      for (std::size_t C = K + 1; C < End; ++C) Bytes.push_back(static_cast<std::uint8_t>(Text[C]));
      K = End + 1;
    } else {
      Bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(Text.substr(K, 2)), nullptr, 16)));
      K += 2;
    }
  }
  return Bytes;
}

inline std::string HexText(const std::uint8_t* Data, std::size_t Size) {
  std::string Text;
  char Pair[4];
  for (std::size_t K = 0; K < Size; ++K) {
    std::snprintf(Pair, sizeof Pair, K == 0 ? "%02X" : " %02X", Data[K]);
    Text += Pair;
  }
  return Text;
}

inline std::string HexText(const std::vector<std::uint8_t>& Bytes) {
  return HexText(Bytes.data(), Bytes.size());
}

inline std::string HexText(const TMemoryStream& Stream) {
  return HexText(Stream.Memory(), static_cast<std::size_t>(const_cast<TMemoryStream&>(Stream).GetSize()));
}

inline std::vector<std::uint8_t> BytesOf(TMemoryStream& Stream) {
  return std::vector<std::uint8_t>(Stream.Memory(), Stream.Memory() + Stream.GetSize());
}

inline void Fill(TMemoryStream& Stream, const std::vector<std::uint8_t>& Bytes) {
  Stream.Clear();
  Stream.Write(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  Stream.SetPosition(0);
}

}  // namespace quillet::testing
