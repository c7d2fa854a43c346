// Several threads search one timetable model at once, each with its own
// search state, and get the answers of one thread searching alone; threads
// with connections of their own take the model from the store while
// another connection changes the timetables, and each keeps the version it
// started with.
#include <QSqlDatabase>
#include <atomic>
#include <random>
#include <thread>

#include "planner/data/ModelBuilder.h"
#include "planner/data/ModelStore.h"
#include "planner/data/NetworkGenerator.h"
#include "planner/timetable/EarliestArrival.h"
#include "tests/planner/data/DataModFixture.h"

namespace varnak::test {
namespace {

struct TAsked {
  TTownNumber From, To;
  int Time;
  char Day;
};

// The legs and the arrival town's minutes, as text.
std::string Answer(const TTimetableModel& Model, TEarliestArrival& Search, const TAsked& Question) {
  std::string Text;
  for (const TJourneyLeg& Leg : Search.Search(Model, Question.From, Question.To, Question.Time, Question.Day))
    Text += std::string(Model.VehicleText(Leg.Vehicle)) + ":" + std::to_string(Leg.From) + ">" +
            std::to_string(Leg.To) + "@" + std::to_string(Leg.Departure) + "-" + std::to_string(Leg.Arrival) + " ";
  return Text + std::to_string(Search.GetMinutes(Question.To));
}

class ConcurrentSearch : public DataModFixture {
protected:
  void SetUp() override {
    DataModFixture::SetUp();
    Module->CreateDatabase();
    GenerateNetwork(Module->Database(), {.Towns = 80, .RoutePairs = 30, .TownsPerRoute = 8, .RunsPerRoute = 30,
                                         .Seed = 17, .SkipChance = 0.1});
  }
  std::vector<TAsked> Questions(const TTimetableModel& Model, int Count) {
    std::mt19937 Random(23);
    std::vector<TAsked> Asked;
    for (int Question = 0; Question < Count; ++Question)
      Asked.push_back({TTownNumber{std::uniform_int_distribution<std::uint32_t>(0, Model.TownCount() - 1)(Random)},
                       TTownNumber{std::uniform_int_distribution<std::uint32_t>(0, Model.TownCount() - 1)(Random)},
                       std::uniform_int_distribution<int>(0, 1439)(Random),
                       " mtwhfsu"[std::uniform_int_distribution<int>(0, 7)(Random)]});
    return Asked;
  }
};

TEST_F(ConcurrentSearch, ThreadsSearchingOneModelGetTheAnswersOfOne) {
  const TModelPointer Model = BuildTimetableModel(Module->Database());
  const std::vector<TAsked> Asked = Questions(*Model, 150);
  std::vector<std::string> Expected;
  TEarliestArrival Alone;
  for (const TAsked& Question : Asked) Expected.push_back(Answer(*Model, Alone, Question));
  constexpr int ThreadCount = 8;
  std::vector<std::vector<std::string>> Found(ThreadCount, std::vector<std::string>(Asked.size()));
  std::atomic<bool> Go{false};
  std::vector<std::thread> Threads;
  for (int Thread = 0; Thread < ThreadCount; ++Thread)
    Threads.emplace_back([&, Thread] {
      while (!Go) std::this_thread::yield();
      TEarliestArrival Search;
      // Each thread walks the questions from another place, so that
      // different searches overlap.
      for (std::size_t Step = 0; Step < Asked.size(); ++Step) {
        const std::size_t Question = (Step + static_cast<std::size_t>(Thread) * 19) % Asked.size();
        Found[static_cast<std::size_t>(Thread)][Question] = Answer(*Model, Search, Asked[Question]);
      }
    });
  Go = true;
  for (std::thread& Thread : Threads) Thread.join();
  for (int Thread = 0; Thread < ThreadCount; ++Thread) EXPECT_EQ(Found[static_cast<std::size_t>(Thread)], Expected);
}

// Every thread opens its own connection, as Qt's connections belong to one
// thread, and asks the store for the current model before each search; the
// module's connection adds runs meanwhile. A thread's search on the version
// it holds gives that version's answer, and every thread sees the last
// version once the writes have ended.
TEST_F(ConcurrentSearch, ThreadsTakeTheStoresVersionsWhileTheTimetablesChange) {
  TModelStore& Store = TModelStore::ForFile(DatabaseFile());
  const TModelPointer First = Store.Current(Module->Database());
  const std::vector<TAsked> Asked = Questions(*First, 40);
  constexpr int ThreadCount = 4;
  std::atomic<bool> Writing{true};
  std::atomic<int> Mismatches{0}, Versions{0};
  std::vector<TModelPointer> Last(ThreadCount);
  std::vector<std::thread> Threads;
  for (int Thread = 0; Thread < ThreadCount; ++Thread)
    Threads.emplace_back([&, Thread] {
      const QString Name = QString("concurrent-search-%1").arg(Thread);
      {
        QSqlDatabase Connection = QSqlDatabase::addDatabase("QSQLITE", Name);
        Connection.setDatabaseName(DatabaseFile());
        if (!Connection.open()) {
          ++Mismatches;
          return;
        }
        TEarliestArrival Search, Check;
        TModelPointer Held;
        for (int Round = 0; Writing || Round < 2; ++Round) {
          const TModelPointer Model = Store.Current(Connection);
          if (Model != Held) ++Versions;
          Held = Model;
          const TAsked& Question = Asked[static_cast<std::size_t>(Round) % Asked.size()];
          if (Answer(*Model, Search, Question) != Answer(*Model, Check, Question)) ++Mismatches;
        }
        Last[static_cast<std::size_t>(Thread)] = Held;
      }
      QSqlDatabase::removeDatabase(Name);
    });
  for (int Change = 0; Change < 5; ++Change) {
    AddRun("R0001A", "extra " + QString::number(Change) + "||04:0" + QString::number(Change) +
                         "|04:30|05:00|05:30|06:00|06:30|07:00|07:30");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const TModelPointer Final = Store.Current(Module->Database());
  Writing = false;
  for (std::thread& Thread : Threads) Thread.join();
  EXPECT_EQ(Mismatches, 0);
  EXPECT_EQ(Final->RunCount(), First->RunCount() + 5);
  EXPECT_EQ(First->RunCount(), 60u * 30u);  // a holder keeps its version
  for (const TModelPointer& Held : Last) {
    ASSERT_NE(Held, nullptr);
    EXPECT_EQ(Held->RunCount(), Final->RunCount());
  }
  EXPECT_GE(Versions, ThreadCount);
}

}  // namespace
}  // namespace varnak::test
