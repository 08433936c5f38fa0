// The drawing objects' output space: the map module's shared object buffer
// (2,048,000 bytes) with its fill level, taken at M3D_Init. The area getters
// start it afresh, the line getters append after what is there (the map
// module's objects or the 3D areas), and the map module's getters append
// after the 3D objects. Arrays start on a 4-byte boundary; the records that
// hold pointers start on their own alignment (8 on this 64-bit host).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "modules/map.h"

namespace m3d {

class ObjectArena {
 public:
  ObjectArena() = default;
  explicit ObjectArena(const MapObjectBuffer& buffer) : buffer_(buffer) {}

  // True while the map module still offers the buffer taken at start: a map
  // module stopped (or started again) since leaves the 3D getters nothing
  // to write into.
  bool Usable() const {
    if (buffer_.base == nullptr || buffer_.used == nullptr) return false;
    const MapObjectBuffer now = MAP_GetObjectBuffer();
    return now.base == buffer_.base && now.used == buffer_.used;
  }
  size_t fill() const { return *buffer_.used; }
  void set_fill(size_t fill) { *buffer_.used = fill; }
  // Room for n objects of type T at `at` (aligned), cleared; null when it
  // would end beyond the buffer. `at` moves past them.
  template <class T>
  T* Take(size_t* at, size_t n) {
    constexpr size_t kAlign = alignof(T) > kPlacement ? alignof(T) : kPlacement;
    const size_t start = (*at + kAlign - 1) & ~(kAlign - 1);
    if (start > buffer_.capacity || n > (buffer_.capacity - start) / sizeof(T)) return nullptr;
    std::memset(buffer_.base + start, 0, n * sizeof(T));
    *at = start + n * sizeof(T);
    return reinterpret_cast<T*>(buffer_.base + start);
  }

 private:
  static constexpr size_t kPlacement = 4;
  MapObjectBuffer buffer_{nullptr, nullptr, 0};
};

}  // namespace m3d
