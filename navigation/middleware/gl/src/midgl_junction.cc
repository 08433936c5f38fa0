// The junction zoom view's road numbers and distance bar on the GL frame:
// see guidemid/midgl_junction.h.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "draw3d/qre.h"
#include "guidemid/midcfg.h"
#include "guidemid/midgl.h"
#include "guidemid/midgl_junction.h"
#include "guidemid/midgl_points.h"
#include "guidemid/midicon.h"
#include "guidemid/midimage.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_startup.h"
#include "midgl_point_rules.h"

namespace {

// --- Road numbers ---

constexpr int32_t kExitType = 30;
// An exit digit whose display field holds this value goes to the route exits; with any other value
// it goes to the plain exits.
constexpr uint16_t kOnRouteStyle = 15;
constexpr int32_t kNumberClass = 96;
// Both growths are added to the base size looked up for class 96: a base of 20 gives 32 for route
// exits and 28 for the other exits.
constexpr int32_t kRouteExitGrowth = 12;
constexpr int32_t kExitGrowth = 8;
constexpr int32_t kSettingNumberKind = 38;
constexpr int32_t kRouteExitKind = 3;
constexpr int32_t kExitKind = 2;
constexpr int32_t kOtherKind = 0;
constexpr uint16_t kRouteExitColour = 0x17B0;
constexpr uint16_t kExitColour = 0xC0C0;
constexpr int32_t kNumberMode = 6;

// Only a text of exactly one digit on a label of type 30 counts as an exit. "7" qualifies, while
// "12", "7A" and an empty text go to the others, whatever their type.
int32_t ZoomListOf(const tagMEKLABELOBJECT& label) {
  const bool digit = label.text[0] >= '0' && label.text[0] <= '9' && label.text[1] == '\0';
  if (!digit || label.type != kExitType) return kMidGlZoomOthers;
  return label.display == kOnRouteStyle ? kMidGlZoomRouteExits : kMidGlZoomExits;
}

// The lists receive positions in the labels array, not labels, so they are usable only together
// with that same array. The action on each entry is left to the caller, which lets MakeLists run
// this one sorting with the action it needs.
template <typename Emit>
void SortZoom(const tagMEKLABELOBJECT* labels, int32_t count, MidGlZoomLabelLists* lists, Emit emit) {
  for (int32_t i = 0; i < count; ++i) emit(&lists->lists[ZoomListOf(labels[i])], i);
}

// Draws the whole label array through the list's indexes. The cast needs tagMEKLABELOBJECT to keep
// the layout of DisplayRecord. An empty list returns before the font colour is touched.
void DrawNumbers(const tagMEKLABELOBJECT* labels, const MidGlIndexList& list, uint16_t colour, uint16_t outline) {
  if (list.filled <= 0) return;
  QRE_SetFontColor(colour, outline);
  QRE_Draw2DStringES2(reinterpret_cast<const DisplayRecord*>(labels), list.indexes, list.filled,
                      MidGL_LabelSizes()->fonts, kNumberMode);
}

// --- Distance bar ---

constexpr int32_t kBarBackground = kMidImageGaugeFirst + 1;
constexpr int32_t kBarFill = kMidImageGaugeFirst + 2;
constexpr int32_t kBarMarker = kMidImageGaugeFirst + 3;
// Positive form of the background's slot number; MidGL_DrawThroughSlot turns it negative once the
// image has been drawn.
constexpr int32_t kBackgroundSlot = 3;
// These are positions in distanceBarSlots, not the drawing order, which is background, fill,
// marker.
enum BarSlot : int32_t { kSlotBackground = 0, kSlotMarker = 1, kSlotFill = 2 };
constexpr int32_t kBarLeft = 3, kBarTop = 30;    // without the background's anchor
constexpr int32_t kFillLeft = 8, kFillTop = 36;  // without the fill's anchor

struct BarKind {
  int32_t kind;
  int32_t icon;
  int32_t maximum;
};
constexpr BarKind kBarKinds[] = {{10, 0x0C010004, 500}, {11, 0x0C010003, 300}};
constexpr BarKind kOtherBarKind = {-1, 0x0C010002, 200};

// The fallback row carries kind -1, so TakeKind stores its own argument as the current kind and
// takes only icon and maximum from the row.
BarKind BarKindOf(int32_t kind) {
  for (const BarKind& k : kBarKinds) {
    if (k.kind == kind) return k;
  }
  return kOtherBarKind;
}

// The image's anchor: its first region's left and top.
bool Anchor(const MidImage& image, int32_t* x, int32_t* y) {
  // On false the outputs keep their values, so callers load their default position first.
  if (image.regionCount < 1 || image.regions == nullptr) return false;
  *x = image.regions[0].values[0];
  *y = image.regions[0].values[1];
  return true;
}

// The right and bottom edges are built from the left and top ones, so an odd size is not lost to
// the halving: width 5 around x 10 spans 8 to 13.
ScreenRect Centred(int32_t x, int32_t y, int32_t width, int32_t height) {
  return ScreenRect{x - width / 2, y - height / 2, x - width / 2 + width, y - height / 2 + height};
}

// Takes the zoom kind in; false when nothing is to be drawn.
bool TakeKind(MidGlOverlayState* bar, int32_t kind, int32_t distance) {
  if (kind == bar->distanceBarZoomKind) return distance >= 0;
  const BarKind k = BarKindOf(kind);
  bar->distanceBarIcon = k.icon;
  bar->distanceBarMaximum = k.maximum;
  // A new kind may bring another icon, so the slot goes back to its positive form and the
  // background is uploaded again.
  bar->distanceBarSlots[kSlotBackground] = kBackgroundSlot;
  // A negative distance also forgets the kind, so the next valid distance goes through the whole
  // set-up again.
  if (distance < 0) {
    bar->distanceBarZoomKind = -1;
    return false;
  }
  bar->distanceBarZoomKind = kind;
  MidImage* background = MidView_GetImage(kBarBackground);
  if (background == nullptr) return false;
  // Kinds other than 10 and 11 share one icon, so a change between them keeps the pixels already
  // loaded.
  if (bar->distanceBarIcon != bar->distanceBarLoadedIcon || !midgl::HasPixels(background)) {
    MidImg_Destroy(background);
    if (MidImg_LoadIconImage(background, uint32_t(bar->distanceBarIcon)) != 1) return false;
    bar->distanceBarLoadedIcon = bar->distanceBarIcon;
  }
  return true;
}

}  // namespace

extern "C" {

void MidGL_SortZoomLabels(const tagMEKLABELOBJECT* labels, int32_t count, MidGlZoomLabelLists* lists,
                          MidGlIndexMemory* memory) {
  if (lists == nullptr) return;
  // Cleared before the input checks, so a caller without labels still gets empty lists that draw
  // nothing.
  std::memset(lists, 0, sizeof(*lists));
  if (labels == nullptr || count <= 0 || memory == nullptr) return;
  midgl::MakeLists(lists->lists, kMidGlZoomLabelLists, memory,
                   [&](auto emit) { SortZoom(labels, count, lists, emit); });
}

void MidGL_DrawZoomRoadNumbers(const tagMEKLABELOBJECT* labels, int32_t count) {
  static MidGlZoomLabelLists lists;
  // The index room comes from the shared work memory, which its next user clears, so the lists
  // serve this one drawing only.
  MidGL_SortZoomLabels(labels, count, &lists, MidGL_WorkMemory());
  if (labels == nullptr || count <= 0) return;
  const int32_t base = MidView_GetWidth(kNumberClass, MidGL_LabelSizeSlot());
  MidGlLabelSizes* sizes = MidGL_LabelSizes();
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKLABELOBJECT& label = labels[i];
    // A type outside the size table gets no size of its own, but its label is still listed and
    // drawn.
    DrawLabelFont* font = label.type >= 0 && label.type < kMidGlLabelSizeTypes ? &sizes->fonts[label.type] : nullptr;
    const int32_t list = ZoomListOf(label);
    const int32_t size = list == kMidGlZoomRouteExits ? base + kRouteExitGrowth
                         : list == kMidGlZoomExits    ? base + kExitGrowth
                                                      : base;
    if (font != nullptr) MidGL_SetLabelSize(font, size);
    MidView_SetSetting(kSettingNumberKind, list == kMidGlZoomRouteExits ? kRouteExitKind
                                           : list == kMidGlZoomExits    ? kExitKind
                                                                        : kOtherKind);
    // Route exits and plain exits share type 30 and therefore one font entry, so the route exits
    // are drawn here, while the size just set for them is in place.
    if (list == kMidGlZoomRouteExits) {
      DrawNumbers(labels, lists.lists[kMidGlZoomRouteExits], kRouteExitColour, kRouteExitColour);
    }
  }
  DrawNumbers(labels, lists.lists[kMidGlZoomExits], kExitColour, kExitColour);
  // The others take text and outline from two palette slots, whereas each exit list uses one fixed
  // colour for both.
  DrawNumbers(labels, lists.lists[kMidGlZoomOthers], MidView_GetColor(kNumberClass, 0),
              MidView_GetColor(kNumberClass, 1));
}

void MidGL_DrawJunctionDistance(MidBitmap*, const tagMEKZOOMOBJECT* zoom) {
  if (MidCfg_IsProductVariant() != 0 || zoom == nullptr) return;
  MidGlOverlayState* bar = MidGL_Overlay();
  const int32_t distance = zoom->distance;
  if (!TakeKind(bar, int8_t(zoom->kind), distance)) return;
  const MidImage* background = MidView_GetImage(kBarBackground);
  if (!midgl::HasPixels(background)) return;
  int32_t x0 = kBarLeft, y0 = kBarTop;
  Anchor(*background, &x0, &y0);
  // Adding half the size here cancels the halving in Centred, so the image's left top corner lands
  // exactly on x0, y0.
  const ScreenRect backgroundTarget =
      Centred(x0 + background->width / 2, y0 + background->height / 2, background->width, background->height);
  MidGL_DrawThroughSlot(&bar->distanceBarSlots[kSlotBackground], background, &backgroundTarget);

  const MidImage* fill = MidView_GetImage(kBarFill);
  const MidImage* marker = MidView_GetImage(kBarMarker);
  // The maximum is the divisor below, so it must be positive.
  if (!midgl::HasPixels(fill) || !midgl::HasPixels(marker) || bar->distanceBarMaximum <= 0) return;
  const int32_t w = fill->width;
  const int32_t h = fill->height;
  // The level counts rows down from the top of the fill. With 100 rows and a maximum of 500,
  // distance 250 gives 50; distance 600 gives 120, which is capped at 99 so that one row stays
  // visible. Distance 0 shows the full bar.
  const float share = float(h) * float(distance) / float(bar->distanceBarMaximum);
  const int32_t level = int32_t(std::min(share, float(h - 1)));
  int32_t x1 = kFillLeft, y1 = kFillTop;
  if (Anchor(*fill, &x1, &y1)) {
    // The fill's own anchor is relative to the background, while the default position is already
    // absolute and must not be shifted.
    x1 += x0;
    y1 += y0;
  }
  // The whole fill squeezed into the bar's lowest h - level rows.
  const ScreenRect fillTarget{x1, y1 + level, x1 + w, y1 + h};
  MidGL_DrawThroughSlot(&bar->distanceBarSlots[kSlotFill], fill, &fillTarget);
  // The marker is centred on the fill's upper edge and drawn last, so it lies on top of it.
  const ScreenRect markerTarget = Centred(x1 + 1 + (w < 2 ? 0 : w / 2), y1 + level, marker->width, marker->height);
  MidGL_DrawThroughSlot(&bar->distanceBarSlots[kSlotMarker], marker, &markerTarget);
}

// The sign of the slot number holds the upload state, so whoever changes the image behind a slot
// must make the number positive again, as TakeKind does.
void MidGL_DrawThroughSlot(int32_t* slot, const MidImage* image, const ScreenRect* target) {
  if (slot == nullptr || image == nullptr || target == nullptr) return;
  const ScreenRect source{0, 0, image->width, image->height};
  // Cached only once drawn: a failed upload leaves the slot to upload again.
  if (QRE_Draw2DTexEx(*slot, target, &source, 1, image->pixels, image->alpha, image->pixelSize, image->alphaSize,
                      image->width, image->height) == 1) {
    *slot = -std::abs(*slot);
  }
}

}  // extern "C"
