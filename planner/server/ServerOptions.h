#pragma once
// The command line of varnak-server:
//
//   varnak-server --listen ADDRESS:PORT --database NAME=DIR [--database NAME=DIR ...]
//                 [--threads N] [--connections-per-address N]
//
// Each --database serves the timetable database in folder DIR under the
// name NAME (letters, digits, "_", "-" and "."); these names are the only
// ones a request can ask for. --listen defaults to 127.0.0.1:8080 (an IPv6
// address in brackets: [::1]:8080), --threads to the number of processors.
// --connections-per-address bounds the connections of one client address
// (THttpLimits, default 64 of the server's 512; 0: no bound of its own, as
// behind a load balancer, whose one address all connections come from).

#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

#include "planner/server/HttpServer.h"
#include "platform/Exception.h"

namespace varnak {

// The command line cannot be used; the message says why.
using quillet::Exception;
QUILLET_EXCEPTION(EOptionsError, Exception)

struct TServerOptions {
  std::string Address = "127.0.0.1";
  unsigned short Port = 8080;
  std::vector<std::pair<QString, QString>> Databases;  // name, folder
  int Threads = 1;
  int ConnectionsPerAddress = THttpLimits().MaxConnectionsPerAddress;
  bool Help = false;
  QString HelpText;
};

// Reads Arguments (the program name first). Raises EOptionsError naming
// the option that is wrong: an unknown option, a bad address or port, a
// database name given twice or not of the allowed characters, a folder that
// holds no timetable database, no database at all, a thread count outside
// 1 to 256, a bound per address outside 0 to the server's bound in all.
TServerOptions ReadServerOptions(const QStringList& Arguments);

}  // namespace varnak
