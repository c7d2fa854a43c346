#include "planner/server/ModelSearch.h"

#include <QDir>
#include <QSqlDatabase>
#include <atomic>
#include <unordered_map>

#include "planner/data/DatabaseFile.h"
#include "planner/data/ModelStore.h"
#include "planner/timetable/EarliestArrival.h"

namespace varnak {

namespace {

// A number never handed out before in this process.
std::uint64_t NewKey() {
  static std::atomic<std::uint64_t> Last{0};
  return ++Last;
}

// A connection of the calling thread, removed with it.
class TThreadConnection {
public:
  explicit TThreadConnection(const QString& DatabaseFile) : FName(QString("varnak-server-%1").arg(NewKey())) {
    FDatabase = QSqlDatabase::addDatabase("QSQLITE", FName);
    OpenDatabaseFile(FDatabase, DatabaseFile);
  }
  ~TThreadConnection() {
    FDatabase.close();
    FDatabase = QSqlDatabase();
    QSqlDatabase::removeDatabase(FName);
  }
  TThreadConnection(const TThreadConnection&) = delete;
  TThreadConnection& operator=(const TThreadConnection&) = delete;
  QSqlDatabase& Database() noexcept { return FDatabase; }

private:
  QString FName;
  QSqlDatabase FDatabase;
};

// The calling thread's search state, for every model it searches.
TEarliestArrival& ThreadSearch() {
  thread_local TEarliestArrival Search;
  return Search;
}

}  // namespace

TModelSearch::TModelSearch(const QString& Folder)
    : FDatabaseFile(QDir(Folder).filePath(DatabaseFileName)), FKey(NewKey()) {}

TModelPointer TModelSearch::CurrentModel() {
  thread_local std::unordered_map<std::uint64_t, std::unique_ptr<TThreadConnection>> Connections;
  std::unique_ptr<TThreadConnection>& Connection = Connections[FKey];
  if (Connection == nullptr) Connection = std::make_unique<TThreadConnection>(FDatabaseFile);
  return TModelStore::ForFile(FDatabaseFile).Current(Connection->Database());
}

std::shared_ptr<const TTownList> TModelSearch::GetTowns() {
  const TModelPointer Model = CurrentModel();
  const std::lock_guard Lock(FTownsMutex);
  if (FTownsModel.lock() != Model) {
    auto Towns = std::make_shared<TTownList>();
    for (TTownNumber Town = 0; Town < Model->TownCount(); ++Town) Towns->emplace_back(Model->TownName(Town));
    FTowns = std::move(Towns);
    FTownsModel = Model;
  }
  return FTowns;
}

std::vector<TLegRow> TModelSearch::GetConnectionList(const std::string& Departure, const std::string& Arrival,
                                                     const std::string& Time, char Day) {
  const TModelPointer Model = CurrentModel();
  const std::optional<TTownNumber> From = Model->FindTown(Departure), To = Model->FindTown(Arrival);
  for (const auto& [Town, Name] : {std::pair{From, &Departure}, std::pair{To, &Arrival}})
    if (!Town) throw EUnknownTown("The town '" + *Name + "' is not in the timetables");
  std::vector<TLegRow> Rows;
  for (const TModelLeg& Leg : ThreadSearch().Search(*Model, *From, *To, ClockMinutes(Time), Day))
    Rows.push_back({std::string(Model->VehicleText(Leg.Vehicle)), std::string(Model->TownName(Leg.From)),
                    ClockTime(Leg.Departure), std::string(Model->TownName(Leg.To)), ClockTime(Leg.Arrival)});
  return Rows;
}

}  // namespace varnak
