#pragma once
// Load and unload entries of the library as a whole. Load runs every
// module's initialisation (message table, registrations) once; further calls
// do nothing until Unload. The shared library runs Load when it is loaded;
// the program and tests call it themselves, so no registration depends on a
// static object that a linker may drop.

namespace quillet {

void QuilletLoad();
void QuilletUnload();

}  // namespace quillet
