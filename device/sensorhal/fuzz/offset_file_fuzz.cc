// The accelerometer offset file's reader, the hub's calibration lines and
// the input ring on arbitrary bytes: the offsets either load as int-sized
// numbers or are refused, a calibration line is read whole or as zeros and
// reads back from its own text, and the ring hands out exactly the whole
// records it was given.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "AccOffsetFile.h"
#include "CalibratorFile.h"
#include "InputEventReader.h"
#include "platform/root_testing.h"

namespace {

// Pipes take this much without blocking; longer cases say nothing new.
constexpr size_t kMaxCase = 4096;

void CheckOffsets(const uint8_t* data, size_t size) {
  FILE* fp = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (fp == nullptr) return;
  float offsets[3] = {};
  if (LoadFvec(fp, "AO", offsets)) {
    for (float v : offsets)
      if (!std::isfinite(v) || std::fabs(v) > 2147483648.0f) std::abort();
    _ACCPRMS prms{{offsets[0], offsets[1], offsets[2]}};
    if ((static_cast<uint32_t>(AccOffsetWord(prms)) >> 24) != 0x67) std::abort();
  }
  fclose(fp);
}

void CheckCalibration(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int kind : {CW_CALIBRATOR_ACC, CW_CALIBRATOR_MAG}) {
    int values[kCalibratorMagValues];
    const int count = CalibratorValueCount(kind);
    if (!ParseCalibratorLine(kind, text, values)) {
      for (int i = 0; i < count; ++i)
        if (values[i] != 0) std::abort();
      continue;
    }
    int again[kCalibratorMagValues];
    if (!ParseCalibratorLine(kind, FormatCalibratorLine(kind, values), again)) std::abort();
    for (int i = 0; i < count; ++i)
      if (again[i] != values[i]) std::abort();
  }
}

void CheckRing(const uint8_t* data, size_t size) {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK) != 0) return;
  if (write(fds[1], data, size) == static_cast<ssize_t>(size)) {
    InputEventCircularReader reader(4);
    size_t handed = 0;
    for (;;) {
      const ssize_t n = reader.fill(fds[0]);
      if (n < 0) {
        if (size % sizeof(input_event) == 0) std::abort();  // whole records are never refused
        break;
      }
      input_event const* event;
      while (reader.readEvent(&event)) {
        ++handed;
        reader.next();
      }
      if (n == 0) break;
    }
    if (size % sizeof(input_event) == 0 && handed != size / sizeof(input_event)) std::abort();
  }
  close(fds[0]);
  close(fds[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedRoot root;  // a bad line deletes the offset file: never the real one
  if (size == 0 || size > kMaxCase) return 0;
  CheckOffsets(data, size);
  CheckCalibration(data, size);
  CheckRing(data, size);
  return 0;
}
