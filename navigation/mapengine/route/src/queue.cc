#include "route/queue.h"

#include <algorithm>
#include <new>

namespace route {
namespace {

constexpr size_t kArraysPerChunk = 128;
constexpr size_t kMaxArrayChunks = SearchQueue::kMaxBuckets * 2 / kArraysPerChunk;
constexpr size_t kFirstBucketRoom = 64;
constexpr size_t kRingSpillFloor = 5;   // the ring spills only above this count
constexpr size_t kRingKeepWhenFull = 128;

struct Cheaper {
  bool operator()(const SearchElement* a, const SearchElement* b) const { return a->cost < b->cost; }
};

}  // namespace

bool BucketArrays::Init() { return pool_.Init(kArraysPerChunk, true, kMaxArrayChunks); }

void SearchQueue::Reset() {
  for (size_t i = first_; i < end_; ++i) arrays_->Put(buckets_[i].slots);
  if (ring_ != &ownRing_) arrays_->Put(ring_);
  ring_ = &ownRing_;
  first_ = end_ = 0;
  head_ = count_ = bucketTotal_ = 0;
}

bool SearchQueue::MakeBucketRoom() {
  if (first_ > 0 || end_ < buckets_.size()) return true;
  try {
    buckets_.resize(std::max(buckets_.size() * 2, kFirstBucketRoom));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool SearchQueue::NewBucket(size_t at, uint32_t lowest, uint32_t highest) {
  if (BucketCount() >= maxBuckets_ || !MakeBucketRoom()) return false;
  BucketArray* slots = arrays_->Get();
  if (slots == nullptr) return false;
  // Open the gap on the side with fewer records to move.
  const auto records = buckets_.begin();
  const size_t held = end_ - first_;
  if (first_ > 0 && (at < held - at || end_ == buckets_.size())) {
    std::copy(records + static_cast<std::ptrdiff_t>(first_), records + static_cast<std::ptrdiff_t>(first_ + at),
              records + static_cast<std::ptrdiff_t>(first_ - 1));
    --first_;
  } else {
    std::copy_backward(records + static_cast<std::ptrdiff_t>(first_ + at), records + static_cast<std::ptrdiff_t>(end_),
                       records + static_cast<std::ptrdiff_t>(end_ + 1));
    ++end_;
  }
  BucketAt(at) = Bucket{lowest, highest, 0, slots};
  return true;
}

void SearchQueue::DropBucket(size_t index) {
  arrays_->Put(BucketAt(index).slots);
  RemoveBucket(index);
}

void SearchQueue::RemoveBucket(size_t index) {
  if (index == 0) {
    ++first_;
  } else {
    const auto records = buckets_.begin();
    std::copy(records + static_cast<std::ptrdiff_t>(first_ + index + 1), records + static_cast<std::ptrdiff_t>(end_),
              records + static_cast<std::ptrdiff_t>(first_ + index));
    --end_;
  }
  if (first_ == end_) first_ = end_ = 0;
}

bool SearchQueue::SplitBucket(size_t index) {
  if (!NewBucket(index + 1, 0, 0)) return false;
  Bucket& old = BucketAt(index);
  Bucket& upper = BucketAt(index + 1);
  SearchElement** from = old.slots->data();
  SearchElement** to = upper.slots->data();
  // The kept elements close up in place, the moved ones keep their order.
  size_t kept = 0, moved = 0;
  if (old.lowest == old.highest) {
    kept = old.count / 2;
    for (size_t i = kept; i < old.count; ++i) to[moved++] = from[i];
    upper.lowest = upper.highest = old.lowest;
  } else {
    const uint32_t mid = static_cast<uint32_t>((uint64_t{old.lowest} + old.highest + 1) / 2);
    // Costs at or above mid move. Each element is written to both sides and
    // only its side's count rises, so the loop has no branch on the cost.
    // Measured upward from mid (modulo 2^32), the moved costs are the
    // nearest and the kept ones the farthest.
    uint32_t nearestMoved = UINT32_MAX, farthestKept = 0, highest = 0;
    for (size_t i = 0; i < old.count; ++i) {
      SearchElement* e = from[i];
      const uint32_t cost = e->cost;
      const bool moves = cost >= mid;
      to[moved] = e;
      from[kept] = e;
      moved += moves;
      kept += !moves;
      nearestMoved = std::min(nearestMoved, cost - mid);
      farthestKept = std::max(farthestKept, cost - mid);
      highest = std::max(highest, cost);
    }
    upper.lowest = moved > 0 ? mid + nearestMoved : UINT32_MAX;
    upper.highest = moved > 0 ? highest : 0;
    old.highest = kept > 0 ? mid + farthestKept : 0;
  }
  upper.count = static_cast<uint32_t>(moved);
  old.count = static_cast<uint32_t>(kept);
  return true;
}

// Moves the ring's dearer part into a new first bucket.
bool SearchQueue::SpillRing() {
  size_t keep = std::min(bucketTotal_ / 10, count_ / 2);
  if (keep < 1) keep = 1;
  if (count_ > kRingSlots - 1) keep = kRingKeepWhenFull;
  const size_t moved = count_ - keep;
  if (moved > kBucketSlots || !NewBucket(0, RingAt(keep)->cost, RingAt(count_ - 1)->cost)) return false;
  Bucket& b = BucketAt(0);
  for (size_t i = keep; i < count_; ++i) (*b.slots)[b.count++] = RingAt(i);
  bucketTotal_ += moved;
  count_ = keep;
  return true;
}

bool SearchQueue::InsertIntoRing(SearchElement* e) {
  if (count_ == kRingSlots) return false;
  if (count_ == 0) {
    head_ = 0;
    (*ring_)[0] = e;
  } else if (e->cost > RingAt(count_ - 1)->cost) {
    RingAt(count_) = e;
  } else {
    size_t lo = 0, hi = count_;
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (RingAt(mid)->cost < e->cost) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    for (size_t i = count_; i > lo; --i) RingAt(i) = RingAt(i - 1);
    RingAt(lo) = e;
  }
  ++count_;
  if (count_ > kRingSpillFloor && (count_ > kRingSlots - 1 || count_ > bucketTotal_ / 10)) {
    // A spill that cannot get a bucket leaves the ring as it is; it still
    // has room unless full, and a full ring refuses the next insert.
    SpillRing();
  }
  return true;
}

bool SearchQueue::InsertWithoutBuckets(SearchElement* e) {
  const uint32_t key = e->cost;
  if (count_ > kRingSpillFloor && key >= RingAt(count_ - 1)->cost) {
    if (!NewBucket(0, key, key)) return false;
    Bucket& b = BucketAt(0);
    (*b.slots)[b.count++] = e;
    ++bucketTotal_;
    return true;
  }
  return InsertIntoRing(e);
}

bool SearchQueue::InsertIntoFull(SearchElement* e, size_t target) {
  // A split makes room where the key lands unless removals left the
  // bucket's cost range wider than its elements: the split then sets the
  // range to the elements' and the next one divides them.
  const uint32_t key = e->cost;
  while (BucketAt(target).count == kBucketSlots) {
    if (!SplitBucket(target)) return false;
    target = IndexOf(*FindBucket(key));
  }
  Bucket& into = BucketAt(target);
  (*into.slots)[into.count++] = e;
  into.highest = std::max(into.highest, key);
  ++bucketTotal_;
  if (NeedsSplit(into)) SplitBucket(target);  // without room for a new bucket the bucket stays whole
  return true;
}

bool SearchQueue::SplitAfterInsert(size_t target) {
  SplitBucket(target);  // without room for a new bucket the bucket stays whole
  return true;
}

SearchElement* SearchQueue::RefillAndPop() {
  if (first_ == end_) return nullptr;
  // The bucket's array, sorted, becomes the ring.
  const Bucket& b = BucketAt(0);
  std::sort(b.slots->begin(), b.slots->begin() + static_cast<std::ptrdiff_t>(b.count), Cheaper{});
  if (ring_ != &ownRing_) arrays_->Put(ring_);
  ring_ = b.slots;
  head_ = 0;
  count_ = b.count;
  bucketTotal_ -= b.count;
  RemoveBucket(0);
  return Pop();
}

bool SearchQueue::Remove(const SearchElement* e) {
  for (size_t i = 0; i < count_; ++i) {
    if (RingAt(i) != e) continue;
    if (i == 0) {
      head_ = (head_ + 1) % kRingSlots;
    } else {
      for (size_t k = i; k + 1 < count_; ++k) RingAt(k) = RingAt(k + 1);
    }
    --count_;
    return true;
  }
  for (size_t bi = 0; bi < BucketCount(); ++bi) {
    Bucket& b = BucketAt(bi);
    for (size_t i = 0; i < b.count; ++i) {
      if ((*b.slots)[i] != e) continue;
      std::copy(b.slots->begin() + static_cast<std::ptrdiff_t>(i + 1),
                b.slots->begin() + static_cast<std::ptrdiff_t>(b.count), b.slots->begin() + static_cast<std::ptrdiff_t>(i));
      --b.count;
      --bucketTotal_;
      if (b.count == 0) DropBucket(bi);
      return true;
    }
  }
  return false;
}

}  // namespace route
