// The runtime's iPoll over poll(2): each watched socket has a mask, a handler
// (held while the socket is watched and for the length of each notification,
// so a handler may remove itself from inside one), a periodic timer and one
// time-out. Notifications run on the thread that calls Run.
#include <poll.h>

#include <algorithm>
#include <new>
#include <vector>

#include "clamp/clamp.h"

#include "pi/network/HttpRequest.h"
#include "pi/required/Diagnostics.h"
#include "pi/required/Timer.h"

namespace nspi {
namespace {

// One watched socket. The timer repeats and is off while its period is 0; the time-out fires once
// for each arming.
struct Watch {
  int fd = -1;
  unsigned mask = 0;
  cSmartPtr<iPollEvent> handler;
  unsigned long long timerPeriodUs = 0;
  unsigned long long nextTimerUs = 0;
  bool timeoutArmed = false;
  unsigned timeoutId = 0;
  unsigned long long timeoutAtUs = 0;
};

class cPoll : public cIRefObjectImpl<iPoll, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  // Starts watching the socket if it is not watched yet, with an empty mask and no handler. The
  // first tick comes one full period from now.
  void SetPollTimer(int fd, unsigned long long periodUs) override {
    Watch& watch = Find(fd);
    watch.timerPeriodUs = periodUs;
    watch.nextTimerUs = clamp::AddSaturate(piGetUpTimeUS(), periodUs);
  }

  void SetPollTimeout(int fd, unsigned id, unsigned long long timeUs) override {
    Watch& watch = Find(fd);
    // There is one slot per socket, so a second call replaces a time-out that has not fired.
    watch.timeoutArmed = true;
    watch.timeoutId = id;
    watch.timeoutAtUs = clamp::AddSaturate(piGetUpTimeUS(), timeUs);
  }

  // One round: waits for an event, the nearest due time or timeoutMs, whichever is first, then
  // notifies. Returns how many sockets are still watched.
  int Run(unsigned long long timeoutMs) override {
    std::vector<pollfd> fds;
    unsigned long long waitUs = clamp::MulSaturate(timeoutMs, 1000ull);
    const unsigned long long before = piGetUpTimeUS();
    for (const Watch& watch : mWatches) {
      short events = 0;
      if (watch.mask & ePollEvent_In) events |= POLLIN;
      if (watch.mask & ePollEvent_Out) events |= POLLOUT;
      fds.push_back(pollfd{watch.fd, events, 0});
      if (watch.timerPeriodUs > 0) waitUs = std::min(waitUs, Until(before, watch.nextTimerUs));
      if (watch.timeoutArmed) waitUs = std::min(waitUs, Until(before, watch.timeoutAtUs));
    }
    // Rounded up to whole milliseconds: 1500 us waits 2 ms. Rounded down, a rest below 1 ms would
    // become a wait of 0 and Run would return again and again before the timer is due.
    const int ready = poll(fds.data(), fds.size(), clamp::Saturate<int>(waitUs / 1000 + (waitUs % 1000 != 0)));
    if (ready > 0) {
      // Handlers may add or remove watches, so the loop walks the local array and Notify looks
      // each descriptor up again.
      for (const pollfd& entry : fds) {
        if (entry.revents == 0) continue;
        // An error is reported first, then also as readable and writable, as far as the handler is
        // still watched for those after OnPollError.
        if (entry.revents & (POLLERR | POLLNVAL)) Notify(entry.fd, 0, [](iPollEvent* h) { h->OnPollError(); });
        if (entry.revents & (POLLIN | POLLHUP | POLLERR))
          Notify(entry.fd, ePollEvent_In, [](iPollEvent* h) { h->OnPollIn(); });
        if (entry.revents & (POLLOUT | POLLERR))
          Notify(entry.fd, ePollEvent_Out, [](iPollEvent* h) { h->OnPollOut(); });
      }
    }
    // Runs whatever poll returned, since a wait that ended without events is often one that was
    // cut short for a timer.
    DeliverTimers();
    return static_cast<int>(mWatches.size());
  }

  void AddEvents(int fd, unsigned mask, iPollEvent* pHandler) override {
    piAssert(pHandler != NULL);
    Watch& watch = Find(fd);
    watch.mask |= mask & ePollEvent_All;
    // One handler per socket: the latest one replaces the earlier one, also for events added
    // before.
    watch.handler = pHandler;
  }

  void RemoveEvents(int fd, unsigned mask) override {
    auto found = Position(fd);
    if (found == mWatches.end()) return;
    found->mask &= ~mask;
    // The entry, with its timer and time-out, goes only when the whole mask is removed in one
    // call. Clearing In and Out separately leaves it watched with an empty mask.
    if ((mask & ePollEvent_All) == ePollEvent_All) mWatches.erase(found);
  }

 private:
  static unsigned long long Until(unsigned long long now, unsigned long long due) { return due > now ? due - now : 0; }

  std::vector<Watch>::iterator Position(int fd) {
    return std::find_if(mWatches.begin(), mWatches.end(), [fd](const Watch& w) { return w.fd == fd; });
  }

  // The reference holds only until the next watch is added or erased, as the vector may move its
  // elements.
  Watch& Find(int fd) {
    auto found = Position(fd);
    if (found != mWatches.end()) return *found;
    mWatches.emplace_back();
    mWatches.back().fd = fd;
    return mWatches.back();
  }

  // Calls the socket's handler when the socket is still watched for `bit`
  // (any watched socket for 0); the handler is held for the call.
  template <class Call>
  void Notify(int fd, unsigned bit, Call call) {
    auto found = Position(fd);
    if (found == mWatches.end() || found->handler.IsNull()) return;
    if (bit != 0 && !(found->mask & bit)) return;
    cSmartPtr<iPollEvent> handler = found->handler;
    call(handler);
  }

  void DeliverTimers() {
    std::vector<int> fds;
    // Descriptors are copied because a handler may change mWatches during the loop.
    for (const Watch& watch : mWatches) fds.push_back(watch.fd);
    for (int fd : fds) {
      const unsigned long long now = piGetUpTimeUS();
      auto found = Position(fd);
      if (found == mWatches.end() || found->handler.IsNull()) continue;
      cSmartPtr<iPollEvent> handler = found->handler;
      if (found->timeoutArmed && now >= found->timeoutAtUs) {
        // Disarmed before the call, so the handler can arm a new time-out from inside it.
        found->timeoutArmed = false;
        handler->OnPollTimeout(found->timeoutId);
        // The handler may have added or erased watches, which makes the old iterator unusable.
        found = Position(fd);
        if (found == mWatches.end()) continue;
      }
      if (found->timerPeriodUs > 0 && now >= found->nextTimerUs) {
        // Counted from now, not from the due time, so missed ticks are not made up: period 100,
        // due at 1000, delivered at 1250 gives one tick and the next at 1350.
        found->nextTimerUs = clamp::AddSaturate(now, found->timerPeriodUs);
        handler->OnPollTimer(now);
      }
    }
  }

  std::vector<Watch> mWatches;
};

}  // namespace

iPoll* piCreatePoll() { return new (std::nothrow) cPoll(); }

}  // namespace nspi
