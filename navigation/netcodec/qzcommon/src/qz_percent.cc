#include "guidenet/qz_percent.h"

namespace qz {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr size_t kEncodedSize = 3;

bool KeptAsIs(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

size_t PercentEncode(const char* value, size_t limit, char* output, size_t outputSize) {
  if (output == nullptr || outputSize == 0) return 0;
  size_t written = 0;
  for (size_t i = 0; value != nullptr && i < limit && value[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    const size_t need = KeptAsIs(c) ? 1 : kEncodedSize;
    if (written + need >= outputSize) break;
    if (need == 1) {
      output[written++] = static_cast<char>(c);
    } else {
      output[written++] = '%';
      output[written++] = kHexDigits[c >> 4];
      output[written++] = kHexDigits[c & 0xF];
    }
  }
  output[written] = '\0';
  return written;
}

}  // namespace qz
