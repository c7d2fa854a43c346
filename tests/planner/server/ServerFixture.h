#pragma once
// A query server on a free loopback port over databases that a test writes,
// and a small blocking HTTP client that talks to it.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "planner/data/Questions.h"
#include "planner/server/HttpServer.h"
#include "planner/server/QueryService.h"

namespace varnak::test {

// A route and its runs; a run is the vehicle, one time per town ("08:00",
// or empty when the run skips the town) and DAYS.
struct TTestRoute {
  QString Name;
  QStringList Towns;
  std::vector<QStringList> Runs;
};

// Creates a timetable database in Folder (which must exist) holding Routes.
void WriteRoutes(const QString& Folder, const std::vector<TTestRoute>& Routes);

// A connection of its own on the database in Folder, as another program
// has it: what it runs is committed by its own statements only.
class TOtherProgram {
public:
  explicit TOtherProgram(const QString& Folder);
  ~TOtherProgram();
  TOtherProgram(const TOtherProgram&) = delete;
  TOtherProgram& operator=(const TOtherProgram&) = delete;
  // Runs Statement, failing the test when it fails.
  void Exec(const QString& Statement);

private:
  QString FName;
};

// Runs Statement on the database in Folder through a connection of its own,
// as another program would.
void ExecElsewhere(const QString& Folder, const QString& Statement);

// A server over the folders Databases (name, folder), each searched by a
// TModelSearch, with Threads threads.
class TTestServer {
public:
  TTestServer(const std::vector<std::pair<QString, QString>>& Databases, int Threads = 4, THttpLimits Limits = {});
  unsigned short Port() const { return FServer->GetPort(); }

private:
  std::unique_ptr<TQueryService> FService;
  std::unique_ptr<THttpServer> FServer;
};

struct THttpReply {
  int Status = 0;
  std::map<std::string, std::string> Headers;  // names in lower case
  std::string Body;
};

// One connection to 127.0.0.1:Port, from the loopback address From.
class THttpClient {
public:
  explicit THttpClient(unsigned short Port, const std::string& From = "127.0.0.1");
  ~THttpClient();
  // Sends one request on the connection and reads its reply.
  THttpReply Request(const std::string& Target, const std::string& Method = "GET", const std::string& Accept = "");
  // Sends Bytes as they are and reads one reply.
  THttpReply SendRaw(const std::string& Bytes);
  // Sends Bytes as they are and nothing more.
  void Send(const std::string& Bytes);
  // True when the server closes the connection (end of stream) before
  // sending anything more.
  bool WaitForClose();

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// A question as the search window puts it in its URL.
std::string QuestionTarget(const std::string& Database, const std::string& Departure, const std::string& Arrival,
                           const std::string& Hour, const std::string& Minute, const std::string& WeekDay);

}  // namespace varnak::test
