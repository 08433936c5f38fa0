/*
 * Assembles the merge result in the caller's buffer. The payload is copied, padded and encrypted,
 * then the mask is encoded within its own buffer, and only once the total is known to fit are the
 * parts written and the two lengths set. A failure therefore leaves the output and both lengths
 * alone, though the mask may already be overwritten.
 */
#include "humanseg/merge/MergeResultBlob.h"

#include <cutilsplus/MaskPattern.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "humanseg/cipher/PayloadCipher.h"
#include "humanseg/merge/MergeLog.h"

namespace merge {

namespace {
constexpr uint8_t kMagic[8] = {'z', 'e', 'l', 'I', 0xF1, 0xF2, 0xF3, 0xF4};
// The mask encoder takes its sides as short, and this is the largest value a 16-bit short holds.
constexpr int kMaxSide = 32767;
}  // namespace

// For n = 20 and a 4 x 4 mask the bound is 8 + 32 + 16 = 56; a negative n adds no payload.
size_t MergeResultBlobBound(int n, int width, int height) {
  const size_t padded = n > 0 ? (static_cast<size_t>(n) + 15) & ~static_cast<size_t>(15) : 0;
  return sizeof(kMagic) + padded + static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0);
}

BlobStatus WriteMergeResultBlob(const uint8_t* payload, int n, uint8_t* mask, int width, int height, uint8_t* out,
                                size_t capacity, int* resultLen, int* maskLen) {
  if (!mask || !out || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || (n > 0 && !payload)) {
    ZLOGE(kLog, "merge result blob: bad argument (mask %p, %d x %d, out %p)", mask, width, height, out);
    return BlobStatus::kBadArgument;
  }
  ZLOGI(kLog, "mLz4outFilledLength %d mLz4outFilled %p", n, payload);
  const size_t padded = n > 0 ? (static_cast<size_t>(n) + 15) & ~static_cast<size_t>(15) : 0;
  // Always a copy: the caller's payload stays plain.
  std::vector<uint8_t> cipher(padded, 0);
  if (n > 0) memcpy(cipher.data(), payload, n);
  ZLOGI(kLog, "Encrypt!! B4: %d; Af: %d", n, static_cast<int>(padded));
  // Runs before the mask is encoded, so a failure here leaves the mask's pixels intact.
  if (e(cipher.data(), static_cast<int>(padded)) != 0) {
    ZLOGE(kLog, "merge result blob: payload not encrypted, no blob written");
    return BlobStatus::kCipherFailed;
  }
  const int result_len = static_cast<int>(padded + sizeof(kMagic));
  ZLOGI(kLog, "Encrypt!! Final: %d", result_len);

  // The stream's length is known only after encoding, so the pixels are already replaced if the
  // capacity test below fails.
  int stream_len = encMaskPattern(mask, static_cast<short>(width), static_cast<short>(height));
  if (stream_len <= 0) {
    ZLOGE(kLog, "merge result blob: mask not encoded (%d), mask part left empty", stream_len);
    stream_len = 0;
  }
  const size_t total = padded + sizeof(kMagic) + static_cast<size_t>(stream_len);
  if (total > capacity) {
    ZLOGE(kLog, "merge result blob: %zu bytes do not fit the caller's %zu", total, capacity);
    return BlobStatus::kNoRoom;
  }
  memcpy(out, kMagic, sizeof(kMagic));
  if (padded) memcpy(out + sizeof(kMagic), cipher.data(), padded);
  if (stream_len) memcpy(out + sizeof(kMagic) + padded, mask, stream_len);
  *resultLen = result_len;
  *maskLen = stream_len;
  ZLOGE(kLog, "frontImg=%d %d %d, m_snapshot_Mask=%p, mask_len=%d", width, height, result_len, mask, stream_len);
  return BlobStatus::kOk;
}

}  // namespace merge
