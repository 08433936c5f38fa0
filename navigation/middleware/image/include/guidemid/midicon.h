// The icon pack "QResource.dat" and the icon cache. A picture is named by a
// 32-bit icon id: group = id >> 24, index = (id >> 16) & 0xFF, number =
// id & 0xFFFF. Pack pictures are RGB565 with optional alpha (plain or
// run-length coded, as MidImage holds them) and an optional region table.
//
// Pack file (little-endian; offsets from the start of the file): a 32-byte
// version text, then the group directory. A major version of 0-2 reads
// layout 1, 3 and above layout 2:
// - layout 1: group g's index table at the word at (g + 9) x 4; its word k
//   is the picture list of index k; the word at list + 8n - 4 is picture n
//   (numbers from 1);
// - layout 2: group g's index table at the word at (g + 10) x 4 (0: none):
//   a first index F, then one list offset per index (0: none); a list: a
//   first number F2, then one picture offset per number (below 2: none).
// A picture: width, height, pixel size, alpha size, region count (signed
// 32-bit), then its pixel data, alpha data and 16-byte region entries.
// Offsets and sizes are checked against the file: a picture that does not
// fit, a side of 0 or above kMidImageMaxSide, a pixel size of 0 or below, a
// negative alpha size or region count, or an id with a negative group counts
// as missing. A missing picture of group 3 is looked for once more at index
// minus the language's variant offset (language 1: 2, language 2: 4).
#pragma once

#include <stdint.h>

#include "guidemid/midimage.h"
#include "guidemid/midimg_caches.h"  // MidImg_ClearIconCache

// Room of the icon cache: 99 entries and 1,999,999 bytes of data.
inline constexpr int32_t kMidIconCacheEntries = 99;
inline constexpr int32_t kMidIconCacheBytes = 1999999;

extern "C" {

// The pack's layout is chosen by the major version of its version text: the
// decimal number from the text's third character up to the first "." (0 for
// none). MidImg_SetPackMajorVersion keeps it for the next lookups.
uint16_t MidImg_ParsePackMajorVersion(const char* versionText, int32_t length);
void MidImg_SetPackMajorVersion(uint16_t major);
// The layout of the pack the kept major version names: 1 or 2.
int32_t MidImg_PackLayout(void);

// Opens path (under HANDSET_ROOT) as the pack and empties the icon cache.
// 1, or 0 when there is no decoder state or the file cannot be opened (the
// earlier pack is closed either way).
int32_t MidImg_OpenPack(const char* path);
// Closes the pack: the close result, or 0 when none is open.
int32_t MidImg_ClosePack(void);

// Fills record with the picture from the icon cache, reading it from the
// pack into the cache on a miss (the cache is emptied first when it holds 99
// entries or the picture's data would pass 1,999,999 bytes). Its buffers
// belong to the cache: valid until the cache is next emptied, never freed
// by the caller. 1, or 0 for a null record, no pack, a missing picture or one
// larger than the cache.
int32_t MidImg_LoadIcon(MidImage* record, uint32_t id);
// Fills image (zero-filled first) with the picture in new heap buffers that
// the image owns (MidImg_Destroy). 1 or 0.
int32_t MidImg_LoadIconImage(MidImage* image, uint32_t id);
// Makes the picture the decoder state's current one, in heap buffers the
// state owns (MidImg_ResetDecoded); an earlier current picture is not freed.
// 1 or 0.
int32_t MidImg_LoadPackPicture(uint32_t id);

// The first cache entry with id (0 to count - 1), or -1.
int32_t MidImg_FindCachedIcon(uint32_t id);
// Appends an entry (nothing when 99 are held).
void MidImg_AddCachedIcon(uint32_t id, int32_t width, int32_t height, int32_t pixelSize, int32_t alphaSize,
                          uint16_t* pixels, uint8_t* alpha, int32_t regionCount, MidImageRegion* regions);

}  // extern "C"
