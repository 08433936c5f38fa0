// A picture plane's values one pixel at a time in row order, whether the
// plane is plain (its size is the pixel count times the value's bytes) or
// coded in runs: pairs of (value, count), a count of 0 or 1 one value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bytes/bytes.h"

namespace midimage {

class ValueStream {
 public:
  ValueStream(const void* data, int32_t size, int32_t valueBytes, int64_t pixelCount)
      : reader_(data, size > 0 ? static_cast<size_t>(size) : 0),
        valueBytes_(valueBytes),
        runs_(static_cast<int64_t>(size) != pixelCount * valueBytes) {}

  // The next value; false once the data end.
  bool Next(uint16_t* value) {
    if (!runs_) return Read(value);
    if (left_ == 0) {
      uint16_t count = 0;
      if (!Read(&current_) || !Read(&count)) return false;
      left_ = count > 1 ? count : 1;
    }
    --left_;
    *value = current_;
    return true;
  }

 private:
  bool Read(uint16_t* value) {
    if (valueBytes_ == 2) return reader_.u16le(value);
    uint8_t byte = 0;
    if (!reader_.u8(&byte)) return false;
    *value = byte;
    return true;
  }

  bytes::Reader reader_;
  int32_t valueBytes_;
  bool runs_;
  uint16_t current_ = 0;
  uint32_t left_ = 0;
};

}  // namespace midimage
