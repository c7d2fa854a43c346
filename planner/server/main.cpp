// varnak-server: the query server (see ServerOptions.h and QueryService.h).
#include <QCoreApplication>
#include <csignal>
#include <cstdio>

#include "planner/graph/ObjGraphStream.h"
#include "planner/server/HttpServer.h"
#include "planner/server/ModelSearch.h"
#include "planner/server/QueryService.h"
#include "planner/server/ServerOptions.h"
#include "quillet/Library.h"

namespace {

// Builds a search for each database, then serves until SIGINT or SIGTERM arrives. Service is
// declared before Server, and so destroyed after it, because the request handler holds it by
// reference.
int Serve(const varnak::TServerOptions& Options) {
  std::vector<varnak::TServedDatabase> Databases;
  for (const auto& [Name, Folder] : Options.Databases)
    Databases.push_back({Name, std::make_unique<varnak::TModelSearch>(Folder)});
  const varnak::TQueryService Service(std::move(Databases));
  // The threads inherit the blocked signals, so only sigwait sees them.
  sigset_t Signals;
  sigemptyset(&Signals);
  sigaddset(&Signals, SIGINT);
  sigaddset(&Signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &Signals, nullptr);
  varnak::THttpLimits Limits;
  Limits.MaxConnectionsPerAddress = Options.ConnectionsPerAddress;
  varnak::THttpServer Server(Options.Address, Options.Port, Limits,
                             [&Service](const varnak::TWebRequest& Request) { return Service.Answer(Request); });
  Server.Start(Options.Threads);
  std::printf("varnak-server: listening on %s:%u with %d threads\n", Options.Address.c_str(), Server.GetPort(),
              Options.Threads);
  // Stdout to a pipe or file is usually buffered in full, so without the flush the line could stay
  // unseen while sigwait blocks.
  std::fflush(stdout);
  int Received = 0;
  sigwait(&Signals, &Received);
  Server.Stop();
  return 0;
}

}  // namespace

// Exits with 0 after help or a stop by signal, and with 2 when a quillet exception ends the run,
// its message on stderr.
int main(int argc, char** argv) {
  QCoreApplication Application(argc, argv);
  quillet::QuilletLoad();
  varnak::InitObjGraph();
  QCoreApplication::setApplicationName("varnak-server");
  try {
    // QCoreApplication::arguments() needs the application object made above.
    const varnak::TServerOptions Options = varnak::ReadServerOptions(QCoreApplication::arguments());
    if (Options.Help) {
      std::fputs(Options.HelpText.toLocal8Bit().constData(), stdout);
      return 0;
    }
    return Serve(Options);
  } catch (const quillet::Exception& Error) {
    std::fprintf(stderr, "varnak-server: %s\n", Error.what());
    return 2;
  }
}
