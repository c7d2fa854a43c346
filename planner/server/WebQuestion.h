#pragma once
// The question of a request to the query server, read from the query of its
// URL: exactly the parameters that the search window appends to its base
// URL (database=NAME&Departure=TOWN&Arrival=TOWN&Hour=HH&Minute=MM&WeekDay=NAME),
// and format=json or format=html.
//
// Values are percent-decoded as UTF-8 and "+" is a blank. A town is read
// by the rule of every typed town (ReadTownName). Hour "." Minute is
// read by the rule of every typed time (ReadTypedTime: one or two hour
// digits, two minute digits, blanks ignored); WeekDay is an English weekday
// name in any case, or empty for any day.

#include <QString>
#include <map>
#include <optional>
#include <string>

#include "platform/Exception.h"

namespace varnak {

// A request that cannot be answered as it stands; the message names the
// parameter and what is wrong with it.
using quillet::Exception;
QUILLET_EXCEPTION(EBadRequest, Exception)

// The parameters of a query text (what follows "?"), by name. Raises
// EBadRequest for a parameter given twice, a name or value that is not
// UTF-8 once decoded, or a parameter without a name.
using TQueryParameters = std::map<QString, QString>;
TQueryParameters ParseQuery(const std::string& Query);

enum class TAnswerFormat { Html, Json };

struct TWebQuestion {
  QString Database;
  std::string Departure, Arrival;
  std::string Time;     // HH.MM
  char Day = ' ';       // weekday letter or AnyDay
  QString WeekDayName;  // as asked ("Monday", or empty)
};

// The question of Parameters. Raises EBadRequest: "Missing parameter NAME",
// "Invalid Time" for an hour or minute that is no clock time, "Invalid
// WeekDay 'X'", "Missing town: NAME is empty".
TWebQuestion ReadQuestion(const TQueryParameters& Parameters);

// The format asked by format= (which wins) or by an Accept header that
// names application/json before text/html. Raises EBadRequest for a format
// other than json or html.
TAnswerFormat ReadFormat(const TQueryParameters& Parameters, const std::string& Accept);

// The value of Name, or none.
std::optional<QString> Parameter(const TQueryParameters& Parameters, const QString& Name);

}  // namespace varnak
