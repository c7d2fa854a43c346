// Compiled into the shared library only: runs the library's load and unload
// entries when the library is loaded into and unloaded from a process.
#include "quillet/Library.h"

namespace {
[[gnu::constructor]] void OnLoad() { quillet::QuilletLoad(); }
[[gnu::destructor]] void OnUnload() { quillet::QuilletUnload(); }
}  // namespace
