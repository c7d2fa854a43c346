#pragma once
// The towns of a timetable model as typed names are looked up among them.

#include "planner/query/TownMatch.h"
#include "planner/timetable/TimetableModel.h"

namespace varnak {

// A matcher of Model's towns whose town numbers are the model's
// (TTownNumber). Copies the names: it does not refer to Model afterwards.
TTownMatcher TownMatcherOf(const TTimetableModel& Model);

}  // namespace varnak
