#pragma once
// The 80-bit extended floating type in its ten-byte machine form: the 64-bit
// significand with its explicit integer bit (bytes 0..7, little-endian),
// then the 15-bit biased exponent and the sign in the top bit (bytes 8..9).
// There is no padding; the form is the x87 register format, which is also
// `long double` on x86-64, so the conversions below move bytes and are exact.

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace quillet {

static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::is_iec559,
              "long double must be the x87 80-bit extended type");

inline constexpr std::size_t ExtendedSize = 10;
using TExtendedBytes = std::array<std::uint8_t, ExtendedSize>;

inline long double ExtendedFromBytes(const TExtendedBytes& Bytes) noexcept {
  long double Value = 0;  // clears the padding bytes behind the ten
  std::memcpy(&Value, Bytes.data(), ExtendedSize);
  return Value;
}

inline TExtendedBytes ExtendedToBytes(long double Value) noexcept {
  TExtendedBytes Bytes;
  std::memcpy(Bytes.data(), &Value, ExtendedSize);
  return Bytes;
}

}  // namespace quillet
