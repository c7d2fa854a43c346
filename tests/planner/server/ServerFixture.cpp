#include "ServerFixture.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "planner/data/DataMod.h"
#include "planner/data/DatabaseFile.h"
#include "planner/data/SqlName.h"
#include "planner/server/ModelSearch.h"

namespace varnak::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

void WriteRoutes(const QString& Folder, const std::vector<TTestRoute>& Routes) {
  TNoQuestions Questions;
  TRoutesDataModule Module(QString(), Questions, TSettingsWrite::Never);
  Module.SetDatabaseDir(Folder);
  Module.CreateDatabase();
  for (const TTestRoute& Route : Routes) {
    Module.CreateTable(Route.Name, Route.Towns);
    // Each run must supply the vehicle, one value per town and DAYS, so two towns give "?, ?, ?,
    // ?"; the literal '' fills one more column.
    const QString Marks = QStringList(Route.Towns.size() + 2, "?").join(", ");
    for (const QStringList& Run : Route.Runs) {
      QSqlQuery Insert(Module.Database());
      ASSERT_TRUE(Insert.prepare("INSERT INTO " + QuoteIdentifier(Route.Name) + " VALUES (" + Marks + ", '')"));
      for (const QString& Value : Run) Insert.addBindValue(Value);
      ASSERT_TRUE(Insert.exec()) << Insert.lastError().text().toStdString();
    }
  }
}

TOtherProgram::TOtherProgram(const QString& Folder) {
  static int Count = 0;
  FName = QString("varnak-test-elsewhere-%1").arg(++Count);
  QSqlDatabase Database = QSqlDatabase::addDatabase("QSQLITE", FName);
  OpenDatabaseFile(Database, Folder + "/" + DatabaseFileName);
}

TOtherProgram::~TOtherProgram() {
  QSqlDatabase::database(FName, false).close();
  QSqlDatabase::removeDatabase(FName);
}

void TOtherProgram::Exec(const QString& Statement) {
  QSqlQuery Query(QSqlDatabase::database(FName, false));
  EXPECT_TRUE(Query.exec(Statement)) << Query.lastError().text().toStdString();
}

void ExecElsewhere(const QString& Folder, const QString& Statement) { TOtherProgram(Folder).Exec(Statement); }

TTestServer::TTestServer(const std::vector<std::pair<QString, QString>>& Databases, int Threads,
                         THttpLimits Limits) {
  std::vector<TServedDatabase> Served;
  for (const auto& [Name, Folder] : Databases) Served.push_back({Name, std::make_unique<TModelSearch>(Folder)});
  // The handler reaches FService through this, so the service must exist before Start and the
  // object must keep its address while serving.
  FService = std::make_unique<TQueryService>(std::move(Served));
  FServer = std::make_unique<THttpServer>("127.0.0.1", 0, Limits,
                                          [this](const TWebRequest& Request) { return FService->Answer(Request); });
  FServer->Start(Threads);
}

struct THttpClient::TImpl {
  asio::io_context Io;
  tcp::socket Socket{Io};
  // A read may take in bytes past the current reply; they wait here for the next one.
  beast::flat_buffer Buffer;

  THttpReply Read() {
    http::response_parser<http::string_body> Parser;
    Parser.body_limit(64 * 1024 * 1024);
    http::read(Socket, Buffer, Parser);
    THttpReply Reply;
    Reply.Status = static_cast<int>(Parser.get().result_int());
    for (const auto& Field : Parser.get()) {
      std::string Name(Field.name_string());
      for (char& Character : Name) Character = static_cast<char>(std::tolower(static_cast<unsigned char>(Character)));
      // A header that occurs twice keeps its last value.
      Reply.Headers[Name] = std::string(Field.value());
    }
    Reply.Body = Parser.get().body();
    return Reply;
  }
};

THttpClient::THttpClient(unsigned short Port, const std::string& From) : FImpl(std::make_unique<TImpl>()) {
  FImpl->Socket.open(tcp::v4());
  FImpl->Socket.bind(tcp::endpoint(asio::ip::make_address(From), 0));
  FImpl->Socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), Port));
}

THttpClient::~THttpClient() = default;

THttpReply THttpClient::Request(const std::string& Target, const std::string& Method, const std::string& Accept) {
  http::request<http::empty_body> Asked(http::string_to_verb(Method), Target, 11);
  // Beast maps a method it does not know to unknown, so the text has to be set for it to be sent.
  if (Asked.method() == http::verb::unknown) Asked.method_string(Method);
  Asked.set(http::field::host, "127.0.0.1");
  if (!Accept.empty()) Asked.set(http::field::accept, Accept);
  http::write(FImpl->Socket, Asked);
  if (Method != "HEAD") return FImpl->Read();
  http::response_parser<http::empty_body> Parser;
  // A reply to HEAD may announce a length but carries no body; without skip the read would wait
  // for those bytes.
  Parser.skip(true);
  http::read(FImpl->Socket, FImpl->Buffer, Parser);
  THttpReply Reply;
  Reply.Status = static_cast<int>(Parser.get().result_int());
  Reply.Headers["content-length"] = std::string(Parser.get()[http::field::content_length]);
  return Reply;
}

THttpReply THttpClient::SendRaw(const std::string& Bytes) {
  Send(Bytes);
  return FImpl->Read();
}

void THttpClient::Send(const std::string& Bytes) { asio::write(FImpl->Socket, asio::buffer(Bytes)); }

bool THttpClient::WaitForClose() {
  char Byte;
  beast::error_code Error;
  // Blocks until a byte or an error comes; a byte leaves Error clear, which gives false.
  FImpl->Socket.read_some(asio::buffer(&Byte, 1), Error);
  return Error == asio::error::eof || Error == asio::error::connection_reset;
}

std::string QuestionTarget(const std::string& Database, const std::string& Departure, const std::string& Arrival,
                           const std::string& Hour, const std::string& Minute, const std::string& WeekDay) {
  // Encoding keeps a value from splitting the query: "A&B" becomes "A%26B", and "+" becomes "%2B"
  // instead of reading as a blank.
  const auto Encoded = [](const std::string& Value) {
    return QUrl::toPercentEncoding(QString::fromStdString(Value)).toStdString();
  };
  return "/scripts/cadencia.exe?database=" + Encoded(Database) + "&Departure=" + Encoded(Departure) +
         "&Arrival=" + Encoded(Arrival) + "&Hour=" + Encoded(Hour) + "&Minute=" + Encoded(Minute) +
         "&WeekDay=" + Encoded(WeekDay);
}

}  // namespace varnak::test
