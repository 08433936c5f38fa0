// Working room a search keeps between calls, so that a search allocates
// nothing once its room has grown: one room for each search running at once,
// taken for a call and handed back at its end. Rooms are made as calls need
// them and kept for the life of the process.
//
// Not thread_local: a thread-local object with a destructor registers that
// destructor with the C library on the thread's first use, and the C library
// ends the process when it has no memory to do so ("failed to register TLS
// destructor"). Here a room that cannot be made is std::bad_alloc, which the
// export's guard answers; handing a room back never allocates.
#pragma once

#include <mutex>
#include <new>

namespace mapdata {

template <typename Room>
class RoomPool {
  struct Node {
    Room room;
    Node* next = nullptr;
  };

 public:
  class Lease {
   public:
    Lease(RoomPool* pool, Node* node) : pool_(pool), node_(node) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { pool_->GiveBack(node_); }
    Room& operator*() const { return node_->room; }

   private:
    RoomPool* pool_;
    Node* node_;
  };

  constexpr RoomPool() = default;

  // A free room, or a new one (std::bad_alloc when there is no memory).
  Lease Take() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (Node* node = free_) {
        free_ = node->next;
        return Lease(this, node);
      }
    }
    return Lease(this, new Node);
  }

 private:
  void GiveBack(Node* node) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    node->next = free_;
    free_ = node;
  }

  std::mutex mutex_;
  Node* free_ = nullptr;  // the rooms kept: reachable to the end, never freed
};

}  // namespace mapdata
