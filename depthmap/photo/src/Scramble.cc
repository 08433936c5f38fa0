/*
 * Reverses a buffer in place, chunk by chunk. The chunk lengths depend on the key and the length,
 * not on the data, so a second run restores the buffer.
 */
#include "photo/Scramble.h"

#include <algorithm>

namespace depthmap {

bool ReverseChunks(const uint8_t* key, size_t keyLength, uint8_t* buffer, size_t length) {
  if (!key || !buffer || keyLength == 0) return false;
  size_t keyIndex = keyLength - 1;
  for (size_t done = 0; done < length;) {
    // The minimum also keeps a zero key byte from stalling the loop.
    const size_t chunk = std::min(length - done, size_t(std::max<int>(key[keyIndex], kScrambleMinChunk)));
    std::reverse(buffer + done, buffer + done + chunk);
    done += chunk;
    keyIndex = keyIndex == 0 ? keyLength - 1 : keyIndex - 1;
  }
  return true;
}

}  // namespace depthmap
