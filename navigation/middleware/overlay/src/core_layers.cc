// The viewed POI's mark, the host's custom elements and the bus layers.
#include <cstring>
#include <new>
#include <vector>

#include "draw3d/qre.h"
#include "guidemid/midicon.h"
#include "guidemid/midoverlay_bus.h"
#include "guidemid/midoverlay_canvas.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "navi/bridge_records.h"
#include "post_support.h"

namespace {

// Draws three things on top of the map: the mark of the POI being viewed, pictures the host
// supplies through a callback, and the bus scheme with its stations. The POI icon is loaded and
// released here, while host pictures are borrowed for the draw. Host elements are grouped by
// picture on the GL path, and on the software path the first one alone is drawn. Positions are
// moved with saturating sums, so extreme coordinates do not overflow.
constexpr MidParamId kParamOverlaysHidden = 0x417;
constexpr int32_t kNoPoi = -1;

enum HostElementsResult : int32_t { kDrawn = 0, kNoCallback = 1, kNoMemory = 2, kNothingUsable = 3 };

uint32_t PoiIcon(int32_t kind) {
  switch (kind) {
    case 0: return 0x8020001;
    case 1: return 0x8020002;
    case 2: return 0x8020003;
    case 3: return 0x4040002;
    case 4: return 0x4040001;
    default: return 0x4040003;
  }
}

// A host picture of RGB565 pixels whose sizes fit the picture limits.
bool Usable(const tagQBITMAP& d) {
  // Two bytes a pixel set the lower bound of the row pitch: a picture 100 wide needs at least 200.
  // Padding beyond that is accepted up to the pitch of the widest picture.
  return d.pData != nullptr && d.cxWidth >= 1 && d.cyHeight >= 1 && d.cxWidth <= kMidImageMaxSide &&
         d.cyHeight <= kMidImageMaxSide && d.cbxPitch == 2 && d.cbyPicth >= 2 * d.cxWidth &&
         d.cbyPicth <= 2 * kMidImageMaxSide;
}

// A picture record over a host description: its buffers stay the host's.
bool FromDescription(const tagQBITMAP& d, MidImage* image) {
  // On false the caller's record is left as it was.
  if (d.nID == 0 || !Usable(d)) return false;
  *image = MidImage{};
  image->id = uint32_t(d.nID);
  image->bytesPerPixel = d.cbxPitch;
  image->stride = d.cbyPicth;
  image->width = d.cxWidth;
  image->height = d.cyHeight;
  image->bitsPerPixel = d.cBPP;
  // Counts the pixels without row padding: 10 by 4 gives 80 bytes here and 40 for the alpha,
  // whatever the stride.
  image->pixelSize = d.cyHeight * d.cbxPitch * d.cxWidth;
  image->alphaSize = d.cxWidth * d.cyHeight;
  image->pixels = reinterpret_cast<uint16_t*>(d.pData);
  image->alpha = d.pAlpha;
  return true;
}

// The picture pointer is the host's, so a group must not outlive the drawing call.
struct ElementGroup {
  const tagQBITMAP* picture;
  std::vector<ScreenRect> rectangles;
};

// Collects the elements by picture id, so the engine gets one call per picture with its rectangles
// together. Elements without a usable picture are passed over.
int32_t DrawElementGroups(const tagQCUSTOMELEMENT* elements, int32_t count) {
  std::vector<ElementGroup> groups;
  for (int32_t i = 0; i < count; ++i) {
    const tagQBITMAP* picture = elements[i].image;
    if (picture == nullptr || !Usable(*picture)) continue;
    // Looked up afresh for each element, because push_back may move the groups and leave an older
    // pointer dangling.
    ElementGroup* group = nullptr;
    for (ElementGroup& g : groups) {
      // The first picture met with an id supplies the pixels and size for its whole group, so
      // elements sharing an id must share the picture.
      if (g.picture->nID == picture->nID) group = &g;
    }
    if (group == nullptr) {
      groups.push_back(ElementGroup{picture, {}});
      group = &groups.back();
    }
    const int32_t x = elements[i].x;
    const int32_t y = elements[i].y;
    // The element's point is the bottom right corner: x 100 with a width of 32 spans 68 to 100.
    group->rectangles.push_back(ScreenRect{midpost::AddSaturated(x, -group->picture->cxWidth),
                                           midpost::AddSaturated(y, -group->picture->cyHeight), x, y});
  }
  for (const ElementGroup& g : groups) {
    const tagQBITMAP& p = *g.picture;
    QRE_Draw2DIconFreq(uint32_t(p.nID), g.rectangles.data(), nullptr, int32_t(g.rectangles.size()),
                       reinterpret_cast<const uint16_t*>(p.pData), p.pAlpha, p.cbyPicth * p.cyHeight,
                       p.cxWidth * p.cyHeight, p.cxWidth, p.cyHeight);
  }
  return kDrawn;
}

}  // namespace

extern "C" {

void MidView_DrawViewedPoiMark(void) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr || view->host.viewedPoiKind == kNoPoi) return;
  int32_t x = view->host.poiX;
  int32_t y = view->host.poiY;
  MidRasterPoint at{};
  if (MEK_ConvertCoord(1, &at.x, &at.y, &x, &y, MEK_GetMainMapObject()) != 1) return;
  MidImage icon{};
  // From here the icon is owned, and any new exit must pass through MidImg_Destroy.
  if (MidImg_LoadIconImage(&icon, PoiIcon(view->host.viewedPoiKind)) != 1) return;
  // The centre is the anchor unless the icon carries a region, whose third and fourth values then
  // replace it.
  int32_t anchorX = icon.width / 2;
  int32_t anchorY = icon.height / 2;
  if (icon.regionCount > 0 && icon.regions != nullptr) {
    anchorX = icon.regions[0].values[2];
    anchorY = icon.regions[0].values[3];
  }
  int32_t left = midpost::AddSaturated(at.x, -anchorX);
  int32_t top = midpost::AddSaturated(at.y, -anchorY);
  // On the GL path the point handed over is the picture's centre, not its top left corner: x 100,
  // width 32 and anchor 16 give 84, then 100 again.
  if (MidView_IsGlPath() != 0) {
    left = midpost::AddSaturated(left, icon.width / 2);
    top = midpost::AddSaturated(top, icon.height / 2);
  }
  MidIcon_Draw(&icon, left, top, icon.width, icon.height, 0, 0);
  MidImg_Destroy(&icon);
}

int32_t MidView_DrawHostElements(void) {
  const MidGetElementFun callback = MidView_GetElementCallback();
  if (callback == nullptr) return kNoCallback;
  tagQCUSTOMELEMENT* elements = nullptr;
  int32_t count = 0;
  callback(&elements, &count);
  // The first element must have pixels and alpha on both paths, or none of the elements is drawn.
  if (count < 1 || elements == nullptr || elements[0].image == nullptr || elements[0].image->pData == nullptr ||
      elements[0].image->pAlpha == nullptr) {
    return kNothingUsable;
  }
  if (MidView_IsGlPath() != 0) {
    try {
      return DrawElementGroups(elements, count);
    } catch (const std::bad_alloc&) {
      return kNoMemory;  // the elements' own answer for memory running short; the frame goes on
    }
  }
  // A description of id 0 draws nothing.
  MidImage picture{};
  // Unlike the POI icon, this record is not destroyed after drawing, since its buffers belong to
  // the host.
  if (!FromDescription(*elements[0].image, &picture)) return kDrawn;
  MidIcon_Draw(&picture, midpost::AddSaturated(elements[0].x, -(picture.width / 2)),
               midpost::AddSaturated(elements[0].y, -(picture.height / 2)), picture.width, picture.height, 0, 0);
  return kDrawn;
}

// Later layers cover earlier ones, so the scheme comes first and the label last. A flag of 1
// leaves the label out; the result is 1 even when overlays are hidden.
int32_t MidView_DrawBusLayers(MidBitmap*, int32_t flag) {
  if (MidView_ParamWord(kParamOverlaysHidden) == 1) return 1;
  MidCanvas_DrawBusScheme(nullptr);
  MidBus_DrawStations(nullptr);
  MidBus_DrawEndMarks(nullptr, flag);
  if (flag != 1) MidBus_DrawStationLabel();
  return 1;
}

}  // extern "C"
