// The ION stand-in: allocation rounded to pages, shared descriptors that map
// the same memory, frees that end the buffer, and clear refusals.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ion/ion.h"

namespace {

// Follows one buffer from allocation through two shares to its release.
TEST(IonTest, SharedBuffersMapTheSameRoundedMemory) {
  int device = ion_open(ION_DEVICE_PATH, O_RDONLY);
  ASSERT_GE(device, 0);
  // The request is for 5000 bytes at 4096 alignment, which rounds up to two pages; the last field
  // receives the handle.
  ion_allocation_data alloc{5000, 4096, 0x02000000u, 0, 0};
  ASSERT_EQ(ion_ioctl(device, ION_IOC_ALLOC, &alloc), 0);
  EXPECT_EQ(ion_test_live_allocations(), 1);

  ion_fd_data first{alloc.handle, -1};
  ion_fd_data second{alloc.handle, -1};
  ASSERT_EQ(ion_ioctl(device, ION_IOC_SHARE, &first), 0);
  ASSERT_EQ(ion_ioctl(device, ION_IOC_SHARE, &second), 0);
  struct stat info {};
  ASSERT_EQ(fstat(first.fd, &info), 0);
  EXPECT_EQ(info.st_size, 8192);

  auto* a = static_cast<unsigned char*>(mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_SHARED, first.fd, 0));
  auto* b = static_cast<unsigned char*>(mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_SHARED, second.fd, 0));
  ASSERT_NE(a, MAP_FAILED);
  ASSERT_NE(b, MAP_FAILED);
  // Byte 8191 lies beyond the 5000 requested, so this shows that the whole rounded length is
  // usable and shared.
  a[8191] = 0x5A;
  EXPECT_EQ(b[8191], 0x5A);
  munmap(a, 8192);
  munmap(b, 8192);

  ion_handle_data release{alloc.handle};
  EXPECT_EQ(ion_ioctl(device, ION_IOC_FREE, &release), 0);
  EXPECT_EQ(ion_test_live_allocations(), 0);
  // A freed handle is gone for every request.
  EXPECT_EQ(ion_ioctl(device, ION_IOC_FREE, &release), -1);
  // The handle is refused although first.fd and second.fd are still open; those belong to the
  // test, which closes them itself.
  ion_fd_data again{alloc.handle, -1};
  EXPECT_EQ(ion_ioctl(device, ION_IOC_SHARE, &again), -1);
  close(first.fd);
  close(second.fd);
  close(device);
}

TEST(IonTest, RefusesWhatTheDeviceCannotDo) {
  ion_test_set_unreachable(1);
  errno = 0;
  EXPECT_EQ(ion_open(ION_DEVICE_PATH, O_RDONLY), -1);
  EXPECT_EQ(errno, ENODEV);
  // The switch is process-wide, so it must be cleared before later opens, including those of other
  // tests.
  ion_test_set_unreachable(0);
  EXPECT_EQ(ion_open("/dev/null", O_RDONLY), -1);

  int device = ion_open(ION_DEVICE_PATH, O_RDONLY);
  ASSERT_GE(device, 0);
  ion_allocation_data empty{0, 4096, 0x02000000u, 0, 0};
  EXPECT_EQ(ion_ioctl(device, ION_IOC_ALLOC, &empty), -1);
  // 3000 is not a power of two.
  ion_allocation_data oddAlign{64, 3000, 0x02000000u, 0, 0};
  EXPECT_EQ(ion_ioctl(device, ION_IOC_ALLOC, &oddAlign), -1);
  // The argument is non-null so that the call gets as far as the request number.
  EXPECT_EQ(ion_ioctl(device, 0x1234u, &empty), -1);
  EXPECT_EQ(errno, ENOTTY);
  EXPECT_EQ(ion_ioctl(device, ION_IOC_ALLOC, nullptr), -1);

  // Requests on a descriptor that is not the device are refused.
  int other = open("/dev/null", O_RDONLY);
  // A request the device would accept, so the descriptor alone causes the refusal.
  ion_allocation_data alloc{64, 4096, 0x02000000u, 0, 0};
  EXPECT_EQ(ion_ioctl(other, ION_IOC_ALLOC, &alloc), -1);
  EXPECT_EQ(errno, ENOTTY);
  close(other);
  close(device);
  // Shows that refused allocations leave no table entry; it also relies on other tests freeing
  // theirs.
  EXPECT_EQ(ion_test_live_allocations(), 0);
}

}  // namespace
