#pragma once
// The pixels of a decoded picture: a vector whose new elements are left
// unset when it grows, since every decoder writes each pixel it makes room
// for. A zero fill first would write a whole background twice, and the JPEG
// decoder could not write its rows straight into the picture.
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace graphics {

template <class T>
class TUnsetAllocator : public std::allocator<T> {
public:
  template <class U>
  struct rebind {
    using other = TUnsetAllocator<U>;
  };
  TUnsetAllocator() = default;
  template <class U>
  TUnsetAllocator(const TUnsetAllocator<U>&) noexcept {}

  // resize(n) and vector(n) leave the elements unset.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
  }
};

using TPixelVector = std::vector<uint32_t, TUnsetAllocator<uint32_t>>;

}  // namespace graphics
