#pragma once
// The connection query of one database folder on the shared timetable
// model. The model of the database file is built once per version of the
// timetables (TModelStore) and read by every thread at once; each thread
// that searches brings its own search state (TEarliestArrival). A search
// keeps the version it began with, so it never sees a model half-built or
// replaced under it.
//
// Which version is current is asked of the store by one thread of this
// object's own, the keeper, through the one connection it opened, so that
// the store sees every change once and builds one new version for it,
// however many threads search. Each searching thread has its own connection
// too (a Qt SQL connection belongs to the thread that opened it), on which
// it reads PRAGMA data_version before every answer: while no other
// connection has committed since its last look, the version held is
// current; otherwise it asks the keeper for a check that begins after the
// request and waits for it (requests that wait together share one check).
// So a change committed before a request is seen by its answer.
//
// Every connection opens the file for reading only, as the command line's
// query does: a database the server may not write (a read-only file or
// folder) is served, and another program's open write transaction fails no
// answer (it is read past, or waited for while it commits). Before every
// answer a searching thread looks which file the path names (its device and
// inode): when another file has been put in its place (an import that
// replaces the database renames one in; a user may remove the file and copy
// another), its connection, and at its request the keeper's, is opened again
// on the new file, and the answer is the new file's.
//
// Ownership: a searching thread's connection and search state live until
// that thread ends (they are kept in the thread's own storage), so the
// threads that search must end before the program does. The keeper thread
// runs from the constructor to the destructor.

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "planner/query/Answer.h"
#include "planner/query/Question.h"
#include "planner/query/TownMatch.h"
#include "planner/timetable/TimetableModel.h"
#include "platform/Exception.h"

namespace varnak {

// A town name that names no one town of the database (none, or several);
// the message names it and the nearest towns (TownRefusal).
using quillet::Exception;
QUILLET_EXCEPTION(EUnknownTown, Exception)

// The towns of a database, in the order the search window lists them.
using TTownList = std::vector<std::string>;

// An answer and the towns of the version of the timetables that gave it.
struct TServedAnswer {
  TAnswer Answer;
  std::shared_ptr<const TTownList> Towns;
};

class TModelSearch {
public:
  // Searches the database in Folder (a folder given on the command line).
  // Starts the keeper, which opens the database at the first request.
  explicit TModelSearch(const QString& Folder);
  // Ends the keeper. REQUIRES: no call of this object is running.
  ~TModelSearch();
  TModelSearch(const TModelSearch&) = delete;
  TModelSearch& operator=(const TModelSearch&) = delete;

  // Any number of threads may call these at once. Each answer is computed
  // on the timetables as they are when it begins; a change that another
  // program commits is seen by the next answer.
  //
  // The towns of the database now. Raises EDatabaseError when the database
  // cannot be read.
  std::shared_ptr<const TTownList> GetTowns();
  // The fastest connection of Question (its mode aside), as the data
  // module's GetConnectionList finds it (no journey when there is none),
  // and the towns of the same version of the timetables. The towns are
  // looked up as people type them (TTownMatcher::Find). Raises
  // EUnknownTown naming a town that names no one town of the database
  // (TownRefusal: the name and the nearest towns), EDatabaseError
  // when the database cannot be read, quillet::EConvertError for a time or
  // day out of range.
  TServedAnswer Answer(const TQuestion& Question);

private:
  struct TVersion {
    TModelPointer Model;
    std::shared_ptr<const TTownList> Towns;
    // Model's towns as typed names are looked up among them.
    std::shared_ptr<const TTownMatcher> Matcher;
  };
  // The version current when this call began, checked by the keeper.
  // Raises EDatabaseError when the database cannot be read.
  TVersion Current();
  // The same, asking the keeper only when the calling thread's connection
  // saw a commit since the thread's last check.
  TVersion Fresh();
  void Keep();

  const QString FDatabaseFile;
  const std::uint64_t FKey;  // names this search's connection among the thread's
  std::mutex FMutex;
  std::condition_variable FAsked, FChecked;
  // Checks asked for and checks done, by number; a check done covers every
  // request numbered up to it.
  std::uint64_t FAskedCount = 0, FCheckedCount = 0;
  TVersion FVersion;
  std::exception_ptr FError;  // of the last check, when it failed
  bool FStopping = false;
  std::thread FKeeper;
};

}  // namespace varnak
