// The key and initialisation vector of the merge payload cipher, picked out of
// the 96-byte table of the merge key file (keyfile::kMergeKeyProperty):
//   key: 32 bytes from table index 0 forward, the index stepping 1, 2, 1, 3, 1, 2, ...
//   IV:  16 bytes from table index 95 backward, the index stepping 2, 1, 3, 2, 1, 3, ...
// The two walks never meet (the key uses indices 0..53, the IV 65..95).
// A reader of the merge result blob builds the same pair from the same file.
#pragma once

#include <cstdint>

namespace humanseg {

inline constexpr int kPayloadKeyBytes = 32;
inline constexpr int kPayloadIvBytes = 16;

void BuildPayloadKey(const uint8_t table[96], uint8_t key[kPayloadKeyBytes], uint8_t iv[kPayloadIvBytes]);

}  // namespace humanseg
