/*
 * Serves random bytes from the kernel's random device through a reference-counted object. The
 * factory hands out a device only after Init has opened the descriptor, which later reads share.
 */
#include <fcntl.h>
#include <unistd.h>

#include <new>

#include "pi/required/Diagnostics.h"
#include "pi/required/System.h"

namespace nspi {
namespace {

constexpr char kRandomDevicePath[] = "/dev/urandom";

class cRandomDevice final : public cIRefObjectImpl<iRandomDevice, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  ~cRandomDevice() override {
    if (mFd > 0) close(mFd);
  }

  bool Init() {
    piClearErrno();
    mFd = open(kRandomDevicePath, O_RDONLY | O_CLOEXEC);
    if (mFd < 0) piSetErrnoFromPlatform();
    piAssert(piIsValidFd(mFd), false);
    return true;
  }

  int Read(void* pBuffer, unsigned size) override {
    piAssert(pBuffer != NULL, -1);
    piClearErrno();
    const ssize_t got = read(mFd, pBuffer, size);
    // The cast keeps the comparison signed, so a result of -1 counts as less than size. A short
    // read also records the errno, yet still returns its byte count.
    if (got < static_cast<ssize_t>(size)) piSetErrnoFromPlatform();
    return static_cast<int>(got);
  }

 private:
  int mFd = -1;
};

}  // namespace

iRandomDevice* piCreateRandowmDevice() {
  cRandomDevice* device = new (std::nothrow) cRandomDevice();
  if (!device) return nullptr;
  cSmartPtr<iRandomDevice> ptrDevice(device);
  if (!device->Init()) return nullptr;
  return ptrDevice.PtrAndSetNull();
}

}  // namespace nspi
