#pragma once
// The connection query of one database folder on the shared timetable
// model: the model of the database file is built once per version of the
// timetables (TModelStore) and read by every thread at once; each thread
// brings its own search state (TEarliestArrival) and its own connection (a
// Qt SQL connection belongs to the thread that opened it), through which
// the store sees whether another program changed the timetables. A search
// keeps the version it began with, so it never sees a model half-built or
// replaced under it.
//
// Ownership: a thread's connection and search state live until that thread
// ends (they are kept in the thread's own storage), so the threads that ask
// must end before the program does.

#include <QString>
#include <cstdint>
#include <mutex>

#include "planner/server/ConnectionSearch.h"
#include "planner/timetable/TimetableModel.h"

namespace varnak {

class TModelSearch final : public TConnectionSearch {
public:
  // Searches the database in Folder (a folder given on the command line).
  // Nothing is opened yet; the first answer opens it.
  explicit TModelSearch(const QString& Folder);

  std::shared_ptr<const TTownList> GetTowns() override;
  std::vector<TLegRow> GetConnectionList(const std::string& Departure, const std::string& Arrival,
                                         const std::string& Time, char Day) override;

private:
  // The current model, as the calling thread's connection sees the file.
  TModelPointer CurrentModel();

  const QString FDatabaseFile;
  const std::uint64_t FKey;  // names this search's connection among the thread's
  std::mutex FTownsMutex;
  std::weak_ptr<const TTimetableModel> FTownsModel;  // the model FTowns lists
  std::shared_ptr<const TTownList> FTowns;
};

}  // namespace varnak
