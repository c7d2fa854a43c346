/*
 * Decides whether a program's arguments ask for its usage: both overloads skip the program's name
 * and compare each other argument as a whole with the three spellings.
 */
#include "planner/CommandLine.h"

#include <algorithm>
#include <string_view>

namespace varnak {

namespace {

bool IsHelp(std::string_view Argument) {
  return Argument == "-h" || Argument == "--help" || Argument == "--help-all";
}

}  // namespace

bool AsksForHelp(const QStringList& Arguments) {
  // The min keeps the start inside an empty list, where skipping one name would pass the end.
  return std::any_of(Arguments.begin() + std::min<qsizetype>(1, Arguments.size()), Arguments.end(),
                     [](const QString& Argument) { return IsHelp(Argument.toStdString()); });
}

bool AsksForHelp(int Argc, const char* const* Argv) {
  return std::any_of(Argv + std::min(1, Argc), Argv + Argc,
                     [](const char* Argument) { return IsHelp(Argument); });
}

}  // namespace varnak
