#pragma once
// The question of a request to the query server, read from the query of its
// URL: exactly the parameters that the search window appends to its base
// URL (database=NAME&Departure=TOWN&Arrival=TOWN&Hour=HH&Minute=MM&WeekDay=NAME),
// and format=json or format=html.
//
// Values are percent-decoded as UTF-8 and "+" is a blank; a name or value
// that holds a control character other than a tab is refused. A town is
// read by the rule of every typed town (ReadTownName). Hour "." Minute is
// read by the rule of every typed time (ReadTypedTime: one or two hour
// digits, two minute digits, blanks ignored); WeekDay is an English weekday
// name in any case, blanks around it dropped, or empty for any day.

#include <QString>
#include <map>
#include <optional>
#include <string>

#include "planner/query/Question.h"
#include "platform/Exception.h"

namespace varnak {

// A request that cannot be answered as it stands; the message names the
// parameter and what is wrong with it.
using quillet::Exception;
QUILLET_EXCEPTION(EBadRequest, Exception)

// The parameters of a query text (what follows "?"), by name. Raises
// EBadRequest for a parameter given twice, a name or value that is not
// UTF-8 once decoded or holds a control character, or a parameter without
// a name.
using TQueryParameters = std::map<QString, QString>;
TQueryParameters ParseQuery(const std::string& Query);

enum class TAnswerFormat { Html, Json };

// The question (towns as stored, time, weekday; the fastest connection),
// the database it is asked of and the weekday as asked.
struct TWebQuestion : TQuestion {
  QString Database;
  QString WeekDayName;  // the weekday asked by its name ("Monday"), or empty
};

// The question of Parameters, read by the rules of every front end
// (planner/query/Question.h; the weekday by its name only). Raises
// EBadRequest: "Missing parameter NAME", then the question's errors: "Invalid
// Time" for an hour or minute that is no clock time, "Missing town: NAME is
// empty", "Invalid WeekDay 'X'".
TWebQuestion ReadQuestion(const TQueryParameters& Parameters);

// The format asked by format= (which wins) or by an Accept header that
// names application/json before text/html. Raises EBadRequest for a format
// other than json or html.
TAnswerFormat ReadFormat(const TQueryParameters& Parameters, const std::string& Accept);

// The value of Name, or none.
std::optional<QString> Parameter(const TQueryParameters& Parameters, const QString& Name);

}  // namespace varnak
