// The two-stage search queue and the chunked pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

#include "route/pool.h"
#include "route/queue.h"

namespace {

using route::SearchElement;
using route::SearchQueue;

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(arrays_.Init());
    queue_.Reset();
  }
  SearchElement* Make(uint32_t cost) {
    elements_.push_back(SearchElement{});
    elements_.back().cost = cost;
    return &elements_.back();
  }
  std::vector<uint32_t> PopAll() {
    std::vector<uint32_t> costs;
    while (SearchElement* e = queue_.Pop()) costs.push_back(e->cost);
    return costs;
  }
  std::deque<SearchElement> elements_;
  route::BucketArrays arrays_;
  SearchQueue queue_{&arrays_};
};

TEST_F(QueueTest, RisingCostsSpillIntoAFirstBucket) {
  for (uint32_t c = 1; c <= 6; ++c) ASSERT_TRUE(queue_.Insert(Make(c * 10)));
  EXPECT_EQ(queue_.RingCount(), 1u);
  ASSERT_EQ(queue_.BucketCount(), 1u);
  EXPECT_EQ(queue_.BucketSize(0), 5u);
  ASSERT_TRUE(queue_.Insert(Make(100)));
  EXPECT_EQ(queue_.BucketCount(), 1u);
  EXPECT_EQ(queue_.BucketSize(0), 6u);
  EXPECT_EQ(PopAll(), (std::vector<uint32_t>{10, 20, 30, 40, 50, 60, 100}));
}

TEST_F(QueueTest, ABucketOfEqualCostsSplitsByPosition) {
  for (uint32_t i = 0; i < 6; ++i) ASSERT_TRUE(queue_.Insert(Make(i)));  // ring 0, bucket 1-5
  for (uint32_t i = 0; i < 251; ++i) ASSERT_TRUE(queue_.Insert(Make(1000)));
  // The first bucket (1-5 and 1000s) split by cost; the 1000s fill a bucket
  // of their own, which splits in halves when it passes 255.
  size_t thousands = 0;
  for (size_t b = 0; b < queue_.BucketCount(); ++b) thousands += queue_.BucketSize(b);
  EXPECT_EQ(thousands, 256u);
  std::vector<size_t> sizes;
  for (uint32_t i = 0; i < 10; ++i) ASSERT_TRUE(queue_.Insert(Make(1000)));
  for (size_t b = 0; b < queue_.BucketCount(); ++b) sizes.push_back(queue_.BucketSize(b));
  EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), 256u);
  const std::vector<uint32_t> costs = PopAll();
  EXPECT_EQ(costs.size(), 267u);
  EXPECT_TRUE(std::is_sorted(costs.begin(), costs.end()));
}

TEST_F(QueueTest, RandomCostsComeOutInOrderWithRemovals) {
  std::mt19937 rng(3);
  std::vector<SearchElement*> held;
  for (int i = 0; i < 20000; ++i) {
    SearchElement* e = Make(rng() % 5000);
    ASSERT_TRUE(queue_.Insert(e));
    held.push_back(e);
  }
  for (size_t i = 0; i < held.size(); i += 7) ASSERT_TRUE(queue_.Remove(held[i]));
  EXPECT_FALSE(queue_.Remove(held[0]));
  std::vector<uint32_t> costs = PopAll();
  EXPECT_EQ(costs.size(), 20000u - (20000u + 6) / 7);
  EXPECT_TRUE(std::is_sorted(costs.begin(), costs.end()));
  EXPECT_TRUE(queue_.Empty());
}

// Taking out the ring's head moves the head on; taking out a bucket's last
// element drops the bucket, so that later keys go where an empty queue's
// would.
TEST_F(QueueTest, RemovingTheRingHeadAndEmptyingABucket) {
  struct Case {
    const char* what;
    std::vector<uint32_t> inserted;
    std::vector<uint32_t> removed;  // by cost
    size_t ring, buckets;           // after the removals
    std::vector<uint32_t> popped;   // after one more insert of 35
  };
  const Case cases[] = {
      {"the ring's head", {50, 40, 30}, {30}, 2, 0, {35, 40, 50}},
      {"the head, then the new head", {50, 40, 30}, {30, 40}, 1, 0, {35, 50}},
      {"an inner ring entry", {50, 40, 30}, {40}, 2, 0, {30, 35, 50}},
      {"a bucket emptied", {10, 20, 30, 40, 50, 60}, {20, 30, 40, 50, 60}, 1, 0, {10, 35}},
      {"a bucket left with one", {10, 20, 30, 40, 50, 60}, {20, 30, 40, 50}, 1, 1, {10, 35, 60}},
      {"the ring's only entry", {10, 20, 30, 40, 50, 60}, {10}, 0, 1, {20, 30, 35, 40, 50, 60}},
      // Cheaper entries spill the ring into a new first bucket: the bucket
      // emptied is the second.
      {"a later bucket emptied", {10, 20, 30, 40, 50, 60, 1, 2, 3, 4, 5, 6}, {20, 30, 40, 50, 60}, 1, 1,
       {1, 2, 3, 4, 5, 6, 10, 35}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    queue_.Reset();
    elements_.clear();
    std::vector<SearchElement*> held;
    for (uint32_t cost : c.inserted) {
      held.push_back(Make(cost));
      ASSERT_TRUE(queue_.Insert(held.back()));
    }
    for (uint32_t cost : c.removed) {
      const auto at = std::find_if(held.begin(), held.end(), [cost](const SearchElement* e) { return e->cost == cost; });
      ASSERT_TRUE(queue_.Remove(*at)) << cost;
      EXPECT_FALSE(queue_.Remove(*at)) << "taken out once";
    }
    EXPECT_EQ(queue_.RingCount(), c.ring);
    EXPECT_EQ(queue_.BucketCount(), c.buckets);
    ASSERT_TRUE(queue_.Insert(Make(35)));
    EXPECT_EQ(PopAll(), c.popped);
    EXPECT_TRUE(queue_.Empty());
  }
}

TEST_F(QueueTest, InterleavedPopsKeepTheOrder) {
  std::mt19937 rng(5);
  uint32_t floor = 0;
  for (int round = 0; round < 5000; ++round) {
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(queue_.Insert(Make(floor + rng() % 3000)));
    SearchElement* e = queue_.Pop();
    ASSERT_NE(e, nullptr);
    ASSERT_GE(e->cost, floor);  // costs never fall below what was popped
    floor = e->cost;
  }
}

// Removals leave a bucket's cost range wider than its elements. A bucket
// filled to the brim with one cost inside such a range splits into a part
// without elements and a part as full as before: the insert that found it
// full must split again, never write past its end.
TEST_F(QueueTest, AFullBucketWithAWideRangeSplitsUntilItHasRoom) {
  std::vector<SearchElement*> held;
  auto insert = [&](uint32_t cost) {
    SearchElement* e = Make(cost);
    ASSERT_TRUE(queue_.Insert(e));
    held.push_back(e);
  };
  auto remove = [&](uint32_t cost) {
    const auto at = std::find_if(held.begin(), held.end(), [cost](const SearchElement* e) { return e->cost == cost; });
    ASSERT_NE(at, held.end());
    ASSERT_TRUE(queue_.Remove(*at));
    held.erase(at);
  };
  for (uint32_t c = 10; c <= 60; c += 10) insert(c);  // ring 10, a bucket from 20
  // Dear elements behind, enough that the bucket from 20 may grow to 256.
  for (int i = 0; i < 3000; ++i) insert(1000000);
  insert(500000);
  insert(1000);
  for (uint32_t c : {20u, 30u, 40u, 50u, 60u, 500000u}) remove(c);  // range 20-500000, one element
  for (int i = 0; i < 255; ++i) insert(1000);  // the split at 256 keeps all, range 20-1000
  insert(1000);  // found full: the split moves all 256, the next one halves them
  std::vector<const SearchElement*> popped;
  while (SearchElement* e = queue_.Pop()) popped.push_back(e);
  EXPECT_TRUE(std::is_sorted(popped.begin(), popped.end(),
                             [](const SearchElement* a, const SearchElement* b) { return a->cost < b->cost; }));
  std::vector<const SearchElement*> expected(held.begin(), held.end());
  std::sort(expected.begin(), expected.end());
  std::sort(popped.begin(), popped.end());
  EXPECT_EQ(popped, expected);
}

// The queue's rules written plainly (a sorted ring, buckets as vectors in
// cost order): the search's routes depend on the order elements of equal
// cost come out in, so the queue must give exactly this model's order.
class PlainQueue {
 public:
  void Insert(SearchElement* e) {
    const uint32_t key = e->cost;
    if (buckets_.empty()) {
      if (ring_.size() > 5 && key >= ring_.back()->cost) {
        buckets_.insert(buckets_.begin(), Bucket{key, key, {e}});
        ++total_;
      } else {
        InsertIntoRing(e);
      }
      return;
    }
    if (key < buckets_.front().lowest) return InsertIntoRing(e);
    size_t target = 0;
    for (size_t i = 0; i < buckets_.size(); ++i) {
      if (buckets_[i].lowest <= key) target = i;
    }
    Bucket& into = buckets_[target];
    into.held.push_back(e);
    into.highest = std::max(into.highest, key);
    ++total_;
    if (into.held.size() > 255 || (into.held.size() > 8 && total_ < 8 * into.held.size())) Split(target);
  }
  SearchElement* Pop() {
    if (ring_.empty()) {
      if (buckets_.empty()) return nullptr;
      std::vector<SearchElement*> held = buckets_.front().held;
      std::sort(held.begin(), held.end(), [](const SearchElement* a, const SearchElement* b) { return a->cost < b->cost; });
      ring_.assign(held.begin(), held.end());
      total_ -= held.size();
      buckets_.erase(buckets_.begin());
    }
    SearchElement* e = ring_.front();
    ring_.pop_front();
    return e;
  }

 private:
  struct Bucket {
    uint32_t lowest, highest;
    std::vector<SearchElement*> held;
  };
  void InsertIntoRing(SearchElement* e) {
    // Before the entries of equal cost.
    const auto at = std::find_if(ring_.begin(), ring_.end(), [e](const SearchElement* r) { return r->cost >= e->cost; });
    ring_.insert(at, e);
    if (ring_.size() <= 5 || (ring_.size() <= 255 && ring_.size() <= total_ / 10)) return;
    size_t keep = std::max<size_t>(1, std::min(total_ / 10, ring_.size() / 2));
    if (ring_.size() > 255) keep = 128;
    Bucket spilled{ring_[keep]->cost, ring_.back()->cost, {ring_.begin() + static_cast<std::ptrdiff_t>(keep), ring_.end()}};
    total_ += spilled.held.size();
    ring_.resize(keep);
    buckets_.insert(buckets_.begin(), spilled);
  }
  void Split(size_t index) {
    Bucket& old = buckets_[index];
    Bucket upper{old.lowest, old.lowest, {}};
    std::vector<SearchElement*> kept;
    if (old.lowest == old.highest) {
      const size_t half = old.held.size() / 2;
      kept.assign(old.held.begin(), old.held.begin() + static_cast<std::ptrdiff_t>(half));
      upper.held.assign(old.held.begin() + static_cast<std::ptrdiff_t>(half), old.held.end());
    } else {
      const uint32_t mid = static_cast<uint32_t>((uint64_t{old.lowest} + old.highest + 1) / 2);
      upper.lowest = UINT32_MAX;
      upper.highest = 0;
      uint32_t keptHighest = 0;
      for (SearchElement* e : old.held) {
        if (e->cost >= mid) {
          upper.held.push_back(e);
          upper.lowest = std::min(upper.lowest, e->cost);
          upper.highest = std::max(upper.highest, e->cost);
        } else {
          kept.push_back(e);
          keptHighest = std::max(keptHighest, e->cost);
        }
      }
      old.highest = keptHighest;
    }
    old.held = kept;
    buckets_.insert(buckets_.begin() + static_cast<std::ptrdiff_t>(index + 1), upper);
  }

  std::deque<SearchElement*> ring_;
  std::vector<Bucket> buckets_;
  size_t total_ = 0;
};

// Search-like traffic (pop one, queue a few a little dearer, many equal
// costs, now and then a numbered-road jump) in both queues: the same
// elements come out in the same order, ties included.
TEST_F(QueueTest, ElementsOfEqualCostComeOutInTheModelsOrder) {
  struct Traffic {
    uint32_t step;        // successors cost up to this much more
    int seeds, rounds;
  };
  const Traffic cases[] = {{0, 30, 3000}, {3, 20, 6000}, {40, 5, 8000}, {400, 40, 8000}, {20000, 10, 5000}};
  for (const Traffic& t : cases) {
    SCOPED_TRACE(t.step);
    std::mt19937 rng(t.step + 11);
    SearchQueue queue(&arrays_);
    queue.Reset();
    PlainQueue model;
    auto insert = [&](uint32_t cost) {
      SearchElement* e = Make(cost);
      ASSERT_TRUE(queue.Insert(e));
      model.Insert(e);
    };
    for (int i = 0; i < t.seeds; ++i) insert(rng() % (4 * t.step + 2));
    for (int round = 0; round < t.rounds; ++round) {
      SearchElement* e = model.Pop();
      ASSERT_EQ(queue.Pop(), e) << "pop " << round;
      if (e == nullptr) break;
      for (uint32_t k = rng() % 5; k > 0; --k) {
        const uint32_t r = rng() % 64;
        insert(e->cost + (r == 0 ? 1000000 : r < 8 ? 0 : rng() % (t.step + 1)));
      }
    }
    while (SearchElement* e = model.Pop()) ASSERT_EQ(queue.Pop(), e);
    EXPECT_EQ(queue.Pop(), nullptr);
  }
}

// Both sides' queues take bucket arrays from one pool, and a bucket's array
// serves as the ring once the bucket reaches the front: after resets and
// refills no array may be held twice.
TEST_F(QueueTest, TwoQueuesSharingArraysKeepTheModelsOrderAcrossResets) {
  SearchQueue queues[2] = {SearchQueue(&arrays_), SearchQueue(&arrays_)};
  std::mt19937 rng(17);
  for (int leg = 0; leg < 3; ++leg) {
    PlainQueue models[2];
    for (int side = 0; side < 2; ++side) {
      queues[side].Reset();
      for (int i = 0; i < 40; ++i) {
        SearchElement* e = Make(rng() % 200);
        ASSERT_TRUE(queues[side].Insert(e));
        models[side].Insert(e);
      }
    }
    // Stop halfway through the last leg: the next reset gives back what is held.
    const int rounds = leg == 2 ? 3000 : 6000;
    for (int round = 0; round < rounds; ++round) {
      const int side = static_cast<int>(rng() % 2);
      SearchElement* e = models[side].Pop();
      ASSERT_EQ(queues[side].Pop(), e) << "leg " << leg << " pop " << round;
      if (e == nullptr) continue;
      for (uint32_t k = rng() % 5; k > 0; --k) {
        SearchElement* next = Make(e->cost + (rng() % 8 == 0 ? 0 : rng() % 60));
        ASSERT_TRUE(queues[side].Insert(next));
        models[side].Insert(next);
      }
    }
  }
  for (SearchQueue& q : queues) q.Reset();
  EXPECT_TRUE(queues[0].Empty() && queues[1].Empty());
}

TEST(PoolTest, RecyclingPoolGrowsByAChunkOnlyWhenAllAreOut) {
  route::Pool<SearchElement> pool;
  ASSERT_TRUE(pool.Init(512, true, 4));
  std::vector<SearchElement*> out;
  for (int i = 0; i < 512; ++i) out.push_back(pool.Get());
  EXPECT_EQ(pool.ChunkCount(), 1u);
  pool.Put(out.back());
  EXPECT_EQ(pool.Get(), out.back());  // a freed element comes back first
  pool.Put(out[3]);
  pool.Put(out[7]);
  EXPECT_EQ(pool.Get(), out[7]);  // the last put back first, while still warm
  EXPECT_EQ(pool.Get(), out[3]);
  EXPECT_EQ(pool.ChunkCount(), 1u);
  SearchElement* next = pool.Get();
  EXPECT_EQ(pool.ChunkCount(), 2u);
  EXPECT_EQ(std::count(out.begin(), out.end(), next), 0);
}

TEST(PoolTest, PoolsRefuseToGrowPastTheirLimit) {
  route::Pool<SearchElement> recycling;
  ASSERT_TRUE(recycling.Init(4, true, 2));
  std::vector<SearchElement*> first;
  for (int i = 0; i < 8; ++i) first.push_back(recycling.Get());
  EXPECT_EQ(std::count(first.begin(), first.end(), nullptr), 0);
  EXPECT_EQ(recycling.Get(), nullptr);
  recycling.Put(first[2]);
  recycling.Rewind();
  // After a rewind every element once, the one put back no second time.
  std::vector<SearchElement*> again;
  for (int i = 0; i < 8; ++i) again.push_back(recycling.Get());
  EXPECT_EQ(recycling.Get(), nullptr);
  std::sort(first.begin(), first.end());
  std::sort(again.begin(), again.end());
  EXPECT_EQ(again, first);
  EXPECT_EQ(recycling.ChunkCount(), 2u);
  recycling.Free();
  EXPECT_EQ(recycling.Get(), nullptr);  // nothing until made again

  route::Pool<SearchElement> simple;
  ASSERT_TRUE(simple.Init(3, false, 2));
  std::vector<SearchElement*> got;
  for (int i = 0; i < 6; ++i) got.push_back(simple.Get());
  EXPECT_EQ(std::count(got.begin(), got.end(), nullptr), 0);
  EXPECT_EQ(simple.Get(), nullptr);
  simple.Rewind();
  // The same elements again in chunk order, the second chunk kept, none past the limit.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(simple.Get(), got[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(simple.Get(), nullptr);
  EXPECT_EQ(simple.ChunkCount(), 2u);
}

TEST_F(QueueTest, TheQueueRefusesPastItsBucketLimit) {
  SearchQueue small(&arrays_, 3);
  small.Reset();
  size_t inserted = 0;
  bool refused = false;
  for (uint32_t i = 0; i < 5000 && !refused; ++i) {
    if (small.Insert(Make(1000 + i))) {
      ++inserted;
    } else {
      refused = true;
    }
  }
  EXPECT_TRUE(refused);
  EXPECT_EQ(small.BucketCount(), 3u);
  EXPECT_LE(small.BucketTotal(), 3u * 256u);
  size_t popped = 0;
  uint32_t last = 0;
  while (SearchElement* e = small.Pop()) {
    EXPECT_GE(e->cost, last);
    last = e->cost;
    ++popped;
  }
  EXPECT_EQ(popped, inserted);
}

}  // namespace
