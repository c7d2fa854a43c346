/*
 * Serves each block from aligned_alloc or from operator new, chosen by its size alone. Freeing
 * makes the same choice again from Bytes, so it must be given the size that was allocated, or the
 * block goes back to the wrong one.
 */
#include "planner/data/HugePageAllocator.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace varnak::detail {

namespace {

#if defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr std::size_t HugePage = std::size_t{2} << 20;

bool TakesHugePages(std::size_t Bytes) noexcept { return Bytes >= HugePage; }
#else
constexpr std::size_t HugePage = 1;

bool TakesHugePages(std::size_t) noexcept { return false; }
#endif

}  // namespace

std::size_t HugePageBlockBytes(std::size_t Bytes) noexcept {
  // Rounds up because aligned_alloc wants a multiple of the alignment: 3 MiB becomes 4 MiB, while
  // exactly 2 MiB stays as it is.
  return TakesHugePages(Bytes) ? (Bytes + HugePage - 1) / HugePage * HugePage : Bytes;
}

void* AllocateHugePages(std::size_t Bytes, std::size_t Alignment) {
  if (!TakesHugePages(Bytes)) return ::operator new (Bytes, std::align_val_t{Alignment});
  void* Block = std::aligned_alloc(HugePage, HugePageBlockBytes(Bytes));
  if (Block == nullptr) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  (void)madvise(Block, HugePageBlockBytes(Bytes), MADV_HUGEPAGE);  // a hint: refused, it changes nothing
#endif
  return Block;
}

void FreeHugePages(void* Block, std::size_t Bytes, std::size_t Alignment) noexcept {
  if (TakesHugePages(Bytes))
    std::free(Block);
  else
    ::operator delete (Block, std::align_val_t{Alignment});
}

}  // namespace varnak::detail
