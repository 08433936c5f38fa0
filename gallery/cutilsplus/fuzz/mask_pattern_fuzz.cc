// decMaskPattern over any stream. Input: width - 1 (u8), height - 1 (u8),
// then the stream. A stream that decodes must survive a re-encode unchanged.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cutilsplus/MaskPattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const short width = short(data[0] + 1);
  const short height = short(data[1] + 1);
  std::vector<uint8_t> stream(data + 2, data + size);
  std::vector<uint8_t> mask(size_t(width) * height);
  if (decMaskPattern(stream.empty() ? nullptr : stream.data(), int(stream.size()), mask.data(), width, height) != 1)
    return 0;
  std::vector<uint8_t> encoded = mask;
  const int length = encMaskPattern(encoded.data(), width, height);
  if (length <= 0) return 0;
  std::vector<uint8_t> again(mask.size());
  if (decMaskPattern(encoded.data(), length, again.data(), width, height) != 1 || again != mask) std::abort();
  return 0;
}
