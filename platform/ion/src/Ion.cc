// ION on this machine: the device is a memfd standing for /dev/ion, every
// allocation a memfd of the rounded length, a share request a duplicate of it.
// Handles are process-wide, as the kernel's are per client.
#include "ion/ion.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kPageSize = 4096;

// One table for all device descriptors. It owns each memfd until Free closes it, and lock guards
// both the map and nextHandle, which counts up rather than reusing freed numbers.
struct Devices {
  std::mutex lock;
  std::map<ion_user_handle_t, int> buffers;  // handle -> memfd
  ion_user_handle_t nextHandle = 1;
};

Devices& devices() {
  static Devices* state = new Devices;  // outlives every static destructor
  return *state;
}

// Read only by ion_open, so devices already open keep working while it is set.
std::atomic<bool> gUnreachable{false};

bool IsDevice(int fd) {
  // A closed descriptor number may be reused for another file: ask the
  // descriptor itself for its name.
  char path[64];
  char target[128];
  snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(path, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = '\0';
  // rfind limited to position 0 is a prefix test. A shared buffer's descriptor is named ion-buffer
  // and so is not taken for the device.
  return std::string(target).rfind("/memfd:ion-device", 0) == 0;  // "/memfd:<name> (deleted)"
}

int Allocate(ion_allocation_data* request) {
  // The upper bound keeps the rounding below from overflowing and the length within a signed
  // 32-bit value.
  if (request->len == 0 || request->len > 0x7FFFFFFFu - kPageSize) {
    errno = EINVAL;
    return -1;
  }
  // A power of two shares no bit with itself minus one: 4096 & 4095 is 0, 3000 & 2999 is not. Zero
  // is accepted too.
  if (request->align != 0 && (request->align & (request->align - 1)) != 0) {
    errno = EINVAL;
    return -1;
  }
  // 5000 + 4095 = 9095, which holds 2 whole pages, so the length is 8192.
  const uint32_t length = (request->len + kPageSize - 1) / kPageSize * kPageSize;
  int memfd = memfd_create("ion-buffer", MFD_CLOEXEC);
  if (memfd < 0) return -1;
  if (ftruncate(memfd, length) != 0) {
    // close may change errno, and the caller needs the reason ftruncate failed.
    int saved = errno;
    close(memfd);
    errno = saved;
    return -1;
  }
  Devices& state = devices();
  std::lock_guard<std::mutex> guard(state.lock);
  request->handle = state.nextHandle++;
  state.buffers[request->handle] = memfd;
  return 0;
}

int Share(ion_fd_data* request) {
  Devices& state = devices();
  std::lock_guard<std::mutex> guard(state.lock);
  auto it = state.buffers.find(request->handle);
  if (it == state.buffers.end()) {
    errno = EINVAL;
    return -1;
  }
  // The duplicate refers to the same memory, but belongs to the caller, who must close it.
  int fd = fcntl(it->second, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return -1;
  request->fd = fd;
  return 0;
}

int Free(const ion_handle_data* request) {
  Devices& state = devices();
  std::lock_guard<std::mutex> guard(state.lock);
  auto it = state.buffers.find(request->handle);
  if (it == state.buffers.end()) {
    errno = EINVAL;
    return -1;
  }
  // Drops only the table's descriptor; shared duplicates and existing mappings keep the memory
  // alive.
  close(it->second);
  state.buffers.erase(it);
  return 0;
}

}  // namespace

extern "C" int ion_open(const char* path, int /*flags*/) {
  // The null test must precede the std::string, which cannot be built from null.
  if (gUnreachable.load() || path == nullptr || std::string(path) != ION_DEVICE_PATH) {
    errno = ENODEV;
    return -1;
  }
  return memfd_create("ion-device", MFD_CLOEXEC);
}

extern "C" int ion_ioctl(int fd, unsigned long request, void* arg) {
  if (!IsDevice(fd)) {
    errno = ENOTTY;
    return -1;
  }
  if (arg == nullptr) {
    errno = EFAULT;
    return -1;
  }
  switch (request) {
    case ION_IOC_ALLOC:
      return Allocate(static_cast<ion_allocation_data*>(arg));
    case ION_IOC_SHARE:
      return Share(static_cast<ion_fd_data*>(arg));
    case ION_IOC_FREE:
      return Free(static_cast<const ion_handle_data*>(arg));
    default:
      errno = ENOTTY;
      return -1;
  }
}

extern "C" void ion_test_set_unreachable(int unreachable) { gUnreachable.store(unreachable != 0); }

extern "C" int ion_test_live_allocations(void) {
  Devices& state = devices();
  std::lock_guard<std::mutex> guard(state.lock);
  // Counts handles not yet freed; shared descriptors still open do not add to it.
  return static_cast<int>(state.buffers.size());
}
