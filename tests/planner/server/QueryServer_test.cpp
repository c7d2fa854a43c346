// The query server over HTTP on a loopback port: pages, JSON, status codes,
// escaping, bounds on requests and connections, a database changed by
// another program while the server runs, many clients at once, and answers
// equal to the data module's on a generated network.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

#include "ServerFixture.h"
#include "SlowClients.h"
#include "planner/data/DataMod.h"
#include "planner/data/DatabaseFile.h"
#include "planner/data/DemoDatabase.h"
#include "planner/query/AnswerText.h"
#include "planner/data/NetworkGenerator.h"
#include "planner/data/Schema.h"
#include "tests/planner/data/ReadOnlyPath.h"

namespace varnak::test {
namespace {

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// Alder -> Birch -> Cedar on North, Cedar -> Dover on East; Elm is served
// by nobody who reaches it.
std::vector<TTestRoute> LinesNetwork() {
  // A run gives its vehicle, a time for each town of the route in the route's order, and its day
  // letters, where h is Thursday and u is Sunday. Runs with no letters serve questions on Monday
  // and questions without a weekday alike. From Alder at 07.55, N1 reaches Cedar at 08.40 and E1
  // leaves there at 08.50; N2 and E2 make the same journey about an hour later, so a wrong choice
  // of run shows in the answer.
  return {{"North", {"Alder", "Birch", "Cedar"},
           {{"N1", "08:00", "08:20", "08:40", "mtwhf"}, {"N2", "09:00", "09:20", "09:40", ""}}},
          {"East", {"Cedar", "Dover"}, {{"E1", "08:50", "09:10", ""}, {"E2", "09:50", "10:10", ""}}},
          {"Lonely", {"Elm", "Fir"}, {{"L1", "10:00", "10:30", ""}}}};
}

// Gives each test a folder of its own holding the lines network, and a server that offers it under
// the name "lines", which questions must give as their database.
class QueryServerTest : public testing::Test {
protected:
  void SetUp() override {
    // A failed ASSERT here makes GoogleTest skip the test's body, so no test goes on to use a
    // Server that was not made.
    ASSERT_TRUE(Folder.isValid());
    WriteRoutes(Folder.path(), LinesNetwork());
    Server = std::make_unique<TTestServer>(std::vector<std::pair<QString, QString>>{{"lines", Folder.path()}});
  }
  // Opens a new connection for each call, so tests that depend on a connection being kept open
  // make their own THttpClient instead.
  THttpReply Get(const std::string& Target, const std::string& Method = "GET", const std::string& Accept = "") {
    THttpClient Client(Server->Port());
    return Client.Request(Target, Method, Accept);
  }
  QTemporaryDir Folder;
  // Made in SetUp, once the folder has been filled. Declared after Folder, it is destroyed before
  // it, so the database files outlast the server.
  std::unique_ptr<TTestServer> Server;
};

// The answer to Alder to Dover at 07.55 on Monday, compared byte for byte: the order of the keys
// and the absence of blanks count. N1 passes Birch without a change, so Birch does not appear; a
// leg names only the towns where one boards and leaves.
const char LinesJson[] =
    R"({"legs":[{"vehicle":"N1","from":"Alder","departure":"08.00","to":"Cedar","arrival":"08.40",)"
    R"("departureDay":0,"arrivalDay":0},)"
    R"({"vehicle":"E1","from":"Cedar","departure":"08.50","to":"Dover","arrival":"09.10",)"
    R"("departureDay":0,"arrivalDay":0}]})";

// The page shows towns as people read them: blanks, not the underscores
// of the stored names, in the question, the legs and the form's towns; a
// town typed with blanks, in any case, is found.
TEST(QueryServerPage, ShowsTownsWithBlanks) {
  QTemporaryDir Folder;
  WriteRoutes(Folder.path(), {{"Ferry", {"Old Town", "Port Ellin"}, {{"F1", "08:00", "08:30", ""}}}});
  TTestServer Server(std::vector<std::pair<QString, QString>>{{"lines", Folder.path()}});
  THttpClient Client(Server.Port());
  // One town is typed with a blank and in small letters, the other with the underscore of its
  // stored name; both forms must find their town in the same question.
  const THttpReply Reply = Client.Request(QuestionTarget("lines", "old town", "Port_Ellin", "07", "55", ""), "GET", "");
  EXPECT_EQ(Reply.Status, 200) << Reply.Body;
  EXPECT_TRUE(Contains(Reply.Body, "<tr><td>F1</td><td>Old Town</td><td>08.00</td><td>Port Ellin</td>")) << Reply.Body;
  EXPECT_TRUE(Contains(Reply.Body, "to <b>Port Ellin</b>")) << Reply.Body;
  EXPECT_TRUE(Contains(Reply.Body, "<option value=\"Old Town\">")) << Reply.Body;
  // Looks through the whole page, so a stored name left in any one place, a form field included,
  // fails the test.
  EXPECT_FALSE(Contains(Reply.Body, "Old_Town")) << Reply.Body;
}

TEST_F(QueryServerTest, AnswersTheSearchWindowsQuestionWithAPage) {
  const THttpReply Reply = Get(QuestionTarget("lines", "Alder", "Dover", "07", "55", "Monday"));
  EXPECT_EQ(Reply.Status, 200);
  EXPECT_EQ(Reply.Headers.at("content-type"), "text/html; charset=utf-8");
  EXPECT_TRUE(Contains(Reply.Body, "From <b>Alder</b> to <b>Dover</b>, leaving at 07.55 on Monday")) << Reply.Body;
  EXPECT_TRUE(Contains(Reply.Body, "<th>Vehicles</th><th>Departure Node</th><th>Departure Time</th>"
                                   "<th>Arrival Node</th><th>Arrival Time</th>"));
  EXPECT_TRUE(Contains(Reply.Body, "<tr><td>N1</td><td>Alder</td><td>08.00</td><td>Cedar</td><td>08.40</td></tr>\n"
                                   "<tr><td>E1</td><td>Cedar</td><td>08.50</td><td>Dover</td><td>09.10</td></tr>"));
  // The time runs from the first departure, not from the time asked: 08.00 to 09.10 is 1 h 10 min,
  // whereas counting from 07.55 would give 1 h 15 min.
  EXPECT_TRUE(Contains(Reply.Body, "Total travel time: 1 h 10 min"));
  // The form asks again, its town fields suggesting every town.
  EXPECT_TRUE(Contains(Reply.Body, "<input name=\"Departure\" list=\"towns\" required value=\"Alder\">"));
  for (const char* Town : {"Alder", "Birch", "Cedar", "Dover", "Elm", "Fir"})
    EXPECT_TRUE(Contains(Reply.Body, std::string("<option value=\"") + Town + "\">")) << Town;
  // With this default a browser loads nothing that another directive of the policy does not allow,
  // so a page that comes to need a new kind of resource needs the policy extended too.
  EXPECT_TRUE(Contains(Reply.Headers.at("content-security-policy"), "default-src 'none'"));
}

// A journey into the next day: its times carry the day ("+1"), in the
// JSON as days after the day asked, and its total time counts the day.
TEST(QueryServerDays, AnswersCountTheDaysAfterTheDayAsked) {
  QTemporaryDir Folder;
  ASSERT_TRUE(Folder.isValid());
  // M1 runs on Mondays only and T1 on Tuesdays only. The change at Cedar looks like ten minutes by
  // the clock, 08.40 to 08.50, but takes a day and ten minutes.
  WriteRoutes(Folder.path(), {{"Monday", {"Alder", "Cedar"}, {{"M1", "08:00", "08:40", "m"}}},
                              {"Tuesday", {"Cedar", "Dover"}, {{"T1", "08:50", "09:10", "t"}}}});
  TTestServer Server({{"days", Folder.path()}});
  THttpClient Client(Server.Port());
  const std::string Target = QuestionTarget("days", "Alder", "Dover", "07", "55", "Monday");
  const THttpReply Page = Client.Request(Target);
  EXPECT_EQ(Page.Status, 200);
  EXPECT_TRUE(Contains(Page.Body, "<tr><td>M1</td><td>Alder</td><td>08.00</td><td>Cedar</td><td>08.40</td></tr>\n"
                                  "<tr><td>T1</td><td>Cedar</td><td>08.50+1</td><td>Dover</td><td>09.10+1</td></tr>"))
      << Page.Body;
  // From Monday 08.00 to Tuesday 09.10 is 24 h and 1 h 10 min more. A sum that used the clock
  // times alone would give 1 h 10 min.
  EXPECT_TRUE(Contains(Page.Body, "Total travel time: 25 h 10 min")) << Page.Body;
  EXPECT_EQ(Client.Request(Target + "&format=json").Body,
            R"({"legs":[{"vehicle":"M1","from":"Alder","departure":"08.00","to":"Cedar","arrival":"08.40",)"
            R"("departureDay":0,"arrivalDay":0},{"vehicle":"T1","from":"Cedar","departure":"08.50","to":"Dover",)"
            R"("arrival":"09.10","departureDay":1,"arrivalDay":1}]})");
}

// A control character in a town is refused by name; none reaches the page,
// and the error text is whole.
TEST_F(QueryServerTest, RefusesControlCharactersWithTheWholeMessage) {
  // The cases put the character inside the name, after it, and in place of it. The expected text
  // stops at "U+00" because that is what the codes of all three share: U+0000, U+0001 and U+007F.
  for (const char* Town : {"Al%00der", "Alder%01", "%7F"}) {
    const std::string Target =
        "/scripts/cadencia.exe?database=lines&Departure=" + std::string(Town) + "&Arrival=Dover&Hour=08&Minute=00&WeekDay=";
    const THttpReply Page = Get(Target);
    EXPECT_EQ(Page.Status, 400) << Town;
    // A std::string keeps its length whatever it holds, so this search also sees text behind a
    // zero character, where a C string would end.
    EXPECT_EQ(Page.Body.find('\0'), std::string::npos) << Town;
    EXPECT_TRUE(Contains(Page.Body, "Invalid Departure: it holds a control character (U+00")) << Page.Body;
    // The query cannot be read, so the format is the Accept header's.
    const THttpReply Json = Get(Target, "GET", "application/json");
    EXPECT_EQ(Json.Status, 400) << Town;
    EXPECT_TRUE(Contains(Json.Body, "{\"error\":\"Invalid Departure: it holds a control character (U+00"))
        << Json.Body;
  }
}

TEST_F(QueryServerTest, AnswersJsonByFormatOrAccept) {
  // The same question is sent in three forms that must all give the same JSON: the format
  // parameter without an Accept header, Accept naming JSON alone, and Accept naming JSON ahead of
  // HTML.
  const std::string Target = QuestionTarget("lines", "Alder", "Dover", "07", "55", "Monday");
  for (const auto& [Path, Accept] : std::vector<std::pair<std::string, std::string>>{
           {Target + "&format=json", ""},
           {Target, "application/json"},
           {Target, "application/json, text/html;q=0.5"}}) {
    const THttpReply Reply = Get(Path, "GET", Accept);
    EXPECT_EQ(Reply.Status, 200);
    EXPECT_EQ(Reply.Headers.at("content-type"), "application/json");
    EXPECT_EQ(Reply.Body, LinesJson) << Path << " / " << Accept;
  }
  // A browser's Accept names text/html first.
  EXPECT_TRUE(Contains(Get(Target, "GET", "text/html,application/xhtml+xml,application/json;q=0.9").Body,
                       "<!DOCTYPE html>"));
}

TEST_F(QueryServerTest, ReadsTheValuesAsTheSearchWindowAndAFormSendThem) {
  // A one-digit hour with the blank the window sends, blanks as "+", a
  // blank in a town name read as an underscore, a weekday in any case.
  for (const std::string& Query : {std::string("Departure=Alder&Arrival=Dover&Hour=%207&Minute=55&WeekDay=Monday"),
                                   std::string("Departure=Alder&Arrival=Dover&Hour=7&Minute=55&WeekDay=monday"),
                                   std::string("Departure=+Alder+&Arrival=Dover&Hour=07&Minute=55&WeekDay=MONDAY")}) {
    // All three spellings must give exactly the answer of the plain question. "+Alder+", for one,
    // decodes to Alder between two blanks, and these are trimmed before the town is looked up.
    const THttpReply Reply = Get("/scripts/cadencia.exe?database=lines&" + Query + "&format=json");
    EXPECT_EQ(Reply.Status, 200) << Query;
    EXPECT_EQ(Reply.Body, LinesJson) << Query;
  }
}

// One request and what must come back. Says is a piece of the body as it is sent, so for a page it
// is written with its escapes, a single quote being &#39;.
struct TStatusCase {
  const char* Name;
  std::string Method, Target;
  int Status;
  std::string Says;
};

// GoogleTest finds this by the type's namespace and uses it to name the parameter in its messages;
// without it, it would print the bytes of the struct.
void PrintTo(const TStatusCase& Case, std::ostream* Stream) { *Stream << Case.Name; }

// Joins the fixture to the parameter, so SetUp runs for each case and no case meets a server that
// an earlier one has used.
class StatusTest : public QueryServerTest, public testing::WithParamInterface<TStatusCase> {};

TEST_P(StatusTest, AnswersWithTheStatusAndSaysWhy) {
  const TStatusCase& Case = GetParam();
  const THttpReply Reply = Get(Case.Target, Case.Method);
  EXPECT_EQ(Reply.Status, Case.Status) << Reply.Body;
  EXPECT_TRUE(Contains(Reply.Body, Case.Says)) << Reply.Body;
}

// Stops before the time and the weekday, so that each case can add good, bad or missing ones. Used
// as it stands, it is an incomplete question.
const std::string Asked = "/scripts/cadencia.exe?database=lines&Departure=Alder&Arrival=Dover";

// Some cases also fix the order of the checks. Post sends an incomplete question and still gets
// 405, not 400, so the method is judged before the parameters. An empty WeekDay is accepted, but
// leaving the parameter out is an error. A minute must have two digits, while an hour may have
// one. No connection is an answer with status 200, also when both towns are the same. The names
// become parts of test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    QueryServer, StatusTest,
    testing::Values(
        TStatusCase{"FormAlone", "GET", "/", 200, "<form method=\"get\" action=\"/scripts/cadencia.exe\">"},
        TStatusCase{"FormOfANamedDatabase", "GET", "/?database=lines", 200, "<option value=\"Dover\">"},
        TStatusCase{"StyleSheet", "GET", "/varnak.css", 200, "border-collapse"},
        TStatusCase{"BackslashPath", "GET", "\\scripts\\cadencia.exe?database=lines&Departure=Alder&Arrival=Dover"
                                            "&Hour=07&Minute=55&WeekDay=", 200, "<td>E1</td>"},
        TStatusCase{"EncodedBackslashPath", "GET", "/scripts%5Ccadencia.exe?database=lines&Departure=Alder"
                                                   "&Arrival=Dover&Hour=07&Minute=55&WeekDay=", 200, "<td>E1</td>"},
        TStatusCase{"NoConnection", "GET", QuestionTarget("lines", "Alder", "Elm", "08", "00", ""), 200,
                    "No connection found"},
        TStatusCase{"SameTown", "GET", QuestionTarget("lines", "Alder", "Alder", "08", "00", ""), 200,
                    "No connection found"},
        TStatusCase{"UnknownDatabase", "GET", QuestionTarget("nowhere", "Alder", "Dover", "08", "00", ""), 404,
                    "Unknown database &#39;nowhere&#39;"},
        TStatusCase{"UnknownDatabaseOfTheForm", "GET", "/?database=nowhere", 404, "Unknown database"},
        TStatusCase{"UnknownPath", "GET", "/scripts/other.exe", 404, "Not found: /scripts/other.exe"},
        TStatusCase{"MissingDatabase", "GET", "/scripts/cadencia.exe?Departure=Alder", 400,
                    "Missing parameter database"},
        TStatusCase{"MissingArrival", "GET", "/scripts/cadencia.exe?database=lines&Departure=Alder&Hour=08"
                                             "&Minute=00&WeekDay=", 400, "Missing parameter Arrival"},
        TStatusCase{"EmptyDeparture", "GET", QuestionTarget("lines", "", "Dover", "08", "00", ""), 400,
                    "Departure is empty"},
        TStatusCase{"UnknownTown", "GET", QuestionTarget("lines", "Alder", "Zembla", "08", "00", ""), 400,
                    "The town &#39;Zembla&#39; is not in the timetables"},
        TStatusCase{"MisspeltTown", "GET", QuestionTarget("lines", "Alder", "Dovr", "08", "00", ""), 400,
                    "The town &#39;Dovr&#39; is not in the timetables. Did you mean: Dover?"},
        TStatusCase{"TownsAsTyped", "GET", QuestionTarget("lines", "ALDER", "dover", "07", "55", ""), 200,
                    "<td>E1</td>"},
        TStatusCase{"HourPastTheDay", "GET", Asked + "&Hour=24&Minute=00&WeekDay=", 400, "Invalid Time"},
        TStatusCase{"MinutePastTheHour", "GET", Asked + "&Hour=08&Minute=60&WeekDay=", 400, "Invalid Time"},
        TStatusCase{"OneDigitMinute", "GET", Asked + "&Hour=08&Minute=5&WeekDay=", 400, "Invalid Time"},
        TStatusCase{"HourNotANumber", "GET", Asked + "&Hour=ab&Minute=00&WeekDay=", 400, "Invalid Time"},
        TStatusCase{"EmptyTime", "GET", Asked + "&Hour=&Minute=&WeekDay=", 400, "Invalid Time"},
        TStatusCase{"MissingMinute", "GET", Asked + "&Hour=08&WeekDay=", 400, "Missing parameter Minute"},
        TStatusCase{"BadWeekday", "GET", Asked + "&Hour=08&Minute=00&WeekDay=Funday", 400,
                    "Invalid WeekDay &#39;Funday&#39;"},
        TStatusCase{"MissingWeekday", "GET", Asked + "&Hour=08&Minute=00", 400, "Missing parameter WeekDay"},
        TStatusCase{"RepeatedParameter", "GET", Asked + "&Hour=08&Hour=09&Minute=00&WeekDay=", 400,
                    "Parameter Hour is given twice"},
        TStatusCase{"NotUtf8", "GET", Asked + "&Hour=08&Minute=00&WeekDay=%FF", 400, "not UTF-8"},
        TStatusCase{"BadFormat", "GET", Asked + "&Hour=08&Minute=00&WeekDay=&format=xml", 400,
                    "Invalid format &#39;xml&#39;"},
        TStatusCase{"Post", "POST", Asked, 405, "only GET and HEAD"},
        TStatusCase{"Put", "PUT", "/", 405, "only GET and HEAD"},
        TStatusCase{"Delete", "DELETE", "/", 405, "only GET and HEAD"},
        TStatusCase{"Trace", "TRACE", "/", 405, "only GET and HEAD"},
        TStatusCase{"Options", "OPTIONS", "/", 405, "only GET and HEAD"},
        TStatusCase{"MadeUpMethod", "BREW", "/", 405, "only GET and HEAD"}),
    [](const testing::TestParamInfo<TStatusCase>& Info) { return std::string(Info.param.Name); });

TEST_F(QueryServerTest, AnswersJsonErrorsWithTheirStatus) {
  // The towns A and B are not in any timetable here either; the answer is still 404 for the
  // database, which is looked up first.
  const THttpReply Unknown = Get(QuestionTarget("nowhere", "A", "B", "08", "00", "") + "&format=json");
  EXPECT_EQ(Unknown.Status, 404);
  // In JSON the quotes around the name stay as they are; the &#39; of the page belongs to HTML
  // alone.
  EXPECT_EQ(Unknown.Body, R"({"error":"Unknown database 'nowhere'"})");
  const THttpReply Time = Get(Asked + "&Hour=25&Minute=00&WeekDay=&format=json");
  EXPECT_EQ(Time.Status, 400);
  EXPECT_EQ(Time.Body, R"({"error":"Invalid Time"})");
  // No connection is an empty list of legs with no "error" key, so a client can tell it from a
  // question that was refused.
  EXPECT_EQ(Get(QuestionTarget("lines", "Alder", "Elm", "08", "00", "") + "&format=json").Body, R"({"legs":[]})");
}

TEST_F(QueryServerTest, HeadAnswersAsGetWithoutTheBody) {
  const std::string Target = QuestionTarget("lines", "Alder", "Dover", "07", "55", "Monday");
  const THttpReply Full = Get(Target);
  const THttpReply Head = Get(Target, "HEAD");
  EXPECT_EQ(Head.Status, 200);
  // HTTP lets a HEAD reply state the length that the GET body would have. The two replies must
  // therefore be built alike up to the point where the body is left out.
  EXPECT_EQ(Head.Headers.at("content-length"), std::to_string(Full.Body.size()));
  EXPECT_TRUE(Head.Body.empty());
  EXPECT_EQ(Get(QuestionTarget("nowhere", "A", "B", "08", "00", ""), "HEAD").Status, 404);
}

TEST_F(QueryServerTest, AnswersManyQuestionsOnOneConnection) {
  THttpClient Client(Server->Port());
  // Good and refused questions take turns on a single connection, ten requests in all. A 400 for a
  // bad time must leave the connection in order, so that the answer of the next round is again
  // complete.
  for (int Round = 0; Round < 5; ++Round) {
    EXPECT_EQ(Client.Request(QuestionTarget("lines", "Alder", "Dover", "07", "55", "Monday") + "&format=json").Body,
              LinesJson);
    EXPECT_EQ(Client.Request(Asked + "&Hour=25&Minute=00&WeekDay=").Status, 400);
  }
}

// Town, route and vehicle names holding < & " and ' are text on the page,
// never markup, and come back unchanged in JSON.
TEST(QueryServerEscaping, EscapesEveryTextOnThePage) {
  QTemporaryDir Folder;
  ASSERT_TRUE(Folder.isValid());
  // Between them the two names hold all five characters that HTML treats specially. Only To has a
  // blank, which makes its stored name differ from the shown one.
  const QString From = "<script>alert('x')</script>", To = "Tom&Jerry's \"Inn\"";
  WriteRoutes(Folder.path(), {{"Line<1>&\"2\"", {From, To}, {{"V<&>\"'", "08:00", "08:30", ""}}}});
  TTestServer Server({{"odd", Folder.path()}});
  // The question asks for the town by its stored name, as ColumnName makes it; the page must still
  // show it with its blank.
  const std::string ToColumn = ColumnName(To).toStdString();
  const std::string Target = QuestionTarget("odd", From.toStdString(), ToColumn, "08", "00", "");
  THttpClient Client(Server.Port());
  const THttpReply Page = Client.Request(Target);
  ASSERT_EQ(Page.Status, 200) << Page.Body;
  // This holds only while the page has no script element of its own. The three checks look for the
  // raw names; the ones after them look for the same names escaped, so a name that is merely
  // dropped fails as well.
  EXPECT_FALSE(Contains(Page.Body, "<script>"));
  EXPECT_FALSE(Contains(Page.Body, "Tom&Jerry"));
  EXPECT_FALSE(Contains(Page.Body, "V<&>"));
  EXPECT_TRUE(Contains(Page.Body, "<td>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;</td>")) << Page.Body;
  EXPECT_TRUE(Contains(Page.Body, "<td>Tom&amp;Jerry&#39;s &quot;Inn&quot;</td>"));
  EXPECT_TRUE(Contains(Page.Body, "<td>V&lt;&amp;&gt;&quot;&#39;</td>"));
  EXPECT_TRUE(Contains(Page.Body, "<option value=\"Tom&amp;Jerry&#39;s &quot;Inn&quot;\">"));
  // The question's own texts too, when they name nothing in the database.
  const THttpReply Unknown = Client.Request(QuestionTarget("odd", "<b>\"x\"", ToColumn, "08", "00", "<i>"));
  // The departure is no town of this database and the weekday is wrong too. The message is about
  // the weekday, which is thus checked before the towns are looked up.
  EXPECT_EQ(Unknown.Status, 400);
  EXPECT_FALSE(Contains(Unknown.Body, "<i>"));
  EXPECT_TRUE(Contains(Unknown.Body, "Invalid WeekDay &#39;&lt;i&gt;&#39;"));
  const THttpReply Json = Client.Request(Target + "&format=json");
  const QJsonObject Leg = QJsonDocument::fromJson(QByteArray::fromStdString(Json.Body))["legs"][0].toObject();
  EXPECT_EQ(Leg["vehicle"].toString(), "V<&>\"'");
  EXPECT_EQ(Leg["from"].toString(), From);
  // JSON carries the stored name, with an underscore for the blank, where the page shows the
  // blank. From has no blank and so comes back just as it was written.
  EXPECT_EQ(Leg["to"].toString(), ColumnName(To));
}

// Towns are found in any case, but a database's name must match exactly: "LINES" gets 404 like a
// path does. A question can thus reach only the folders given to the server at its start, by the
// names given there.
TEST(QueryServerDatabases, NamesOnlyTheGivenFoldersAndTheFirstLeadsTheForm) {
  QTemporaryDir First, Second;
  WriteRoutes(First.path(), LinesNetwork());
  WriteRoutes(Second.path(), {{"Ferry", {"Quay", "Isle"}, {{"F1", "07:00", "07:45", ""}}}});
  TTestServer Server({{"lines", First.path()}, {"ferry", Second.path()}});
  THttpClient Client(Server.Port());
  const THttpReply Form = Client.Request("/");
  EXPECT_TRUE(Contains(Form.Body, "<option selected>lines</option><option>ferry</option>"));
  EXPECT_TRUE(Contains(Form.Body, "<option value=\"Alder\">"));
  EXPECT_TRUE(Contains(Client.Request("/?database=ferry").Body, "<option value=\"Isle\">"));
  EXPECT_TRUE(Contains(Client.Request(QuestionTarget("ferry", "Quay", "Isle", "06", "00", "")).Body, "<td>F1</td>"));
  // A folder's path is no name.
  for (const std::string& Name : {First.path().toStdString(), std::string("../lines"), std::string("LINES")})
    EXPECT_EQ(Client.Request(QuestionTarget(Name, "Alder", "Dover", "08", "00", "")).Status, 404) << Name;
}

// Four connections to Server, each answered Expected for Target once, as
// clients that keep their connections open between questions.
std::vector<std::unique_ptr<THttpClient>> AnsweredClients(const TTestServer& Server, const std::string& Target,
                                                          const std::string& Expected) {
  // The connections last as long as the clients in this vector, so a caller must keep the result
  // for as long as it needs them open.
  std::vector<std::unique_ptr<THttpClient>> Clients;
  for (int Index = 0; Index < 4; ++Index) {
    Clients.push_back(std::make_unique<THttpClient>(Server.Port()));
    const THttpReply Reply = Clients.back()->Request(Target);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so does not
    // compile in a function that returns one.
    EXPECT_EQ(Reply.Status, 200) << Reply.Body;
    EXPECT_EQ(Reply.Body, Expected);
  }
  return Clients;
}

TEST(QueryServerChanges, TheNextAnswerSeesWhatAnotherProgramCommitted) {
  QTemporaryDir Folder;
  WriteRoutes(Folder.path(), LinesNetwork());
  TTestServer Server({{"lines", Folder.path()}}, 2);
  const std::string Target = QuestionTarget("lines", "Alder", "Dover", "07", "55", "Monday") + "&format=json";
  // Several connections have been answered on the old timetables.
  const auto Clients = AnsweredClients(Server, Target, LinesJson);
  // Moves E1's arrival at Dover from 09.10 to 09.05. All four connections then ask again, since
  // what the server read for an earlier question on any of them is now out of date.
  ExecElsewhere(Folder.path(), "UPDATE \"East\" SET \"Dover\" = '09:05:00' WHERE VEHICLE = 'E1'");
  for (auto& Client : Clients) EXPECT_TRUE(Contains(Client->Request(Target).Body, R"("to":"Dover","arrival":"09.05")"));
  // A new route and its town.
  ExecElsewhere(Folder.path(), "CREATE TABLE \"West\" (VEHICLE VARCHAR(20), \"Dover\" TIME, \"Gorse\" TIME, "
                               "DAYS VARCHAR(7), NOTES VARCHAR(50))");
  // A route is a table with a time column for each town, together with rows here that give the
  // towns their places, counted from 0. The table, these rows and the run are written by three
  // statements, and no question is asked until the last of them.
  ExecElsewhere(Folder.path(), "INSERT INTO routestowns VALUES ('West', 'Dover', 0), ('West', 'Gorse', 1)");
  ExecElsewhere(Folder.path(), "INSERT INTO \"West\" VALUES ('W1', '09:30:00', '09:45:00', '', '')");
  for (auto& Client : Clients) {
    // Gorse is reached only over the new route: N1 and E1 bring the traveller to Dover at 09.10,
    // and W1 leaves at 09.30. The check looks at the last leg alone, as the first two are not new.
    const THttpReply Reply = Client->Request(QuestionTarget("lines", "Alder", "Gorse", "07", "55", "") + "&format=json");
    EXPECT_EQ(Reply.Status, 200) << Reply.Body;
    EXPECT_TRUE(Contains(Reply.Body, R"({"vehicle":"W1","from":"Dover","departure":"09.30","to":"Gorse","arrival":"09.45",)"))
        << Reply.Body;
    EXPECT_TRUE(Contains(Client->Request("/").Body, "<option value=\"Gorse\">"));
  }
}

// A new database file put in place of the served one, as an import that
// replaces the database renames it in or as a user removes the file and
// copies another: the next answers are the new file's.
class ReplacedDatabaseTest : public testing::TestWithParam<bool> {};

TEST_P(ReplacedDatabaseTest, TheNextAnswersAreTheNewFiles) {
  namespace fs = std::filesystem;
  const bool Renamed = GetParam();
  QTemporaryDir Folder, Other;
  WriteRoutes(Folder.path(), LinesNetwork());
  std::vector<TTestRoute> Changed = LinesNetwork();
  // Runs[0] is E1, whose entries are the vehicle, the time at Cedar and the time at Dover, so
  // index 2 is the arrival. Only this time tells the new file's answer from the old one's.
  Changed[1].Runs[0][2] = "09:05";  // E1 reaches Dover earlier
  WriteRoutes(Other.path(), Changed);
  TTestServer Server({{"lines", Folder.path()}}, 2);
  const std::string Target = QuestionTarget("lines", "Alder", "Dover", "07", "55", "Monday") + "&format=json";
  // The questions must be asked before the file is replaced, so that the server has already read
  // the old one when its name comes to mean another file.
  const auto Clients = AnsweredClients(Server, Target, LinesJson);
  const fs::path Served = Folder.filePath(DatabaseFileName).toStdString();
  const fs::path New = Other.filePath(DatabaseFileName).toStdString();
  if (Renamed) {
    // On POSIX systems a rename within one file system replaces the target in a single step, so
    // the name is never missing. A handle opened before still reads the old file, so a server that
    // kept using it would go on giving 09.10.
    fs::rename(New, Served);
  } else {
    // Here there is a time in which no database exists under the name. No question is asked until
    // the copy is complete.
    fs::remove(Served);
    fs::copy_file(New, Served);
  }
  // Two rounds over all clients, eight answers in all, so that a return to the old timetables
  // after the first new answer would be noticed.
  for (int Round = 0; Round < 2; ++Round)
    for (auto& Client : Clients) {
      const THttpReply Reply = Client->Request(Target);
      EXPECT_EQ(Reply.Status, 200) << Reply.Body;
      EXPECT_TRUE(Contains(Reply.Body, R"("to":"Dover","arrival":"09.05")")) << Reply.Body;
    }
  // And a change committed to the new file after that.
  ExecElsewhere(Folder.path(), "UPDATE \"East\" SET \"Dover\" = '09:01:00' WHERE VEHICLE = 'E1'");
  // A server that had read the new file just once, on noticing the exchange, would still say 09.05
  // here.
  for (auto& Client : Clients) EXPECT_TRUE(Contains(Client->Request(Target).Body, R"("arrival":"09.01")"));
}

INSTANTIATE_TEST_SUITE_P(QueryServer, ReplacedDatabaseTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& Info) {
                           return Info.param ? "RenamedOver" : "RemovedAndCopied";
                         });

// The server only reads: a database it may not write is answered, in a
// read-only file or folder, in either journal mode.
struct TReadOnlyCase {
  const char* Name;
  const char* JournalMode;
  bool FolderReadOnly;  // else the file
};

void PrintTo(const TReadOnlyCase& Case, std::ostream* Stream) { *Stream << Case.Name; }

class ReadOnlyTest : public testing::TestWithParam<TReadOnlyCase> {};

TEST_P(ReadOnlyTest, AnswersADatabaseItMayOnlyRead) {
  QTemporaryDir Folder;
  WriteRoutes(Folder.path(), LinesNetwork());
  // Must come before the path is made read-only, since changing the mode writes to the database.
  // SQLite records "wal" in the file itself, so the server meets that mode when it opens the
  // database later. Reading in that mode normally uses further files beside the database, which
  // makes the read-only folder the harder case.
  ExecElsewhere(Folder.path(), QString("PRAGMA journal_mode = ") + GetParam().JournalMode);
  // Made after the last write and kept to the end of the test, so the server both opens and reads
  // the database under it. As it is declared after Folder, it is destroyed before it.
  const TReadOnlyPath ReadOnly(GetParam().FolderReadOnly ? Folder.path() : Folder.filePath(DatabaseFileName));
  // If the path could not be made read-only, the test would pass without showing anything, so it
  // is reported as skipped together with the reason.
  if (!ReadOnly.Failure().empty()) GTEST_SKIP() << ReadOnly.Failure();
  TTestServer Server({{"lines", Folder.path()}}, 2);
  THttpClient Client(Server.Port());
  const THttpReply Reply =
      Client.Request(QuestionTarget("lines", "Alder", "Dover", "07", "55", "Monday") + "&format=json");
  EXPECT_EQ(Reply.Status, 200) << Reply.Body;
  EXPECT_EQ(Reply.Body, LinesJson);
  EXPECT_TRUE(Contains(Client.Request("/").Body, "<option value=\"Dover\">"));
}

INSTANTIATE_TEST_SUITE_P(QueryServer, ReadOnlyTest,
                         testing::Values(TReadOnlyCase{"ReadOnlyFile", "delete", false},
                                         TReadOnlyCase{"ReadOnlyFileWithLog", "wal", false},
                                         TReadOnlyCase{"ReadOnlyFolder", "delete", true},
                                         TReadOnlyCase{"ReadOnlyFolderWithLog", "wal", true}),
                         [](const testing::TestParamInfo<TReadOnlyCase>& Info) { return Info.param.Name; });

// Another program's write transaction, open while the server first opens
// the database and while it answers, delays no answer and fails none; the
// answers see what it commits once it has.
TEST(QueryServerChanges, AWriterHoldingItsTransactionFailsNoQuestion) {
  for (const char* JournalMode : {"delete", "wal"}) {
    SCOPED_TRACE(JournalMode);
    QTemporaryDir Folder;
    WriteRoutes(Folder.path(), LinesNetwork());
    ExecElsewhere(Folder.path(), QString("PRAGMA journal_mode = ") + JournalMode);
    const std::string Target = QuestionTarget("lines", "Alder", "Dover", "07", "55", "Monday") + "&format=json";
    TOtherProgram Writer(Folder.path());
    // IMMEDIATE takes SQLite's write lock at once, not at the first change, so the lock is surely
    // held when the server starts.
    Writer.Exec("BEGIN IMMEDIATE");
    Writer.Exec("UPDATE \"East\" SET \"Dover\" = '09:05:00' WHERE VEHICLE = 'E1'");
    TTestServer Server({{"lines", Folder.path()}}, 2);
    // The change to 09:05 is made but not committed, so the answers must still be the old ones,
    // with 09.10.
    const auto Clients = AnsweredClients(Server, Target, LinesJson);
    // In "delete" mode SQLite can finish a commit only when no one is reading. The four
    // connections are still open here, so a server that kept a read transaction between answers
    // would stand in the way, and the new time would not appear.
    Writer.Exec("COMMIT");
    for (auto& Client : Clients)
      EXPECT_TRUE(Contains(Client->Request(Target).Body, R"("to":"Dover","arrival":"09.05")"));
  }
}

TEST(QueryServerBounds, AMalformedRequestGetsAnErrorAndTheServerGoesOn) {
  QTemporaryDir Folder;
  WriteRoutes(Folder.path(), LinesNetwork());
  // The bounds are set low so that short inputs exceed them: a target or header of 4096 bytes goes
  // beyond 2048 and gets 431, and a body of 1000 bytes goes beyond 64 and gets 413.
  THttpLimits Limits;
  Limits.HeaderBytes = 2048;
  Limits.BodyBytes = 64;
  TTestServer Server({{"lines", Folder.path()}}, 2, Limits);
  const std::vector<std::pair<std::string, int>> Cases = {
      {"GARBAGE\r\n\r\n", 400},
      {"GET / HTTP/9.9\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n", 400},
      {std::string("GET / HTTP/1.1\r\nX: \x01\x02\r\n\r\n"), 400},
      {"GET / HTTP/1.1\r\nContent-Length: nine\r\n\r\n", 400},
      {"GET /" + std::string(4096, 'a') + " HTTP/1.1\r\n\r\n", 431},
      {"GET / HTTP/1.1\r\nX-Long: " + std::string(4096, 'b') + "\r\n\r\n", 431},
      {"GET / HTTP/1.1\r\nContent-Length: 1000\r\n\r\n" + std::string(1000, 'c'), 413},
      // A body framed by a transfer coding the server does not read, or by
      // two framings at once, may be read otherwise by a proxy in front.
      {"GET / HTTP/1.1\r\nTransfer-Encoding: xchunked\r\nContent-Length: 3\r\n\r\nabc", 400},
      {"GET / HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: xchunked\r\n\r\nabc", 400},
      {"GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n3\r\nabc\r\n0\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", 400},
  };
  for (const auto& [Bytes, Status] : Cases) {
    // A new client for each case, since the server is expected to close the connection after its
    // error.
    THttpClient Client(Server.Port());
    EXPECT_EQ(Client.SendRaw(Bytes).Status, Status) << Bytes.substr(0, 60);
    // After a request it could not read, the server cannot tell where the next one begins, so it
    // must close the connection and not read on.
    EXPECT_TRUE(Client.WaitForClose()) << Bytes.substr(0, 60);
  }
  THttpClient After(Server.Port());
  EXPECT_EQ(After.Request("/").Status, 200);
  // A chunked body alone is read, and the connection kept.
  EXPECT_EQ(After.SendRaw("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "3\r\nabc\r\n0\r\n\r\n").Status, 200);
  // This second request shows that the body was read to its end. Bytes left over from "3, abc, 0"
  // would be taken for the start of this one and spoil it.
  EXPECT_EQ(After.Request("/").Status, 200);
}

TEST(QueryServerBounds, ASlowClientIsDisconnected) {
  QTemporaryDir Folder;
  WriteRoutes(Folder.path(), LinesNetwork());
  THttpLimits Limits;
  // Short enough to keep the test quick. The same time limits a request whose headers do not end
  // and the wait for the next request on an open connection.
  Limits.RequestTime = std::chrono::milliseconds(300);
  TTestServer Server({{"lines", Folder.path()}}, 2, Limits);
  THttpClient Slow(Server.Port());
  Slow.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");  // the headers never end
  EXPECT_TRUE(Slow.WaitForClose());
  THttpClient Idle(Server.Port());
  EXPECT_EQ(Idle.Request("/").Status, 200);
  EXPECT_TRUE(Idle.WaitForClose());  // kept alive, then idle too long
  // However the bytes trickle in, a request's time runs from its start: a
  // client sending a byte every 50 ms is cut off every 300 ms.
  TSlowClients Trickling(Server.Port(), 1, std::chrono::milliseconds(50), std::chrono::milliseconds(1600));
  // In 1500 ms a client cut off every 300 ms can open about five connections; three are asked for,
  // which leaves room for a slow machine. Were the time counted anew from each byte, 50 ms apart,
  // it would not run out and the count would stay at one.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_GE(Trickling.Opened(), 3);
}

// The default limits but for the bounds on connections.
THttpLimits ConnectionBounds(int MaxConnections, int MaxPerAddress) {
  THttpLimits Limits;
  Limits.MaxConnections = MaxConnections;
  Limits.MaxConnectionsPerAddress = MaxPerAddress;
  return Limits;
}

// Connections opened in turn, one from 127.0.0.2 and then two from
// 127.0.0.1, all answered and waiting for their next request; then one more
// from 127.0.0.1 beyond a bound.
struct TDisplaceCase {
  const char* Name;
  // A MaxPerAddress of 0 means that there is no bound per address and only the bound on all
  // connections holds.
  int MaxConnections, MaxPerAddress;
  std::size_t Displaced;  // which of the three is closed to make room
};

void PrintTo(const TDisplaceCase& Case, std::ostream* Stream) { *Stream << Case.Name; }

class DisplaceTest : public testing::TestWithParam<TDisplaceCase> {};

TEST_P(DisplaceTest, ANewConnectionDisplacesTheOneThatWaitedLongest) {
  QTemporaryDir Folder;
  WriteRoutes(Folder.path(), LinesNetwork());
  TTestServer Server({{"lines", Folder.path()}}, 2,
                     ConnectionBounds(GetParam().MaxConnections, GetParam().MaxPerAddress));
  std::vector<std::unique_ptr<THttpClient>> Open;
  for (const char* From : {"127.0.0.2", "127.0.0.1", "127.0.0.1"}) {
    Open.push_back(std::make_unique<THttpClient>(Server.Port(), From));
    ASSERT_EQ(Open.back()->Request("/").Status, 200);
    // The server begins to wait for the next request just after it sent
    // the answer: a moment apart, the connections waited in turn.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  THttpClient Beyond(Server.Port());
  EXPECT_EQ(Beyond.Request("/").Status, 200);
  // The displaced client must see its connection closed. The loop after this shows that the others
  // were left alone, and the last request that the new connection was kept beyond its first
  // answer.
  EXPECT_TRUE(Open[GetParam().Displaced]->WaitForClose());
  for (std::size_t Index = 0; Index < Open.size(); ++Index)
    if (Index != GetParam().Displaced) {
      EXPECT_EQ(Open[Index]->Request("/").Status, 200) << Index;
    }
  EXPECT_EQ(Beyond.Request("/").Status, 200);
}

INSTANTIATE_TEST_SUITE_P(QueryServerBounds, DisplaceTest,
                         testing::Values(TDisplaceCase{"AllConnections", 3, 0, 0},
                                         TDisplaceCase{"ConnectionsOfOneAddress", 10, 2, 1}),
                         [](const testing::TestParamInfo<TDisplaceCase>& Info) { return Info.param.Name; });

TEST(QueryServerBounds, ANewConnectionIsTurnedAwayOnlyWhenEveryOneIsAnswering) {
  THttpLimits Limits;
  Limits.MaxConnections = 2;
  std::mutex Mutex;
  std::condition_variable Changed;
  int Answering = 0;
  bool Released = false;
  // The server is built directly, with a handler that the test can hold back. The handler uses the
  // variables above by reference; they are declared before Server and so outlast it. Port 0 lets
  // the system choose a free port, which GetPort then tells.
  THttpServer Server("127.0.0.1", 0, Limits, [&](const TWebRequest&) {
    std::unique_lock Lock(Mutex);
    ++Answering;
    Changed.notify_all();
    // Waiting gives up the mutex, so the second handler can enter and count itself while the first
    // still stands here. The condition is checked anew on each waking, as a condition variable may
    // also wake without cause, and here it is also notified of the count.
    Changed.wait(Lock, [&] { return Released; });
    return TWebResponse{200, "text/plain", "answered", {}};
  });
  Server.Start(4);
  // Sized before the threads start: each writes only its own element, which needs no lock as long
  // as the vector is not resized.
  std::vector<int> Statuses(2);
  std::vector<std::thread> Askers;
  for (std::size_t Index = 0; Index < Statuses.size(); ++Index)
    Askers.emplace_back([&, Index] { Statuses[Index] = THttpClient(Server.GetPort()).Request("/").Status; });
  {
    std::unique_lock Lock(Mutex);
    // Only when both handlers have been entered are both connections surely answering. Without
    // this wait the third client might come while one of them could still be displaced, and get an
    // answer in place of 503.
    Changed.wait(Lock, [&] { return Answering == 2; });
  }
  THttpClient Beyond(Server.GetPort());
  // The refusal does not come from the handler, which would hold this request back as well, since
  // Released is still false.
  EXPECT_EQ(Beyond.SendRaw("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").Status, 503);
  {
    const std::lock_guard Lock(Mutex);
    // Set under the mutex, so that a handler cannot check the condition, find it false, and then
    // miss the notification before it has begun to wait.
    Released = true;
  }
  Changed.notify_all();
  // The statuses may be read only after both threads have ended.
  for (std::thread& Asker : Askers) Asker.join();
  EXPECT_EQ(Statuses, std::vector<int>({200, 200}));
}

// Slow clients, three times as many as a bound, hold connections while
// normal clients ask, one after another, each on a new connection: every
// normal question is answered.
struct TSlowLoadCase {
  const char* Name;
  int MaxConnections, MaxPerAddress;
  // The bound that the load is measured by: the one per address where there is one, else the one
  // on all. It is 16 in both cases below, which makes 48 slow clients.
  int Bound() const { return MaxPerAddress > 0 ? MaxPerAddress : MaxConnections; }
};

void PrintTo(const TSlowLoadCase& Case, std::ostream* Stream) { *Stream << Case.Name; }

class SlowLoadTest : public testing::TestWithParam<TSlowLoadCase> {};

TEST_P(SlowLoadTest, NormalQuestionsAreAnsweredWhileSlowClientsHoldConnections) {
  using std::chrono::milliseconds;
  QTemporaryDir Folder;
  WriteRoutes(Folder.path(), LinesNetwork());
  TTestServer Server({{"lines", Folder.path()}}, 2,
                     ConnectionBounds(GetParam().MaxConnections, GetParam().MaxPerAddress));
  const int SlowCount = 3 * GetParam().Bound();
  TSlowClients Slow(Server.Port(), SlowCount, milliseconds(100), milliseconds(2500));
  // Waits at most 200 times 10 ms, about two seconds, for all the slow clients to have connected.
  // The check after it ends the test if they have not, since the questions would then meet too
  // little load.
  for (int Wait = 0; Wait < 200 && Slow.Opened() < SlowCount; ++Wait)
    std::this_thread::sleep_for(milliseconds(10));
  ASSERT_GE(Slow.Opened(), SlowCount);
  const std::string Target = QuestionTarget("lines", "Alder", "Dover", "07", "55", "Monday") + "&format=json";
  int Sent = 0, Answered = 0;
  for (; Sent < 20; ++Sent) {
    THttpClient Client(Server.Port());
    // Adds 1 only if the body is exactly the expected answer, so a refusal or a cut connection
    // counts as unanswered.
    Answered += Client.Request(Target).Body == LinesJson;
    std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_EQ(Answered, Sent);
  // Without this the test could pass because the slow clients had gone. It asks for half the
  // bound, 8 of 16, because slow connections are displaced and opened again all the time and their
  // number varies.
  EXPECT_GE(Slow.Open(), GetParam().Bound() / 2);  // and the slow ones still hold connections
}

INSTANTIATE_TEST_SUITE_P(QueryServerBounds, SlowLoadTest,
                         testing::Values(TSlowLoadCase{"AllConnections", 16, 0},
                                         TSlowLoadCase{"ConnectionsOfOneAddress", 32, 16}),
                         [](const testing::TestParamInfo<TSlowLoadCase>& Info) { return Info.param.Name; });

// The demo network, every pair of its towns at several times and days: over
// HTTP the answers equal the data module's GetConnectionList (its runs
// never overtake each other and skip no town, so the model's choice of the
// run that arrives first is the module's next departure).
TEST(QueryServerDemo, AnswersEqualTheDataModulesConnectionQuery) {
  QTemporaryDir Folder;
  ASSERT_TRUE(Folder.isValid());
  const QString Demo = Folder.filePath("velmont");
  CreateDemoDatabase(Demo);
  TTestServer Server({{"velmont", Demo}});
  TNoQuestions Questions;
  TRoutesDataModule Module(QString(), Questions, TSettingsWrite::Never);
  Module.SetDatabaseDir(Demo);
  // The folder has to be set first, as the graph is built from the database found there.
  Module.LoadGraph();
  QStringList Towns;
  // The list has a single current place that GotoFirst and GotoNext move, both returning whether
  // there is a node to read. The cast below is not checked at run time and relies on the nodes of
  // this graph being TTownNode objects.
  TNodeList& Nodes = *Module.GetGraph().Nodes;
  for (bool More = Nodes.GotoFirst(); More; More = Nodes.GotoNext())
    Towns << QString::fromStdString(static_cast<const TTownNode*>(Nodes.GetCurrentObj())->Name->Text);
  // The number of questions rests on this: 12 times 12 pairs at three times and on three days make
  // 1296.
  ASSERT_EQ(Towns.size(), 12);
  THttpClient Client(Server.Port());
  int Connected = 0;
  for (const QString& From : Towns)
    for (const QString& To : Towns)
      for (const auto& [Hour, Minute] : {std::pair{"05", "50"}, std::pair{"08", "05"}, std::pair{"22", "30"}})
        for (const auto& [Name, Letter] : {std::pair{"", ' '}, std::pair{"Wednesday", 'w'}, std::pair{"Sunday", 'u'}}) {
          // The module takes the time as "05.50" and the day as a letter, with a blank for no
          // weekday, where the HTTP question has separate fields and the day's name. Both must
          // mean the same question, so a name and its letter are kept together in one pair.
          Module.GetConnectionList(From, To, QString(Hour) + "." + Minute, Letter);
          // Reads the result of the call just before, so it must come before the module is asked
          // again.
          const std::string Expected = LegsJson(Module.GetConnectionAnswer().Best().Legs);
          const std::string Target =
              QuestionTarget("velmont", From.toStdString(), To.toStdString(), Hour, Minute, Name) + "&format=json";
          EXPECT_EQ(Client.Request(Target).Body, Expected) << Target;
          Connected += Expected != R"({"legs":[]})";
        }
  // Of the 1296 questions, 108 go from a town to itself and have no connection, so at most 1188
  // can count here.
  EXPECT_GT(Connected, 1000);  // nearly every question has an answer, so the legs are compared
}

// A generated network (runs that overtake each other, towns that runs skip),
// asked many questions: over HTTP the answers equal the data module's
// GetConnectionList, one client at a time, and many clients at once get the
// answers of one.
class GeneratedNetworkTest : public testing::Test {
protected:
  struct TQuestion {
    std::string Departure, Arrival, Hour, Minute, WeekDay;
    // The same day as WeekDay, as the letter that the module takes; WeekDay is the name sent over
    // HTTP. The two must agree, or the two sides answer different questions.
    char Day;
  };

  // Runs once for the whole suite: the network and its expected answers are shared by the tests,
  // which must leave them unchanged. The module is a local object and is gone before the first
  // test starts a server on the folder.
  static void SetUpTestSuite() {
    Folder = new QTemporaryDir;
    TNoQuestions Questions;
    TRoutesDataModule Module(QString(), Questions, TSettingsWrite::Never);
    Module.SetDatabaseDir(Folder->path());
    Module.CreateDatabase();
    TNetworkShape Shape;
    Shape.Towns = 120;
    Shape.RoutePairs = 30;
    Shape.TownsPerRoute = 8;
    Shape.RunsPerRoute = 12;
    Shape.Seed = 19;
    GenerateNetwork(Module.Database(), Shape);
    // The graph is loaded only after the network has been generated, as the towns for the
    // questions are taken from it.
    Module.LoadGraph();
    std::vector<std::string> Towns;
    TNodeList& Nodes = *Module.GetGraph().Nodes;
    for (bool More = Nodes.GotoFirst(); More; More = Nodes.GotoNext())
      Towns.push_back(static_cast<const TTownNode*>(Nodes.GetCurrentObj())->Name->Text);
    // The C++ standard fixes the numbers that this generator gives for a seed. Taking remainders,
    // where a distribution's results may differ between libraries, and drawing once per statement
    // keep the sequence of draws the same everywhere.
    std::mt19937 Random(19);
    const std::vector<std::pair<std::string, char>> Days = {{"", ' '}, {"Monday", 'm'}, {"Saturday", 's'},
                                                            {"Sunday", 'u'}, {"Thursday", 'h'}};
    Expected = new std::vector<std::pair<TQuestion, std::string>>;
    for (int Index = 0; Index < 60; ++Index) {
      TQuestion Question;
      Question.Departure = Towns[Random() % Towns.size()];
      // May pick the same town as the departure. Such a question has no connection, but it is
      // kept, since both sides must agree on that too.
      Question.Arrival = Towns[Random() % Towns.size()];
      // Fills up to two digits, so 7 becomes "07". The minute needs this, as the server refuses
      // one with a single digit.
      Question.Hour = QString::number(Random() % 24).rightJustified(2, '0').toStdString();
      Question.Minute = QString::number(Random() % 60).rightJustified(2, '0').toStdString();
      const auto& [Name, Letter] = Days[Random() % Days.size()];
      Question.WeekDay = Name;
      Question.Day = Letter;
      Module.GetConnectionList(QString::fromStdString(Question.Departure), QString::fromStdString(Question.Arrival),
                               QString::fromStdString(Question.Hour + "." + Question.Minute), Question.Day);
      Expected->emplace_back(Question, LegsJson(Module.GetConnectionAnswer().Best().Legs));
    }
  }
  // Runs after the last test of the suite. Deleting the QTemporaryDir also removes the folder with
  // the generated database.
  static void TearDownTestSuite() {
    delete Expected;
    delete Folder;
  }
  // Asks for the database by the name "generated", so each test must give the folder to its server
  // under that name.
  static std::string Target(const TQuestion& Question) {
    return QuestionTarget("generated", Question.Departure, Question.Arrival, Question.Hour, Question.Minute,
                          Question.WeekDay) +
           "&format=json";
  }

  static QTemporaryDir* Folder;
  static std::vector<std::pair<TQuestion, std::string>>* Expected;
};

QTemporaryDir* GeneratedNetworkTest::Folder = nullptr;
std::vector<std::pair<GeneratedNetworkTest::TQuestion, std::string>>* GeneratedNetworkTest::Expected = nullptr;

TEST_F(GeneratedNetworkTest, AnswersEqualTheDataModulesConnectionQuery) {
  TTestServer Server({{"generated", Folder->path()}}, 1);
  THttpClient Client(Server.Port());
  int Connected = 0;
  for (const auto& [Question, Json] : *Expected) {
    const THttpReply Reply = Client.Request(Target(Question));
    EXPECT_EQ(Reply.Status, 200) << Target(Question);
    EXPECT_EQ(Reply.Body, Json) << Target(Question);
    Connected += Json != R"({"legs":[]})";
  }
  // More than half of the 60 questions must have legs. If a change to the network or the seed made
  // most answers empty, equal bodies would say little.
  EXPECT_GT(Connected, 30);  // the questions are mostly answerable, so they test the legs
}

TEST_F(GeneratedNetworkTest, ManyClientsAtOnceGetTheSingleThreadedAnswers) {
  // The answers of a server started with 1, taken one question at a time, are what the answers
  // under load are measured against. The block ends that server before the one started with 8
  // begins on the same folder.
  std::vector<std::string> Single;
  {
    TTestServer Server({{"generated", Folder->path()}}, 1);
    THttpClient Client(Server.Port());
    for (const auto& Entry : *Expected) Single.push_back(Client.Request(Target(Entry.first)).Body);
  }
  TTestServer Server({{"generated", Folder->path()}}, 8);
  constexpr std::size_t ClientCount = 16;
  const std::size_t Count = Expected->size();
  // Each client asks in its own order, so different questions meet.
  const auto AskedAt = [Count](std::size_t Client, std::size_t Step) { return (Step + Client * 7) % Count; };
  // Has its full size before the threads start. Each thread appends only to the list at its own
  // index, so no lock is needed, and the lists are read only after all threads have been joined.
  std::vector<std::vector<std::string>> Answers(ClientCount);
  std::vector<std::thread> Clients;
  for (std::size_t Index = 0; Index < ClientCount; ++Index)
    Clients.emplace_back([&, Index] {
      THttpClient Client(Server.Port());
      // With 60 questions, client 1 begins at question 7 and client 9 at question 3, the remainder
      // of 63. As 7 and 60 have no common factor, all 16 clients begin at different questions, and
      // each still asks all 60.
      for (std::size_t Step = 0; Step < Count; ++Step)
        Answers[Index].push_back(Client.Request(Target((*Expected)[AskedAt(Index, Step)].first)).Body);
    });
  for (std::thread& Client : Clients) Client.join();
  // Answers are stored in the order asked, so the same AskedAt is used again to find the question
  // that belongs to a step. In all, 960 answers are compared.
  for (std::size_t Index = 0; Index < ClientCount; ++Index)
    for (std::size_t Step = 0; Step < Count; ++Step)
      EXPECT_EQ(Answers[Index][Step], Single[AskedAt(Index, Step)]) << "client " << Index << " step " << Step;
}

}  // namespace
}  // namespace varnak::test
