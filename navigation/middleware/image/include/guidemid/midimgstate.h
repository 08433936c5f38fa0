// The decoding front end: one process-wide decoder state holding the current
// picture, format detection, the four format decoders behind one call, and
// a cache of 100 decoded pictures under caller-chosen keys.
//
// Ownership of the current picture's buffers: after a decode (or a slot hit)
// they are borrowed from the format module (or the slot), and
// MidImg_ReleaseDecoders gives them up; after MidImg_LoadPngMemory or a pack
// picture (midicon.h) they belong to the state, and MidImg_ResetDecoded frees
// them.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "guidemid/midimage.h"
#include "guidemid/midimg_caches.h"  // MidImg_ClearSlots

struct MidImgState {
  int32_t kind;           // MidImgFormat of the last MidImg_DecodeImage
  int32_t bytesPerPixel;  // 2
  int32_t stride;         // bytes per row: 2 x width
  FILE* packFile;         // the open icon pack, or null
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel;   // 16
  int32_t pixelSize;      // bytes of pixels (run-length coded for some pack pictures)
  int32_t alphaSize;      // bytes of alpha, 0 without
  uint16_t* pixels;
  uint8_t* alpha;
  int32_t regionCount;
  MidImageRegion* regions;
  bool ownsPicture;       // pixels and alpha belong to the state (a pack picture, a PNG from memory)
};

enum MidImgFormat : int32_t {
  kMidImgUnknown = -1,
  kMidImgBmp = 0,
  kMidImgPng = 1,
  kMidImgGif = 2,
  kMidImgJpeg = 4,
};

inline constexpr int32_t kMidImgSlotCount = 100;
inline constexpr int32_t kMidImgNoSlot = -1;

extern "C" {

// The state (null before MidImg_Init and after MidImg_Cleanup).
MidImgState* MidImg_GetState(void);
// Makes a zero-filled state and 100 empty slots (an earlier state record is
// freed, not its buffers; an open pack moves to the new state) and empties
// the icon cache's used space. 1, or 0 when out of memory.
int32_t MidImg_Init(void);
// Closes a pack still open and frees the state, a current picture it owns,
// and every slot with its picture; nothing without a state.
void MidImg_Cleanup(void);
// Frees the current picture's pixels, alpha and regions (owned by the state)
// and zeroes its sizes; kind and bytes per pixel stay. Nothing without a
// state.
void MidImg_ResetDecoded(void);
// Releases the four format modules and forgets the borrowed pixels and alpha
// (pixels and alpha the state owns, and the regions, are freed). Nothing
// without a state.
void MidImg_ReleaseDecoders(void);

// The current picture; 0 or null without a state.
int32_t MidImg_GetDecodedWidth(void);
int32_t MidImg_GetDecodedHeight(void);
int32_t MidImg_GetDecodedSize(void);
int32_t MidImg_GetDecodedAlphaSize(void);
uint16_t* MidImg_GetDecodedPixels(void);
uint8_t* MidImg_GetDecodedAlpha(void);
MidImageRegion* MidImg_GetDecodedRegions(void);
int32_t MidImg_GetDecodedRegionCount(void);

// The format of length bytes of data from their first bytes (BMP "BM", the
// eight PNG signature bytes, GIF87a/GIF89a with a whole 13-byte header, JPEG
// FF D8), or kMidImgUnknown.
int32_t MidImg_DetectFormat(const uint8_t* data, int32_t length);
// Decodes a whole file in memory into the state (and, when given, out: its
// sizes and borrowed buffers; id and regions stay). Key: the colour key of
// BMP pictures. A PNG decoded with slotKey other than kMidImgNoSlot is looked
// up in the slots first (a hit sets the state from the slot and leaves out
// untouched) and on a miss stored from out. The state's kind is set to the
// format found (kMidImgUnknown for none) whatever the result. 1 or 0.
int32_t MidImg_DecodeImage(const uint8_t* data, int32_t length, uint16_t key, int32_t slotKey, MidImage* out);
// BMP as RGBA4444 (for textures), JPEG as MidImg_DecodeImage; other formats 0.
int32_t MidImg_DecodeBmpJpeg(const uint8_t* data, int32_t length, uint16_t key, int32_t ignored, MidImage* out);
// A PNG decoded and copied into buffers owned by the state; other formats 0.
int32_t MidImg_LoadPngMemory(const uint8_t* data, int32_t length, uint16_t key, int32_t ignored);

// The slot cache. StoreSlot copies picture's plain or run-length data under
// key into slot (store count mod 100); nothing for kMidImgNoSlot or a null
// picture; a copy that cannot be made leaves the slot empty and its key 0.
// FindSlot makes the first slot holding key (and pixels) the current
// picture: 1, or 0 when none does. Key 0 marks empty and cleared slots and
// is never found.
void MidImg_StoreSlot(const MidImage* picture, int32_t key);
int32_t MidImg_FindSlot(int32_t key);

// Draws the current picture as MidImg_BlitImage draws a picture; nothing
// without a state or pixels.
void MidImg_BlitPixels(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                       int32_t mode);

}  // extern "C"
