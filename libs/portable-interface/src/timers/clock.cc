/*
 * Provides uptime from a replaceable source or the monotonic clock, wall-clock milliseconds, and a
 * sleep that outlasts signals.
 */
#include <errno.h>
#include <sys/time.h>
#include <time.h>

#include <atomic>

#include "pi/required/Diagnostics.h"
#include "pi/required/Timer.h"

namespace nspi {
namespace {

constexpr unsigned long long kMicrosPerSecond = 1000000;

std::atomic<piUpTimeSource> g_UpTimeSource{nullptr};

unsigned long long MonotonicUS() {
  timespec time;
  piAssert(clock_gettime(CLOCK_MONOTONIC, &time) == 0, 0ull);
  piAssert(time.tv_sec > 0, 0ull);
  return static_cast<unsigned long long>(time.tv_sec) * kMicrosPerSecond +
         static_cast<unsigned long long>(time.tv_nsec) / 1000;
}

}  // namespace

void piSetUpTimeSource(piUpTimeSource source) { g_UpTimeSource.store(source); }

unsigned long long piGetUpTimeUS() {
  // Loaded once, so the pointer tested is the one called even if another thread replaces the
  // source in between.
  const piUpTimeSource source = g_UpTimeSource.load();
  return source ? source() : MonotonicUS();
}

long long piGetSystemTimeMS() {
  timeval now;
  piAssert(gettimeofday(&now, NULL)==0, 0ll);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

void piSleepUS(unsigned long long us) {
  timespec remaining;
  remaining.tv_sec = static_cast<time_t>(us / kMicrosPerSecond);
  remaining.tv_nsec = static_cast<long>((us % kMicrosPerSecond) * 1000);
  // An interrupted nanosleep writes the unslept time back into remaining, so the loop continues
  // with the rest; other errors end it.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

}  // namespace nspi
