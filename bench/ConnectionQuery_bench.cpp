// The connection query on a generated network of 10,000 towns and 2,000
// routes of 15 towns in each direction, 100 runs per route: LoadGraph (graph
// and timetable index), the query's median with the in-memory index and with
// one statement per expanded edge (the baseline, same queries, same run), and
// the memory that the index and the load take. The statement path asks only
// the first few questions, and its ratio to the index compares each of
// them with the same question's time with the index.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

#include "planner/data/DataMod.h"
#include "planner/data/NetworkGenerator.h"

namespace varnak {
namespace {

class TNoQuestions : public TQuestions {
public:
  bool Confirm(const QString&) override { return false; }
};

struct TQuestion {
  QString From, To, Time;
  char Day;
};

double PeakResidentMegabytes() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return static_cast<double>(Usage.ru_maxrss) / 1024.0;
}

// The network, generated once and kept beside the executable for later runs
// (the same shape and seed give the same file).
struct TNetwork {
  TNetwork() {
    const QString Dir = QCoreApplication::applicationDirPath() + "/ConnectionQuery_network";
    QDir().mkpath(Dir);
    Module =
        std::make_unique<TRoutesDataModule>(Folder.filePath("Varnak.ini"), Questions, TSettingsWrite::Never);
    Module->SetDatabaseDir(Dir);
    if (!QFileInfo::exists(Module->GetDatabaseFile())) {
      const QString Partial = Dir + "/partial";
      QDir(Partial).removeRecursively();
      QDir().mkpath(Partial);
      Module->SetDatabaseDir(Partial);
      Module->CreateDatabase();
      GenerateNetwork(Module->Database(), {.Towns = 10000,
                                           .RoutePairs = 2000,
                                           .TownsPerRoute = 15,
                                           .RunsPerRoute = 100,
                                           .Seed = 2024,
                                           .EveryDayChance = 0.4,
                                           .SkipChance = 0.05});
      Module->SetDatabaseDir(Dir);
      QFile::rename(Partial + "/timetable.sqlite", Module->GetDatabaseFile());
    }
    Module->SetDatabaseDir(Dir);
    RssBeforeLoad = PeakResidentMegabytes();
    Module->LoadGraph();
    std::mt19937 Random(99);
    TNodeList& Nodes = *Module->GetGraph().Nodes;
    const auto Town = [&] {
      const int Position = std::uniform_int_distribution<int>(1, Nodes.GetSize())(Random);
      return QString::fromStdString(static_cast<TTownNode*>(Nodes.GetNthObj(Position))->Name->Text);
    };
    for (int Index = 0; Index < 200; ++Index)
      Questions_.push_back(
          {Town(), Town(),
           QString::fromStdString(ClockTime(std::uniform_int_distribution<int>(0, 1439)(Random))),
           " mtwhfsu"[std::uniform_int_distribution<int>(0, 7)(Random)]});
  }
  QTemporaryDir Folder;
  TNoQuestions Questions;
  std::unique_ptr<TRoutesDataModule> Module;
  std::vector<TQuestion> Questions_;
  double RssBeforeLoad = 0;
};

TNetwork& Network() {
  static TNetwork Instance;
  return Instance;
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

// Every question's fastest time with the index, for the ratio of the
// statement-per-edge path on the same questions.
std::vector<double> IndexFastest;

void BM_LoadGraph(benchmark::State& State) {
  TNetwork& Net = Network();
  Net.Module->SetTimetableMode(State.range(0) ? TTimetableMode::Index : TTimetableMode::StatementPerEdge);
  for ([[maybe_unused]] auto _ : State) Net.Module->LoadGraph();
  const TTimetableIndex& Index = Net.Module->GetTimetableIndex();
  State.counters["towns"] = Net.Module->GetGraph().Nodes->GetSize();
  State.counters["edges"] = Net.Module->GetGraph().Edges->Count();
  if (State.range(0)) {
    State.counters["stop_times"] = static_cast<double>(Index.StopTimes());
    State.counters["index_MB"] = static_cast<double>(Index.MemoryBytes()) / (1024.0 * 1024.0);
    State.counters["index_bytes_per_stop_time"] =
        static_cast<double>(Index.MemoryBytes()) / static_cast<double>(Index.StopTimes());
  }
  State.counters["peak_rss_MB"] = PeakResidentMegabytes();
  State.counters["peak_rss_before_load_MB"] = Net.RssBeforeLoad;
}
BENCHMARK(BM_LoadGraph)->ArgName("index")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

// Each iteration asks the next question, going round the questions; every
// question's time is its fastest round (the machine's other work only ever
// adds), and the median of those is reported next to the mean.
void QueryBenchmark(benchmark::State& State, TTimetableMode Mode) {
  TNetwork& Net = Network();
  Net.Module->SetTimetableMode(Mode);
  Net.Module->LoadGraph();
  const std::size_t QuestionCount = Net.Questions_.size();
  std::vector<double> Fastest;
  std::size_t Next = 0, Found = 0;
  for ([[maybe_unused]] auto _ : State) {
    const std::size_t Asked = Next++ % QuestionCount;
    const TQuestion& Question = Net.Questions_[Asked];
    const auto Start = std::chrono::steady_clock::now();
    const TEdgeList& Legs =
        Net.Module->GetConnectionList(Question.From, Question.To, Question.Time, Question.Day);
    const double Milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
    if (Asked == Fastest.size())
      Fastest.push_back(Milliseconds);
    else
      Fastest[Asked] = std::min(Fastest[Asked], Milliseconds);
    Found += Legs.Count() > 0;
  }
  const double QueryMedian = Median(Fastest);
  State.counters["median_ms"] = QueryMedian;
  State.counters["rounds"] = static_cast<double>(Next) / static_cast<double>(Fastest.size());
  State.counters["answered"] = static_cast<double>(Found) / static_cast<double>(Next);
  if (Mode == TTimetableMode::Index) {
    IndexFastest = Fastest;
  } else if (IndexFastest.size() >= Fastest.size()) {
    std::vector<double> Ratios;
    for (std::size_t Asked = 0; Asked < Fastest.size(); ++Asked)
      Ratios.push_back(Fastest[Asked] / IndexFastest[Asked]);
    State.counters["median_vs_index"] = Median(Ratios);
  }
}

void BM_QueryIndex(benchmark::State& State) { QueryBenchmark(State, TTimetableMode::Index); }
BENCHMARK(BM_QueryIndex)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_QueryStatementPerEdge(benchmark::State& State) {
  QueryBenchmark(State, TTimetableMode::StatementPerEdge);
}
BENCHMARK(BM_QueryStatementPerEdge)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnak

int main(int argc, char** argv) {
  QCoreApplication Application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
