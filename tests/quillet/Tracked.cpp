/*
 * Implements the counted test objects, whose constructor and destructor keep the static live count
 * that TLiveCheck compares, along with the helpers that order them and give their text.
 */
#include "tests/quillet/Tracked.h"

#include <gtest/gtest.h>

#include "quillet/ObjCmp.h"

namespace quillet::test {

QUILLET_DEFINE_CLASS(TTracked)
QUILLET_DEFINE_CLASS(TTrackedChild)
QUILLET_DEFINE_CLASS(TStranger)

TTracked::TTracked(const std::string& AText) : FValue(std::stoi(AText)), FText(AText) { ++FLive; }

TTracked::~TTracked() {
  --FLive;
  FDestroyed.push_back(FText);
}

TComparison CompareTracked(TObject* A, TObject* B) {
  // The casts are unchecked, so both arguments must be non-null and of class TTracked or derived
  // from it.
  return CompareInteger(static_cast<TTracked*>(A)->Value(), static_cast<TTracked*>(B)->Value());
}

std::string TextOf(const TObject* Obj) {
  return Obj != nullptr ? static_cast<const TTracked*>(Obj)->Text() : "-";
}

TLiveCheck::~TLiveCheck() { EXPECT_EQ(TTracked::Live(), FStart) << "objects leaked, lost or freed twice"; }

}  // namespace quillet::test
