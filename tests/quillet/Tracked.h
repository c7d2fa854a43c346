#pragma once
// Test objects for container tests. Every TTracked counts itself while
// alive, so a test that ends with Live() != 0 has leaked or lost objects;
// a double free shows up under the sanitizer build.

#include <string>
#include <vector>

#include "quillet/ObjBase.h"

namespace quillet::test {

// A value with an optional tag that tells equal values apart: "3b" has
// value 3 and tag "b", and compares equal to "3a".
class TTracked : public TObject {
  QUILLET_CLASS(TTracked, TObject)

public:
  explicit TTracked(const std::string& AText);
  ~TTracked() override;

  static int Live() noexcept { return FLive; }
  // Texts of the objects destroyed since the last ClearDestroyed, in the
  // order they went: shows the order in which a container releases.
  static const std::vector<std::string>& Destroyed() noexcept { return FDestroyed; }
  static void ClearDestroyed() noexcept { FDestroyed.clear(); }
  int Value() const noexcept { return FValue; }
  const std::string& Text() const noexcept { return FText; }

private:
  static inline int FLive = 0;
  static inline std::vector<std::string> FDestroyed;
  int FValue;
  std::string FText;
};

// Derived from TTracked, and unrelated to it, for type checks.
class TTrackedChild : public TTracked {
  QUILLET_CLASS(TTrackedChild, TTracked)

public:
  using TTracked::TTracked;
};
class TStranger : public TObject {
  QUILLET_CLASS(TStranger, TObject)
};

// Orders TTracked objects by value.
TComparison CompareTracked(TObject* A, TObject* B);

// Text of a stored object, "-" for none.
std::string TextOf(const TObject* Obj);

// Adds a test failure when the number of live TTracked objects at its end
// differs from the number at its start: a leak or a lost object.
class TLiveCheck {
public:
  TLiveCheck() noexcept : FStart(TTracked::Live()) {}
  TLiveCheck(const TLiveCheck&) = delete;
  TLiveCheck& operator=(const TLiveCheck&) = delete;
  ~TLiveCheck();

private:
  int FStart;
};

}  // namespace quillet::test
