// The resource pack "RESPACK.DAT" (path: the first field of the init record)
// and the texture sets the engine keeps resident from it.
//
// Layout, little-endian: a 400-byte directory of 20 entries of 20 bytes
//   +0 int32 tag (handed back, not read)  +4 int32 item count
//   +8 int32 offset of the entry data from the start of the file
//   +12 int32 size after decompression (0: empty entry)
//   +16 int32 stored size (equal to +12: stored plain; else zlib data read
//       through the uncompress routine, parameter 1)
// Texture record (entries 0, 1, 5, 6; records follow each other directly):
//   +0 u8 unused  +1 u8 bits per pixel (16: RGB 5-6-5, 32: RGBA 8-8-8-8)
//   +2 u8 mip level count (1: one level)  +3 u8 unused
//   +4 int32 width  +8 int32 height  +12 int32 size of the pixel data
//   +16 pixels: level 0, then the smaller levels in order
// String background (entry 2): five int32 layout values, int32 width, int32
//   height, int32 unused, then width x height RGBA 8-8-8-8 pixels.
#pragma once

#include <GLES/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace draw3d {

constexpr int kPackEntries = 20;
constexpr size_t kPackEntryBytes = 20;
constexpr size_t kPackDirectoryBytes = kPackEntries * kPackEntryBytes;
// No entry the engine reads comes near this; a larger size is damage.
constexpr int32_t kMaxPackEntrySize = 64 << 20;
constexpr int32_t kMaxTextureSide = 4096;

enum PackEntryIndex {
  kEntryBuildingSet1 = 0,
  kEntryBuildingSet2 = 1,
  kEntryStringBackground = 2,
  kEntryRoadTextures = 3,
  kEntryDestinationModels = 4,
  kEntry2DSet1 = 5,
  kEntry2DSet2 = 6,
};

struct PackEntry {
  int32_t tag;
  int32_t itemCount;
  int32_t offset;
  int32_t size;
  int32_t storedSize;
};

// Reads entry `index` of the pack, decompressed. False for a pack that
// cannot be read, an empty or damaged entry, a missing uncompress routine or
// a failed or short decompression. `entry` (may be null) receives the
// directory entry once it is read.
bool GetUnCompressData(int index, PackEntry* entry, std::vector<uint8_t>* data);

struct TextureRecord {
  uint8_t bitsPerPixel;
  uint8_t levelCount;
  int32_t width;
  int32_t height;
  const uint8_t* pixels;  // inside the entry data
  size_t size;
};

// The records of an entry's data, at most `maxCount`; the walk stops at a
// record whose header or pixel data runs past the data.
std::vector<TextureRecord> ReadTextureRecords(const uint8_t* data, size_t size, int maxCount);
// Bytes the upload of the record reads: level 0 alone, or the mip chain
// (levels past the stored ones reuse the last stored level). 0 when the
// record has no image (other bits per pixel, sides outside 1..4096).
size_t TextureRecordBytes(const TextureRecord& record);
// Uploads the record into the bound texture; a record whose pixel data is
// shorter than its upload reads, or without an image, uploads nothing.
void UploadTextureRecord(const TextureRecord& record);

constexpr int kMax2DTextures = 13;
constexpr int kMaxBuildingTextures = 100;
constexpr int kStrBkgLayoutValues = 5;

struct StringBackground {
  GLuint texture = 0;
  int32_t layout[kStrBkgLayoutValues] = {};
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> image;    // as read
  std::vector<uint8_t> working;  // a copy the string primitives draw into
};

bool Load2DTexture();
bool LoadBuildingTexture();
bool LoadStrBkg();
const GLuint* TwoDTextureNames();
const GLuint* BuildingTextureNames();
int BuildingTextureCount();
const StringBackground& StrBkg();

void Release2DTextures();
void ReleaseBuildingTextures();
void ReleaseStrBkg();

}  // namespace draw3d
