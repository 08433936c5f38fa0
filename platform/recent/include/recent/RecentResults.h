// The last few results of a costly computation that gives the same result for
// the same inputs, each kept with the inputs it came from. Safe to share
// between threads: every call holds the object's lock.
#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <utility>

namespace recent {

template <typename Entry, size_t kCapacity>
class RecentResults {
 public:
  // Calls `use` with the newest entry for which `matches` is true, which
  // becomes the newest of all, and returns true; false when none matches.
  template <typename Matches, typename Use>
  bool Find(Matches matches, Use use) {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = newestFirst_.begin(); it != newestFirst_.end(); ++it) {
      if (!matches(*it)) continue;
      newestFirst_.splice(newestFirst_.begin(), newestFirst_, it);
      use(newestFirst_.front());
      return true;
    }
    return false;
  }

  // Keeps `entry` as the newest; the oldest goes beyond kCapacity entries.
  void Add(Entry entry) {
    std::lock_guard<std::mutex> guard(lock_);
    newestFirst_.push_front(std::move(entry));
    if (newestFirst_.size() > kCapacity) newestFirst_.pop_back();
  }

 private:
  std::mutex lock_;
  std::list<Entry> newestFirst_;
};

}  // namespace recent
