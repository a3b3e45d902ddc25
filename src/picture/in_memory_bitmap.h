// A picture as the converter and the renderer hold it in memory, and the read-only blocks a
// decoder hands over. Window-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace zel {

// An allocator whose blocks are not zeroed when they grow. The pixel block is tens of megabytes
// for a large wallpaper and every byte of it is filled from the file or by doubling, so zeroing
// it first would only cost time; the converter zeroes the bytes it does not fill itself.
template <typename T>
struct UninitialisedAllocator {
  using value_type = T;
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible<U>::value) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const UninitialisedAllocator&, const UninitialisedAllocator&) { return true; }
  friend bool operator!=(const UninitialisedAllocator&, const UninitialisedAllocator&) { return false; }
};

// A picture in memory: the information block (the information header, then the colour table or
// the bit-field masks) and the pixel block (the rows, each padded to 4 bytes). Bytes that the
// file does not supply, row padding and the bytes after the rows are 0.
struct InMemoryBitmap {
  std::vector<std::uint8_t> info;
  std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> pixels;
};

// A block of bytes the converter only reads, with the number of bytes it really holds.
struct ByteBlock {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

}  // namespace zel
