/*
 * Answers town and connection queries through one worker per thread and search object. A call
 * fetches its worker, opens a transaction, lets Refresh reload the graph if the database changed,
 * and only then reads the towns or searches. The worker keeps the town names twice, as a shared
 * list for callers and as a set for checking the names asked for.
 */
#include "planner/server/ModuleSearch.h"

#include <QSqlQuery>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "planner/data/DataErrors.h"
#include "planner/data/DataMod.h"
#include "planner/data/Transaction.h"

namespace varnak {

namespace {

// A query never changes the database, so it is never asked anything.
class TNoQuestions : public TQuestions {
public:
  bool Confirm(const QString&) override { return false; }
};

// Keys are not reused, unlike object addresses, so a new search cannot find the worker that a
// destroyed one left in a thread's map.
std::uint64_t NewKey() {
  static std::atomic<std::uint64_t> Last{0};
  return ++Last;
}

}  // namespace

struct TModuleSearch::TWorker {
  // Declared before Module, which is constructed with it, and therefore destroyed after it.
  TNoQuestions Questions;
  std::unique_ptr<TRoutesDataModule> Module;
  // Comparable only with values read on this same connection; SQLite gives each connection its own
  // view of the number.
  qlonglong DataVersion = -1;
  std::shared_ptr<const TTownList> Towns;
  std::unordered_set<std::string> TownSet;

  // Loads the graph again when another connection committed since it was
  // loaded. REQUIRES: a read transaction is open on the module's database.
  void Refresh() {
    QSqlQuery Query(Module->Database());
    if (!Query.exec("PRAGMA data_version") || !Query.next())
      RaiseDatabaseError("Reading the state of " + Module->GetDatabaseFile(), Query.lastError());
    const qlonglong Version = Query.value(0).toLongLong();
    if (Towns != nullptr && Version == DataVersion) return;
    // Cleared before loading, so that when LoadGraph raises, the next call finds no list and loads
    // again even if the version is unchanged.
    Towns.reset();
    Module->LoadGraph();
    auto List = std::make_shared<TTownList>();
    TNodeList& Nodes = *Module->GetGraph().Nodes;
    for (bool More = Nodes.GotoFirst(); More; More = Nodes.GotoNext())
      List->push_back(static_cast<const TTownNode*>(Nodes.GetCurrentObj())->Name->Text);
    TownSet = std::unordered_set<std::string>(List->begin(), List->end());
    Towns = std::move(List);
    DataVersion = Version;
  }
};

TModuleSearch::TModuleSearch(QString Folder) : FFolder(std::move(Folder)), FKey(NewKey()) {}

TModuleSearch::TWorker& TModuleSearch::ThreadWorker() {
  thread_local std::unordered_map<std::uint64_t, std::unique_ptr<TWorker>> Workers;
  std::unique_ptr<TWorker>& Worker = Workers[FKey];
  if (Worker == nullptr) {
    // The data module names its connections from a counter of its own.
    static std::mutex Making;
    const std::lock_guard Lock(Making);
    auto Made = std::make_unique<TWorker>();
    Made->Module = std::make_unique<TRoutesDataModule>(QString(), Made->Questions, TSettingsWrite::Never);
    Made->Module->SetDatabaseDir(FFolder);
    // Stored only when complete: if making the module raises, the slot stays null and the thread's
    // next call tries again.
    Worker = std::move(Made);
  }
  return *Worker;
}

std::shared_ptr<const TTownList> TModuleSearch::GetTowns() {
  TWorker& Worker = ThreadWorker();
  TTransaction Reading(Worker.Module->Database(), "Reading the towns of " + FFolder);
  Worker.Refresh();
  return Worker.Towns;
}

std::vector<TLegRow> TModuleSearch::GetConnectionList(const std::string& Departure, const std::string& Arrival,
                                                      const std::string& Time, char Day) {
  TWorker& Worker = ThreadWorker();
  TTransaction Reading(Worker.Module->Database(), "Searching " + FFolder);
  Worker.Refresh();
  // Departure is checked first, so when both towns are unknown the message names Departure.
  for (const std::string* Town : {&Departure, &Arrival})
    if (!Worker.TownSet.contains(*Town))
      throw EUnknownTown("The town '" + *Town + "' is not in the timetables");
  return LegRows(Worker.Module->GetConnectionList(QString::fromStdString(Departure),
                                                  QString::fromStdString(Arrival),
                                                  QString::fromStdString(Time), Day));
}

}  // namespace varnak
