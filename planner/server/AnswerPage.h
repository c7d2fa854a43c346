#pragma once
// The query server's HTML page: the question, the legs in the search
// window's five columns, the total travel time, and a form to ask again
// whose town fields suggest the database's towns. Every text from the
// request or the database is escaped; the page has no script and takes its
// style from StyleSheetPath, so the server's Content-Security-Policy can
// forbid everything else.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "planner/server/ConnectionSearch.h"
#include "planner/server/WebQuestion.h"

namespace varnak {

inline const char StyleSheetPath[] = "/varnak.css";
inline const char QueryPath[] = "/scripts/cadencia.exe";

struct TPageContent {
  QStringList Databases;  // the names the form offers
  QString Database;       // the one chosen
  std::shared_ptr<const TTownList> Towns;  // suggested; none when unknown
  std::optional<TWebQuestion> Question;    // asked, when it could be read
  std::optional<std::vector<TLegRow>> Legs;  // the answer, when searched
  QString Error;  // why there is no answer, when there is none
};

// Text with & < > " ' written as character references.
QString HtmlEscape(const QString& Text);

// Minutes from the first leg's departure to the last leg's arrival, days
// counted; 0 for no leg.
int JourneyMinutes(const std::vector<TLegRow>& Legs);

// The whole page, UTF-8.
QByteArray AnswerPage(const TPageContent& Content);

// The style sheet served at StyleSheetPath.
QByteArray StyleSheet();

}  // namespace varnak
