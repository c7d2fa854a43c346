#pragma once
// The query server's HTML page: the question, the legs in the search
// window's five columns (times of a later day than the one asked marked
// "+N", as JourneyClockTime), the total travel time (days counted), and a form to ask again
// whose town fields suggest the database's towns. Every text from the
// request or the database is escaped; the page has no script and takes its
// style from StyleSheetPath, so the server's Content-Security-Policy can
// forbid everything else.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "planner/server/ModelSearch.h"
#include "planner/server/WebQuestion.h"

namespace varnak {

inline const char StyleSheetPath[] = "/varnak.css";
inline const char QueryPath[] = "/scripts/cadencia.exe";

struct TPageContent {
  QStringList Databases;  // the names the form offers
  QString Database;       // the one chosen
  std::shared_ptr<const TTownList> Towns;  // suggested; none when unknown
  std::optional<TWebQuestion> Question;    // asked, when it could be read
  std::optional<TAnswer> Answer;           // when searched
  QString Error;  // why there is no answer, when there is none
};

// Text with & < > " ' written as character references, and every control
// character but a tab, a line feed and a carriage return as U+FFFD, so that
// none reaches the page.
QString HtmlEscape(const QString& Text);

// The whole page, UTF-8.
QByteArray AnswerPage(const TPageContent& Content);

// The style sheet served at StyleSheetPath.
QByteArray StyleSheet();

}  // namespace varnak
