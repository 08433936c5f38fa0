// The drawing objects' output space: one preallocated buffer of 2,048,000
// bytes with a fill level. The area getters start it afresh, the line getters
// append; each array starts on an 8-byte boundary (the host's pointers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace m3d {

class ObjectArena {
 public:
  static constexpr size_t kCapacity = 2048000;
  ObjectArena() : buffer_(kCapacity) {}
  size_t fill() const { return fill_; }
  void set_fill(size_t fill) { fill_ = fill; }
  // Room for n objects of type T at `at` (aligned), cleared; null when it
  // would end beyond the buffer. `at` moves past them.
  template <class T>
  T* Take(size_t* at, size_t n) {
    const size_t start = Align(*at);
    if (start > kCapacity || n > (kCapacity - start) / sizeof(T)) return nullptr;
    std::memset(buffer_.data() + start, 0, n * sizeof(T));
    *at = start + n * sizeof(T);
    return reinterpret_cast<T*>(buffer_.data() + start);
  }

 private:
  static size_t Align(size_t n) { return (n + 7) & ~size_t(7); }
  std::vector<uint8_t> buffer_;
  size_t fill_ = 0;
};

}  // namespace m3d
