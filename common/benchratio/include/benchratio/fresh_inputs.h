// Inputs as a caller hands them over: a caller processes a new frame each
// call, which meets the caches cold. A pool of copies of one input, spread
// over more memory than the caches hold, handed out in turn.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace benchratio {

// Enough to push the last-level cache of the machines we run on.
inline constexpr size_t kColdBytes = size_t{64} << 20;

template <typename T>
class FreshInputs {
 public:
  // `bytes`: the memory one copy occupies; `copy` makes a deep copy of `input`.
  template <typename Copy>
  FreshInputs(const T& input, size_t bytes, Copy copy) {
    const size_t count = std::max<size_t>(2, kColdBytes / std::max<size_t>(bytes, 1));
    for (size_t i = 0; i < count; ++i) items_.push_back(copy(input));
  }

  // The copy least recently handed out.
  T& Next() {
    T& item = items_[next_];
    next_ = (next_ + 1) % items_.size();
    return item;
  }

 private:
  std::vector<T> items_;
  size_t next_ = 0;
};

}  // namespace benchratio
