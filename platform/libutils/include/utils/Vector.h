// The platform's dynamic array as its callers use it: items are copied in and
// out by value; indices are not checked beyond what the operations state.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <vector>

namespace android {

template <typename T>
class Vector {
 public:
  size_t size() const { return mItems.size(); }
  bool isEmpty() const { return mItems.empty(); }
  void clear() { mItems.clear(); }

  const T& itemAt(size_t index) const { return mItems[index]; }
  const T& operator[](size_t index) const { return mItems[index]; }
  T& editItemAt(size_t index) { return mItems[index]; }
  const T& top() const { return mItems.back(); }
  const T* array() const { return mItems.data(); }

  // Appends and returns the new item's index.
  ssize_t add(const T& item) {
    mItems.push_back(item);
    return static_cast<ssize_t>(mItems.size() - 1);
  }
  ssize_t push_back(const T& item) { return add(item); }
  // Inserts before `index` (at the end when index == size()); -1 past the end.
  ssize_t insertAt(const T& item, size_t index) {
    if (index > mItems.size()) return -1;
    mItems.insert(mItems.begin() + static_cast<ptrdiff_t>(index), item);
    return static_cast<ssize_t>(index);
  }
  // Removes `count` items from `index`; returns index, or -1 when the range
  // leaves the array (nothing is removed then).
  ssize_t removeItemsAt(size_t index, size_t count = 1) {
    if (index > mItems.size() || count > mItems.size() - index) return -1;
    auto first = mItems.begin() + static_cast<ptrdiff_t>(index);
    mItems.erase(first, first + static_cast<ptrdiff_t>(count));
    return static_cast<ssize_t>(index);
  }
  ssize_t removeAt(size_t index) { return removeItemsAt(index, 1); }

 private:
  std::vector<T> mItems;
};

}  // namespace android
