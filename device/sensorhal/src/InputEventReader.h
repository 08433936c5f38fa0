// A ring of Linux input records filled straight from an input device. The ring
// holds N records; the buffer is twice that, so one read of up to N records
// may run past the ring's end, and what lands beyond it is moved back to the
// start. Nothing is allocated after construction.
#pragma once

#include <linux/input.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

class InputEventCircularReader {
 public:
  explicit InputEventCircularReader(size_t numEvents);

  // Reads what the device has, up to the free room: the number of records
  // read (0 when the ring is full or a non-blocking device has nothing), or
  // -errno; a byte count that is not a whole number of records is -EINVAL and
  // hands out nothing.
  ssize_t fill(int fd);
  // Points *events at the next record; the number of records available.
  ssize_t readEvent(input_event const** events);
  void next();

 private:
  std::vector<input_event> mBuffer;
  const size_t mSize;
  size_t mHead = 0;
  size_t mCurr = 0;
  size_t mFreeSpace;
};

// The record's time in nanoseconds. A device clock far out of step (or a
// garbage record) is held at the ends of int64 rather than wrapping; micro-
// seconds outside one second are held at its ends.
inline int64_t timevalToNano(const timeval& t) {
  constexpr int64_t kNanosPerSecond = 1000000000LL;
  constexpr int64_t kLastSecond = std::numeric_limits<int64_t>::max() / kNanosPerSecond - 1;
  if (t.tv_sec > kLastSecond) return std::numeric_limits<int64_t>::max();
  if (t.tv_sec < -kLastSecond) return std::numeric_limits<int64_t>::min();
  const int64_t micros = std::clamp<int64_t>(t.tv_usec, -999999, 999999);
  return static_cast<int64_t>(t.tv_sec) * kNanosPerSecond + micros * 1000;
}
