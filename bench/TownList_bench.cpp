// The search window's town lists with many towns: filling a list (sorting
// the names by the locale's rules included) and narrowing it to the towns
// that hold a typed text, for 100 towns (the baseline, same run) and for
// 1,000 and 10,000, with Qt's own completer narrowing by a plain text as
// the filter's baseline. Runs on the offscreen platform unless another is set.
//
// Then the lookup of a typed town (TTownMatcher) on a generated network of
// 10,000 towns, each way a town may be typed, beside the search that the
// question asks for on the same network (BM_Search, the baseline): the
// lookup's share of a question is BM_FindTown / BM_Search. BM_BuildMatcher
// is the once-per-model cost of the keys.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <random>

#include "planner/data/DataMod.h"
#include "planner/data/ModelTowns.h"
#include "planner/data/NetworkGenerator.h"
#include "planner/timetable/EarliestArrival.h"
#include "planner/ui/Application.h"
#include "planner/ui/TownComboBox.h"

namespace varnak {
namespace {

// Town names in no order, as a database returns them: "Town_07291", ...
QStringList TownColumns(int Count) {
  QStringList Towns;
  Towns.reserve(Count);
  for (int Town = 0; Town < Count; ++Town)
    Towns.append(QString("Town_%1").arg((Town * 7919) % Count, 5, 10, QChar(u'0')));
  return Towns;
}

void BM_FillTownList(benchmark::State& State) {
  const QStringList Towns = TownColumns(static_cast<int>(State.range(0)));
  TTownComboBox Box;
  for (auto _ : State) {
    Box.SetTowns(Towns);
    benchmark::DoNotOptimize(Box.count());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_FillTownList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A key typed into the field: the towns that hold the text are found and
// offered, and the popup's model counts them.
void BM_FilterTownList(benchmark::State& State) {
  TTownComboBox Box;
  Box.SetTowns(TownColumns(static_cast<int>(State.range(0))));
  int Offered = 0;
  for (auto _ : State) {
    Box.OfferTowns(QStringLiteral("7"));
    Offered = Box.completer()->model()->rowCount();
    benchmark::DoNotOptimize(Offered);
  }
  State.counters["offered"] = Offered;
}
BENCHMARK(BM_FilterTownList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The baseline for BM_FilterTownList: Qt's own completer narrowing the same
// list to the names that hold the text (case aside, nothing else), from
// nothing found yet, as it does for a first key.
void BM_FilterByQtCompleter(benchmark::State& State) {
  QComboBox Box;
  Box.setEditable(true);
  Box.addItems(TownColumns(static_cast<int>(State.range(0))));
  QCompleter* Completer = Box.completer();
  Completer->setFilterMode(Qt::MatchContains);
  Completer->setCaseSensitivity(Qt::CaseInsensitive);
  int Offered = 0;
  for (auto _ : State) {
    State.PauseTiming();
    // A change of the rule makes the completer forget what it found.
    Completer->setCaseSensitivity(Qt::CaseSensitive);
    Completer->setCaseSensitivity(Qt::CaseInsensitive);
    State.ResumeTiming();
    Completer->setCompletionPrefix(QStringLiteral("7"));
    Offered = Completer->completionCount();
    benchmark::DoNotOptimize(Offered);
  }
  State.counters["offered"] = Offered;
}
BENCHMARK(BM_FilterByQtCompleter)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10,000 towns ("Town 00000" ...), 2,000 routes of 15 towns and their ways
// back, 10 runs each: made once per run of the benchmark.
struct TLookupNetwork {
  TLookupNetwork() {
    QDir(Folder.path()).mkdir("db");
    Module->SetDatabaseDir(Folder.filePath("db"));
    Module->CreateDatabase();
    GenerateNetwork(Module->Database(), {.Towns = 10000, .RoutePairs = 2000, .TownsPerRoute = 15,
                                         .RunsPerRoute = 10, .Seed = 2024});
    Module->LoadGraph();
    Model = Module->GetModel();
  }
  QTemporaryDir Folder;
  TNoQuestions Questions;
  std::unique_ptr<TRoutesDataModule> Module =
      std::make_unique<TRoutesDataModule>(Folder.filePath("Varnak.ini"), Questions, TSettingsWrite::Never);
  TModelPointer Model;
};

TLookupNetwork& LookupNetwork() {
  static TLookupNetwork Network;
  return Network;
}

// Each iteration one question of 200 at random: towns, time and day.
void BM_Search(benchmark::State& State) {
  const TTimetableModel& Model = *LookupNetwork().Model;
  std::mt19937 Random(99);
  std::uniform_int_distribution<std::uint32_t> Town(0, Model.TownCount() - 1);
  struct TAsked {
    TTownNumber From, To;
    int Time;
    char Day;
  };
  std::vector<TAsked> Asked;
  for (int Index = 0; Index < 200; ++Index)
    Asked.push_back({TTownNumber{Town(Random)}, TTownNumber{Town(Random)}, std::uniform_int_distribution<int>(0, 1439)(Random),
                     " mtwhfsu"[std::uniform_int_distribution<int>(0, 7)(Random)]});
  TEarliestArrival Search;
  std::size_t Next = 0;
  for (auto _ : State) {
    const TAsked& Question = Asked[Next++ % Asked.size()];
    benchmark::DoNotOptimize(Search.Search(Model, Question.From, Question.To, Question.Time, Question.Day).size());
  }
}
BENCHMARK(BM_Search)->Unit(benchmark::kMicrosecond);

void BM_BuildMatcher(benchmark::State& State) {
  const TTimetableModel& Model = *LookupNetwork().Model;
  for (auto _ : State) benchmark::DoNotOptimize(TownMatcherOf(Model).Count());
}
BENCHMARK(BM_BuildMatcher)->Unit(benchmark::kMillisecond);

// Both towns of a question typed in one way (State.range(0)).
void BM_FindTown(benchmark::State& State) {
  static const TTownMatcher Towns = TownMatcherOf(*LookupNetwork().Model);
  static const char* const Typed[][2] = {
      {"Town_04711", "Town_09001"},  // the stored name
      {"town 04711", "TOWN-09001"},  // folded
      {"04711 town", "09001 town"},  // words in any order
      {"04711", "09001"},            // some of the words
      {"Twon 04711", "Town 0900l"},  // unknown: the nearest suggested
  };
  const auto* Question = Typed[State.range(0)];
  for (auto _ : State) {
    benchmark::DoNotOptimize(Towns.Find(Question[0]).Town);
    benchmark::DoNotOptimize(Towns.Find(Question[1]).Town);
  }
  State.SetLabel(std::string(Question[0]) + " / " + Question[1]);
}
BENCHMARK(BM_FindTown)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnak

int main(int Argc, char** Argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  varnak::TApplication Application(Argc, Argv);
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
