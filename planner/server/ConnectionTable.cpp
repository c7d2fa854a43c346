/*
 * Admits connections and picks the one to displace when a bound is reached. FMutex guards the slot
 * list and the counts by address, which change together, while a slot's state is an atomic that
 * owner and table change by compare-and-swap, so the loser of a race sees the winner's value. An
 * owner calls Admit first, then Waiting and Answering in turn, and Release last.
 */
#include "planner/server/ConnectionTable.h"

#include <algorithm>
#include <chrono>

namespace varnak {

namespace {

std::int64_t Now() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

}  // namespace

// A failed exchange reloads Seen, so a displacement that comes in between ends the loop instead of
// being overwritten.
bool TConnectionTable::TSlot::MoveTo(std::int64_t State) {
  std::int64_t Seen = FWaitingSince.load();
  while (Seen != DisplacedMark)
    if (FWaitingSince.compare_exchange_weak(Seen, State)) return true;
  return false;
}

bool TConnectionTable::TSlot::Waiting() { return MoveTo(Now()); }

bool TConnectionTable::TSlot::Answering() { return MoveTo(AnsweringMark); }

TConnectionTable::TConnectionTable(int MaxConnections, int MaxPerAddress)
    : FMaxConnections(MaxConnections), FMaxPerAddress(MaxPerAddress) {
  if (MaxConnections < 1 || MaxPerAddress < 0)
    throw quillet::Exception("A connection table needs room for a connection, and no negative bound");
}

bool TConnectionTable::Admit(TSlot& Slot, const boost::asio::ip::address& Address,
                             std::function<void()> Displace) {
  std::function<void()> Displaced;
  {
    const std::lock_guard Lock(FMutex);
    const auto Found = FPerAddress.find(Address);
    const bool AddressFull =
        FMaxPerAddress > 0 && Found != FPerAddress.end() && Found->second >= FMaxPerAddress;
    if (AddressFull || static_cast<int>(FSlots.size()) >= FMaxConnections) {
      // One removal is enough for both bounds, as an address's own connection also counts in the
      // total.
      Displaced = DisplaceLongestWaiting(AddressFull ? &Address : nullptr);
      if (!Displaced) return false;
    }
    Slot.FWaitingSince = Now();
    Slot.FAddress = Address;
    Slot.FDisplace = std::move(Displace);
    FSlots.push_back(&Slot);
    ++FPerAddress[Address];
  }
  // Runs without FMutex because the callback may end in Release, which locks it.
  if (Displaced) Displaced();
  return true;
}

std::function<void()> TConnectionTable::DisplaceLongestWaiting(const boost::asio::ip::address* Address) {
  for (;;) {
    TSlot* Longest = nullptr;
    // Starting at DisplacedMark leaves out answering slots, whose mark is larger.
    std::int64_t Since = TSlot::DisplacedMark;
    for (TSlot* Slot : FSlots) {
      const std::int64_t Waiting = Slot->FWaitingSince.load();
      if (Waiting < Since && (Address == nullptr || Slot->FAddress == *Address)) {
        Longest = Slot;
        Since = Waiting;
      }
    }
    if (Longest == nullptr) return {};
    // Lost when the connection began to answer meanwhile: look again.
    if (!Longest->FWaitingSince.compare_exchange_strong(Since, TSlot::DisplacedMark)) continue;
    Remove(*Longest);
    // Copied under the lock, as the owner may destroy the slot once its Release gets through.
    return Longest->FDisplace;
  }
}

void TConnectionTable::Remove(TSlot& Slot) {
  FSlots.erase(std::find(FSlots.begin(), FSlots.end(), &Slot));
  const auto Found = FPerAddress.find(Slot.FAddress);
  // Erasing at zero keeps the map to addresses that hold a slot.
  if (--Found->second == 0) FPerAddress.erase(Found);
}

void TConnectionTable::Release(TSlot& Slot) {
  const std::lock_guard Lock(FMutex);
  if (std::find(FSlots.begin(), FSlots.end(), &Slot) != FSlots.end()) Remove(Slot);
}

}  // namespace varnak
