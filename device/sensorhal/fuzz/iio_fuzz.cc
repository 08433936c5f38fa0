// The IIO attribute texts and the Yamaha compass's buffer scans on arbitrary
// bytes: an attribute's text never keeps its line end, a number read from it
// reads back from its own text, and the scans decoded are exactly the whole
// scans given, field for field.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "IioAttributes.h"
#include "YamahaSensor.h"
#include "bytes/bytes.h"

namespace {

constexpr size_t kMaxScans = 64;

void CheckAttribute(const uint8_t* data, size_t size) {
  const std::string text = AttributeText(reinterpret_cast<const char*>(data), size);
  if (text.size() > (size > 0 ? size - 1 : 0)) std::abort();
  if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) std::abort();
  if (std::memcmp(text.data(), data, text.size()) != 0) std::abort();
  int value = 0;
  if (!ParseAttributeInt(text, &value)) return;
  int again = 0;
  if (!ParseAttributeInt(std::to_string(value), &again) || again != value) std::abort();
}

void CheckScans(const uint8_t* data, size_t size) {
  YamahaScan scans[kMaxScans];
  const size_t decoded = DecodeYamahaScans(data, size, scans, kMaxScans);
  const size_t whole = size / kYamahaScanBytes;
  if (decoded != (whole < kMaxScans ? whole : kMaxScans)) std::abort();
  for (size_t i = 0; i < decoded; ++i) {
    bytes::Writer scan;
    for (int32_t axis : scans[i].raw) scan.i32le(axis);
    scan.bytes(data + i * kYamahaScanBytes + 12, 4);  // the padding, kept as it came
    scan.u32le(static_cast<uint32_t>(static_cast<uint64_t>(scans[i].timestamp)));
    scan.u32le(static_cast<uint32_t>(static_cast<uint64_t>(scans[i].timestamp) >> 32));
    const uint8_t* given = data + i * kYamahaScanBytes;
    if (scan.size() != kYamahaScanBytes || std::memcmp(scan.data().data(), given, kYamahaScanBytes) != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckAttribute(data, size);
  CheckScans(data, size);
  return 0;
}
