// The search window's town lists with many towns: filling a list (sorting
// the names by the locale's rules included) and narrowing it to the towns
// that hold a typed text, for 100 towns (the baseline, same run) and for
// 1,000 and 10,000. Runs on the offscreen platform unless another is set.
#include <benchmark/benchmark.h>

#include <QCompleter>
#include <QStringList>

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

// The first key typed into the field: the completer, with nothing found
// yet (it narrows later keys from what it found for the shorter text),
// checks every town for the text and counts those offered, as the popup
// does.
void BM_FilterTownList(benchmark::State& State) {
  TTownComboBox Box;
  Box.SetTowns(TownColumns(static_cast<int>(State.range(0))));
  QCompleter* Completer = Box.completer();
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
BENCHMARK(BM_FilterTownList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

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
