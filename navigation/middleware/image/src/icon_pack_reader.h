// Picture lookup and reads in an open icon pack (format in midicon.h), and
// the icon cache's data area.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "guidemid/midimage.h"

namespace midicon {

inline constexpr uint16_t kFirstLayout2Version = 3;

struct PackFile {
  FILE* file;
  int64_t size;           // bytes of the file
  uint16_t majorVersion;  // 0-2 layout 1, 3 and above layout 2
};

struct PictureHeader {
  int32_t width;
  int32_t height;
  int32_t pixelSize;
  int32_t alphaSize;
  int32_t regionCount;
  int64_t dataOffset;

  int64_t DataBytes() const { return int64_t{pixelSize} + alphaSize + int64_t{regionCount} * 16; }
};

// Locates the picture of id and reads its header, retrying group 3 at index
// minus variant (variant > 0). False when missing or invalid.
bool FindPicture(const PackFile& pack, uint32_t id, int32_t variant, PictureHeader* header);
// Reads the picture's pixel, alpha and region data (sizes from the header)
// into the given buffers, converting from little-endian. False on a failed
// read.
bool ReadPictureData(const PackFile& pack, const PictureHeader& header, uint16_t* pixels, uint8_t* alpha,
                     MidImageRegion* regions);
// The picture in new heap buffers of image (zero-filled first; id, sizes,
// bits and bytes per pixel, stride set). False with nothing allocated.
bool ReadPictureIntoImage(const PackFile& pack, uint32_t id, int32_t variant, MidImage* image);
// Fills image with a pack picture's id, sizes and buffers (2 bytes and 16
// bits per pixel, stride 2 x width).
void FillPackImage(MidImage* image, uint32_t id, const PictureHeader& header, uint16_t* pixels, uint8_t* alpha,
                   MidImageRegion* regions);

// Zeroes the icon cache's used-space count.
void EmptyCacheSpace();
// Room in the cache's data area for a picture of the header's sizes (the
// cache emptied first when it holds 99 entries or the data would not fit),
// with its three parts each 4-byte aligned. False, cache untouched, for a
// picture larger than the area.
bool ReserveCacheSpace(const PictureHeader& header, uint16_t** pixels, uint8_t** alpha, MidImageRegion** regions);
// Gives back the space of the last reservation (its read failed).
void ReturnCacheSpace(uint16_t* pixels);
// Fills record from cache entry index.
void FillFromCache(int32_t index, MidImage* record);

}  // namespace midicon
