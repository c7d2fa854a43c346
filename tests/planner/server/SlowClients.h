#pragma once
// Slow clients of an HTTP server on loopback, for the query server's tests
// and its slow-client benchmark: connections that hold a slot without ever
// asking anything, as a client that wants to keep others out does.

#include <chrono>
#include <memory>

namespace varnak::test {

// Count connections to 127.0.0.1:Port, each of which sends the start of a
// request and then one byte every Interval, never ending it, as a client
// that holds connections without asking anything; one that the server
// closes is opened again Interval later. After Duration they close and stop.
class TSlowClients {
public:
  TSlowClients(unsigned short Port, int Count, std::chrono::milliseconds Interval,
               std::chrono::milliseconds Duration);
  // Waits for the end of Duration.
  ~TSlowClients();
  TSlowClients(const TSlowClients&) = delete;
  TSlowClients& operator=(const TSlowClients&) = delete;
  // Connections open now, and opened so far.
  int Open() const;
  int Opened() const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace varnak::test
