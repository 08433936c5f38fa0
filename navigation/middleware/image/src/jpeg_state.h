// The baseline JPEG decoder's working state, shared by the stream side
// (jpeg_stream.cc: markers, tables, Huffman trees, scans) and the sample
// reconstruction (jpeg_reconstruct.cc: inverse DCT, block placement, colour
// conversion). One decode at a time; the state lives inside one decode call.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <memory>
#include <vector>

#include "guidemid/midsys.h"
#include "pixels/ClampByte.h"

namespace midjpeg {

inline constexpr int kBlockSize = 64;
inline constexpr int kMaxComponents = 5;   // planes
inline constexpr int kMaxComponentId = 5;  // component identifiers 0..5
inline constexpr int kQuantTables = 4;
inline constexpr int kHuffmanTables = 2;

// A Huffman code tree: node 0 is the root; children are node indexes (0:
// none). A code is read most significant bit first, 0 to the first child.
struct CodeTree {
  struct Node {
    int32_t child[2];
    bool leaf;
    uint8_t symbol;
  };
  std::vector<Node> nodes{Node{{0, 0}, false, 0}};
  // Places symbol at depth (1-16) in the leftmost free place; false when
  // none is left.
  bool Insert(int depth, uint8_t symbol) { return InsertBelow(0, depth, symbol); }

 private:
  bool InsertBelow(int32_t node, int depth, uint8_t symbol);
  int32_t NewNode();
};

struct Component {
  uint32_t h = 0;
  uint32_t v = 0;
  uint32_t quantTable = 0;
  int plane = -1;  // position in the frame header
  bool scanned = false;  // an earlier scan coded it
};

// A plane at its component's own resolution: whole blocks of whole MCUs,
// width samples a row; each sample stands for widenX x widenY picture
// pixels (the largest sampling factors over the component's). A scan of
// the component alone codes blocksAcross x blocksDown blocks, those that
// reach into the picture.
struct PlaneShape {
  uint32_t width = 0;
  uint32_t widenX = 1;
  uint32_t widenY = 1;
  uint32_t blocksAcross = 0;
  uint32_t blocksDown = 0;
};

struct FreeWithMidSys {
  void operator()(uint16_t* block) const { MidSys_Free(block); }
};

struct State {
  // Set before ParseStream to make the RGB565 picture (pixels, width x
  // height, from MidSys_Malloc). A frame whose first scan holds all its
  // components is converted into it MCU row by MCU row as the scan goes:
  // the planes then hold one MCU row each (nextRow, the first MCU row not
  // yet converted, is the one they hold). Other frames keep whole planes,
  // converted at the end. Unset, the planes hold the whole components.
  bool makePicture = false;
  bool outputBegun = false;
  bool byRows = false;
  uint32_t nextRow = 0;
  std::unique_ptr<uint16_t, FreeWithMidSys> pixels;
  bool haveFrame = false;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t paddedWidth = 0;
  uint32_t paddedHeight = 0;
  uint32_t componentCount = 0;
  uint32_t restartInterval = 0;  // MCUs between restart markers, 0 none
  std::array<std::array<int32_t, kBlockSize>, kQuantTables> quantTables{};
  std::array<CodeTree, kHuffmanTables> dcTrees;
  std::array<CodeTree, kHuffmanTables> acTrees;
  std::array<Component, kMaxComponentId + 1> components{};
  uint32_t maxH = 0;
  uint32_t maxV = 0;
  uint32_t mcusPerRow = 0;
  uint32_t mcuRows = 0;
  std::array<std::vector<uint8_t>, kMaxComponents> planes;
  std::array<PlaneShape, kMaxComponents> shapes{};
};

// The accurate integer inverse DCT keeps 13 fractional bits in its
// constants and 2 extra bits between its passes.
inline constexpr int kIdctConstBits = 13;
inline constexpr int kIdctPass1Bits = 2;
inline constexpr int kIdctFinalShift = kIdctConstBits + kIdctPass1Bits + 3;
// Its constants: the factorisation's multipliers times 2^13.
inline constexpr int32_t kFix0_298631336 = 2446;
inline constexpr int32_t kFix0_390180644 = 3196;
inline constexpr int32_t kFix0_541196100 = 4433;
inline constexpr int32_t kFix0_765366865 = 6270;
inline constexpr int32_t kFix0_899976223 = 7373;
inline constexpr int32_t kFix1_175875602 = 9633;
inline constexpr int32_t kFix1_501321110 = 12299;
inline constexpr int32_t kFix1_847759065 = 15137;
inline constexpr int32_t kFix1_961570560 = 16069;
inline constexpr int32_t kFix2_053119869 = 16819;
inline constexpr int32_t kFix2_562915447 = 20995;
inline constexpr int32_t kFix3_072711026 = 25172;

// The accurate integer inverse DCT of one block of dequantised coefficients
// (natural order) into 64 samples: on SSE2 where the block allows it, else
// the portable transform.
void IdctBlock(const int16_t* coefficients, uint8_t* samples);
// The portable transform in 32 bits (the one every other machine runs).
void IdctBlockPortable(const int16_t* coefficients, uint8_t* samples);
#if defined(__SSE2__)
// The same on SSE2; false, with nothing written, for a block whose first
// pass leaves the 16-bit range (damaged data only).
bool IdctBlockSse2(const int16_t* coefficients, uint8_t* samples);
#endif
// The same in 64-bit arithmetic throughout, which IdctBlockPortable falls back to
// for blocks whose second pass could overflow 32 bits (damaged data only).
void IdctBlockWide(const int16_t* coefficients, uint8_t* samples);
// The same for a block whose only non-zero coefficient is the DC one.
void IdctDcBlock(int16_t dc, uint8_t* samples);
// Places block number block (in coding order within its scan) of component
// into its plane: of a scan of several components (MCU by MCU, the
// component's h x v blocks in each), or of a scan of the component alone
// (row by row over its blocks). Converting by rows, a block of a later MCU
// row first converts the rows before it; one of a row already converted
// (damaged data only) is dropped.
void StoreBlock(State& state, const Component& component, uint32_t block, const uint8_t* samples);
void StoreScanAloneBlock(State& state, const Component& component, uint32_t block, const uint8_t* samples);
// One sample triple from YCbCr to RGB. 65536 y has no bits below 16, so
// (65536 y + t) >> 16 is y + (t >> 16) (arithmetic shifts); the sums stay
// within 32 bits. No tables or branches, so loops over it vectorise.
struct Rgb {
  uint8_t red, green, blue;
};
inline Rgb YccPixel(int32_t y, int32_t cb, int32_t cr) {
  cb -= 128;
  cr -= 128;
  return Rgb{pixels::ClampByte(y + ((91881 * cr) >> 16)), pixels::ClampByte(y + ((-22553 * cb - 46801 * cr) >> 16)),
             pixels::ClampByte(y + ((116129 * cb) >> 16))};
}

// The picture area as RGB565, width x height packed: each pixel from the
// samples of the planes that cover it (subsampled planes replicated), by
// YccPixel for three components, grey (R = G = B = Y) for one; 0 for other
// counts. PackRows packs picture rows top to bottom (exclusive) from planes
// whose first row is picture row top's.
void PackRgb565(const State& state, uint16_t* pixels);
void PackRows(const State& state, uint32_t top, uint32_t bottom, uint16_t* pixels);
// Converting by rows: the MCU rows before row (at most all of them) into
// the picture, the planes cleared after each.
void ConvertRowsBefore(State& state, uint32_t row);
#if defined(__SSE2__)
// The same conversion and packing for the leading whole eights of a row of
// count pixels; returns how many pixels it packed.
uint32_t PackRowRgb565Sse2(const uint8_t* luma, const uint8_t* blueDifference, const uint8_t* redDifference,
                           uint16_t* out, uint32_t count);
#endif

// Walks the markers of a JPEG held in memory into state; true when its EOI
// was reached. Then pixels holds the picture when makePicture was set; else
// the planes hold the components as decoded (YCbCr, each at its own
// resolution), which PackRgb565 converts as it packs, in one pass.
bool ParseStream(State& state, const uint8_t* data, size_t length);

}  // namespace midjpeg
