#include "SlowClients.h"

#include <atomic>
#include <string>
#include <thread>
#include <utility>  // before Asio, whose awaitable.hpp needs std::exchange
#include <vector>

#include <boost/asio.hpp>

namespace varnak::test {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using TError = boost::system::error_code;

struct TSlowClients::TImpl {
  struct TClient {
    explicit TClient(asio::io_context& Io) : Socket(Io), Timer(Io) {}
    tcp::socket Socket;
    asio::steady_timer Timer;
    char Received = 0;
    int Connection = 0;  // which of its connections the handlers belong to
  };

  asio::io_context Io;
  tcp::endpoint Server;
  std::chrono::milliseconds Interval;
  asio::steady_timer End{Io};
  bool Ended = false;
  std::vector<std::unique_ptr<TClient>> Clients;
  std::atomic<int> Open{0}, Opened{0};
  std::thread Thread;

  void Connect(TClient& Client) {
    if (Ended) return;
    const int Connection = ++Client.Connection;
    Client.Socket = tcp::socket(Io);
    Client.Socket.async_connect(Server, [this, &Client, Connection](TError Error) {
      if (Error) return Again(Client, Connection);
      ++Open;
      ++Opened;
      static const std::string Start = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
      asio::async_write(Client.Socket, asio::buffer(Start), [](TError, std::size_t) {});
      Trickle(Client, Connection);
      // Anything from the server, or its end of the connection, ends it.
      Client.Socket.async_read_some(asio::buffer(&Client.Received, 1),
                                    [this, &Client, Connection](TError, std::size_t) {
                                      if (Connection != Client.Connection) return;
                                      --Open;
                                      Again(Client, Connection);
                                    });
    });
  }

  void Trickle(TClient& Client, int Connection) {
    Client.Timer.expires_after(Interval);
    Client.Timer.async_wait([this, &Client, Connection](TError Error) {
      if (Error || Connection != Client.Connection) return;
      static const char Byte = 'a';
      asio::async_write(Client.Socket, asio::buffer(&Byte, 1), [](TError, std::size_t) {});
      Trickle(Client, Connection);
    });
  }

  void Again(TClient& Client, int Connection) {
    if (Connection != Client.Connection) return;
    ++Client.Connection;
    TError Ignored;
    Client.Socket.close(Ignored);
    Client.Timer.expires_after(Interval);
    Client.Timer.async_wait([this, &Client](TError Error) {
      if (!Error) Connect(Client);
    });
  }

  void Stop() {
    Ended = true;
    for (const auto& Client : Clients) {
      ++Client->Connection;  // no handler of the connections acts any more
      TError Ignored;
      Client->Socket.close(Ignored);
      Client->Timer.cancel();
    }
  }
};

TSlowClients::TSlowClients(unsigned short Port, int Count, std::chrono::milliseconds Interval,
                           std::chrono::milliseconds Duration)
    : FImpl(std::make_unique<TImpl>()) {
  FImpl->Server = tcp::endpoint(asio::ip::make_address("127.0.0.1"), Port);
  FImpl->Interval = Interval;
  for (int Index = 0; Index < Count; ++Index) {
    FImpl->Clients.push_back(std::make_unique<TImpl::TClient>(FImpl->Io));
    FImpl->Connect(*FImpl->Clients.back());
  }
  FImpl->End.expires_after(Duration);
  FImpl->End.async_wait([this](TError) { FImpl->Stop(); });
  FImpl->Thread = std::thread([this] { FImpl->Io.run(); });
}

TSlowClients::~TSlowClients() { FImpl->Thread.join(); }

int TSlowClients::Open() const { return FImpl->Open; }

int TSlowClients::Opened() const { return FImpl->Opened; }

}  // namespace varnak::test
