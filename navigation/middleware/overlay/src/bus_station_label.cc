// The label bubble (0x0F010006) of the selected bus station: its name broken
// into up to three lines for the width of region 1, the bubble widened for
// three lines, its bottom on the station. Regions: 0 the anchor, 1 one line,
// 2-3 two lines, 4-6 three lines, 7 the font size (right and bottom words).
#include <algorithm>
#include <cstring>

#include "draw3d/qre.h"
#include "guidemid/midicon.h"
#include "guidemid/midoverlay_bus.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midtext.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "navi/bus_records.h"
#include "bus_support.h"
#include "post_support.h"

namespace {

constexpr uint32_t kBubble = 0x0F010006;
constexpr int32_t kGlBubble = 30;
constexpr int32_t kLineRegions = 7;  // regions 0-6 place the bubble and its lines
constexpr int32_t kFontRegion = 7;
constexpr int32_t kFontRegionsNeeded = 9;
constexpr int32_t kDefaultFont = 16;
constexpr int32_t kLabelTextFlags = 10;
constexpr int32_t kLineBytes = 128;

// The bubble picture: an owned copy on the software path (it may be
// widened), the icon cache's record on GL.
struct Bubble {
  MidImage image{};
  bool owned = false;
  ~Bubble() {
    if (owned) MidImg_Destroy(&image);
  }
};

// Widens the picture by `extra` columns, never more than the room right of
// the anchor at a time. False when a stretch fails.
bool Widen(MidImage* image, int32_t extra) {
  const int32_t room = image->width - image->regions[0].values[2] - 10;
  if (extra <= room) return MidImg_StretchMiddle(image, image->width - 15, extra) == 1;
  if (MidImg_StretchMiddle(image, image->width - 15, room) != 1) return false;
  int32_t rest = extra - room;
  if (rest <= room) return MidImg_StretchMiddle(image, image->width - 15, rest) == 1;
  if (MidImg_StretchMiddle(image, image->width - 20, room) != 1) return false;
  rest -= room;
  return MidImg_StretchMiddle(image, image->width - 20, rest) == 1;
}

}  // namespace

extern "C" int32_t MidBus_DrawStationLabel(void) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return 0;
  tagQBUSSTOP station{};
  std::memcpy(&station, view->busStation, sizeof station);
  TerminateGbkText(station.text, sizeof station.text);
  if (MidView_ParamWord(midbus::kParamViewKind) != midbus::kViewKindBus || station.x < 1 || station.y < 1) {
    std::memset(view->busStation, 0, sizeof view->busStation);
    return 0;
  }
  MidRasterPoint at{};
  if (MEK_ConvertCoord(1, &at.x, &at.y, &station.x, &station.y, MEK_GetMainMapObject()) != 1) return 0;
  const bool gl = MidView_IsGlPath() != 0;
  Bubble bubble;
  if (gl ? MidImg_LoadIcon(&bubble.image, kBubble) != 1 : MidImg_LoadIconImage(&bubble.image, kBubble) != 1) return 0;
  bubble.owned = !gl;
  MidImage& picture = bubble.image;
  // A bubble without the regions of its lines has nowhere to put the name.
  if (picture.regions == nullptr || picture.regionCount < kLineRegions) return 0;
  const MidImageRegion* r = picture.regions;  // kept by the widening
  MidPostFont font{kDefaultFont, kDefaultFont};
  if (picture.regionCount >= kFontRegionsNeeded) font = MidPostFont{r[kFontRegion].values[2], r[kFontRegion].values[3]};

  char lines[3 * kLineBytes] = {};
  int32_t lengths[3] = {};
  int32_t extra = 0;
  const int32_t count = MidText_SplitLines3(station.text, font.width, 0, r[1].values[0], 0, r[1].values[2], 0, lines,
                                           &extra, lengths);
  if (count < 1 || count > 3) return 0;
  const int32_t widening = count == 3 ? std::max(0, extra) * (font.width + 2) : 0;
  if (!gl && widening > 0 && !Widen(&picture, widening)) return 0;
  r = picture.regions;
  const int32_t width = gl ? picture.width + widening : picture.width;
  const int32_t height = picture.height;
  const int32_t shift = count == 3 ? width / 2 - r[0].values[2] : r[0].values[0] - r[0].values[2];
  const int32_t left = at.x + shift - (gl ? widening / 2 : 0) - width / 2;
  const int32_t top = at.y - height;
  if (gl) {
    QRE_Draw2DIconRoad(kGlBubble, at.x + shift - widening / 2, at.y - height / 2, width, height);
  } else {
    MidIcon_Draw(&picture, left, top, width, height, 0, 0);
  }
  const int32_t firstRegion = count == 1 ? 1 : count == 2 ? 2 : 4;
  MidBitmap* frame = view->frameBitmap;
  const int32_t rightLimit = frame != nullptr ? frame->width - 1 : INT32_MAX;
  for (int32_t line = 0; line < count; ++line) {
    MidPostRect rect = midpost::Moved(picture.regions[firstRegion + line], left, top);
    if (count == 3) rect.right = std::min(midpost::AddSaturated(rect.right, widening), rightLimit);
    midpost::DrawText(frame, lines + line * kLineBytes, rect, kLabelTextFlags, font, 0, 0);
  }
  return 1;
}
