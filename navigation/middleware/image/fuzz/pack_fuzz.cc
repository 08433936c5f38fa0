// Feeds any bytes to the icon pack reader as a pack file, in both layouts:
// lookups refuse or read a picture without reading outside the file, and the
// picture, plain or run-length coded, blits into a small target, from heap
// buffers and from the icon cache.
#include <stdio.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "guidemid/midicon.h"
#include "guidemid/midimage.h"
#include "icon_pack_reader.h"

namespace {

uint16_t g_target[32 * 32];

void Blit(const MidImage& image) {
  MidImg_SetBlitTarget(32, 32, g_target);
  MidImg_BlitImage(&image, -3, 5, 0, 0, 1, 0, kMidBlitModeDraw);
}

void Look(const midicon::PackFile& pack, uint32_t id) {
  MidImage image{};
  if (midicon::ReadPictureIntoImage(pack, id, 4, &image)) Blit(image);
  MidImg_Destroy(&image);
  midicon::PictureHeader header{};
  uint16_t* pixels = nullptr;
  uint8_t* alpha = nullptr;
  MidImageRegion* regions = nullptr;
  if (!midicon::FindPicture(pack, id, 2, &header) || !midicon::ReserveCacheSpace(header, &pixels, &alpha, &regions)) {
    return;
  }
  if (!midicon::ReadPictureData(pack, header, pixels, alpha, regions)) std::abort();  // checked sizes always read
  MidImage cached{};
  cached.width = header.width, cached.height = header.height;
  cached.pixelSize = header.pixelSize, cached.alphaSize = header.alphaSize;
  cached.pixels = pixels, cached.alpha = alpha;
  Blit(cached);
  midicon::ReturnCacheSpace(pixels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 1 << 16) return 0;
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  uint32_t lastWord = 0;
  std::memcpy(&lastWord, data + size - 4, sizeof lastWord);
  for (uint32_t id : {0x09010021u, 0x03050007u, lastWord}) {  // the seeds' ids, a retried one, one the data name
    for (uint16_t major : {2, 3}) Look({file, static_cast<int64_t>(size), major}, id);
  }
  fclose(file);
  return 0;
}
