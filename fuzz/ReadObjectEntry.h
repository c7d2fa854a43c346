#pragma once
// The one entry that the fuzzer and the corpus replay feed with bytes: the
// bytes are a stream of object records, read with ReadObject until the
// stream ends or a record fails; each object read is written again and read
// back. Any error of the system's kinds is a clean answer; a crash, a leak,
// undefined behaviour, a hang or any other exception is a finding.

#include <cstddef>
#include <cstdint>

namespace varnak::fuzz {

// Runs the library's and the graph unit's registrations on the first call.
void ReadObjectsFrom(const std::uint8_t* Data, std::size_t Size);

}  // namespace varnak::fuzz
