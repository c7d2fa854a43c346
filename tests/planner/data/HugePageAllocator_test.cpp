/*
 * Checks the allocator's block sizes, alignment and refusal of impossible sizes, first by direct
 * calls and then through a growing vector. On Linux, blocks of 2 MiB or more are rounded up to
 * whole 2 MiB pages and aligned to them.
 */
#include "planner/data/HugePageAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace varnak {
namespace {

struct alignas(64) TLine {
  std::uint8_t Bytes[64];
};

TEST(HugePageAllocator, SmallAndLargeBlocksAreAlignedAndWholeAndFreed) {
  // 2,097,152 bytes, or 32,768 lines of 64. One line less keeps its exact size of 2,097,088 bytes;
  // one more takes two pages.
  constexpr std::size_t HugePage = std::size_t{2} << 20;
  const struct {
    std::size_t Count;
    std::size_t Bytes;  // that the block takes
  } Cases[] = {
    {1, 64},
    {HugePage / 64 - 1, HugePage - 64},
#if defined(__linux__)
    {HugePage / 64, HugePage},
    {HugePage / 64 + 1, 2 * HugePage},
#endif
  };
  THugePageAllocator<TLine> Allocator;
  for (const auto& Case : Cases) {
    TLine* Block = Allocator.allocate(Case.Count);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Block) % alignof(TLine), 0u) << Case.Count;
    EXPECT_EQ(THugePageAllocator<TLine>::BlockBytes(Case.Count), Case.Bytes) << Case.Count;
    if (Case.Bytes >= HugePage) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Block) % HugePage, 0u) << Case.Count;
    }
    Block[0].Bytes[0] = 1;  // both ends are ours (the sanitizer checks)
    Block[Case.Count - 1].Bytes[63] = 2;
    Allocator.deallocate(Block, Case.Count);
  }
}

TEST(HugePageAllocator, VectorsGrowAcrossTheThresholdKeepingTheirValues) {
  std::vector<std::uint32_t, THugePageAllocator<std::uint32_t>> Values;
  for (std::uint32_t Value = 0; Value < 1'000'000; ++Value) Values.push_back(Value);
  // The sum does not fit 32 bits, hence the 64-bit start value. The values take 4,000,000 bytes,
  // so the vector has crossed the threshold.
  EXPECT_EQ(std::accumulate(Values.begin(), Values.end(), std::uint64_t{0}), 499'999'500'000u);
  Values.shrink_to_fit();
  Values.clear();
  Values.shrink_to_fit();
  EXPECT_EQ(Values.capacity(), 0u);
}

TEST(HugePageAllocator, ASizeBeyondMemoryIsRefused) {
  THugePageAllocator<TLine> Allocator;
  // The count times 64 overflows std::size_t, so an unchecked product would wrap around.
  EXPECT_THROW((void)Allocator.allocate(static_cast<std::size_t>(-1) / 32), std::bad_array_new_length);
}

}  // namespace
}  // namespace varnak
