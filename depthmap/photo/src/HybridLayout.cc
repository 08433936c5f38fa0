/*
 * Finds the pieces of a dual-camera photo by reading its bytes, without changing them or keeping
 * state between calls. FirstSegmentLength supplies the length from which FindMainImageEnd starts
 * scanning, and its -1 becomes that function's 0. The depth and maker block searches each work on
 * the whole buffer independently.
 */
#include "photo/HybridLayout.h"

#include <cstring>

#include "bytes/bytes.h"

namespace depthmap {

namespace {

constexpr uint16_t kSoi = 0xFFD8;
constexpr uint16_t kApp0 = 0xFFE0;
constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kEoi = 0xD9;
// Offset of the trailer's second "LMVO" from its first.
constexpr size_t kTrailerMagicDistance = 16;
// Offset of the trailer's length word from the end of the file.
constexpr size_t kTrailerLengthFromEnd = 16;

// With size 100 the two magics are compared at 80 and 96 and the length is read at 84; the size
// check keeps these offsets from going below 0.
bool EndsInTrailer(const uint8_t* data, size_t size, uint32_t* partsLength) {
  if (size < kTrailerSize) return false;
  const uint8_t* last = data + size - sizeof(kTrailerMagic);
  if (std::memcmp(last, last - kTrailerMagicDistance, sizeof(kTrailerMagic)) != 0 ||
      std::memcmp(last, kTrailerMagic, sizeof(kTrailerMagic)) != 0)
    return false;
  bytes::Reader in(data, size);
  return in.seek(size - kTrailerLengthFromEnd) && in.u32le(partsLength);
}

// Answers 0 when the word doesn't fit in the file, which looks the same as a stored 0.
uint32_t WordBehindHead(const uint8_t* data, size_t size, size_t head) {
  bytes::Reader in(data, size);
  uint32_t word = 0;
  if (!in.seek(head + kPartHeadSize) || !in.u32le(&word)) return 0;
  return word;
}

}  // namespace

AttachedDepth FindAttachedDepth(const uint8_t* data, size_t size) {
  AttachedDepth result;
  if (!data) return result;
  uint32_t partsLength = 0;
  if (EndsInTrailer(data, size, &partsLength)) {
    // A length that would put part A at or before the file start names no
    // depth block of this file.
    if (uint64_t(partsLength) + kTrailerSize < size) {
      result.found = DepthFound::kTrailer;
      // With size 1000 and parts of 300 bytes, part A starts at 680. The sum above is 64-bit so
      // that a huge length can't wrap and pass.
      result.offset = size - kTrailerSize - partsLength;
      result.firstLength = WordBehindHead(data, size, result.offset);
    }
    // A trailer with an unusable length also ends here: the head search is only for files without
    // a trailer.
    return result;
  }
  if (size < kPartHeadSize) return result;
  // Size 100 gives 43 positions, starting at 92 and going down to 50, so the head nearest the end
  // wins.
  const size_t positions = size / 2 > kPartHeadSize ? size / 2 - (kPartHeadSize - 1) : 1;
  for (size_t i = 0; i < positions && i + kPartHeadSize <= size; ++i) {
    const size_t start = size - kPartHeadSize - i;
    if (std::memcmp(data + start, kPartAHead, kPartHeadSize) == 0) {
      result.found = DepthFound::kPartHead;
      result.offset = start;
      result.firstLength = WordBehindHead(data, size, start);
      return result;
    }
  }
  return result;
}

int FirstSegmentLength(const uint8_t* data, size_t size) {
  bytes::Reader in(data, size);
  uint16_t length;
  if (!in.seek(4) || !in.u16be(&length)) return -1;
  return length;
}

size_t FindMainImageEnd(const uint8_t* data, size_t size, int segmentLength) {
  if (!data || segmentLength < 0) return 0;
  // The length counts from byte 4, so a length of 16 starts the scan at 20, right behind the
  // segment.
  for (size_t i = 4 + size_t(segmentLength); i + 1 < size; ++i)
    if (data[i] == kMarker && data[i + 1] == kEoi) return i + 2;
  return 0;
}

bool FindMakerSegment(const uint8_t* data, size_t size, ByteRange* range) {
  bytes::Reader in(data, size);
  uint16_t soi, marker, length;
  if (!in.u16be(&soi) || soi != kSoi || !in.u16be(&marker) || !in.u16be(&length)) return false;
  size_t segment = 2;
  if (marker == kApp0) {
    // An APP0 of length 16 puts the next marker at 20, its length at 22 and the payload at 24.
    // That marker's type isn't checked.
    segment += 2 + size_t(length);
    if (!in.seek(segment + 2) || !in.u16be(&length)) return false;
  }
  // The payload follows the marker and the length word, which counts itself.
  range->begin = segment + 4;
  if (range->begin > size) return false;
  const size_t end = segment + 2 + size_t(length);
  // A length below 2 gives an empty range, and one reaching past the file is cut at its end.
  range->end = end < range->begin ? range->begin : end > size ? size : end;
  return true;
}

}  // namespace depthmap
