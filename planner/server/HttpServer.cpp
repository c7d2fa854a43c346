#include "planner/server/HttpServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "planner/server/ConnectionTable.h"

namespace varnak {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// What every connection of one server shares.
struct TShared {
  TShared(THttpLimits SharedLimits, TWebHandler SharedHandler)
      : Limits(SharedLimits),
        Handler(std::move(SharedHandler)),
        Table(Limits.MaxConnections, Limits.MaxConnectionsPerAddress) {}
  const THttpLimits Limits;
  const TWebHandler Handler;
  TConnectionTable Table;
};

// The status for a request that the parser refused, or 0 when the
// connection simply ended (closed, cut off mid-request, timed out).
int RefusalStatus(const beast::error_code& Error) {
  // The error bad_method only supplies the category here. Socket errors and the stream's timeout
  // belong to other categories and get no reply.
  if (Error.category() != http::make_error_code(http::error::bad_method).category()) return 0;
  if (Error == http::error::end_of_stream || Error == http::error::partial_message) return 0;
  if (Error == http::error::header_limit || Error == http::error::buffer_overflow) return 431;
  if (Error == http::error::body_limit) return 413;
  return 400;
}

// True unless Request's body is framed by a transfer coding other than
// chunked alone: the server decodes no other, and a request that a proxy in
// front might frame otherwise (an unknown coding beside Content-Length) is
// refused rather than guessed at.
bool FramedReadably(const http::request<http::string_body>& Request) {
  const auto Codings = Request.equal_range(http::field::transfer_encoding);
  if (Codings.first == Codings.second) return true;
  return std::next(Codings.first) == Codings.second && beast::iequals(Codings.first->value(), "chunked");
}

// One connection: reads a request, answers it, and reads the next while
// the client keeps the connection alive.
class TSession : public std::enable_shared_from_this<TSession> {
public:
  TSession(tcp::socket Socket, std::shared_ptr<TShared> Shared)
      : FStream(std::move(Socket)),
        FShared(std::move(Shared)),
        FBuffer(FShared->Limits.HeaderBytes + FShared->Limits.BodyBytes) {}
  ~TSession() { FShared->Table.Release(FSlot); }

  // Takes a slot for the connection from Address, displacing one that
  // waits on its client when a bound is reached; false when there is none.
  bool Admit(const asio::ip::address& Address) {
    return FShared->Table.Admit(FSlot, Address, [Weak = weak_from_this()] {
      if (const std::shared_ptr<TSession> Displaced = Weak.lock())
        asio::post(Displaced->FStream.get_executor(), [Displaced] { Displaced->FStream.close(); });
    });
  }

  // Kept out of the constructor because shared_from_this needs a shared pointer that owns the
  // session already.
  void Begin() {
    asio::dispatch(FStream.get_executor(), beast::bind_front_handler(&TSession::Read, shared_from_this()));
  }

  // Answers 503 at once, without waiting for the request, and closes.
  void TurnAway() {
    static const char Busy[] =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    beast::error_code Ignored;
    tcp::socket& Socket = FStream.socket();
    Socket.non_blocking(true, Ignored);
    Socket.write_some(asio::buffer(Busy, sizeof Busy - 1), Ignored);
    Socket.shutdown(tcp::socket::shutdown_both, Ignored);
  }

private:
  void Read() {
    if (!FSlot.Waiting()) return;  // displaced: the connection is being closed
    FParser.emplace();
    FParser->header_limit(static_cast<std::uint32_t>(FShared->Limits.HeaderBytes));
    FParser->body_limit(FShared->Limits.BodyBytes);
    FStream.expires_after(FShared->Limits.RequestTime);
    http::async_read(FStream, FBuffer, *FParser, beast::bind_front_handler(&TSession::OnRead, shared_from_this()));
  }

  void OnRead(beast::error_code Error, std::size_t) {
    if (Error) {
      if (const int Status = RefusalStatus(Error); Status != 0) Refuse(Status, Error.message());
      return;
    }
    if (!FSlot.Answering()) return;
    const http::request<http::string_body>& Request = FParser->get();
    if (!FramedReadably(Request)) return Refuse(400, "unsupported Transfer-Encoding");
    const TWebRequest Asked{std::string(Request.method_string()), std::string(Request.target()),
                            std::string(Request[http::field::accept])};
    TWebResponse Answer;
    try {
      Answer = FShared->Handler(Asked);
    } catch (...) {
      Answer = {500, "text/plain; charset=utf-8", "Internal error\n", {}};
    }
    Write(std::move(Answer), Request.method() == http::verb::head, Request.keep_alive(), Request.version());
  }

  // Answers a request that is not read as one, and closes the connection.
  void Refuse(int Status, const std::string& Why) {
    Write({Status, "text/plain; charset=utf-8", "Bad request: " + Why + "\n", {}}, false, false, 11);
  }

  void Write(TWebResponse Answer, bool Head, bool KeepAlive, unsigned Version) {
    FResponse.emplace(static_cast<http::status>(Answer.Status), Version);
    FResponse->set(http::field::server, "varnak-server");
    FResponse->set(http::field::content_type, Answer.ContentType);
    for (const auto& [Name, Value] : Answer.Headers) FResponse->set(Name, Value);
    FResponse->keep_alive(KeepAlive);
    // A HEAD answer says the length of the body it leaves out.
    FResponse->content_length(Answer.Body.size());
    if (!Head) FResponse->body() = std::move(Answer.Body);
    if (!FSlot.Waiting()) return;
    FStream.expires_after(FShared->Limits.WriteTime);
    http::async_write(FStream, *FResponse,
                      beast::bind_front_handler(&TSession::OnWrite, shared_from_this(), KeepAlive));
  }

  void OnWrite(bool KeepAlive, beast::error_code Error, std::size_t) {
    if (!Error && KeepAlive) return Read();
    beast::error_code Ignored;
    FStream.socket().shutdown(tcp::socket::shutdown_send, Ignored);
  }

  beast::tcp_stream FStream;
  std::shared_ptr<TShared> FShared;
  beast::flat_buffer FBuffer;
  std::optional<http::request_parser<http::string_body>> FParser;
  std::optional<http::response<http::string_body>> FResponse;
  TConnectionTable::TSlot FSlot;
};

}  // namespace

struct THttpServer::TImpl {
  asio::io_context Io;
  tcp::acceptor Acceptor{Io};
  asio::steady_timer Pause{Io};
  std::shared_ptr<TShared> Shared;
  std::vector<std::thread> Threads;
  bool Started = false;

  void Accept() {
    // The strand becomes the new socket's executor, so one session's handlers never overlap though
    // several threads run Io. The next accept starts only after Admit, so two threads never admit
    // at once.
    Acceptor.async_accept(asio::make_strand(Io), [this](beast::error_code Error, tcp::socket Socket) {
      if (Error == asio::error::operation_aborted) return;
      if (Error) return PauseAccepting();  // out of descriptors, for example: try again shortly
      Admit(std::move(Socket));
      Accept();
    });
  }

  void PauseAccepting() {
    // Without the pause, an accept that fails at once would be repeated without rest.
    Pause.expires_after(std::chrono::milliseconds(50));
    Pause.async_wait([this](beast::error_code Error) {
      if (!Error) Accept();
    });
  }

  void Admit(tcp::socket Socket) {
    beast::error_code Gone;
    const tcp::endpoint Client = Socket.remote_endpoint(Gone);
    if (Gone) return;
    const auto Session = std::make_shared<TSession>(std::move(Socket), Shared);
    if (Session->Admit(Client.address()))
      Session->Begin();
    else
      Session->TurnAway();
  }
};

THttpServer::THttpServer(const std::string& Address, unsigned short Port, THttpLimits Limits, TWebHandler Handler)
    : FImpl(std::make_unique<TImpl>()) {
  if (Limits.MaxConnections < 1 || Limits.MaxConnectionsPerAddress < 0)
    throw EServerError("The server needs room for a connection and no negative bound");
  FImpl->Shared = std::make_shared<TShared>(Limits, std::move(Handler));
  try {
    const tcp::endpoint Endpoint(asio::ip::make_address(Address == "localhost" ? "127.0.0.1" : Address), Port);
    FImpl->Acceptor.open(Endpoint.protocol());
    FImpl->Acceptor.set_option(asio::socket_base::reuse_address(true));
    FImpl->Acceptor.bind(Endpoint);
    FImpl->Acceptor.listen(asio::socket_base::max_listen_connections);
  } catch (const boost::system::system_error& Error) {
    throw EServerError("Cannot listen on " + Address + ":" + std::to_string(Port) + ": " + Error.code().message());
  }
}

THttpServer::~THttpServer() { Stop(); }

unsigned short THttpServer::GetPort() const noexcept {
  beast::error_code Ignored;
  return FImpl->Acceptor.local_endpoint(Ignored).port();
}

void THttpServer::Start(int Threads) {
  if (Threads < 1) throw EServerError("The server needs at least one thread");
  if (FImpl->Started) throw EServerError("The server is started already");
  FImpl->Started = true;
  // Comes before the threads, because Io.run returns at once when no work is pending.
  FImpl->Accept();
  for (int Thread = 0; Thread < Threads; ++Thread) FImpl->Threads.emplace_back([this] { FImpl->Io.run(); });
}

void THttpServer::Stop() {
  // Each run returns after the handler it is in, so join waits for running handlers. Started stays
  // true, so a stopped server cannot be started again.
  FImpl->Io.stop();
  for (std::thread& Thread : FImpl->Threads) Thread.join();
  FImpl->Threads.clear();
}

}  // namespace varnak
