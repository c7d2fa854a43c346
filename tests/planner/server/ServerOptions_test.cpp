#include "planner/server/ServerOptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "planner/data/DatabaseFile.h"

namespace varnak::test {
namespace {

// Folders "a" and "b" holding a database file, and "empty" holding none.
class ServerOptionsFixture {
public:
  ServerOptionsFixture() {
    for (const char* Name : {"a", "b", "empty"}) QDir(Temporary.path()).mkdir(Name);
    for (const char* Name : {"a", "b"}) {
      QFile File(QDir(Folder(Name)).filePath(DatabaseFileName));
      File.open(QIODevice::WriteOnly);
    }
  }
  QString Folder(const QString& Name) const { return QDir(Temporary.path()).filePath(Name); }
  // Text with "{a}", "{b}" and "{empty}" replaced by those folders.
  QString Expanded(const QString& Text) const {
    QString Result = Text;
    for (const char* Name : {"a", "b", "empty"}) Result.replace(QString("{%1}").arg(Name), Folder(Name));
    return Result;
  }
  QStringList Arguments(const std::vector<const char*>& Given) const {
    QStringList Result{"varnak-server"};
    for (const char* Argument : Given) Result << Expanded(Argument);
    return Result;
  }

private:
  QTemporaryDir Temporary;
};

struct TAcceptedCase {
  const char* Name;
  std::vector<const char*> Arguments;
  std::string Address;
  unsigned short Port;
  int Threads;  // 0: one per processor
  std::string Databases;  // "name " per database
  int ConnectionsPerAddress = 64;
};

void PrintTo(const TAcceptedCase& Case, std::ostream* Out) { *Out << Case.Name; }

class ServerOptionsAccepted : public testing::TestWithParam<TAcceptedCase> {};

TEST_P(ServerOptionsAccepted, ReadsEveryOption) {
  const ServerOptionsFixture Fixture;
  const TAcceptedCase& Case = GetParam();
  const TServerOptions Options = ReadServerOptions(Fixture.Arguments(Case.Arguments));
  EXPECT_EQ(Options.Address, Case.Address);
  EXPECT_EQ(Options.Port, Case.Port);
  if (Case.Threads > 0) EXPECT_EQ(Options.Threads, Case.Threads);
  else EXPECT_GE(Options.Threads, 1);
  std::string Databases;
  for (const auto& [Name, Folder] : Options.Databases) {
    Databases += Name.toStdString() + " ";
    EXPECT_EQ(Folder, Fixture.Folder(Name));
  }
  EXPECT_EQ(Databases, Case.Databases);
  EXPECT_EQ(Options.ConnectionsPerAddress, Case.ConnectionsPerAddress);
  EXPECT_FALSE(Options.Help);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ServerOptionsAccepted,
    testing::Values(
        TAcceptedCase{"Defaults", {"--database", "a={a}"}, "127.0.0.1", 8080, 0, "a "},
        TAcceptedCase{"Listen", {"--listen", "0.0.0.0:1", "--database", "a={a}"}, "0.0.0.0", 1, 0, "a "},
        TAcceptedCase{"HighestPort", {"--listen", "localhost:65535", "--database", "a={a}"}, "localhost", 65535, 0,
                      "a "},
        TAcceptedCase{"BracketedAddress", {"--listen", "[::1]:8081", "--database", "a={a}"}, "::1", 8081, 0, "a "},
        TAcceptedCase{"FewestThreads", {"--threads", "1", "--database", "a={a}"}, "127.0.0.1", 8080, 1, "a "},
        TAcceptedCase{"MostThreads", {"--threads", "256", "--database", "a={a}"}, "127.0.0.1", 8080, 256, "a "},
        TAcceptedCase{"TwoDatabases", {"--database", "a={a}", "--database", "b={b}"}, "127.0.0.1", 8080, 0, "a b "},
        TAcceptedCase{"NoBoundPerAddress", {"--connections-per-address", "0", "--database", "a={a}"}, "127.0.0.1",
                      8080, 0, "a ", 0},
        TAcceptedCase{"BoundPerAddressOfAll", {"--connections-per-address", "512", "--database", "a={a}"},
                      "127.0.0.1", 8080, 0, "a ", 512}),
    [](const testing::TestParamInfo<TAcceptedCase>& Info) { return std::string(Info.param.Name); });

struct TRefusedCase {
  const char* Name;
  std::vector<const char*> Arguments;
  const char* Message;  // folders as in Arguments
};

void PrintTo(const TRefusedCase& Case, std::ostream* Out) { *Out << Case.Name; }

class ServerOptionsRefused : public testing::TestWithParam<TRefusedCase> {};

TEST_P(ServerOptionsRefused, NamesTheOption) {
  const ServerOptionsFixture Fixture;
  std::string Message;
  try {
    ReadServerOptions(Fixture.Arguments(GetParam().Arguments));
  } catch (const EOptionsError& Error) {
    Message = Error.what();
  }
  EXPECT_EQ(Message, Fixture.Expanded(GetParam().Message).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Options, ServerOptionsRefused,
    testing::Values(
        TRefusedCase{"PortTooHigh", {"--listen", "127.0.0.1:65536", "--database", "a={a}"},
                     "Invalid --listen '127.0.0.1:65536': expected ADDRESS:PORT"},
        TRefusedCase{"NoPort", {"--listen", "127.0.0.1", "--database", "a={a}"},
                     "Invalid --listen '127.0.0.1': expected ADDRESS:PORT"},
        TRefusedCase{"UnbracketedIpv6", {"--listen", "::1:8080", "--database", "a={a}"},
                     "Invalid --listen '::1:8080': expected ADDRESS:PORT"},
        TRefusedCase{"NoThreads", {"--threads", "0", "--database", "a={a}"}, "Invalid --threads '0': 1 to 256"},
        TRefusedCase{"TooManyThreads", {"--threads", "257", "--database", "a={a}"},
                     "Invalid --threads '257': 1 to 256"},
        TRefusedCase{"ThreadsNotANumber", {"--threads", "four", "--database", "a={a}"},
                     "Invalid --threads 'four': 1 to 256"},
        TRefusedCase{"NoDatabase", {"--listen", "127.0.0.1:8080"}, "No database given: --database NAME=DIR"},
        TRefusedCase{"DatabaseWithoutName", {"--database", "={a}"}, "Invalid --database '={a}': expected NAME=DIR"},
        TRefusedCase{"DatabaseNameOfSlashes", {"--database", "../a={a}"},
                     "Invalid database name '../a': letters, digits, '_', '-' and '.' only"},
        TRefusedCase{"DatabaseNameTwice", {"--database", "a={a}", "--database", "a={b}"},
                     "The database name 'a' is given twice"},
        TRefusedCase{"FolderWithoutDatabase", {"--database", "e={empty}"},
                     "The folder '{empty}' of database e holds no timetable database (timetable.sqlite)"},
        TRefusedCase{"NegativeBoundPerAddress", {"--connections-per-address", "-1", "--database", "a={a}"},
                     "Invalid --connections-per-address '-1': 0 to 512"},
        TRefusedCase{"BoundPerAddressBeyondAll", {"--connections-per-address", "513", "--database", "a={a}"},
                     "Invalid --connections-per-address '513': 0 to 512"},
        TRefusedCase{"BoundPerAddressNotANumber", {"--connections-per-address", "many", "--database", "a={a}"},
                     "Invalid --connections-per-address 'many': 0 to 512"},
        TRefusedCase{"UnknownOption", {"--port", "80", "--database", "a={a}"}, "Unknown option 'port'."},
        TRefusedCase{"Positional", {"--database", "a={a}", "extra"}, "Unexpected argument 'extra'"}),
    [](const testing::TestParamInfo<TRefusedCase>& Info) { return std::string(Info.param.Name); });

TEST(ServerOptions, HelpNeedsNoDatabase) {
  const TServerOptions Options = ReadServerOptions({"varnak-server", "--help"});
  EXPECT_TRUE(Options.Help);
  EXPECT_TRUE(Options.HelpText.contains("--database <NAME=DIR>")) << Options.HelpText.toStdString();
  EXPECT_TRUE(Options.HelpText.contains("--connections-per-address <N>")) << Options.HelpText.toStdString();
}

}  // namespace
}  // namespace varnak::test
