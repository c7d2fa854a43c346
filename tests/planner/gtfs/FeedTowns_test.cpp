#include "planner/gtfs/FeedTowns.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace varnak::test {
namespace {

// The towns that comparing every pair of same-named stops gives, numbered
// as GroupTowns numbers them (in the order of their first stop).
std::vector<std::uint32_t> EveryPairTowns(const TFeed& Feed, double MergeDistance) {
  std::vector<std::uint32_t> Root(Feed.Stops.size());
  std::iota(Root.begin(), Root.end(), 0u);
  const auto Find = [&](std::uint32_t Stop) {
    while (Root[Stop] != Stop) Stop = Root[Stop];
    return Stop;
  };
  for (std::uint32_t A = 0; A < Feed.Stops.size(); ++A)
    for (std::uint32_t B = A + 1; B < Feed.Stops.size(); ++B) {
      const TFeedStop &First = Feed.Stops[A], &Second = Feed.Stops[B];
      if (First.Name == Second.Name &&
          DistanceMetres(First.Latitude, First.Longitude, Second.Latitude, Second.Longitude) <= MergeDistance)
        Root[std::max(Find(A), Find(B))] = std::min(Find(A), Find(B));
    }
  std::vector<std::uint32_t> Towns(Feed.Stops.size()), TownOfRoot(Feed.Stops.size(), NoIndex);
  std::uint32_t Count = 0;
  for (std::uint32_t Stop = 0; Stop < Feed.Stops.size(); ++Stop) {
    std::uint32_t& Town = TownOfRoot[Find(Stop)];
    if (Town == NoIndex) Town = Count++;
    Towns[Stop] = Town;
  }
  return Towns;
}

// Stops of two names scattered around Centre by up to Spread degrees (some
// on one spot), where the grid's cubes meet the poles and the date line.
TFeed ScatteredStops(double Latitude, double Longitude, double Spread, std::uint32_t Seed) {
  std::mt19937 Random(Seed);
  std::uniform_real_distribution<double> Offset(-Spread, Spread);
  TFeed Feed;
  for (int Stop = 0; Stop < 400; ++Stop) {
    TFeedStop Entry;
    // Appended, not joined with +, which GCC 12 at -O3 warns of wrongly.
    Entry.Id = "s";
    Entry.Id += std::to_string(Stop);
    Entry.Name = Stop % 3 == 0 ? "Mill" : "Halt";
    Entry.HasPosition = true;
    Entry.Latitude = std::clamp(Latitude + Offset(Random), -90.0, 90.0);
    Entry.Longitude = std::remainder(Longitude + Offset(Random), 360.0);
    if (Stop % 10 == 0 && Stop > 0) {
      Entry.Latitude = Feed.Stops.back().Latitude;
      Entry.Longitude = Feed.Stops.back().Longitude;
      Entry.Name = Feed.Stops.back().Name;
    }
    Feed.Stops.push_back(Entry);
  }
  return Feed;
}

struct TPlace {
  const char* Name;
  double Latitude, Longitude, Spread;
};

void PrintTo(const TPlace& Place, std::ostream* Out) { *Out << Place.Name; }

class MergeByDistance : public testing::TestWithParam<TPlace> {};

TEST_P(MergeByDistance, JoinsWhatComparingEveryPairJoins) {
  for (const double Distance : {0.0005, 1.0, 40.0, 150.0, 2000.0, 3e7}) {
    const TFeed Feed = ScatteredStops(GetParam().Latitude, GetParam().Longitude, GetParam().Spread, 7);
    EXPECT_EQ(GroupTowns(Feed, Distance).TownOfStop, EveryPairTowns(Feed, Distance))
        << "distance " << Distance;
  }
}

INSTANTIATE_TEST_SUITE_P(Places, MergeByDistance,
                         testing::Values(TPlace{"Town", 50.0, 10.0, 0.01}, TPlace{"Region", 50.0, 10.0, 0.3},
                                         TPlace{"NorthPole", 89.9995, 0.0, 0.001},
                                         TPlace{"DateLine", -20.0, 180.0, 0.005}),
                         [](const testing::TestParamInfo<TPlace>& Info) {
                           return std::string(Info.param.Name);
                         });

}  // namespace
}  // namespace varnak::test
