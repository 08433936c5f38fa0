// readJpegSections over any bytes, held in a block of exactly their size so
// that a read past the end is caught.
#include <cstdint>
#include <cstring>
#include <vector>

#include "cutilsplus/JpegSections.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> buffer(data, data + size);
  tagEXIF_Data record;
  std::memset(&record, 0, sizeof record);
  const int result = readJpegSections(buffer.empty() ? nullptr : buffer.data(), uint32_t(size), record);
  if (result == 1 && record.calSize > 0) {
    volatile uint8_t last = record.calData[record.calSize - 1];
    (void)last;
  }
  if (result == 1 && record.OTPcalSize > 0) {
    volatile uint8_t last = record.OTPcalData[record.OTPcalSize - 1];
    (void)last;
  }
  return 0;
}
