// Device ioctls of the sensor drivers. On a descriptor that answers ioctl (a
// real input device, a real Capella device) this is ioctl itself. Descriptors
// that answer none (FIFOs and plain files standing in for devices under the
// root) are answered from files under the root:
//  - EVIOCGNAME on dev/input/<node>: the text of sys/class/input/<node>/device/name
//    (the kernel's own sysfs layout);
//  - EVIOCGABS(axis) on dev/input/<node>: the decimal value in
//    sys/class/input/<node>/device/abs/<axis number in decimal>; an axis
//    without file is EINVAL, as for an axis the device lacks;
//  - any other request that reads an int, on a device file P: the decimal text
//    of "P@<request in 8 hex digits>", ENOTTY when that file is missing;
//  - any other request that writes an int: its value as decimal text into that
//    file (EIO when it cannot be written).
// Text that is not one decimal int is EIO. Every answered call is recorded for
// tests (inputshim_testing.h).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// As ioctl: 0 or a non-negative answer on success, -1 with errno on failure.
int shim_ioctl(int fd, unsigned long request, void* arg);

#ifdef __cplusplus
}
#endif
