/*
 * Fills a database with made-up routes inside one transaction. For each pair, GenerateNetwork
 * draws a list of towns once and passes it to Route, then reversed for the way back; Route creates
 * the table, registers the towns and inserts the runs. All draws come from one generator seeded by
 * the shape, so their order is part of the result: a draw added, removed or moved changes what
 * follows it for the same seed.
 */
#include "planner/data/NetworkGenerator.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "planner/data/DataErrors.h"
#include "planner/data/Schema.h"
#include "planner/data/SqlName.h"
#include "planner/data/Timetable.h"
#include "planner/data/Transaction.h"
#include "planner/query/Clock.h"

namespace varnak {

namespace {

class TGenerator {
public:
  TGenerator(QSqlDatabase& Database, const TNetworkShape& Shape)
      : FDatabase(Database), FShape(Shape), FRandom(Shape.Seed) {}

  void Route(const QString& Name, const QStringList& Towns) {
    ExecStatement(FDatabase, "Creating route " + Name, RouteTableStatement(Name, Towns));
    QSqlQuery Register(FDatabase);
    Register.prepare("INSERT INTO routestowns (route, town, inorder) VALUES (?, ?, ?)");
    for (qsizetype Position = 0; Position < Towns.size(); ++Position) {
      // Values bind by position, and exec starts the count again, so each round must add all three
      // in the statement's order.
      Register.addBindValue(Name);
      Register.addBindValue(ColumnName(Towns[Position]));
      Register.addBindValue(static_cast<int>(Position));
      if (!Register.exec()) RaiseDatabaseError("Registering route " + Name, Register.lastError());
    }
    QString Columns = "VEHICLE, DAYS", Marks = "?, ?";
    for (const QString& Town : Towns) {
      Columns += ", " + QuoteIdentifier(ColumnName(Town));
      Marks += ", ?";
    }
    QSqlQuery Insert(FDatabase);
    Insert.prepare("INSERT INTO " + QuoteIdentifier(Name) + " (" + Columns + ") VALUES (" + Marks + ")");
    std::vector<int> Hops(static_cast<std::size_t>(Towns.size()));
    for (int& Hop : Hops) Hop = Uniform(2, 30);
    // Both ends count: 300 to 1380 with a headway of 50 gives 1080 / 50 + 1 = 22 runs, the last at
    // 1350.
    const int Runs = FShape.Headway > 0 ? (FShape.LastRun - FShape.FirstRun) / FShape.Headway + 1 : FShape.RunsPerRoute;
    for (int Run = 0; Run < Runs; ++Run) {
      Insert.addBindValue(QString("%1-%2").arg(Name).arg(Run));
      Insert.addBindValue(Days());
      int Time = FShape.Headway > 0 ? (FShape.FirstRun + Run * FShape.Headway) % MinutesPerDay
                                    : Uniform(0, MinutesPerDay - 1);
      // -1 matches no position, so the run stops at every town.
      const int Skipped = Chance(FShape.SkipChance) ? Uniform(0, static_cast<int>(Towns.size()) - 1) : -1;
      for (qsizetype Town = 0; Town < Towns.size(); ++Town) {
        if (Town == Skipped)
          Insert.addBindValue(Chance(0.5) ? QVariant(QMetaType::fromType<QString>()) : QVariant(""));
        else
          Insert.addBindValue(Chance(0.1) ? StoredTimeText(Time).left(5) : StoredTimeText(Time));
        // Time moves on past a skipped town too, so later stops keep their times. Each run adds up
        // to 3 minutes to the route's shared hop: 1430 + 15 + 2 wraps to 7, after midnight.
        Time = (Time + Hops[static_cast<std::size_t>(Town)] + Uniform(0, 3)) % MinutesPerDay;
      }
      if (!Insert.exec()) RaiseDatabaseError("Filling route " + Name, Insert.lastError());
    }
  }

  // Draws again on a repeated town, so a route has no town twice. The loop ends only if the count
  // does not exceed FShape.Towns, which GenerateNetwork checks first.
  QStringList PickTowns() {
    std::vector<int> Picked;
    const int Count = FShape.TownsPerRouteMax > FShape.TownsPerRoute ? Uniform(FShape.TownsPerRoute, FShape.TownsPerRouteMax)
                                                                     : FShape.TownsPerRoute;
    while (static_cast<int>(Picked.size()) < Count) {
      const int Town = Uniform(1, FShape.Towns);
      if (std::find(Picked.begin(), Picked.end(), Town) == Picked.end()) Picked.push_back(Town);
    }
    QStringList Towns;
    for (const int Town : Picked) Towns << GeneratedTownName(Town);
    return Towns;
  }

private:
  int Uniform(int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(FRandom); }
  bool Chance(double P) { return std::uniform_real_distribution<double>(0, 1)(FRandom) < P; }
  QVariant Days() {
    if (Chance(FShape.EveryDayChance))
      return Chance(0.5) ? QVariant(QMetaType::fromType<QString>()) : QVariant("");
    QString Text;
    for (const char Letter : WeekdayLetters)
      if (Chance(0.5)) Text += Chance(0.2) ? QChar(Letter).toUpper() : QChar(Letter);
    // With no letter drawn the text would mean every day, so one letter stands in.
    return Text.isEmpty() ? QString("s") : Text;
  }

  QSqlDatabase& FDatabase;
  const TNetworkShape& FShape;
  std::mt19937 FRandom;
};

}  // namespace

QString GeneratedTownName(int Number) { return QString("Town %1").arg(Number, 5, 10, QChar('0')); }

void GenerateNetwork(QSqlDatabase& Database, const TNetworkShape& Shape) {
  // RunsPerRoute must be positive even when Headway replaces it.
  if (Shape.Towns <= 0 || Shape.RoutePairs <= 0 || Shape.TownsPerRoute <= 0 || Shape.RunsPerRoute <= 0 ||
      Shape.TownsPerRoute > Shape.Towns || Shape.TownsPerRouteMax > Shape.Towns || Shape.Headway < 0 ||
      (Shape.Headway > 0 && Shape.LastRun < Shape.FirstRun))
    RaiseDatabaseError("A generated network needs positive counts and no more towns per route than towns");
  TTransaction Transaction(Database, "Generating a network");
  TGenerator Generator(Database, Shape);
  for (int Pair = 1; Pair <= Shape.RoutePairs; ++Pair) {
    QStringList Towns = Generator.PickTowns();
    Generator.Route(QString("R%1A").arg(Pair, 4, 10, QChar('0')), Towns);
    // The way back draws its own hops and runs; only the towns are shared.
    std::reverse(Towns.begin(), Towns.end());
    Generator.Route(QString("R%1B").arg(Pair, 4, 10, QChar('0')), Towns);
  }
  Transaction.Commit();
}

}  // namespace varnak
