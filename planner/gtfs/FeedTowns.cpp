#include "planner/gtfs/FeedTowns.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>
#include <unordered_map>

#include "planner/data/Schema.h"
#include "planner/data/SqlName.h"
#include "planner/gtfs/GtfsValues.h"
#include "quillet/ObjType.h"

namespace varnak {

namespace {

// Disjoint sets over the indices 0 to Size - 1. A root is its own parent and no parent has a
// larger index than its child, so the root of a set is its smallest member.
class TUnion {
public:
  explicit TUnion(std::size_t Size) : FParent(Size) { std::iota(FParent.begin(), FParent.end(), 0u); }
  // Each step links the item to its grandparent, which shortens the path for later calls: in the
  // chain 5, 3, 1, 0 item 5 is relinked to 1. Looking up a root therefore writes to FParent.
  std::uint32_t Root(std::uint32_t Item) {
    while (FParent[Item] != Item) Item = FParent[Item] = FParent[FParent[Item]];
    return Item;
  }
  // The root that comes first stays root, so a town's root is its first stop.
  void Join(std::uint32_t Left, std::uint32_t Right) {
    // Roots are compared, not the items given: after joining 4 with 7, joining 7 with 2 compares 4
    // with 2, and 2 becomes the root of all three.
    Left = Root(Left);
    Right = Root(Right);
    if (Left == Right) return;
    if (Left < Right)
      FParent[Right] = Left;
    else
      FParent[Left] = Right;
  }

private:
  std::vector<std::uint32_t> FParent;
};

constexpr double EarthRadius = 6371008.8;

// A cube of the grid that JoinNearby lays over the Earth, by its position
// along each axis.
struct TCell {
  std::int64_t X, Y, Z;
  bool operator==(const TCell&) const = default;
};
struct TCellHash {
  std::size_t operator()(const TCell& Cell) const noexcept {
    return std::hash<std::int64_t>()(Cell.X * 73856093 ^ Cell.Y * 19349663 ^ Cell.Z * 83492791);
  }
};

// Joins the stops of Stops (of one name) that lie within MergeDistance of
// each other. Two stops within the distance along the surface are within
// its chord through the Earth, so they lie in cubes at most two apart along
// each axis of a grid of cubes whose diagonal is that chord; and all stops
// of one cube are within the distance of each other, one town at once. So
// only stops of neighbouring cubes are compared, and two cubes no more once
// they are one town: the work grows with the stops, not with their pairs.
void JoinNearby(const TFeed& Feed, const std::vector<std::uint32_t>& Stops, double MergeDistance, TUnion& Towns) {
  const double Arc = std::min(MergeDistance, M_PI * EarthRadius);
  // Slightly less than the diagonal, so that rounding never joins two stops
  // of one cube that the distance keeps apart.
  const double Exact = 2 * EarthRadius * std::sin(Arc / (2 * EarthRadius)) / std::sqrt(3.0) * (1 - 1e-9);
  // Cubes of a millimetre at least, so their positions fit; stops in a
  // cube that small are compared one by one.
  constexpr double Smallest = 1e-3;
  const double Side = std::max(Exact, Smallest);
  const bool CubeIsOneTown = Side == Exact;
  constexpr double Radians = M_PI / 180.0;
  std::unordered_map<TCell, std::vector<std::uint32_t>, TCellHash> Cells;
  for (const std::uint32_t Stop : Stops) {
    const double Latitude = Feed.Stops[Stop].Latitude * Radians, Longitude = Feed.Stops[Stop].Longitude * Radians;
    const auto Position = [&](double Coordinate) {
      return static_cast<std::int64_t>(std::floor(EarthRadius * Coordinate / Side));
    };
    Cells[TCell{Position(std::cos(Latitude) * std::cos(Longitude)), Position(std::cos(Latitude) * std::sin(Longitude)),
                Position(std::sin(Latitude))}]
        .push_back(Stop);
  }
  const auto Near = [&](std::uint32_t A, std::uint32_t B) {
    const TFeedStop &First = Feed.Stops[A], &Second = Feed.Stops[B];
    return DistanceMetres(First.Latitude, First.Longitude, Second.Latitude, Second.Longitude) <= MergeDistance;
  };
  // Joins the stops of Left and Right that are near; with OneTown (each is
  // one town already) the first near pair joins them all.
  const auto JoinCells = [&](const std::vector<std::uint32_t>& Left, const std::vector<std::uint32_t>& Right,
                             bool OneTown) {
    for (const std::uint32_t A : Left)
      for (const std::uint32_t B : Right) {
        if (Towns.Root(A) == Towns.Root(B)) {
          if (OneTown) return;
          continue;
        }
        if (Near(A, B)) {
          Towns.Join(A, B);
          if (OneTown) return;
        }
      }
  };
  for (const auto& [Cell, Members] : Cells) {
    if (CubeIsOneTown)
      for (const std::uint32_t Stop : Members) Towns.Join(Members.front(), Stop);
    else
      for (std::size_t First = 0; First < Members.size(); ++First)
        JoinCells({Members[First]}, {Members.begin() + std::ptrdiff_t(First) + 1, Members.end()}, false);
  }
  for (const auto& [Cell, Members] : Cells)
    for (std::int64_t X = -2; X <= 2; ++X)
      for (std::int64_t Y = -2; Y <= 2; ++Y)
        for (std::int64_t Z = -2; Z <= 2; ++Z) {
          // Each pair of cubes once: the neighbour that comes after.
          if (std::make_tuple(X, Y, Z) <= std::make_tuple(0, 0, 0)) continue;
          const auto Other = Cells.find(TCell{Cell.X + X, Cell.Y + Y, Cell.Z + Z});
          if (Other != Cells.end()) JoinCells(Members, Other->second, CubeIsOneTown);
        }
}

void JoinByName(const TFeed& Feed, double MergeDistance, TUnion& Towns) {
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> ByName;
  for (std::uint32_t Stop = 0; Stop < Feed.Stops.size(); ++Stop) {
    const TFeedStop& Entry = Feed.Stops[Stop];
    // A position that is no number ("nan") is never near anything.
    if (Entry.HasPosition && !Entry.Name.empty() && std::isfinite(Entry.Latitude) && std::isfinite(Entry.Longitude))
      ByName[Entry.Name].push_back(Stop);
  }
  for (const auto& [Name, Stops] : ByName) JoinNearby(Feed, Stops, MergeDistance, Towns);
}

QString Text(const std::string& Value) { return QString::fromStdString(NameText(Value)); }

// Line names in the order riders read them: numbers by their value ("2"
// before "10"), then the others by their text.
bool LineBefore(const std::string& A, const std::string& B) {
  const auto Number = [](const std::string& Line) {
    return !Line.empty() && Line.size() <= 9 && std::all_of(Line.begin(), Line.end(), [](char C) { return C >= '0' && C <= '9'; });
  };
  if (Number(A) != Number(B)) return Number(A);
  if (Number(A) && A.size() != B.size()) return A.size() < B.size();
  return A < B;
}

// The names of the routes Routes (routes.txt rows), each once, in line
// order, joined by blanks: "4 5 6". At most MaxShownLines, then how many
// more.
QString Lines(const TFeed& Feed, const std::vector<std::uint32_t>& Routes) {
  constexpr std::size_t MaxShownLines = 8;
  std::vector<std::string> Labels;
  for (const std::uint32_t Route : Routes) Labels.push_back(RouteLabel(Feed.Routes[Route]));
  std::sort(Labels.begin(), Labels.end(), LineBefore);
  Labels.erase(std::unique(Labels.begin(), Labels.end()), Labels.end());
  QStringList Shown;
  for (std::size_t Index = 0; Index < std::min(Labels.size(), MaxShownLines); ++Index)
    Shown << QString::fromStdString(Labels[Index]);
  if (Labels.size() > MaxShownLines) Shown << "and " + QString::number(Labels.size() - MaxShownLines) + " more";
  return Shown.join(' ');
}

// The column key of a town name: what the database compares.
QString Key(const QString& Name) { return SqlNameKey(ColumnName(Name)); }

}  // namespace

double DistanceMetres(double Latitude1, double Longitude1, double Latitude2, double Longitude2) {
  constexpr double Radians = M_PI / 180.0;
  const double Lat = (Latitude2 - Latitude1) * Radians, Lon = (Longitude2 - Longitude1) * Radians;
  const double H = std::sin(Lat / 2) * std::sin(Lat / 2) + std::cos(Latitude1 * Radians) *
                                                              std::cos(Latitude2 * Radians) * std::sin(Lon / 2) *
                                                              std::sin(Lon / 2);
  return 2 * EarthRadius * std::asin(std::min(1.0, std::sqrt(H)));
}

TFeedTowns GroupTowns(const TFeed& Feed, double MergeDistance) {
  const std::size_t Count = Feed.Stops.size();
  TUnion Union(Count);
  for (std::uint32_t Stop = 0; Stop < Count; ++Stop)
    if (Feed.Stops[Stop].Parent != NoIndex) Union.Join(Stop, Feed.Stops[Stop].Parent);
  for (const auto& [From, To] : Feed.Transfers) Union.Join(From, To);
  if (MergeDistance > 0) JoinByName(Feed, MergeDistance, Union);

  TFeedTowns Towns;
  Towns.TownOfStop.assign(Count, NoIndex);
  // Maps a root to its town number, given out as towns are first met. With stops 0 and 2 joined, 1
  // and 3 joined and 4 alone, the stops get towns 0, 1, 0, 1, 2.
  std::vector<std::uint32_t> TownOfRoot(Count, NoIndex);
  for (std::uint32_t Stop = 0; Stop < Count; ++Stop) {
    const std::uint32_t Root = Union.Root(Stop);
    if (TownOfRoot[Root] == NoIndex) {
      TownOfRoot[Root] = static_cast<std::uint32_t>(Towns.NamingStop.size());
      // The naming stop stays open here because the first stop may be a platform listed before its
      // station.
      Towns.NamingStop.push_back(NoIndex);
    }
    const std::uint32_t Town = TownOfRoot[Root];
    Towns.TownOfStop[Stop] = Town;
    // The first station or stand-alone stop names the town.
    if (Towns.NamingStop[Town] == NoIndex && Feed.Stops[Stop].Parent == NoIndex) Towns.NamingStop[Town] = Stop;
  }
  // A town whose stops all have a parent has no naming stop yet; its first stop takes the role, so
  // that no entry stays NoIndex.
  for (std::uint32_t Stop = 0; Stop < Count; ++Stop) {
    std::uint32_t& Naming = Towns.NamingStop[Towns.TownOfStop[Stop]];
    if (Naming == NoIndex) Naming = Stop;
  }
  return Towns;
}

std::vector<QString> TownNames(const TFeed& Feed, const TFeedTowns& Towns,
                               const std::vector<std::vector<std::uint32_t>>& Serving) {
  if (Serving.size() != Towns.Count()) quillet::RaiseInvalidIndex();
  std::vector<QString> Names(Towns.Count());
  std::map<QString, std::vector<std::uint32_t>> ByKey;  // in key order, so names never depend on hashing
  for (std::uint32_t Town = 0; Town < Towns.Count(); ++Town) {
    if (Serving[Town].empty()) continue;
    const TFeedStop& Stop = Feed.Stops[Towns.NamingStop[Town]];
    Names[Town] = Text(Stop.Name.empty() ? Stop.Id : Stop.Name);
    ByKey[Key(Names[Town])].push_back(Town);
  }
  // Names that stay as they are, and the fixed columns, are taken first;
  // the towns that share a key, or hold a fixed column's, then get the
  // lines that serve them, and a number after those when two towns of the
  // name are served by the same lines.
  const QStringList Fixed{SqlNameKey("VEHICLE"), SqlNameKey("DAYS"), SqlNameKey("NOTES")};
  QSet<QString> Taken(Fixed.begin(), Fixed.end());
  for (const auto& [GroupKey, Members] : ByKey)
    if (Members.size() == 1 && !Fixed.contains(GroupKey)) Taken.insert(GroupKey);
  for (const auto& [GroupKey, Members] : ByKey) {
    if (Members.size() == 1 && !Fixed.contains(GroupKey)) continue;
    for (const std::uint32_t Town : Members) {
      const QString Base = Names[Town] + " (" + Lines(Feed, Serving[Town]) + ")";
      QString Name = Base;
      for (int Counter = 2; Taken.contains(Key(Name)); ++Counter) Name = Base + " " + QString::number(Counter);
      Taken.insert(Key(Name));
      Names[Town] = Name;
    }
  }
  return Names;
}

}  // namespace varnak
