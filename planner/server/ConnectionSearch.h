#pragma once
// The connection query of one timetable database as the query server asks
// it: from any of its threads, any number at a time. Each answer is computed
// on the timetables as they are when it begins; a change that another
// program commits is seen by the next answer.

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "planner/query/Answer.h"
#include "planner/query/Question.h"
#include "platform/Exception.h"

namespace varnak {

// A town name that the database does not hold; the message names it.
using quillet::Exception;
QUILLET_EXCEPTION(EUnknownTown, Exception)

// The towns of a database, in the order the search window lists them.
using TTownList = std::vector<std::string>;

// An answer and the towns of the version of the timetables that gave it.
struct TServedAnswer {
  TAnswer Answer;
  std::shared_ptr<const TTownList> Towns;
};

class TConnectionSearch {
public:
  virtual ~TConnectionSearch() = default;
  // The towns of the database now. Raises EDatabaseError when the database
  // cannot be read.
  virtual std::shared_ptr<const TTownList> GetTowns() = 0;
  // The fastest connection of Question (its mode aside), as the data
  // module's GetConnectionList finds it (no journey when there is none),
  // and the towns of the same version of the timetables. Raises
  // EUnknownTown naming a town the database does not hold, EDatabaseError
  // when the database cannot be read, quillet::EConvertError for a time or
  // day out of range.
  virtual TServedAnswer Answer(const TQuestion& Question) = 0;
};

}  // namespace varnak
