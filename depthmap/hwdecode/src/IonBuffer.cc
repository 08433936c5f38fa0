// ION buffers: page-rounded allocations from the camera heap, shared by
// descriptor and mapped read-write.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <exportguard/export_guard.h>

#include "HwDecodeLog.h"
#include "hwdecode/HwJpegDecoder.h"

namespace {

constexpr uint32_t kIonAlignment = 4096;
constexpr uint32_t kCameraHeapMask = 0x02000000u;

// Integer division rounds up to whole pages: 5000 gives 9095 / 4096 = 2 pages, 8192 bytes, while
// 4096 stays 4096. The sum cannot wrap for sizes that passed the check in buffer_allocate.
uint32_t PageRounded(uint32_t length) { return (length + kIonAlignment - 1) / kIonAlignment * kIonAlignment; }

// Empties a record but keeps size, which is the caller's. The descriptors become -1 because the 0
// left by memset is a valid descriptor number.
void Clear(dec_buffer_t* buffer) {
  const int32_t size = buffer->size;
  std::memset(buffer, 0, sizeof *buffer);
  buffer->size = size;
  buffer->fd = -1;
  buffer->shareFd = -1;
  buffer->ionFd = -1;
}

}  // namespace

extern "C" void* buffer_allocate(dec_buffer_t* buffer) try {
  if (buffer == nullptr || buffer->size <= 0 || uint32_t(buffer->size) > 0x7FFFFFFFu - kIonAlignment) {
    HWDEC_LOGE("%s :invalid buffer size", __func__);
    return nullptr;
  }
  // Whatever the record held is forgotten here, so a live buffer has to be released before its
  // record is passed in again.
  Clear(buffer);
  buffer->alloc.len = uint32_t(buffer->size);
  buffer->alloc.align = kIonAlignment;
  buffer->alloc.heap_id_mask = kCameraHeapMask;
  buffer->alloc.flags = 0;

  buffer->ionFd = ion_open(ION_DEVICE_PATH, O_RDONLY);
  if (buffer->ionFd < 0) {
    HWDEC_LOGE("%s :Ion open failed", __func__);
    Clear(buffer);
    return nullptr;
  }
  buffer->alloc.len = PageRounded(buffer->alloc.len);
  if (ion_ioctl(buffer->ionFd, ION_IOC_ALLOC, &buffer->alloc) < 0) {
    HWDEC_LOGE("%s :ION allocation failed len %d", __func__, int(buffer->alloc.len));
    close(buffer->ionFd);
    Clear(buffer);
    return nullptr;
  }
  buffer->ionHandle = buffer->alloc.handle;
  ion_fd_data share{buffer->ionHandle, -1};
  ion_handle_data release{buffer->ionHandle};
  // From here on a failure undoes the earlier steps itself; the handle is freed through ionFd, so
  // that descriptor has to be closed last.
  if (ion_ioctl(buffer->ionFd, ION_IOC_SHARE, &share) < 0) {
    HWDEC_LOGE("%s :ION map failed %s", __func__, std::strerror(errno));
    ion_ioctl(buffer->ionFd, ION_IOC_FREE, &release);
    close(buffer->ionFd);
    Clear(buffer);
    return nullptr;
  }
  buffer->shareFd = share.fd;
  // fd and shareFd are the same descriptor, closed once through shareFd in buffer_deallocate. A
  // non-negative fd also tells omx_dec_deallocate_buffer that this is ION memory.
  buffer->fd = share.fd;
  void* address = mmap(nullptr, buffer->alloc.len, PROT_READ | PROT_WRITE, MAP_SHARED, share.fd, 0);
  if (address == MAP_FAILED) {
    const int error = errno;
    HWDEC_LOGE("%s :ION_MMAP_FAILED: %s (%d)", __func__, std::strerror(error), error);
    ion_ioctl(buffer->ionFd, ION_IOC_FREE, &release);
    close(share.fd);
    close(buffer->ionFd);
    Clear(buffer);
    return nullptr;
  }
  buffer->vaddr = address;
  HWDEC_LOGE("%s:%d] fd %d", __func__, __LINE__, buffer->fd);
  return address;
} EXPORT_GUARD(nullptr)

extern "C" void buffer_deallocate(dec_buffer_t* buffer) try {
  if (buffer == nullptr || buffer->vaddr == nullptr) return;
  // The mapped length is worked out again from size, so size must not change between allocation
  // and release.
  munmap(buffer->vaddr, PageRounded(uint32_t(buffer->size)));
  close(buffer->shareFd);
  ion_handle_data release{buffer->ionHandle};
  ion_ioctl(buffer->ionFd, ION_IOC_FREE, &release);
  close(buffer->ionFd);
  Clear(buffer);
} EXPORT_GUARD_VOID()
