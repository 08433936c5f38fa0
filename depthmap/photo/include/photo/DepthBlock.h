// The depth block appended to a processed photo (all words u32le):
//
//   part A  "zelI" F1 F2 F3 F4, D, D bytes: the disparity map, LZ4-HC, scrambled
//   part B  "zelI" F5 F6 F7 F8, F, F bytes: the filled map, LZ4-HC, scrambled,
//           M (signed), M bytes: the matting record, LZ4-HC (only when M > 0)
//   part C  "zelI" F9 FA FB FC, J, J bytes: the bokeh JPEG, F9 FA FB FC, bokeh type
//   trailer "LMVO", |A|+|B|+|C|, |B|+|C|, |C|, "LMVO"
//
// Parts B and C may be absent (length 0). With T the trailer's offset, part X
// begins at T minus its trailer word. The scrambled parts use the calibration
// data as key without its last kPartAKeyDrop / kPartBKeyDrop bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "photo/HybridLayout.h"

namespace depthmap {

inline constexpr uint8_t kPartBHead[kPartHeadSize] = {'z', 'e', 'l', 'I', 0xF5, 0xF6, 0xF7, 0xF8};
inline constexpr uint8_t kPartCHead[kPartHeadSize] = {'z', 'e', 'l', 'I', 0xF9, 0xFA, 0xFB, 0xFC};
inline constexpr uint8_t kPartCMarker[4] = {0xF9, 0xFA, 0xFB, 0xFC};
inline constexpr int kPartAKeyDrop = 2;
inline constexpr int kPartBKeyDrop = 4;

// The filled depth map and the matting record.
inline constexpr int kFilledWidth = 856;
inline constexpr int kFilledHeight = 480;
inline constexpr size_t kMaskEntryBytes = 6;  // x, y, depth as u16le

// Bokeh types the renderer reports; anything else is stored as the last.
inline constexpr int32_t kMinBokehType = 1;
inline constexpr int32_t kMaxBokehType = 10;

inline int32_t StoredBokehType(int32_t reported) {
  return reported < kMinBokehType || reported > kMaxBokehType ? kMaxBokehType : reported;
}

// Bits the write-back ORs into the maker block's 3D tag word.
enum Tag3DBits : uint32_t {
  kTag3DWarped = 0x00000001,
  kTag3DDepthWritten = 0x00000002,
  kTag3DFaces = 0x00000004,
  kTag3DWarpOption0 = 0x00000020,
  kTag3DWarpOption1 = 0x00000040,
  kTag3DWarpOption2 = 0x00000080,
  kTag3DBlock = 0x00010000,
  kTag3DPartA = 0x00040000,
  kTag3DPartB = 0x00080000,
};

}  // namespace depthmap
