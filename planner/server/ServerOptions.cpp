/*
 * Turns the server's command line into a TServerOptions, or raises EOptionsError with a message
 * for the user. ReadServerOptions declares the options to Qt's parser and answers a request for
 * help before it parses anything. It then reads the address, the databases and the two counts in
 * turn, leaving the splitting of values to ReadListen and ReadDatabase, so the first wrong option
 * met is the one reported. Options that are not given keep the defaults of TServerOptions, except
 * the thread count, which follows the processor.
 */
#include "planner/server/ServerOptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <thread>

#include "planner/CommandLine.h"
#include "planner/data/DatabaseFile.h"

namespace varnak {

namespace {

const QString Description =
    "Answers the search window's query URL on the web: an HTML page or JSON for\n"
    "GET /scripts/cadencia.exe?database=NAME&Departure=..&Arrival=..&Hour=..&Minute=..&WeekDay=..\n"
    "and the form alone for GET /.";

std::pair<std::string, unsigned short> ReadListen(const QString& Listen) {
  // The address is either in brackets or free of colons and brackets, so "[::1]:8080" matches and
  // "::1:8080" does not. At most five digits keep toInt from overflowing; 99999 still matches and
  // is refused by the range check below.
  static const QRegularExpression Pattern(R"(^(\[[0-9A-Fa-f:.]+\]|[^:\[\]]+):([0-9]{1,5})$)");
  const QRegularExpressionMatch Match = Pattern.match(Listen);
  const int Port = Match.hasMatch() ? Match.captured(2).toInt() : -1;
  if (Port < 0 || Port > 65535)
    throw EOptionsError("Invalid --listen '" + Listen.toStdString() + "': expected ADDRESS:PORT");
  QString Address = Match.captured(1);
  if (Address.startsWith('[')) Address = Address.mid(1, Address.size() - 2);
  return {Address.toStdString(), static_cast<unsigned short>(Port)};
}

std::pair<QString, QString> ReadDatabase(const QString& Value) {
  static const QRegularExpression Name(R"(^[A-Za-z0-9_.\-]+$)");
  // The first "=" splits, so a folder may hold one itself: "a=/x=y" gives "a" and "/x=y". An index
  // of 0 means an empty name and -1 a missing "="; both are refused.
  const qsizetype Equals = Value.indexOf('=');
  if (Equals <= 0)
    throw EOptionsError("Invalid --database '" + Value.toStdString() + "': expected NAME=DIR");
  const QString DatabaseName = Value.left(Equals), Folder = Value.mid(Equals + 1);
  if (!Name.match(DatabaseName).hasMatch())
    throw EOptionsError("Invalid database name '" + DatabaseName.toStdString() +
                        "': letters, digits, '_', '-' and '.' only");
  if (!QFileInfo(QDir(Folder).filePath(DatabaseFileName)).isFile())
    throw EOptionsError("The folder '" + Folder.toStdString() + "' of database " + DatabaseName.toStdString() +
                        " holds no timetable database (" + DatabaseFileName.toStdString() + ")");
  // Made absolute so that the folder stays the same should the working directory change.
  return {DatabaseName, QDir(Folder).absolutePath()};
}

}  // namespace

TServerOptions ReadServerOptions(const QStringList& Arguments) {
  QCommandLineParser Parser;
  Parser.setApplicationDescription(Description);
  Parser.addOptions({
      {"listen", "The address and port to listen on (default 127.0.0.1:8080).", "ADDRESS:PORT"},
      {"database", "A database to serve: its name in URLs and its folder (repeatable).", "NAME=DIR"},
      {"threads", "The number of threads that answer (default: one per processor).", "N"},
      {"connections-per-address",
       "At most N open connections from one client address (default " +
           QString::number(THttpLimits().MaxConnectionsPerAddress) + " of the server's " +
           QString::number(THttpLimits().MaxConnections) +
           "); beyond it a new connection closes that address's longest-waiting one. "
           "0: no bound per address, as behind a load balancer, whose one address every connection "
           "comes from.",
       "N"},
  });
  Parser.addHelpOption();
  TServerOptions Options;
  // Help returns before any database is read, so a caller must look at Help before it uses the
  // rest.
  if (AsksForHelp(Arguments)) {
    Options.Help = true;
    Options.HelpText = Parser.helpText();
    return Options;
  }
  // Unlike process, parse returns on an error instead of ending the program, so the caller decides
  // how to report it.
  if (!Parser.parse(Arguments)) throw EOptionsError(Parser.errorText().toStdString());
  if (!Parser.positionalArguments().isEmpty())
    throw EOptionsError("Unexpected argument '" + Parser.positionalArguments().front().toStdString() + "'");
  if (Parser.isSet("listen")) std::tie(Options.Address, Options.Port) = ReadListen(Parser.value("listen"));
  for (const QString& Value : Parser.values("database")) {
    auto Database = ReadDatabase(Value);
    for (const auto& Earlier : Options.Databases)
      if (Earlier.first == Database.first)
        throw EOptionsError("The database name '" + Database.first.toStdString() + "' is given twice");
    Options.Databases.push_back(std::move(Database));
  }
  if (Options.Databases.empty()) throw EOptionsError("No database given: --database NAME=DIR");
  // hardware_concurrency may give 0 when the count is unknown, hence at least 1. The limit of 256
  // below holds for a typed number only.
  Options.Threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  if (Parser.isSet("threads")) {
    bool Number = false;
    Options.Threads = Parser.value("threads").toInt(&Number);
    if (!Number || Options.Threads < 1 || Options.Threads > 256)
      throw EOptionsError("Invalid --threads '" + Parser.value("threads").toStdString() + "': 1 to 256");
  }
  if (Parser.isSet("connections-per-address")) {
    bool Number = false;
    const QString Value = Parser.value("connections-per-address");
    Options.ConnectionsPerAddress = Value.toInt(&Number);
    if (!Number || Options.ConnectionsPerAddress < 0 ||
        Options.ConnectionsPerAddress > THttpLimits().MaxConnections)
      throw EOptionsError("Invalid --connections-per-address '" + Value.toStdString() + "': 0 to " +
                          std::to_string(THttpLimits().MaxConnections));
  }
  return Options;
}

}  // namespace varnak
