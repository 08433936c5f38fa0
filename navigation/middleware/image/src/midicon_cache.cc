// The icon cache: up to 99 entries whose pixel, alpha and region data lie in
// one static area that is filled upwards and emptied as a whole. The
// used-space count includes the alignment gaps, so the area's limit holds
// exactly.
#include <cstring>

#include "guidemid/midicon.h"
#include "icon_pack_reader.h"

namespace {

struct CachedIcon {
  uint32_t id;
  midicon::PictureHeader header;  // width, height, pixel and alpha size, region count
  uint16_t* pixels;
  uint8_t* alpha;
  MidImageRegion* regions;
};

constexpr int32_t kTableEntries = 100;
constexpr int32_t kAreaBytes = 2000000;

struct IconCache {
  int32_t count;
  CachedIcon entries[kTableEntries];
  int32_t used;  // bytes of the area in use, gaps included
  alignas(4) uint8_t area[kAreaBytes];
};

IconCache g_cache;

int64_t Aligned(int64_t offset) { return (offset + 3) & ~int64_t{3}; }

}  // namespace

namespace midicon {

void EmptyCacheSpace() { g_cache.used = 0; }

bool ReserveCacheSpace(const PictureHeader& header, uint16_t** pixels, uint8_t** alpha, MidImageRegion** regions) {
  // Each part that is there starts 4-byte aligned; bytes ends at the last one.
  int64_t bytes = header.pixelSize;
  const int64_t alphaAt = Aligned(bytes);
  if (header.alphaSize > 0) bytes = alphaAt + header.alphaSize;
  const int64_t regionsAt = Aligned(bytes);
  if (header.regionCount > 0) bytes = regionsAt + int64_t{header.regionCount} * 16;
  if (bytes > kMidIconCacheBytes) return false;
  if (g_cache.count >= kMidIconCacheEntries || Aligned(g_cache.used) + bytes > kMidIconCacheBytes) {
    MidImg_ClearIconCache();
  }
  const int64_t start = Aligned(g_cache.used);
  *pixels = reinterpret_cast<uint16_t*>(g_cache.area + start);
  *alpha = header.alphaSize > 0 ? g_cache.area + start + alphaAt : nullptr;
  *regions = header.regionCount > 0 ? reinterpret_cast<MidImageRegion*>(g_cache.area + start + regionsAt) : nullptr;
  g_cache.used = static_cast<int32_t>(start + bytes);
  return true;
}

void ReturnCacheSpace(uint16_t* pixels) {
  g_cache.used = static_cast<int32_t>(reinterpret_cast<uint8_t*>(pixels) - g_cache.area);
}

void FillFromCache(int32_t index, MidImage* record) {
  const CachedIcon& entry = g_cache.entries[index];
  FillPackImage(record, entry.id, entry.header, entry.pixels, entry.alpha, entry.regions);
}

}  // namespace midicon

extern "C" {

void MidImg_ClearIconCache(void) {
  g_cache.count = 0;
  std::memset(g_cache.entries, 0, sizeof g_cache.entries);
  std::memset(g_cache.area, 0, sizeof g_cache.area);
  g_cache.used = 0;
}

int32_t MidImg_FindCachedIcon(uint32_t id) {
  for (int32_t i = 0; i < g_cache.count; ++i) {
    if (g_cache.entries[i].id == id) return i;
  }
  return -1;
}

void MidImg_AddCachedIcon(uint32_t id, int32_t width, int32_t height, int32_t pixelSize, int32_t alphaSize,
                          uint16_t* pixels, uint8_t* alpha, int32_t regionCount, MidImageRegion* regions) {
  if (g_cache.count >= kMidIconCacheEntries) return;
  const midicon::PictureHeader header = {width, height, pixelSize, alphaSize, regionCount, 0};
  g_cache.entries[g_cache.count++] = {id, header, pixels, alpha, regions};
}

}  // extern "C"
