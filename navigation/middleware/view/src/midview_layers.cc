// The distinct draw layers of a line pass's records.
#include "guidemid/midview_layers.h"

#include <algorithm>

namespace {

// Gathers the distinct layers of line objects and path segments into the caller's array, ascending
// and without duplicates. The set works directly in that array, and its sorted front part is what
// makes the binary search valid.
constexpr int32_t kFree = -1;

class LayerSet {
 public:
  LayerSet(int32_t* layers, int32_t capacity) : layers_(layers), capacity_(capacity) {}
  // Takes over the entries up to the first -1 as already held and sorts them, since Add relies on
  // their order.
  void KeepHeld() {
    while (count_ < capacity_ && layers_[count_] != kFree) ++count_;
    std::sort(layers_, layers_ + count_);
  }
  void Add(int32_t layer) {
    if (count_ == capacity_ || std::binary_search(layers_, layers_ + count_, layer)) return;
    int32_t* at = std::upper_bound(layers_, layers_ + count_, layer);
    // Opens a gap at the insertion point: adding 3 to {1, 5} moves 5 up one place. The full check
    // above guarantees room for it.
    std::copy_backward(at, layers_ + count_, layers_ + count_ + 1);
    *at = layer;
    ++count_;
  }
  int32_t count() const { return count_; }

 private:
  int32_t* layers_;
  int32_t capacity_;
  int32_t count_ = 0;
};

}  // namespace

extern "C" {

int32_t MidView_CollectLayers(const tagMEKLINEOBJECT* lines, int32_t count, const tagMEKPATHOBJECT* path,
                              int32_t* layers, int32_t capacity, int32_t flag) {
  const bool withLines = lines != nullptr && count > 0;
  const bool withPath = path != nullptr && path->lines != nullptr && path->lineCount > 0;
  if (layers == nullptr || capacity < 1) return 0;
  capacity = std::min(capacity, kMidViewMaxLayers);
  // Done before the check for sources, so a fresh collection leaves a cleared array even when
  // there is nothing to collect.
  if (flag == 0) std::fill(layers, layers + capacity, kFree);
  if (!withLines && !withPath) return 0;
  LayerSet set(layers, capacity);
  if (flag != 0) set.KeepHeld();
  for (int32_t i = 0; withLines && i < count; ++i) set.Add(int8_t(lines[i].value));
  for (int32_t i = 0; withPath && i < path->lineCount; ++i) set.Add(int8_t(path->lines[i].widthClass));
  return set.count();
}

}  // extern "C"
