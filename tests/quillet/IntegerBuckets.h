#pragma once
// Integer buckets for stream tests of containers: their values in a
// container's own order, and a compare function that lets equal values be
// told apart (21 and 22 compare equal: only the tens count), registered as
// "CompareTens".

#include <cstdint>
#include <vector>

#include "quillet/ObjBase.h"
#include "quillet/ObjBuckt.h"
#include "quillet/ObjCmp.h"
#include "quillet/ObjPerst.h"

namespace quillet::testing {

inline TComparison CompareTens(TObject* A, TObject* B) {
  return CompareInteger(ObjectAs<TIntegerBucket>(A).GetInteger() / 10,
                        ObjectAs<TIntegerBucket>(B).GetInteger() / 10);
}

// Registers CompareTens once per process.
inline void RegisterCompareTens() {
  static bool Registered = false;
  if (!Registered) RegisterCompareFunction("CompareTens", CompareTens);
  Registered = true;
}

// The values of Container's integer buckets in the order of its walk.
inline std::vector<std::int32_t> ValuesOf(TContainer& Container) {
  std::vector<std::int32_t> Values;
  Container.ForEachCallMethod(
      [&Values](TObject* Obj, std::int32_t) { Values.push_back(ObjectAs<TIntegerBucket>(Obj).GetInteger()); },
      0);
  return Values;
}

}  // namespace quillet::testing
