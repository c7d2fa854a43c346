// The model cache on the benchmark network (10,000 towns, 2,000 routes of
// 15 towns in each direction, 100 runs per route: 6 M stop times): building
// the model from the database (the baseline, what a command-line question
// paid without the cache), writing the cache, and reading it back (copying,
// both checksums and the model's own checks), each in the same run; the
// read reports its ratio to the build.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "planner/data/DataMod.h"
#include "planner/data/DatabaseStamp.h"
#include "planner/data/ModelBuilder.h"
#include "planner/data/ModelCache.h"
#include "planner/data/NetworkGenerator.h"

namespace varnak {
namespace {

// The network, generated once and kept beside the executable for later runs
// (the same shape and seed give the same file).
struct TNetwork {
  TNetwork() {
    const QString Dir = QCoreApplication::applicationDirPath() + "/ModelCache_network";
    Module = std::make_unique<TRoutesDataModule>(QString(), Questions, TSettingsWrite::Never);
    if (!QFileInfo::exists(Dir + "/" + DatabaseFileName)) {
      const QString Partial = Dir + ".partial";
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
      Module->SetDatabaseDir(Partial + "/none");
      QDir().rename(Partial, Dir);
    }
    Module->SetDatabaseDir(Dir);
    CacheFile = Folder.filePath(ModelCacheFileName);
    Stamp = ReadDatabaseStamp(Module->GetDatabaseFile());
  }
  TNoQuestions Questions;
  std::unique_ptr<TRoutesDataModule> Module;
  QTemporaryDir Folder;
  QString CacheFile;
  TDatabaseStamp Stamp;
};

TNetwork& Network() {
  static TNetwork Instance;
  return Instance;
}

// Mean seconds of one build, for the ratio of the read.
double BuildSeconds = 0;

double SecondsSince(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void BM_BuildModel(benchmark::State& State) {
  TNetwork& Net = Network();
  TModelPointer Model;
  double Seconds = 0;
  for ([[maybe_unused]] auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    Model = BuildTimetableModel(Net.Module->Database());
    Seconds += SecondsSince(Start);
  }
  BuildSeconds = Seconds / static_cast<double>(State.iterations());
  State.counters["stop_times"] = static_cast<double>(Model->StopTimes());
  State.counters["model_MB"] = static_cast<double>(Model->MemoryBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BuildModel)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_WriteModelCache(benchmark::State& State) {
  TNetwork& Net = Network();
  const TModelPointer Model = BuildTimetableModel(Net.Module->Database());
  for ([[maybe_unused]] auto _ : State) WriteModelCache(Net.CacheFile, *Model, Net.Stamp);
  State.counters["file_MB"] = static_cast<double>(QFileInfo(Net.CacheFile).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WriteModelCache)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ReadModelCache(benchmark::State& State) {
  TNetwork& Net = Network();
  if (!QFileInfo::exists(Net.CacheFile))
    WriteModelCache(Net.CacheFile, *BuildTimetableModel(Net.Module->Database()), Net.Stamp);
  double Seconds = 0;
  for ([[maybe_unused]] auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    const TModelPointer Model = ReadModelCache(Net.CacheFile, Net.Stamp);
    Seconds += SecondsSince(Start);
    if (!Model) State.SkipWithError("the cache was not read");
    benchmark::DoNotOptimize(Model.get());
  }
  if (BuildSeconds > 0) State.counters["vs_build"] = Seconds / static_cast<double>(State.iterations()) / BuildSeconds;
}
BENCHMARK(BM_ReadModelCache)->Iterations(20)->Unit(benchmark::kMillisecond);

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
