#pragma once
// The one rule by which every program of the project (varnak, varnak-cli,
// varnak-server, the benchmark and fuzzing tools) sees a request for its
// usage: "-h", "--help" or "--help-all" anywhere among its arguments, even
// where an option's value or a folder would stand, so that no program takes
// "--help" for a value (and writes a folder of that name, say).

#include <QStringList>

namespace varnak {

// Whether Arguments (the program's name first) ask for the usage.
bool AsksForHelp(const QStringList& Arguments);
// The same for main's arguments.
bool AsksForHelp(int Argc, const char* const* Argv);

}  // namespace varnak
