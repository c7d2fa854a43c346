// Normal questions to a query server on loopback while slow clients hold
// connections (bench/server/slow-load.sh):
//
//   server-slow-load PORT SLOW NORMAL SECONDS [TARGET]
//
// SLOW connections to 127.0.0.1:PORT each send the start of a request and
// then a byte every two seconds, never ending it, and connect again two
// seconds after the server closes one. After a second, NORMAL requests for
// TARGET (default /) go one after another, spread over the next SECONDS - 2
// seconds, each on a new connection that waits at most 5 s for its answer.
// Prints how many were answered with 200, and with what else the others
// ended. Everything stops after SECONDS.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "tests/planner/server/SlowClients.h"

namespace {

const char Usage[] = "usage: server-slow-load PORT SLOW NORMAL SECONDS [TARGET]\n";

// The status of the answer to GET Target on a new connection to
// 127.0.0.1:Port: its code, or "refused", "no answer" when none came.
std::string Ask(unsigned short Port, const std::string& Target) {
  const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
  if (Socket < 0) return "no socket";
  const timeval Wait{5, 0};
  ::setsockopt(Socket, SOL_SOCKET, SO_RCVTIMEO, &Wait, sizeof Wait);
  sockaddr_in Server{};
  Server.sin_family = AF_INET;
  Server.sin_port = htons(Port);
  Server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string Status = "refused";
  if (::connect(Socket, reinterpret_cast<const sockaddr*>(&Server), sizeof Server) == 0) {
    const std::string Request = "GET " + Target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    char Reply[16] = {};
    std::size_t Read = 0;
    if (::send(Socket, Request.data(), Request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(Request.size()))
      while (Read < 12) {
        const ssize_t Got = ::recv(Socket, Reply + Read, 12 - Read, 0);
        if (Got <= 0) break;
        Read += static_cast<std::size_t>(Got);
      }
    Status = Read == 12 && std::strncmp(Reply, "HTTP/1.", 7) == 0 ? std::string(Reply + 9, 3) : "no answer";
  }
  ::close(Socket);
  return Status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    std::fputs(Usage, stdout);
    return 0;
  }
  const int Port = argc >= 5 ? std::atoi(argv[1]) : 0, Slow = argc >= 5 ? std::atoi(argv[2]) : -1;
  const int Normal = argc >= 5 ? std::atoi(argv[3]) : 0, Seconds = argc >= 5 ? std::atoi(argv[4]) : 0;
  if (argc < 5 || argc > 6 || Port <= 0 || Port > 65535 || Slow < 0 || Normal < 1 || Seconds < 3) {
    std::fputs(Usage, stderr);
    return 2;
  }
  const std::string Target = argc == 6 ? argv[5] : "/";
  using std::chrono::milliseconds;
  const auto Start = std::chrono::steady_clock::now();
  varnak::test::TSlowClients Clients(static_cast<unsigned short>(Port), Slow, milliseconds(2000),
                                     milliseconds(Seconds * 1000));
  std::this_thread::sleep_for(milliseconds(1000));
  const int HeldBefore = Clients.Open();
  std::map<std::string, int> Statuses;
  const milliseconds Spacing((Seconds - 2) * 1000 / Normal);
  for (int Index = 0; Index < Normal; ++Index) {
    ++Statuses[Ask(static_cast<unsigned short>(Port), Target)];
    std::this_thread::sleep_until(Start + milliseconds(1000) + Spacing * (Index + 1));
  }
  std::printf(
      "slow clients %d (holding %d at the start, %d at the end, %d connections opened): "
      "normal answered %d of %d",
      Slow, HeldBefore, Clients.Open(), Clients.Opened(), Statuses["200"], Normal);
  for (const auto& [Status, Count] : Statuses)
    if (Status != "200") std::printf(", %s: %d", Status.c_str(), Count);
  std::printf("\n");
  return 0;
}
