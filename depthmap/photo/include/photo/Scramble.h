// The chunk-reversal scramble of the dual camera's secondary image and of the
// depth parts written back: the buffer is cut into chunks whose lengths are
// the key's bytes read from its last byte backwards (wrapping round to the last
// byte after the first), each at least kScrambleMinChunk, and every chunk is
// reversed in place. The last chunk takes what remains. Scrambling twice with
// the same key restores the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace depthmap {

// Shared by every writer and reader of scrambled data: changing it makes
// stored photos unreadable.
inline constexpr int kScrambleMinChunk = 16;

// False (nothing changed) for a null key or buffer or an empty key.
bool ReverseChunks(const uint8_t* key, size_t keyLength, uint8_t* buffer, size_t length);

}  // namespace depthmap
