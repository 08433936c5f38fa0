// The platform's file-descriptor event loop: callers register descriptors
// with a callback, and pollOnce() waits on them (poll) together with an
// eventfd through which wake() interrupts the wait from any thread.
#pragma once

#include <map>
#include <mutex>

#include "utils/RefBase.h"

namespace android {

typedef int (*Looper_callbackFunc)(int fd, int events, void* data);

class Looper : public RefBase {
 public:
  enum {
    POLL_WAKE = -1,
    POLL_CALLBACK = -2,
    POLL_TIMEOUT = -3,
    POLL_ERROR = -4,
  };
  enum {
    EVENT_INPUT = 1 << 0,
    EVENT_OUTPUT = 1 << 1,
    EVENT_ERROR = 1 << 2,
    EVENT_HANGUP = 1 << 3,
  };

  // allowNonCallbacks is accepted for the platform's signature; every
  // descriptor here needs a callback.
  explicit Looper(bool allowNonCallbacks);

  // Registers (or replaces) fd. Returns 1, or -1 for a bad fd, a null
  // callback or no requested event.
  int addFd(int fd, int ident, int events, Looper_callbackFunc callback, void* data);
  // Returns 1 when fd was registered, 0 otherwise.
  int removeFd(int fd);

  // Waits up to timeoutMillis (-1: no limit) and runs the callbacks of the
  // ready descriptors; a callback returning 0 is unregistered. Returns
  // POLL_CALLBACK, POLL_WAKE, POLL_TIMEOUT or POLL_ERROR.
  int pollOnce(int timeoutMillis);
  void wake();

 protected:
  ~Looper() override;

 private:
  struct Request {
    int ident;
    int events;
    Looper_callbackFunc callback;
    void* data;
  };

  int mWakeFd;
  std::mutex mLock;
  std::map<int, Request> mRequests;
};

}  // namespace android
