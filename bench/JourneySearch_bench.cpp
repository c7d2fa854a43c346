// The journey planner beside the connection query, on the same timetable
// model and the same questions in the same run: the benchmark network
// (10,000 towns, 2,000 routes of 15 towns each way, 100 runs per route:
// 6 M stop times) and a London-size one (20,000 towns, 2,000 routes of 25
// towns, 108 runs per route: 5.4 M stop times). Per network: the model's and
// the journey layout's build time and size, then per question the
// connection query (TEarliestArrival) and the journey search (no change
// time, and 2 minutes), each question's fastest of three rounds, reported
// as median and 90th percentile and as ratios to the connection query.
//
//   JourneySearch_bench [--questions N] [--only NAME]
//
// Networks are generated once beside the executable and reused (the same
// shape and seed give the same file).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "planner/CommandLine.h"
#include "planner/data/DataMod.h"
#include "planner/data/ModelBuilder.h"
#include "planner/data/NetworkGenerator.h"
#include "planner/timetable/EarliestArrival.h"
#include "planner/timetable/JourneySearch.h"

namespace varnak {
namespace {

struct TBenchNetwork {
  const char* Name;
  TNetworkShape Shape;
};

double Milliseconds(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
}

double Percentile(std::vector<double> Values, double Share) {
  std::sort(Values.begin(), Values.end());
  return Values[static_cast<std::size_t>(Share * static_cast<double>(Values.size() - 1))];
}

// The database folder of Network, generated when it is not there yet.
QString NetworkFolder(const TBenchNetwork& Network, TRoutesDataModule& Module) {
  const QString Dir = QCoreApplication::applicationDirPath() + "/JourneySearch_networks/" + Network.Name;
  QDir().mkpath(Dir);
  Module.SetDatabaseDir(Dir);
  if (QFileInfo::exists(Module.GetDatabaseFile())) return Dir;
  const QString Partial = Dir + "/partial";
  QDir(Partial).removeRecursively();
  QDir().mkpath(Partial);
  Module.SetDatabaseDir(Partial);
  Module.CreateDatabase();
  const auto Start = std::chrono::steady_clock::now();
  GenerateNetwork(Module.Database(), Network.Shape);
  std::printf("%s: generated in %.0f s\n", Network.Name, Milliseconds(Start) / 1000);
  Module.SetDatabaseDir(Dir);
  QFile::rename(Partial + "/timetable.sqlite", Module.GetDatabaseFile());
  return Dir;
}

struct TQuestion {
  TTownNumber From, To;
  int Time;
  char Day;
};

// Each question's fastest of Rounds runs of Ask.
template <class TAsk>
std::vector<double> Fastest(const std::vector<TQuestion>& Questions, int Rounds, TAsk&& Ask) {
  std::vector<double> Times(Questions.size(), 1e300);
  for (int Round = 0; Round < Rounds; ++Round)
    for (std::size_t Index = 0; Index < Questions.size(); ++Index) {
      const auto Start = std::chrono::steady_clock::now();
      Ask(Questions[Index]);
      Times[Index] = std::min(Times[Index], Milliseconds(Start));
    }
  return Times;
}

void Report(const char* What, const std::vector<double>& Times, const std::vector<double>& Baseline) {
  std::vector<double> Ratios;
  for (std::size_t Index = 0; Index < Times.size(); ++Index) Ratios.push_back(Times[Index] / Baseline[Index]);
  std::printf("  %-34s median %8.3f ms  p90 %8.3f ms  median ratio %5.2f  p90 ratio %5.2f\n", What,
              Percentile(Times, 0.5), Percentile(Times, 0.9), Percentile(Ratios, 0.5), Percentile(Ratios, 0.9));
}

void Measure(const TBenchNetwork& Network, int QuestionCount) {
  QTemporaryDir Folder;
  TNoQuestions Questions;
  TRoutesDataModule Module(Folder.filePath("Varnak.ini"), Questions, TSettingsWrite::Never);
  NetworkFolder(Network, Module);
  auto Start = std::chrono::steady_clock::now();
  const TModelPointer Model = BuildTimetableModel(Module.Database());
  const double ModelMs = Milliseconds(Start);
  Start = std::chrono::steady_clock::now();
  const TJourneyTimetable Timetable(Model);
  const double LayoutMs = Milliseconds(Start);
  std::printf("%s: %u towns, %llu stop times; model built in %.0f ms (%.1f MB), journey layout in %.0f ms "
              "(%.1f MB, %u groups)\n",
              Network.Name, Model->TownCount(), static_cast<unsigned long long>(Model->StopTimes()), ModelMs,
              static_cast<double>(Model->MemoryBytes()) / 1048576.0, LayoutMs,
              static_cast<double>(Timetable.MemoryBytes()) / 1048576.0, Timetable.GroupCount());
  std::mt19937 Random(99);
  std::vector<TQuestion> Asked;
  for (int Index = 0; Index < QuestionCount; ++Index)
    Asked.push_back({TTownNumber{std::uniform_int_distribution<std::uint32_t>(0, Model->TownCount() - 1)(Random)},
                     TTownNumber{std::uniform_int_distribution<std::uint32_t>(0, Model->TownCount() - 1)(Random)},
                     std::uniform_int_distribution<int>(0, 1439)(Random),
                     " mtwhfsu"[std::uniform_int_distribution<int>(0, 7)(Random)]});
  TEarliestArrival Query;
  TJourneySearch Search;
  std::size_t Answered = 0, SetSizes = 0;
  for (const TQuestion& Question : Asked) {
    const auto& Journeys = Search.Search(Timetable, Question.From, Question.To, Question.Time, Question.Day);
    Answered += !Journeys.empty();
    SetSizes += Journeys.size();
  }
  std::printf("  %zu questions, %zu answered, %.2f journeys per answer\n", Asked.size(), Answered,
              static_cast<double>(SetSizes) / static_cast<double>(std::max<std::size_t>(Answered, 1)));
  const auto Design = Fastest(Asked, 3, [&](const TQuestion& Q) { Query.Search(*Model, Q.From, Q.To, Q.Time, Q.Day); });
  const auto Plain = Fastest(Asked, 3, [&](const TQuestion& Q) {
    Search.Search(Timetable, Q.From, Q.To, Q.Time, Q.Day, {0, DefaultMaxChanges});
  });
  const auto Changing = Fastest(Asked, 3, [&](const TQuestion& Q) {
    Search.Search(Timetable, Q.From, Q.To, Q.Time, Q.Day, {2, DefaultMaxChanges});
  });
  Report("connection query (baseline)", Design, Design);
  Report("journeys, change time 0, K 8", Plain, Design);
  Report("journeys, change time 2, K 8", Changing, Design);
}

}  // namespace
}  // namespace varnak

int main(int argc, char** argv) {
  QCoreApplication Application(argc, argv);
  const char* const Usage = "usage: JourneySearch_bench [--questions N] [--only benchmark|london]\n";
  if (varnak::AsksForHelp(argc, argv)) {
    std::fputs(Usage, stdout);
    return 0;
  }
  int QuestionCount = 200;
  QString Only;
  for (int Index = 1; Index < argc; Index += 2) {
    const QString Option = argv[Index];
    if (Index + 1 == argc || (Option != "--questions" && Option != "--only")) {
      std::fputs(Usage, stderr);
      return 2;
    }
    if (Option == "--questions") QuestionCount = std::max(1, QString(argv[Index + 1]).toInt());
    if (Option == "--only") Only = argv[Index + 1];
  }
  using varnak::TBenchNetwork;
  const TBenchNetwork Networks[] = {
      {"benchmark", {.Towns = 10000, .RoutePairs = 2000, .TownsPerRoute = 15, .RunsPerRoute = 100, .Seed = 2024,
                     .EveryDayChance = 0.4, .SkipChance = 0.05}},
      {"london", {.Towns = 20000, .RoutePairs = 1000, .TownsPerRoute = 25, .RunsPerRoute = 108, .Seed = 2025,
                  .EveryDayChance = 0.4, .SkipChance = 0.05}},
  };
  for (const TBenchNetwork& Network : Networks)
    if (Only.isEmpty() || Only == Network.Name) varnak::Measure(Network, QuestionCount);
  return 0;
}
