// libFuzzer target: ReadObject over every registered class.
#include <cstddef>
#include <cstdint>

#include "fuzz/ReadObjectEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  varnak::fuzz::ReadObjectsFrom(Data, Size);
  return 0;
}
