// The favourites and tracks of the frame's map object, on the point icon
// painter and the two-path line call.
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_icons.h"
#include "guidemid/midoverlay_user_marks.h"

namespace {

constexpr int32_t kFavoriteIconBase = 99;
constexpr int32_t kFirstCategory = 1;
constexpr int32_t kLastCategory = 12;
constexpr int32_t kTrackLineWidth = 3;
constexpr int32_t kSolid = 0;
static_assert(sizeof(MidRasterPoint) == 2 * sizeof(int32_t), "a raster point is an x, y pair of 32-bit values");

// RGB565 widened to 0x00RRGGBB, the low bits of each channel left 0.
uint32_t WidenRgb565(uint16_t c) {
  const uint32_t red = uint32_t(c >> 8) & 0xF8;
  const uint32_t green = uint32_t(c >> 3) & 0xFC;
  const uint32_t blue = uint32_t(c << 3) & 0xF8;
  return red << 16 | green << 8 | blue;
}

}  // namespace

extern "C" {

void MidFrame_DrawFavorites(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKFAVORITEOBJECT* favorites,
                            int32_t count) {
  if (favorites == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKFAVORITEOBJECT& favorite = favorites[i];
    if (favorite.category < kFirstCategory || favorite.category > kLastCategory) continue;
    MidIcon_DrawPointIcon(mapObject, frame, kFavoriteIconBase + favorite.category, favorite.screenX,
                          favorite.screenY);
  }
}

void MidFrame_DrawTracks(MidBitmap* frame, const tagMEKTRACKOBJECT* tracks, int32_t count) {
  if (tracks == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKTRACKOBJECT& track = tracks[i];
    if (track.points == nullptr || track.pointCount < 2) continue;
    // The engine's x, y pairs are the raster's point layout.
    MidIcon_DrawLine(frame, reinterpret_cast<const MidRasterPoint*>(track.points), track.pointCount,
                     kTrackLineWidth, WidenRgb565(track.colorIndex), kSolid);
  }
}

}  // extern "C"
