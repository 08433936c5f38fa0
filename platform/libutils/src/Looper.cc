/*
 * Waits with poll() on an eventfd and the registered descriptors, then calls back those that are
 * ready. addFd() and removeFd() change the map under mLock, while pollOnce() works from a
 * snapshot. Neither the wait nor a callback holds the lock, so callbacks may add or remove
 * descriptors themselves.
 */
#include "utils/Looper.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace android {

namespace {

short ToPollEvents(int events) {
  short out = 0;
  if (events & Looper::EVENT_INPUT) out |= POLLIN;
  if (events & Looper::EVENT_OUTPUT) out |= POLLOUT;
  return out;
}

int FromPollEvents(short revents) {
  int out = 0;
  if (revents & POLLIN) out |= Looper::EVENT_INPUT;
  if (revents & POLLOUT) out |= Looper::EVENT_OUTPUT;
  if (revents & (POLLERR | POLLNVAL)) out |= Looper::EVENT_ERROR;
  if (revents & POLLHUP) out |= Looper::EVENT_HANGUP;
  return out;
}

}  // namespace

Looper::Looper(bool) : mWakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Looper::~Looper() {
  if (mWakeFd >= 0) close(mWakeFd);
}

int Looper::addFd(int fd, int ident, int events, Looper_callbackFunc callback, void* data) {
  // A mask of only EVENT_ERROR or EVENT_HANGUP converts to 0 and is refused; poll reports those
  // conditions unasked, alongside input or output.
  if (fd < 0 || !callback || ToPollEvents(events) == 0) return -1;
  std::lock_guard<std::mutex> lock(mLock);
  // A poll already waiting keeps its old snapshot; the change counts from the next pollOnce().
  mRequests[fd] = Request{ident, events, callback, data};
  return 1;
}

int Looper::removeFd(int fd) {
  std::lock_guard<std::mutex> lock(mLock);
  return mRequests.erase(fd) ? 1 : 0;
}

void Looper::wake() {
  const uint64_t one = 1;
  ssize_t n;
  do {
    // The eventfd adds up its writes, so several wakes before a poll end just one wait.
    n = write(mWakeFd, &one, sizeof one);
  } while (n < 0 && errno == EINTR);
}

int Looper::pollOnce(int timeoutMillis) {
  if (mWakeFd < 0) return POLL_ERROR;
  std::vector<pollfd> fds;
  std::vector<Request> requests;
  {
    std::lock_guard<std::mutex> lock(mLock);
    fds.push_back(pollfd{mWakeFd, POLLIN, 0});
    for (const auto& [fd, request] : mRequests) {
      fds.push_back(pollfd{fd, ToPollEvents(request.events), 0});
      requests.push_back(request);
    }
  }
  int ready = poll(fds.data(), fds.size(), timeoutMillis);
  // A signal is reported as a wake, so the caller gets to check its state again.
  if (ready < 0) return errno == EINTR ? POLL_WAKE : POLL_ERROR;
  if (ready == 0) return POLL_TIMEOUT;

  int result = POLL_WAKE;
  if (fds[0].revents & POLLIN) {
    uint64_t count;
    // The first read returns the whole count and resets it; the next fails at once because the
    // descriptor is non-blocking, which ends the loop.
    while (read(mWakeFd, &count, sizeof count) > 0) {
    }
  }
  for (size_t i = 1; i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    // The wake descriptor has no request, so fds[1] pairs with requests[0].
    const Request& request = requests[i - 1];
    {
      // A descriptor removed by another thread since the poll is not called back.
      std::lock_guard<std::mutex> lock(mLock);
      auto it = mRequests.find(fds[i].fd);
      // A changed callback or data means the descriptor was registered anew, and these events
      // belong to the old registration.
      if (it == mRequests.end() || it->second.callback != request.callback ||
          it->second.data != request.data) {
        continue;
      }
    }
    // A callback outranks a wake that arrived in the same poll.
    result = POLL_CALLBACK;
    if (request.callback(fds[i].fd, FromPollEvents(fds[i].revents), request.data) == 0) {
      removeFd(fds[i].fd);
    }
  }
  return result;
}

}  // namespace android
