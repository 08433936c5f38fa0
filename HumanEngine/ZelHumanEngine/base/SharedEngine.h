// The one process-wide engine object behind a set of C entry points.
//
// Each entry call takes a share of the engine for its whole length, so a
// destroy entry running meanwhile only gives up the entries' own share: the
// engine is deleted when the last call holding it ends, never under a running
// call. The exported raw pointer the entry points also keep (`shown`) follows
// the entries' share.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace base {

template <typename Engine>
class SharedEngine {
 public:
  explicit SharedEngine(Engine** shown) : m_shown(shown) {}
  SharedEngine(const SharedEngine&) = delete;
  SharedEngine& operator=(const SharedEngine&) = delete;

  // The engine, or null; held by the caller for as long as it keeps it.
  std::shared_ptr<Engine> Share() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_engine;
  }

  // Makes the engine with `make` (which answers a new engine or throws)
  // unless there is one; false when there is none afterwards.
  template <typename Make>
  bool Create(Make make) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_engine) {
      m_engine = std::shared_ptr<Engine>(make());
      *m_shown = m_engine.get();
    }
    return m_engine != nullptr;
  }

  // Gives up the entries' share; the engine goes with the last holder. False
  // when there was none.
  bool Destroy() {
    std::shared_ptr<Engine> last;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      last = std::move(m_engine);
      m_engine.reset();
      *m_shown = nullptr;
    }
    // Deleted here, outside the lock, unless a call still holds it.
    return last != nullptr;
  }

 private:
  mutable std::mutex m_lock;
  std::shared_ptr<Engine> m_engine;
  Engine** m_shown;
};

}  // namespace base
