/*
 * Lists the model's town names in number order, so that a name's position is its TTownNumber.
 */
#include "planner/data/ModelTowns.h"

namespace varnak {

TTownMatcher TownMatcherOf(const TTimetableModel& Model) {
  std::vector<std::string> Names;
  Names.reserve(Model.TownCount());
  for (TTownNumber Town{0}; Town < Model.TownCount(); ++Town) Names.emplace_back(Model.TownName(Town));
  return TTownMatcher(std::move(Names));
}

}  // namespace varnak
