#include "tests/quillet/Tracked.h"

namespace quillet::test {

QUILLET_DEFINE_CLASS(TTracked)
QUILLET_DEFINE_CLASS(TTrackedChild)
QUILLET_DEFINE_CLASS(TStranger)

TTracked::TTracked(const std::string& AText) : FValue(std::stoi(AText)), FText(AText) { ++FLive; }

TTracked::~TTracked() { --FLive; }

TComparison CompareTracked(TObject* A, TObject* B) {
  const int X = static_cast<TTracked*>(A)->Value();
  const int Y = static_cast<TTracked*>(B)->Value();
  if (X < Y) return cmpLess;
  return X > Y ? cmpGreater : cmpEqual;
}

std::string TextOf(const TObject* Obj) {
  return Obj != nullptr ? static_cast<const TTracked*>(Obj)->Text() : "-";
}

}  // namespace quillet::test
