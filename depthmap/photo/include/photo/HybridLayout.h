// Where the pieces of a dual-camera photo lie.
//
//   main JPEG    FF D8, first segment (u16be length at bytes 4-5, counting
//                itself), ..., FF D9 -- the first FF D9 behind the first
//                segment ends it, so an EXIF thumbnail's own FF D9 is skipped
//   secondary    from the byte behind that FF D9 to the depth block (or the
//                end of the file)
//   depth block  parts headed "zelI" F1 F2 F3 F4 (A), F5 F6 F7 F8 (B),
//                F9 FA FB FC (C), then a 20-byte trailer:
//                "LMVO", u32le length of the parts, u32le, u32le, "LMVO"
//
// Every function only looks at bytes in [data, data + size).
#pragma once

#include <cstddef>
#include <cstdint>

namespace depthmap {

inline constexpr size_t kTrailerSize = 20;
inline constexpr uint8_t kTrailerMagic[4] = {'L', 'M', 'V', 'O'};
inline constexpr size_t kPartHeadSize = 8;
inline constexpr uint8_t kPartAHead[kPartHeadSize] = {'z', 'e', 'l', 'I', 0xF1, 0xF2, 0xF3, 0xF4};

enum class DepthFound {
  kNone,
  kTrailer,   // the file ends in a depth trailer
  kPartHead,  // part A's head was found without a trailer
};

struct AttachedDepth {
  DepthFound found = DepthFound::kNone;
  size_t offset = 0;          // first byte of part A
  uint32_t firstLength = 0;   // the word behind part A's head (its data length)
};

// Looks for depth data appended to the photo: first a trailer whose last four
// bytes repeat 16 bytes before them and read "LMVO", whose length word puts
// part A inside the file behind byte 0; else part A's head, searched backwards
// from the end over (size / 2) - 7 end positions (at least one).
AttachedDepth FindAttachedDepth(const uint8_t* data, size_t size);

// The length word of the segment behind FF D8 (bytes 4-5), or -1 when the
// file is too short to hold it.
int FirstSegmentLength(const uint8_t* data, size_t size);

// Bytes of the main JPEG (through its FF D9): the first FF D9 pair that lies
// wholly inside the file, scanning from byte 4 + `segmentLength`; 0 when none.
size_t FindMainImageEnd(const uint8_t* data, size_t size, int segmentLength);

// The byte range of the APP1 payload that holds the maker block (behind an
// APP0 when there is one), or false when the head does not fit the buffer.
struct ByteRange {
  size_t begin = 0;
  size_t end = 0;
  bool Holds(size_t offset, size_t length) const {
    return offset >= begin && offset <= end && length <= end - offset;
  }
};
bool FindMakerSegment(const uint8_t* data, size_t size, ByteRange* range);

}  // namespace depthmap
