// The poll device the sensor service drives. The platform holds a pointer to
// the device record; the context that owns the record is found from it. Every
// context keeps a self-pipe: an enable writes one byte into it, so that a
// poll() waiting without limit returns and picks up the new state.
//
// Threads: pollEvents runs on the service's poll thread, activate and setDelay
// on its control threads. Driver state is touched only under mLock, which the
// poll thread drops while it waits in poll().
#pragma once

#include <poll.h>

#include <mutex>

#include "hardware/sensors.h"

struct PollDevice {
  sensors_poll_device_t device;  // first: the platform's pointer is this record
};

class PollContext : public PollDevice {
 public:
  explicit PollContext(const hw_module_t* module);
  virtual ~PollContext();
  PollContext(const PollContext&) = delete;
  PollContext& operator=(const PollContext&) = delete;

  virtual int activate(int handle, int enabled) = 0;
  virtual int setDelay(int handle, int64_t ns) = 0;
  virtual int pollEvents(sensors_event_t* data, int count) = 0;

  hw_device_t* hwDevice() { return &device.common; }
  static PollContext* FromDevice(sensors_poll_device_t* dev) { return static_cast<PollContext*>(reinterpret_cast<PollDevice*>(dev)); }

 protected:
  // Writes the wake byte: after an enable that succeeded.
  void wake();
  // The wake pipe's read end, -1 when the pipe could not be made (poll() then
  // skips its entry).
  int wakeReadFd() const { return mReadPipeFd; }
  // Waits for the entries (the last one is the wake pipe's), timeout 0 or -1;
  // drains a wake byte. The number of ready entries, or -errno.
  int waitForEvents(pollfd* fds, nfds_t count, int timeout, bool retryInterrupted);

  std::mutex mLock;

 private:
  int mReadPipeFd = -1;
  int mWritePipeFd = -1;
};
