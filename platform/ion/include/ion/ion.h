// The ION memory allocator's user interface: the request records and request
// numbers of /dev/ion, reached through ion_open and ion_ioctl. Buffers are
// shared by file descriptor and mapped with mmap.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t ion_user_handle_t;

struct ion_allocation_data {
  uint32_t len;
  uint32_t align;
  uint32_t heap_id_mask;
  uint32_t flags;
  ion_user_handle_t handle;  // out
};

struct ion_fd_data {
  ion_user_handle_t handle;
  int32_t fd;  // out of a share request
};

struct ion_handle_data {
  ion_user_handle_t handle;
};

#define ION_IOC_ALLOC 0xC0144900u
#define ION_IOC_FREE 0xC0044901u
#define ION_IOC_SHARE 0xC0084904u

#define ION_DEVICE_PATH "/dev/ion"

// Opens the device; -1 with errno set when it cannot be reached. The
// descriptor is closed with close().
int ion_open(const char* path, int flags);
// One request on an open device: 0, or -1 with errno set.
int ion_ioctl(int fd, unsigned long request, void* arg);

// Test hooks: make the next opens fail (ENODEV) while set; the number of
// allocations not yet freed.
void ion_test_set_unreachable(int unreachable);
int ion_test_live_allocations(void);

#ifdef __cplusplus
}
#endif
