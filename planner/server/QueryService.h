#pragma once
// What the query server answers, request by request:
//
//   GET /                          the form alone (database=NAME picks the
//                                  database whose towns it suggests)
//   GET /scripts/cadencia.exe?...  the answer to the question (WebQuestion.h)
//                                  as an HTML page, or as the command line's
//                                  JSON for format=json or an Accept header
//                                  asking application/json
//   GET /varnak.css                the page's style sheet
//
// Backslashes in the path are read as slashes, as browsers read the search
// window's default URL (http:\\localhost:8080\scripts\cadencia.exe?...).
// HEAD is answered as GET without the body.
//
// Status: 200 with the legs or "No connection found"; 400 naming a missing
// or bad parameter ("Invalid Time" for the time) or an unknown town; 404
// for an unknown path or database name (named); 405 for any method but GET
// and HEAD; 500 when a database cannot be read (its message).
//
// A database name is only ever looked up among the names given to the
// constructor: no text of a request reaches a file name or SQL.
//
// Thread-safe: Answer may run on any number of threads at once.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "planner/server/ModelSearch.h"
#include "planner/server/WebExchange.h"

namespace varnak {

struct TServedDatabase {
  QString Name;
  std::unique_ptr<TModelSearch> Search;
};

class TQueryService {
public:
  // Serves Databases, the first of which the form at / offers first.
  // REQUIRES: at least one database, names unique and not empty.
  explicit TQueryService(std::vector<TServedDatabase> Databases);

  // Never raises.
  TWebResponse Answer(const TWebRequest& Request) const;

private:
  TWebResponse AnswerGet(const std::string& Path, const std::string& Query, const std::string& Accept) const;
  TWebResponse AnswerQuestion(const std::string& Query, const std::string& Accept) const;
  TWebResponse AnswerForm(const std::string& Query) const;
  // The database named Name, or none.
  const TServedDatabase* Find(const QString& Name) const;

  std::vector<TServedDatabase> FDatabases;
  QStringList FNames;
};

// The headers that every response carries: a Content-Security-Policy that
// allows only the server's own style sheet and form target, and no caching
// or sniffing.
std::vector<std::pair<std::string, std::string>> SafetyHeaders();

}  // namespace varnak
