#pragma once
// The open connections of the query server, by client address, and which
// of them gives way to a new one when a bound is reached.
//
// Two bounds: at most MaxConnections open connections in all, and at most
// MaxPerAddress from one client address (0: none of its own). A new
// connection beyond a bound does not wait for a slot and is not refused
// while a connection within that bound waits on its client (for a request,
// or to take a response): the one that has waited longest, the slowest
// client, is displaced (closed) to make room. From the same address first,
// so that one client beyond its bound displaces only its own connections. A
// new connection is refused only when every connection within the bound is
// answering a request.
//
// Threads: every operation may be called from any thread at once. A slot's
// state moves without the table's lock, so that answering a request takes
// no lock; admitting and releasing a connection take it.

#include <atomic>
#include <boost/asio/ip/address.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Exception.h"

namespace varnak {

class TConnectionTable {
public:
  // One connection as the table sees it. Its owner keeps it from Admit to
  // Release; the table keeps a pointer meanwhile.
  class TSlot {
  public:
    TSlot() = default;
    TSlot(const TSlot&) = delete;
    TSlot& operator=(const TSlot&) = delete;
    // The connection waits on its client from now on. False when it has
    // been displaced; its owner closes it then (Displace was called too).
    bool Waiting();
    // The connection answers a request: it is not displaced until it
    // waits again. False when it was displaced before.
    bool Answering();

  private:
    friend class TConnectionTable;
    // When the connection began to wait (steady-clock ticks), or one of
    // the two marks below.
    static constexpr std::int64_t AnsweringMark = INT64_MAX, DisplacedMark = INT64_MAX - 1;
    bool MoveTo(std::int64_t State);

    std::atomic<std::int64_t> FWaitingSince{0};
    boost::asio::ip::address FAddress;
    std::function<void()> FDisplace;
  };

  // REQUIRES: MaxConnections >= 1, MaxPerAddress >= 0 (raises Exception).
  TConnectionTable(int MaxConnections, int MaxPerAddress);

  // Admits Slot, for a new connection from Address that waits on its client
  // from now on, displacing one that waits when a bound is reached: that
  // one's Displace is called (after the table's lock is released; it may
  // come when that connection has just ended, so it must hold what it
  // needs). False when there is no room: Slot is not in the table then.
  // REQUIRES: Slot is in no table.
  bool Admit(TSlot& Slot, const boost::asio::ip::address& Address, std::function<void()> Displace);
  // Takes Slot out of the table, unless it was displaced (and so taken out
  // already).
  void Release(TSlot& Slot);

private:
  // Marks the connection that has waited longest (from Address only, when
  // given) displaced and takes it out; its Displace, or none when every
  // connection is answering.
  std::function<void()> DisplaceLongestWaiting(const boost::asio::ip::address* Address);
  void Remove(TSlot& Slot);

  const int FMaxConnections, FMaxPerAddress;
  std::mutex FMutex;
  std::vector<TSlot*> FSlots;
  std::map<boost::asio::ip::address, int> FPerAddress;
};

}  // namespace varnak
