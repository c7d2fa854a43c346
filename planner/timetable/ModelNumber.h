#pragma once
// The numbers of the timetable model's towns, routes, runs, edges and
// vehicles, each a type of its own: a number is made from a plain value only
// explicitly, and numbers of two kinds neither convert into one another nor
// compare, so a town number cannot be passed where a route number is
// wanted. Each reads as its value (for indexing the model's arrays and for
// counting) and has the value's bytes, so the arrays that hold numbers keep
// their layout in memory and in the model cache.

#include <compare>
#include <cstdint>
#include <functional>

namespace varnak {

template <class TKind>
class TModelNumber {
public:
  using TValue = std::uint32_t;

  constexpr TModelNumber() noexcept = default;
  constexpr explicit TModelNumber(TValue Value) noexcept : FValue(Value) {}
  template <class TOther>
  TModelNumber(TModelNumber<TOther>) = delete;

  constexpr TValue Value() const noexcept { return FValue; }
  constexpr operator TValue() const noexcept { return FValue; }  // NOLINT(google-explicit-constructor)

  constexpr TModelNumber& operator++() noexcept {
    ++FValue;
    return *this;
  }
  constexpr bool operator==(const TModelNumber&) const noexcept = default;
  constexpr auto operator<=>(const TModelNumber& Other) const noexcept { return FValue <=> Other.FValue; }
  template <class TOther>
  bool operator==(const TModelNumber<TOther>&) const = delete;
  template <class TOther>
  auto operator<=>(const TModelNumber<TOther>&) const = delete;

private:
  TValue FValue = 0;
};

using TTownNumber = TModelNumber<struct TTownKind>;
using TRouteNumber = TModelNumber<struct TRouteKind>;
using TRunNumber = TModelNumber<struct TRunKind>;
using TEdgeNumber = TModelNumber<struct TEdgeKind>;
using TVehicleNumber = TModelNumber<struct TVehicleKind>;

static_assert(sizeof(TTownNumber) == sizeof(std::uint32_t) && alignof(TTownNumber) == alignof(std::uint32_t));
static_assert(std::is_trivially_copyable_v<TTownNumber>);

}  // namespace varnak

template <class TKind>
struct std::hash<varnak::TModelNumber<TKind>> {
  std::size_t operator()(varnak::TModelNumber<TKind> Number) const noexcept {
    return std::hash<std::uint32_t>()(Number.Value());
  }
};
