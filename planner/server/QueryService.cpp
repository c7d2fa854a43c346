/*
 * Turns one web request into one response: Answer checks the method and splits the target,
 * AnswerGet picks the page by path, and AnswerForm or AnswerQuestion reads the parameters, asks
 * the named database's search and fills a TPageContent for AnswerPage. Failures inside travel as
 * exceptions and become a status and a message on the same page, or a JSON error where the client
 * asked for JSON. The databases and their names are set in the constructor and only read
 * afterwards; what belongs to a request is kept in locals.
 */
#include "planner/server/QueryService.h"

#include "planner/query/AnswerText.h"
#include "planner/server/AnswerPage.h"

namespace varnak {

namespace {

const char HtmlType[] = "text/html; charset=utf-8";
const char JsonType[] = "application/json";

// A request that gets an error status; Message names what was wrong.
struct TRefusal {
  int Status;
  QString Message;
};

// The path percent-decoded, with backslashes read as slashes.
std::string PathWithSlashes(const std::string& Raw) {
  // Decoding comes before the replacement, so an encoded backslash is turned too: "/a%5Cb" becomes
  // "/a/b". It is done once only: "%255C" ends as the text "%5C".
  std::string Path = QByteArray::fromPercentEncoding(QByteArray::fromStdString(Raw)).toStdString();
  for (char& Character : Path)
    if (Character == '\\') Character = '/';
  return Path;
}

TWebResponse Response(int Status, const char* Type, const QByteArray& Body) {
  return {Status, Type, Body.toStdString(), SafetyHeaders()};
}

TWebResponse JsonError(int Status, const QString& Message) {
  return Response(Status, JsonType,
                  QByteArray::fromStdString("{\"error\":" + JsonString(Message.toStdString()) + "}"));
}

}  // namespace

std::vector<std::pair<std::string, std::string>> SafetyHeaders() {
  // default-src 'none' forbids whatever is not allowed again here, so the page can load its style
  // sheet from this server but no script, image or inline style. The form, base and frame rules
  // are spelled out because they do not fall back to default-src.
  return {{"Content-Security-Policy", "default-src 'none'; style-src 'self'; form-action 'self'; base-uri 'none'; "
                                      "frame-ancestors 'none'"},
          {"X-Content-Type-Options", "nosniff"},
          {"Referrer-Policy", "no-referrer"},
          {"Cache-Control", "no-store"}};
}

// REQUIRES: at least one database, since the pages take FNames.front() as the one shown by
// default. The names are read from FDatabases because the parameter has been moved from by then.
TQueryService::TQueryService(std::vector<TServedDatabase> Databases) : FDatabases(std::move(Databases)) {
  for (const TServedDatabase& Database : FDatabases) FNames << Database.Name;
}

// Compares names exactly, case included; the first of equal names wins. Null when there is none.
// The pointer is into FDatabases, so it holds only while that vector is unchanged.
const TServedDatabase* TQueryService::Find(const QString& Name) const {
  for (const TServedDatabase& Database : FDatabases)
    if (Database.Name == Name) return &Database;
  return nullptr;
}

TWebResponse TQueryService::Answer(const TWebRequest& Request) const {
  try {
    if (Request.Method != "GET" && Request.Method != "HEAD") {
      TWebResponse Refused = Response(405, HtmlType, AnswerPage({FNames, FNames.front(), nullptr, {}, {},
                                                                 "Method not allowed: only GET and HEAD"}));
      Refused.Headers.emplace_back("Allow", "GET, HEAD");
      return Refused;
    }
    const std::size_t QueryStart = Request.Target.find('?');
    const std::string Query = QueryStart == std::string::npos ? std::string() : Request.Target.substr(QueryStart + 1);
    // The target is cut at the first '?' before the path is decoded, so an encoded one stays in
    // the path: "/a%3Fb?x=1" gives the path "/a?b" and the query "x=1". Without a '?', substr up
    // to npos takes the whole target.
    return AnswerGet(PathWithSlashes(Request.Target.substr(0, QueryStart)), Query, Request.Accept);
  } catch (const std::exception& Error) {
    return Response(500, HtmlType, AnswerPage({FNames, FNames.front(), nullptr, {}, {},
                                               QString("Internal error: ") + Error.what()}));
  }
}

TWebResponse TQueryService::AnswerGet(const std::string& Path, const std::string& Query,
                                      const std::string& Accept) const {
  if (Path == QueryPath) return AnswerQuestion(Query, Accept);
  if (Path == "/") return AnswerForm(Query);
  if (Path == StyleSheetPath) return Response(200, "text/css; charset=utf-8", StyleSheet());
  return Response(404, HtmlType, AnswerPage({FNames, FNames.front(), nullptr, {}, {},
                                             "Not found: " + QString::fromStdString(Path)}));
}

TWebResponse TQueryService::AnswerForm(const std::string& Query) const {
  TPageContent Content{FNames, FNames.front(), nullptr, {}, {}, {}};
  try {
    const std::optional<QString> Name = Parameter(ParseQuery(Query), "database");
    if (Name && Find(*Name) == nullptr) throw TRefusal{404, "Unknown database '" + *Name + "'"};
    if (Name) Content.Database = *Name;
    // Find cannot give null here: Content.Database is either the first name or one just found.
    Content.Towns = Find(Content.Database)->Search->GetTowns();
    return Response(200, HtmlType, AnswerPage(Content));
  } catch (const EBadRequest& Error) {
    Content.Error = QString::fromStdString(Error.Message());
    return Response(400, HtmlType, AnswerPage(Content));
  } catch (const TRefusal& Refusal) {
    Content.Error = Refusal.Message;
    return Response(Refusal.Status, HtmlType, AnswerPage(Content));
  } catch (const quillet::Exception& Error) {
    Content.Error = QString::fromStdString(Error.Message());
    return Response(500, HtmlType, AnswerPage(Content));
  }
}

TWebResponse TQueryService::AnswerQuestion(const std::string& Query, const std::string& Accept) const {
  // Read from Accept alone first, so that an error in parsing the query is already answered in the
  // client's format; read again once the parameters are known.
  TAnswerFormat Format = ReadFormat({}, Accept);
  TPageContent Content{FNames, FNames.front(), nullptr, {}, {}, {}};
  const TServedDatabase* Database = nullptr;
  try {
    const TQueryParameters Parameters = ParseQuery(Query);
    Format = ReadFormat(Parameters, Accept);
    const std::optional<QString> Name = Parameter(Parameters, "database");
    if (!Name) throw EBadRequest("Missing parameter database");
    Database = Find(*Name);
    if (Database == nullptr) throw TRefusal{404, "Unknown database '" + *Name + "'"};
    Content.Database = *Name;
    Content.Question = ReadQuestion(Parameters);
    const TWebQuestion& Question = *Content.Question;
    TServedAnswer Served = Database->Search->Answer(Question);
    if (Format == TAnswerFormat::Json)
      return Response(200, JsonType, QByteArray::fromStdString(LegsJson(Served.Answer.Best().Legs)));
    Content.Answer = std::move(Served.Answer);
    Content.Towns = std::move(Served.Towns);
    return Response(200, HtmlType, AnswerPage(Content));
  } catch (const EBadRequest& Error) {
    Content.Error = QString::fromStdString(Error.Message());
    if (Format == TAnswerFormat::Json) return JsonError(400, Content.Error);
  } catch (const EUnknownTown& Error) {
    Content.Error = QString::fromStdString(Error.Message());
    if (Format == TAnswerFormat::Json) return JsonError(400, Content.Error);
  } catch (const TRefusal& Refusal) {
    if (Format == TAnswerFormat::Json) return JsonError(Refusal.Status, Refusal.Message);
    Content.Error = Refusal.Message;
    return Response(Refusal.Status, HtmlType, AnswerPage(Content));
  } catch (const quillet::Exception& Error) {
    const QString Message = "The database " + Content.Database + " cannot be searched: " + Error.what();
    if (Format == TAnswerFormat::Json) return JsonError(500, Message);
    Content.Error = Message;
    return Response(500, HtmlType, AnswerPage(Content));
  }
  // A bad parameter or town: the page again, with the towns to choose from.
  try {
    // Database is still null when the query failed before a name was found; the page then goes out
    // without towns. A failure to read them does not replace the first error either.
    if (Database != nullptr) Content.Towns = Database->Search->GetTowns();
  } catch (const quillet::Exception&) {
    Content.Towns.reset();
  }
  return Response(400, HtmlType, AnswerPage(Content));
}

}  // namespace varnak
