#pragma once
// An allocator for the large arrays that the search reads at random. On
// Linux a block of 2 MiB or more is aligned to 2 MiB and marked for
// transparent huge pages, so that a random read seldom misses the address
// translation cache as well; smaller blocks, and other systems, come from
// operator new. A hint only: where the system gives no huge pages the
// memory behaves as any other.
//
// allocate raises std::bad_alloc when there is no memory, and
// std::bad_array_new_length when the size does not fit a size_t.

#include <cstddef>
#include <new>

namespace varnak {

namespace detail {
// Bytes of a block of Bytes: rounded up to whole huge pages when the block
// gets them.
std::size_t HugePageBlockBytes(std::size_t Bytes) noexcept;
void* AllocateHugePages(std::size_t Bytes, std::size_t Alignment);
void FreeHugePages(void* Block, std::size_t Bytes, std::size_t Alignment) noexcept;
}  // namespace detail

template <class T>
class THugePageAllocator {
public:
  using value_type = T;

  THugePageAllocator() noexcept = default;
  template <class U>
  explicit THugePageAllocator(const THugePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t Count) {
    if (Count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(detail::AllocateHugePages(Count * sizeof(T), alignof(T)));
  }
  void deallocate(T* Block, std::size_t Count) noexcept {
    detail::FreeHugePages(Block, Count * sizeof(T), alignof(T));
  }
  // Bytes that a block of Count elements really takes.
  static std::size_t BlockBytes(std::size_t Count) noexcept {
    return detail::HugePageBlockBytes(Count * sizeof(T));
  }

  friend bool operator==(const THugePageAllocator&, const THugePageAllocator&) noexcept { return true; }
};

}  // namespace varnak
