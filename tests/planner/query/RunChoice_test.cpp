#include "planner/query/RunChoice.h"

#include <gtest/gtest.h>

namespace varnak {
namespace {

TEST(MinutesToArrival, WaitPlusTravel) {
  const struct {
    int Time;
    TRunChoice Run;
    int Minutes;
  } Cases[] = {
      {600, {true, false, 600, 630, {}}, 30},               // leaves now
      {540, {true, false, 600, 630, {}}, 90},               // waits an hour
      {1380, {true, false, 1410, 10, {}}, 70},              // arrives after midnight
      {780, {true, true, 480, 510, {}}, 1440 - 780 + 510},  // next day's run
      {600, {true, true, 720, 750, {}}, 1440 + 150},        // next day, a day and more
      {1430, {true, true, 1435, 5, {}}, 1440 + 5 + 10},     // next day, past midnight
  };
  for (const auto& Case : Cases) EXPECT_EQ(MinutesToArrival(Case.Time, Case.Run), Case.Minutes) << Case.Time;
}

}  // namespace
}  // namespace varnak
