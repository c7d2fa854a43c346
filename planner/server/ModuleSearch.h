#pragma once
// The connection query of one database folder through data modules: every
// thread that asks gets a TRoutesDataModule of its own, with its own
// connection (a Qt SQL connection belongs to the thread that made it) and
// its own graph, so searches of different threads never share a label.
//
// Before each answer the thread's module reads the connection's
// PRAGMA data_version, in the same read transaction as the search; when
// another connection has committed since the module's graph was loaded,
// the graph and the timetable index are loaded again first. A search thus
// always sees one committed state of the database.
//
// Ownership: a thread's module lives until that thread ends (it is kept in
// the thread's own storage), so the threads that ask must end before the
// program does; a module of a search object that is gone is never used
// again.

#include "planner/server/ConnectionSearch.h"

#include <cstdint>

namespace varnak {

class TModuleSearch final : public TConnectionSearch {
public:
  // Searches the database in Folder (a folder given on the command line).
  // Nothing is opened yet; the first answer opens it.
  explicit TModuleSearch(QString Folder);

  std::shared_ptr<const TTownList> GetTowns() override;
  std::vector<TLegRow> GetConnectionList(const std::string& Departure, const std::string& Arrival,
                                         const std::string& Time, char Day) override;

private:
  struct TWorker;
  // The calling thread's module for this search, made on first use.
  TWorker& ThreadWorker();

  const QString FFolder;
  const std::uint64_t FKey;  // names this search among the thread's modules
};

}  // namespace varnak
