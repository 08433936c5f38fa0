// The read loop of a driver that keeps one pending event and sends it on each
// EV_SYN; the drivers differ only in what they take from the other records.
#pragma once

#include <errno.h>
#include <linux/input.h>

#include "InputEventReader.h"
#include "hardware/sensors.h"

// Reads what the device has and hands every record other than EV_SYN to take.
// Each EV_SYN stamps the pending event and, while the driver is on, copies it
// out (after onReport has seen it) until count are out. The number copied,
// or -errno.
template <typename Take, typename OnReport>
int ReadSyncedEvents(InputEventCircularReader& reader, int fd, sensors_event_t& pending, bool enabled,
                     sensors_event_t* data, int count, Take&& take, OnReport&& onReport) {
  if (count < 1) return -EINVAL;
  const ssize_t n = reader.fill(fd);
  if (n < 0) return static_cast<int>(n);

  int numEventReceived = 0;
  input_event const* event;
  while (count && reader.readEvent(&event)) {
    if (event->type == EV_SYN) {
      pending.timestamp = timevalToNano(event->time);
      if (enabled) {
        onReport(pending);
        *data++ = pending;
        --count;
        ++numEventReceived;
      }
    } else {
      take(*event);
    }
    reader.next();
  }
  return numEventReceived;
}

template <typename Take>
int ReadSyncedEvents(InputEventCircularReader& reader, int fd, sensors_event_t& pending, bool enabled,
                     sensors_event_t* data, int count, Take&& take) {
  return ReadSyncedEvents(reader, fd, pending, enabled, data, count, take, [](const sensors_event_t&) {});
}
