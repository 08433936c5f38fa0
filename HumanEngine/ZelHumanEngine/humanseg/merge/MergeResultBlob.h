// The merge result blob: what a later re-composition needs of the front
// photo. Nothing in the system reads it back.
//
// Layout (byte offsets from the start of the caller's buffer):
//   0       4  magic, the ASCII text "zelI"
//   4       4  the bytes F1 F2 F3 F4
//   8       P  the front photo at working size as a JPEG of n bytes, padded
//              with zero bytes to P = n rounded up to 16, encrypted with
//              AES-256-CBC under the merge payload key (`e`); P = 0 when the
//              re-encode failed
//   8 + P   M  the front working mask (width x height bytes) as a mask pattern
//              stream: a 4-byte raw length and the LZ4-HC block of the runs
// resultLen = 8 + P, maskLen = M. Width and height of the mask are those of
// the JPEG in the payload; they are not stored.
#pragma once

#include <cstddef>
#include <cstdint>

namespace merge {

enum class BlobStatus {
  kOk = 0,
  kBadArgument,   // no mask, a side outside 1..32767, or no output buffer
  kNoRoom,        // the blob does not fit `capacity`; nothing written
  kCipherFailed,  // no usable key file (or no memory): nothing written
};

// Builds the blob for `payload` (n bytes; n < 0 means the re-encode failed
// and the payload is empty) and the width x height `mask` into `out`. The
// mask buffer is consumed: on return it holds the encoded stream at its start.
// A mask that cannot be encoded gives an empty mask part (maskLen 0).
// `resultLen` and `maskLen` are written only on success.
BlobStatus WriteMergeResultBlob(const uint8_t* payload, int n, uint8_t* mask, int width, int height, uint8_t* out,
                                size_t capacity, int* resultLen, int* maskLen);

// Bytes a blob can need at most for an n-byte payload and a width x height
// mask (the stream never exceeds the mask's own size).
size_t MergeResultBlobBound(int n, int width, int height);

}  // namespace merge
