// One caller at a time inside the middleware and the traffic codec.
//
// The navigation stack keeps process-wide state and takes no locks, while a
// host calls it from its UI thread (frames) and its positioning thread
// (fixes) at once: two natives running together corrupt the engine's data.
// Every native that enters the middleware or the codec holds this lock from
// its first call there until it has copied out what the middleware owns.
//
// Re-entrant: the middleware calls back into Java on the thread that holds
// the lock, and a native the callback calls takes it again. The bridge takes
// no other lock, so nothing else is ever waited for while it is held (what a
// Java callback itself waits for is the host's own affair: a callback that
// waits for another thread's native waits for ever).
#pragma once

namespace guidejni {

class MiddlewareLock {
 public:
  MiddlewareLock() noexcept;
  ~MiddlewareLock();
  MiddlewareLock(const MiddlewareLock&) = delete;
  MiddlewareLock& operator=(const MiddlewareLock&) = delete;
};

// One middleware call under the lock, for natives that make only that call.
template <typename Call, typename... Args>
auto Locked(Call call, Args... args) {
  const MiddlewareLock lock;
  return call(args...);
}

}  // namespace guidejni
