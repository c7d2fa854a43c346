#pragma once
// The query server's HTTP/1.1 transport: listens on one address, reads
// requests with bounded sizes and times, hands each to a handler and writes
// its response. Connections are kept open between requests (keep-alive) and
// served by a fixed number of threads, each of which may run the handler.
//
// Bounds, so that no client can hold the server:
// - request line and headers together at most HeaderBytes (431 beyond),
//   a body at most BodyBytes (413 beyond);
// - a request must arrive whole, header and body, within RequestTime of the
//   moment the server starts waiting for it (the connection's start for the
//   first, the end of the last response for the next: idle keep-alive time
//   included), however the bytes trickle in, and a response be taken within
//   WriteTime; a client slower than that is disconnected;
// - at most MaxConnections open connections, and at most
//   MaxConnectionsPerAddress from one client address (0: no bound of its
//   own). A new connection beyond a bound displaces the connection within it
//   that has waited longest on its client, for a request or to take a
//   response (ConnectionTable.h), so slow clients cannot keep others out;
//   only when all of them are answering requests does it get 503 and is
//   closed at once. Behind a load balancer every connection comes from the
//   balancer's address: there the bound per address is best 0.
// A request that is not HTTP gets 400 and its connection is closed; the
// server goes on. So does a request whose body is framed by any transfer
// coding but chunked alone, or by both Transfer-Encoding and Content-Length.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "planner/server/WebExchange.h"
#include "platform/Exception.h"

namespace varnak {

// The server cannot listen (a bad address, a port taken).
using quillet::Exception;
QUILLET_EXCEPTION(EServerError, Exception)

struct THttpLimits {
  std::size_t HeaderBytes = std::size_t{8} * 1024;
  std::size_t BodyBytes = std::size_t{4} * 1024;
  std::chrono::milliseconds RequestTime{10'000};
  std::chrono::milliseconds WriteTime{10'000};
  int MaxConnections = 512;
  int MaxConnectionsPerAddress = 64;
};

// Called on the server's threads, several at once; must not raise.
using TWebHandler = std::function<TWebResponse(const TWebRequest&)>;

class THttpServer {
public:
  // Listens on Address (an IPv4 or IPv6 literal, or "localhost") and Port
  // (0: a free port, see GetPort). Serves nothing before Start. Raises
  // EServerError naming the address, or when Limits leave no room for a
  // connection or hold a negative bound.
  THttpServer(const std::string& Address, unsigned short Port, THttpLimits Limits, TWebHandler Handler);
  // Stops the server first.
  ~THttpServer();
  THttpServer(const THttpServer&) = delete;
  THttpServer& operator=(const THttpServer&) = delete;

  unsigned short GetPort() const noexcept;
  // Starts Threads threads that serve the connections. REQUIRES: Threads
  // >= 1, not started yet (raises EServerError).
  void Start(int Threads);
  // Closes every connection and ends the threads, which end with their
  // thread's storage; returns when they have. Safe to call twice.
  void Stop();

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace varnak
