#pragma once
// Inputs shared by the container benchmarks.

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "quillet/ObjBuckt.h"

namespace quillet::bench {

// Count values drawn uniformly from the whole 32-bit range, the same for
// the same count in every run.
inline std::vector<std::int32_t> BenchValues(std::int64_t Count) {
  std::mt19937 Random(20261220);
  std::uniform_int_distribution<std::int32_t> Value;
  std::vector<std::int32_t> Values(static_cast<std::size_t>(Count));
  for (std::int32_t& V : Values) V = Value(Random);
  return Values;
}

// One integer bucket per value, owned by the vector.
inline std::vector<std::unique_ptr<TIntegerBucket>> MakeBuckets(const std::vector<std::int32_t>& Values) {
  std::vector<std::unique_ptr<TIntegerBucket>> Buckets;
  Buckets.reserve(Values.size());
  for (std::int32_t V : Values) Buckets.push_back(std::make_unique<TIntegerBucket>(V));
  return Buckets;
}

}  // namespace quillet::bench
