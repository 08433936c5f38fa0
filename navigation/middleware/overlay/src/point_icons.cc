// Point icons of map elements (journey points, via points, point marks, road
// events) and the point marks of point lists. Pictures are placed by their
// hot spot: region 0's right and bottom, else (width / 4, height).
#include "draw3d/qre.h"
#include "guidemid/midcfg.h"
#include "guidemid/midicon.h"
#include "guidemid/midjourney_services.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_icons.h"
#include "guidemid/midview_frame_state.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"
#include "post_support.h"

namespace {

constexpr MidParamId kParamPointMarks = 0xa00;
constexpr uint32_t kStartIcon = 0x4010001;
constexpr uint32_t kDestinationIcon = 0x4010002;
constexpr uint32_t kViaIconFirst = 0x4020001;
constexpr uint32_t kPointMarkIcons[3] = {0x4030001, 0x4030002, 0x4030003};
constexpr int32_t kPointMarkGlKinds[3] = {35, 38, 36};
constexpr uint32_t kRoadEventIconFirst = 0x8020001;
constexpr uint32_t kListMarkIcon = 0xd010002;
constexpr int32_t kListMarkGlKind = 33;

// A view picture holding the icon, loaded again when it holds no pixels.
MidImage* ViewPicture(int32_t index, uint32_t id) {
  MidImage* picture = MidView_GetImage(index);
  if (picture == nullptr) return nullptr;
  if (picture->pixels != nullptr) return picture;
  // The picture is emptied before the load refills the same view slot, so later calls find pixels
  // there and return early.
  MidImg_Destroy(picture);
  return MidImg_LoadIconImage(picture, id) == 1 ? picture : nullptr;
}

// Places the icon so that its hot spot falls on (x, y). A 40 by 48 icon without regions at (100,
// 200) has its hot spot at (10, 48), so its corner is (90, 152).
void DrawAtHotSpot(const MidImage& icon, uint32_t id, int32_t x, int32_t y) {
  int32_t hotX = icon.width / 4;
  int32_t hotY = icon.height;
  if (icon.regionCount > 0 && icon.regions != nullptr) {
    hotX = icon.regions[0].values[2];
    hotY = icon.regions[0].values[3];
  }
  // Saturated sums keep a point near the int32 limits from wrapping round to the other side of the
  // screen.
  const int32_t left = midpost::AddSaturated(x, -hotX);
  const int32_t top = midpost::AddSaturated(y, -hotY);
  if (MidView_IsGlPath() == 0) {
    MidIcon_Draw(&icon, left, top, icon.width, icon.height, 0, 0);
    return;
  }
  // The cached draw takes the middle of the icon, so half the size is added back to the corner:
  // (90, 152) becomes (110, 176) for a 40 by 48 icon. The id goes along to name the cached
  // picture.
  MidIcon_DrawCached(&icon, midpost::AddSaturated(left, icon.width / 2), midpost::AddSaturated(top, icon.height / 2),
                     icon.width, icon.height, 0, 0, id, icon.width, icon.height);
}

// A picture centred on (x, y): a drawing engine icon kind on GL.
void DrawCentred(const MidImage& icon, int32_t glKind, int32_t x, int32_t y) {
  // GL draws by icon kind and takes (x, y) as the middle; the picture only supplies the size. The
  // other path needs the corner, hence the halves taken off below.
  if (MidView_IsGlPath() != 0) {
    QRE_Draw2DIconRoad(glKind, x, y, icon.width, icon.height);
    return;
  }
  MidIcon_Draw(&icon, midpost::AddSaturated(x, -(icon.width / 2)), midpost::AddSaturated(y, -(icon.height / 2)),
               icon.width, icon.height, 0, 0);
}

void DrawCachedIcon(uint32_t id, int32_t x, int32_t y) {
  MidImage icon{};
  if (MidImg_LoadIcon(&icon, id) == 1) DrawAtHotSpot(icon, id, x, y);
}

void DrawViewPicture(int32_t index, uint32_t id, int32_t x, int32_t y) {
  const MidImage* picture = ViewPicture(index, id);
  if (picture != nullptr) DrawAtHotSpot(*picture, id, x, y);
}

// mark must be 0, 1 or 2, as it indexes the icon and GL kind tables unchecked. Marks 0 and 1 have
// view pictures in a row, while mark 2 has a slot of its own.
void DrawPointMark(int32_t mark, int32_t x, int32_t y) {
  const int32_t index = mark < 2 ? kMidViewImagePointMarkFirst + mark : kMidViewImagePointMark;
  const MidImage* picture = ViewPicture(index, kPointMarkIcons[mark]);
  if (picture != nullptr) DrawCentred(*picture, kPointMarkGlKinds[mark], x, y);
}

}  // namespace

extern "C" {

// Chooses the icon by point kind. Journey kinds (54 to 56 and 75 to 78) are drawn only while
// journeyDisplay is 0 and a frame state exists; kind 57 and the kinds from 100 up do not depend on
// it. Unlisted kinds below 100 draw nothing.
void MidIcon_DrawPointIcon(tagMEKMAPOBJECT*, MidBitmap*, int32_t pointKind, int32_t x, int32_t y) {
  const MidViewFrameState* frameWords = MidView_FrameState();
  const bool journeyShown = frameWords != nullptr && frameWords->journeyDisplay == 0;
  switch (pointKind) {
    case 54:
      // The start icon needs the parameter to be exactly 1, whereas the two point mark functions
      // below accept any value but 0.
      if (journeyShown && MidView_ParamWord(kParamPointMarks) == 1) {
        DrawViewPicture(kMidViewImageStart, kStartIcon, x, y);
      }
      return;
    case 56:
      if (journeyShown && MidJourney_GetTurnByTurnMode() == 0) {
        DrawViewPicture(kMidViewImageDestination, kDestinationIcon, x, y);
      }
      return;
    case 55:
      if (journeyShown) DrawCachedIcon(kViaIconFirst, x, y);
      return;
    case 75:
    case 76:
    case 77:
    case 78:
      // Kinds 75 to 78 follow the icon of kind 55: 75 gives 0x4020002 and 78 gives 0x4020005.
      if (journeyShown) DrawCachedIcon(kViaIconFirst + uint32_t(pointKind - 74), x, y);
      return;
    case 57:
      DrawPointMark(2, x, y);
      return;
    default:
      break;
  }
  if (pointKind >= 100) {
    // Kinds 100 to 107 map to 0x8020001 up to 0x8020008. Anything above 107 falls back to the
    // first icon, so an unknown event still shows.
    DrawCachedIcon(kRoadEventIconFirst + uint32_t(pointKind <= 107 ? pointKind - 100 : 0), x, y);
  }
}

void MidIcon_DrawPointMark1(MidBitmap*, int32_t x, int32_t y) {
  if (MidView_ParamWord(kParamPointMarks) != 0) DrawPointMark(0, x, y);
}

void MidIcon_DrawPointMark2(MidBitmap*, int32_t x, int32_t y) {
  // The second mark is also left out on the product variant, which the first is not.
  if (MidView_ParamWord(kParamPointMarks) != 0 && MidCfg_IsProductVariant() == 0) DrawPointMark(1, x, y);
}

void MidIcon_DrawPointMarks(MidBitmap* frame, const MidPointList* lists, int32_t listCount) {
  if (frame == nullptr || lists == nullptr) return;
  MidImage icon{};
  // One icon is loaded for all lists; if that fails, no point is drawn.
  if (MidImg_LoadIcon(&icon, kListMarkIcon) != 1) return;
  // On an 800 wide frame with a 32 wide icon the limit is 784, so a point at 783 is drawn and one
  // at 784 is not. Only the right and bottom keep this margin: a point at 0 is drawn with half its
  // icon over the edge.
  const int64_t right = int64_t{frame->width} - icon.width / 2;
  const int64_t bottom = int64_t{frame->height} - icon.height / 2;
  for (int32_t i = 0; i < listCount; ++i) {
    if (lists[i].points == nullptr) continue;
    for (int32_t k = 0; k < lists[i].count; ++k) {
      const MidRasterPoint& p = lists[i].points[k];
      if (p.x < 0 || p.x >= right || p.y < 0 || p.y >= bottom) continue;
      DrawCentred(icon, kListMarkGlKind, p.x, p.y);
    }
  }
}

}  // extern "C"
