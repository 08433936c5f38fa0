// Fuzzes the common services that take outside bytes: position code texts,
// version texts and zlib blocks. The first byte picks the service; the rest
// is its input. Seeds: one valid input of each kind ("0" + a code, "1" + a
// version text, "2" + a 16-bit output size + a zlib stream).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/uncompress.h"
#include "comm/versions.h"
#include "mapengine/mapengine.h"

namespace {
constexpr size_t kMaxText = 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t kind = data[0] % 3;
  const uint8_t* in = data + 1;
  size_t n = size - 1;
  if (kind == 0 || kind == 1) {
    std::string text(reinterpret_cast<const char*>(in), n < kMaxText ? n : kMaxText);
    text = text.c_str();  // up to the first NUL, as the engine receives texts
    if (kind == 0) {
      int32_t x = 0, y = 0;
      if (MEK_SPCodeToWorld(&x, &y, text.c_str()) == 1) {
        char code[15] = {};
        MEK_WorldToSPCode(x, y, code);
      }
    } else {
      tagMEKVERSION version{};
      COMM_ScanVersionNumbers(&version, text.c_str());
    }
    return 0;
  }
  if (n < 2) return 0;
  uint32_t capacity = uint32_t(in[0]) | uint32_t(in[1]) << 8;  // at most 64 KiB
  std::vector<uint8_t> out(capacity + 1);
  uint32_t produced = capacity;
  const uint8_t empty = 0;
  int rc = COMM_Uncompress(0, out.data(), &produced, n > 2 ? in + 2 : &empty, uint32_t(n - 2));
  if (rc == 0 && produced > capacity) __builtin_trap();
  if (rc != 0 && produced != capacity) __builtin_trap();
  return 0;
}
