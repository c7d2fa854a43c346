/*
 * Turns typed town names into stored ones and stored ones into readable text, swapping characters
 * one for one.
 */
#include "planner/query/TownName.h"

#include <algorithm>

namespace varnak {

namespace {
constexpr std::string_view Blanks = " \t";
}  // namespace

std::string ReadTownName(std::string_view Typed) {
  const std::size_t First = Typed.find_first_not_of(Blanks);
  if (First == std::string_view::npos) return {};
  const std::size_t Last = Typed.find_last_not_of(Blanks);
  // First exists, so Last does too; for " a b " they are 1 and 3, giving length 3.
  std::string Stored(Typed.substr(First, Last - First + 1));
  std::replace_if(Stored.begin(), Stored.end(), [](char C) { return Blanks.find(C) != std::string_view::npos; }, '_');
  return Stored;
}

std::string ShownTownName(std::string_view Stored) {
  std::string Shown(Stored);
  std::replace(Shown.begin(), Shown.end(), '_', ' ');
  return Shown;
}

}  // namespace varnak
