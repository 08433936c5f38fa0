// The search's priority queue, one a side, ordered by the unsigned 32-bit
// cost of its elements. Two stages: a sorted ring of at most 256 elements
// holds the front; unsorted buckets of cost ranges (256 element slots each)
// hold the rest and are sorted only when they reach the front. Equal costs
// come out in an order the insert sequence fixes, which the search's routes
// depend on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "route/pool.h"
#include "route/search_records.h"

namespace route {

constexpr size_t kRingSlots = 256;
constexpr size_t kBucketSlots = 256;
using BucketArray = std::array<SearchElement*, kBucketSlots>;

// The bucket arrays both queues take from (128 a chunk).
class BucketArrays {
 public:
  bool Init();
  BucketArray* Get() { return pool_.Get(); }
  void Put(BucketArray* a) { pool_.Put(a); }
  void Free() { pool_.Free(); }

 private:
  Pool<BucketArray> pool_;
};

class SearchQueue {
 public:
  // At most this many buckets (so at most 256 times as many elements
  // besides the ring): Insert refuses beyond it.
  static constexpr size_t kMaxBuckets = 1u << 16;

  explicit SearchQueue(BucketArrays* arrays, size_t maxBuckets = kMaxBuckets)
      : arrays_(arrays), maxBuckets_(maxBuckets) {}
  // The ring may point at the queue's own array: never copied.
  SearchQueue(const SearchQueue&) = delete;
  SearchQueue& operator=(const SearchQueue&) = delete;
  void Reset();
  // False when the element cannot be held (bucket limit or no memory); the
  // queue is unchanged then. Most elements go into a bucket that need not
  // split: that path is here, the others out of line.
  bool Insert(SearchElement* e) {
    const uint32_t key = e->cost;
    if (first_ == end_) return InsertWithoutBuckets(e);
    if (key < buckets_[first_].lowest) return InsertIntoRing(e);
    Bucket& into = *FindBucket(key);
    if (into.count == kBucketSlots) return InsertIntoFull(e, IndexOf(into));
    (*into.slots)[into.count++] = e;
    into.highest = into.highest < key ? key : into.highest;
    ++bucketTotal_;
    if (NeedsSplit(into)) return SplitAfterInsert(IndexOf(into));
    return true;
  }
  // The cheapest element, null when empty.
  SearchElement* Pop() {
    if (count_ == 0) return RefillAndPop();
    SearchElement* e = (*ring_)[head_];
    head_ = (head_ + 1) % kRingSlots;
    --count_;
    return e;
  }
  // Takes a held element out; false when it is not held.
  bool Remove(const SearchElement* e);

  size_t RingCount() const { return count_; }
  size_t BucketCount() const { return end_ - first_; }
  size_t BucketTotal() const { return bucketTotal_; }
  size_t BucketSize(size_t i) const { return buckets_[first_ + i].count; }
  bool Empty() const { return count_ == 0 && first_ == end_; }

 private:
  // Cost range and count of a bucket, and its unsorted elements.
  struct Bucket {
    uint32_t lowest, highest;
    uint32_t count;
    BucketArray* slots;
  };
  SearchElement*& RingAt(size_t i) { return (*ring_)[(head_ + i) % kRingSlots]; }
  Bucket& BucketAt(size_t i) { return buckets_[first_ + i]; }
  // Small buckets split when they hold much of the total.
  static constexpr size_t kSplitSmall = 8;

  // A bucket splits when full or when, past a few elements, it holds more
  // than an eighth of all the buckets hold.
  bool NeedsSplit(const Bucket& b) const {
    return (bucketTotal_ < kSplitSmall * b.count && b.count > kSplitSmall) || b.count == kBucketSlots;
  }
  // The last bucket whose lowest cost is at or below the key, which is at
  // or above the first bucket's lowest cost.
  Bucket* FindBucket(uint32_t key) {
    // Half the keys a search queues land in the dearest bucket, whose range
    // is open above, and a quarter in the one before it: look there first.
    Bucket* found = buckets_.data() + first_;
    const size_t last = end_ - first_ - 1;
    if (found[last].lowest <= key) return found + last;
    if (found[last - 1].lowest <= key) return found + last - 1;
    // The answer is in [found, found + span): halve the span without a branch.
    for (size_t span = last - 1; span > 1; span -= span / 2) {
      if (found[span / 2].lowest <= key) found += span / 2;
    }
    return found;
  }
  size_t IndexOf(const Bucket& b) const { return static_cast<size_t>(&b - (buckets_.data() + first_)); }
  bool InsertWithoutBuckets(SearchElement* e);
  // The target bucket is full (it could not split before).
  bool InsertIntoFull(SearchElement* e, size_t target);
  // The element went into the bucket, which now splits if it can.
  bool SplitAfterInsert(size_t target);
  // The empty ring takes the first bucket, sorted; then pops.
  SearchElement* RefillAndPop();
  bool InsertIntoRing(SearchElement* e);
  bool SpillRing();
  bool SplitBucket(size_t index);
  bool NewBucket(size_t at, uint32_t lowest, uint32_t highest);
  // Room for one more bucket record before or after the held ones.
  bool MakeBucketRoom();
  // Takes the bucket's record out; DropBucket also gives its array back.
  void RemoveBucket(size_t index);
  void DropBucket(size_t index);

  BucketArrays* arrays_;
  size_t maxBuckets_;
  // The ring's slots: the queue's own array at first; then the array of the
  // last bucket that reached the front, sorted where it was.
  static_assert(kRingSlots == kBucketSlots, "a bucket's array serves as the ring");
  BucketArray ownRing_{};
  BucketArray* ring_ = &ownRing_;
  size_t head_ = 0, count_ = 0;
  // The bucket records in cost order are buckets_[first_ .. end_): the
  // first one leaves by moving first_, so a pop never moves the others.
  std::vector<Bucket> buckets_;
  size_t first_ = 0, end_ = 0;
  size_t bucketTotal_ = 0;
};

}  // namespace route
