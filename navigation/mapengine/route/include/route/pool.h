// Chunked pools for the search's small records: elements come from chunks,
// never one by one (a chunk is not cleared: every element is filled before
// it is read, so a short search touches only the memory it uses). A pool
// hands out its chunks in order until rewound; a recycling pool also takes
// back what it handed out (a stack of free elements, the last put back
// handed out first, while still in the cache) and hands those out before
// fresh ones. A rewind costs the same however large an earlier search made
// the pool. A pool never grows past its chunk limit: Get then answers null
// and the caller fails with the module's memory error.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace route {

template <typename T>
class Pool {
 public:
  Pool() = default;
  // The free stack is reached through pointers into it: never copied or moved.
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // perChunk elements a chunk, at most maxChunks chunks. The first chunk is
  // made here; false when it cannot be.
  bool Init(size_t perChunk, bool recycling, size_t maxChunks) {
    Free();
    perChunk_ = perChunk;
    recycling_ = recycling;
    maxChunks_ = maxChunks;
    if (!AddChunk()) return false;
    StartChunk(0);
    return true;
  }

  T* Get() {
    // The element put back last, still warm in the cache.
    if (freeTop_ != freeBottom_) return *--freeTop_;
    if (next_ != chunkEnd_) return next_++;
    return NextChunk();
  }

  // Recycling pools only (a simple pool's free stack has no room): the
  // element is free again.
  void Put(T* e) {
    if (freeTop_ != freeEnd_) *freeTop_++ = e;
  }

  // Every element is free again.
  void Rewind() {
    freeTop_ = freeBottom_;
    StartChunk(0);
  }

  // Gives the memory back; the pool hands out nothing until made again.
  void Free() {
    chunks_.clear();
    free_.clear();
    freeBottom_ = freeTop_ = freeEnd_ = nullptr;
    current_ = perChunk_ = maxChunks_ = 0;
    next_ = chunkEnd_ = nullptr;
  }

  size_t ChunkCount() const { return chunks_.size(); }
  size_t ElementCount() const { return chunks_.size() * perChunk_; }

 private:
  void StartChunk(size_t k) {
    current_ = k;
    next_ = chunks_.empty() ? nullptr : chunks_[k].get();
    chunkEnd_ = next_ == nullptr ? nullptr : next_ + perChunk_;
  }
  // The current chunk is used up: the first element of the next one.
  T* NextChunk() {
    if (perChunk_ == 0 || chunks_.empty() || (current_ + 1 >= chunks_.size() && !AddChunk())) return nullptr;
    StartChunk(current_ + 1);
    return next_++;
  }

  bool AddChunk() {
    if (chunks_.size() >= maxChunks_) return false;
    std::unique_ptr<T[]> chunk(new (std::nothrow) T[perChunk_]);
    if (!chunk) return false;
    try {
      chunks_.push_back(std::move(chunk));
    } catch (const std::bad_alloc&) {
      return false;
    }
    if (recycling_) {
      // The free stack has room for every element.
      const size_t freeCount = static_cast<size_t>(freeTop_ - freeBottom_);
      try {
        free_.resize(free_.size() + perChunk_, nullptr);
      } catch (const std::bad_alloc&) {
        chunks_.pop_back();
        return false;
      }
      freeBottom_ = free_.data();
      freeTop_ = freeBottom_ + freeCount;
      freeEnd_ = freeBottom_ + free_.size();
    }
    return true;
  }

  size_t perChunk_ = 0, maxChunks_ = 0;
  bool recycling_ = false;
  std::vector<std::unique_ptr<T[]>> chunks_;
  // Recycling: the free stack, with room for every element; the free ones
  // are [freeBottom_, freeTop_). Null for a simple pool.
  std::vector<T*> free_;
  T** freeBottom_ = nullptr;
  T** freeTop_ = nullptr;
  T** freeEnd_ = nullptr;
  size_t current_ = 0;  // the chunk handed out from when none is free
  T* next_ = nullptr;     // in it, the element handed out next
  T* chunkEnd_ = nullptr;
};

}  // namespace route
