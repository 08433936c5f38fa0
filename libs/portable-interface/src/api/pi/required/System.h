// Bounded number parsing, the random byte source and process and system names.
#pragma once

#include <stdint.h>

#include "pi/required/RefObject.h"
#include "pi/required/String.h"

namespace nspi {

// Longest text the number parsers read: 127 bytes.
constexpr unsigned kMaxNumberTextLength = 127;

// Converts the first `length` bytes of `text` (1 to 127; else 0) as strtol
// does on the device, where a long is 32 bits: white space and a sign may
// lead, base 0 or 16 accepts "0x", conversion stops at the first character
// that does not fit, no digits give 0, and values beyond the 32-bit range
// saturate with errno ERANGE.
PI_PUBLIC int piStrToInt32(const char* text, unsigned length, int base);
// The same over 64 bits (strtoll).
PI_PUBLIC int64_t piStrToInt64(const char* text, unsigned length, int base);

// A descriptor the runtime may use: greater than 0.
inline bool piIsValidFd(int fd) { return fd > 0; }

class PI_PUBLIC iRandomDevice : public iRefObject {
 public:
  // One read of up to `size` random bytes: the count read, or -1. A short
  // read sets the error number from the platform.
  virtual int Read(void* buffer, unsigned size) = 0;
};

// A random byte source over "/dev/urandom" (count 0), or null when the device
// cannot be opened.
PI_PUBLIC iRandomDevice* piCreateRandowmDevice();

PI_PUBLIC int piGetProcessId();

enum { eExternalStorage_Available = 1 };
enum { eNetworkType_Unavailable = 0, eNetworkType_Mobile = 2, eNetworkType_WIFI = 3 };

// "Available" for 1, "Unavailable" otherwise.
PI_PUBLIC cStringUTF8 piExternalStorageStateName(int state);
// 0 "Unavailable", 2 "Mobile", 3 "WIFI", anything else "Unknown".
PI_PUBLIC cStringUTF8 piNetworkTypeName(int type);

}  // namespace nspi
