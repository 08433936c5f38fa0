#include "guidenet/qz_percent.h"

#include <cstring>


// Exported with the common functions (guidenet/qz_common.h).
extern "C" __attribute__((visibility("default"))) const char T_HEXC[17] = "0123456789ABCDEF";

namespace qz {
namespace {

constexpr size_t kEncodedSize = 3;

bool Kept(unsigned char c, KeepAsIs keep) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return keep == KeepAsIs::kQueryValue && c != '\0' && std::strchr("-._~,:/@", c) != nullptr;
}

}  // namespace

size_t PercentEncode(const char* value, size_t limit, char* output, size_t outputSize, KeepAsIs keep) {
  if (output == nullptr || outputSize == 0) return 0;
  size_t written = 0;
  for (size_t i = 0; value != nullptr && i < limit && value[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    const bool kept = Kept(c, keep);
    if (written + (kept ? 1 : kEncodedSize) >= outputSize) break;
    if (kept) {
      output[written++] = static_cast<char>(c);
    } else {
      output[written++] = '%';
      output[written++] = T_HEXC[c >> 4];
      output[written++] = T_HEXC[c & 0xF];
    }
  }
  output[written] = '\0';
  return written;
}

}  // namespace qz
