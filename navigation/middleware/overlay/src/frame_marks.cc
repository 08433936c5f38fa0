// The car mark painter by view kind, the heading icons, the walker of the
// bus view and the centre cross mark.
#include "draw3d/qre.h"
#include "guidemid/midicon.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midloc_fix.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_marks.h"
#include "guidemid/midview.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "overlay_resets.h"
#include "overlay_words.h"
#include "turned_picture.h"

namespace {

// Paints the marks that sit on the map: the car or walker chosen by view kind, turned heading
// icons, and the cross at the centre of a browsed map. g_marks remembers what has already been
// uploaded or loaded, so pictures are fetched again only when the mark changes or the state is
// reset. The GL and software paths keep separate records of the centre mark but share its copied
// size and regions. Those must be filled before the distance text is drawn from them.
constexpr MidParamId kParamViewKind = 0x1105;
constexpr MidParamId kParamMapMode = 0x400;
constexpr MidParamId kParamCursorShown = 0x413;
constexpr uint32_t kEngineHeadingSteps = 39;
constexpr uint32_t kEngineCarModel = 85;
constexpr int32_t kViewKindMap = 0;
constexpr int32_t kViewKindWalk = 1;
constexpr int32_t kBrowsedSlot = 1;
constexpr uint32_t kWalkerHeading = 0x10010009;
constexpr uint32_t kWalkerNoFix = 0x10020001;
constexpr uint32_t kWalkerFix = 0x10020002;
constexpr uint32_t kCentreFlat = 0x2010001;
constexpr uint32_t kCentre3D = 0x2020001;
// The cross mark's rotation range; a rotation equal to its start turns nothing.
constexpr int32_t kCrossRangeStart = 418;
constexpr int32_t kCrossRangeEnd = 449;
constexpr int32_t kUploadCentre = 1;

constexpr int32_t kCopiedRegions = 3;
constexpr int32_t kTextRegion = 2;
constexpr int32_t kAllRegions = 4;
constexpr MidImageRegion kDefaultFontRegion = {{0, 0, 22, 22}};

// The state behind g_marks. The all-ones ids match neither centre mark, so the first draw on each
// path has to load one. The regions are held by value, so DrawCentreDistance does not depend on
// the loaded picture staying in place.
struct MarkState {
  bool uploaded[3] = {};              // heading slots 7-9
  uint32_t centreLoaded = 0xFFFFFFFFu;  // software path
  uint32_t centreDrawn = 0xFFFFFFFFu;   // GL path
  // The centre mark's size and regions 0-2 (0 and 1 the default font when
  // it has fewer than two), with its region count.
  MidImage centre{};
  MidImageRegion regions[kCopiedRegions] = {};
  int32_t regionCount = 0;
};
MarkState g_marks;

// Records a new centre mark's size and layout for the distance text. A null region list counts as
// zero regions, whatever count says.
void CopyCentreRegions(int32_t width, int32_t height, const MidImageRegion* regions, int32_t count) {
  MarkState& m = g_marks;
  m.centre.width = width;
  m.centre.height = height;
  m.regionCount = regions != nullptr ? count : 0;
  // Slots past the count are cleared, so no region of the previous mark survives; regions beyond
  // the third are not copied, though regionCount still counts them.
  for (int32_t i = 0; i < kCopiedRegions; ++i) m.regions[i] = i < m.regionCount ? regions[i] : MidImageRegion{};
  if (m.regionCount < 2) m.regions[0] = m.regions[1] = kDefaultFontRegion;
}

// The distance is written unless the mark's text region is partly empty.
void DrawCentreDistance(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t x, int32_t y) {
  const MarkState& m = g_marks;
  const int32_t* text = m.regions[kTextRegion].values;
  const bool textRegionFull = text[0] != 0 && text[1] != 0 && text[2] != 0 && text[3] != 0;
  // The test applies only from four regions up. With four, a text region of {0, 5, 40, 20}
  // suppresses the distance; with three, the same values do not.
  if (m.regionCount >= kAllRegions && !textRegionFull) return;
  MidIcon_DrawMarkDistance(mapObject, frame, &m.centre, m.regions, m.regionCount, x, y, m.centre.width);
}

bool HasFix() {
  tagQGPSINFO info{};
  QZMID_GetGpsInfo(&info);
  return info.valid == 1;
}

}  // namespace

namespace midoverlay {
// Forgets the uploads and loaded ids, so the next draw of each mark fetches its picture again.
void ResetMarks() { g_marks = MarkState{}; }
}  // namespace midoverlay

extern "C" {

void MidIcon_DrawHeadingIcon(const MidImage* icon, int32_t step, int32_t x, int32_t y, int32_t slot) {
  if (icon == nullptr) return;
  const intptr_t steps = MEK_GetParam(kEngineHeadingSteps);
  // The step width is a whole number of degrees, and the 90 taken off shifts step 0. With 36
  // engine steps, step 9 gives 0 degrees; with no steps set, each heading gives -90.
  const int32_t angle = (steps > 0 ? int32_t(360 / steps) : 0) * step - 90;
  if (MidView_IsGlPath() == 0) {
    midoverlay::DrawTurnedCentred(icon, x, y, angle);
    return;
  }
  // The slot indexes uploaded[], so a slot outside the three heading slots must stop here.
  if (slot < kMidSlotWalker || slot > kMidSlotRawGps) return;
  bool& uploaded = g_marks.uploaded[slot - kMidSlotWalker];
  // A slot is uploaded once and then keeps its picture: another icon passed for the same slot has
  // no effect until ResetMarks.
  if (!uploaded && icon->pixels != nullptr) {
    MidIcon_UpdateTexture(icon, slot);
    uploaded = true;
  }
  if (uploaded) QRE_DrawRotateCasheTex2D(slot, x, y, float(angle));
}

void MidIcon_DrawWalker(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t step, int32_t x, int32_t y) {
  // A negative screen coordinate means the walker is not drawn at all.
  if (x < 0 || y < 0) return;
  MidImage heading{};
  // The heading is painted before the fix picture, and a heading that fails to load does not hold
  // back the latter.
  if (MidImg_LoadIcon(&heading, kWalkerHeading) == 1) MidIcon_DrawHeadingIcon(&heading, step, x, y, kMidSlotWalker);
  const uint32_t id = HasFix() ? kWalkerFix : kWalkerNoFix;
  MidImage background{};
  if (MidImg_LoadIcon(&background, id) != 1) return;
  if (MidView_IsGlPath() != 0) {
    MidIcon_DrawCached(&background, x, y, background.width, background.height, 0, 0, id, background.width,
                       background.height);
  } else {
    // The software blit needs the corner, so half the size is taken off to centre the picture as
    // on GL.
    MidIcon_Draw(&background, x - background.width / 2, y - background.height / 2, background.width,
                 background.height, 0, 0);
  }
}

void MidIcon_DrawCarMarks(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, int32_t carIndex, int32_t x,
                          int32_t y) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return;
  tagMEKMAPOBJECTINFO info{};
  MEK_GetMapObjectInfo(mapObject != nullptr ? mapObject : MEK_GetMainMapObject(), &info);
  const int32_t viewKind = MidView_ParamWord(kParamViewKind);
  view->mapMode = MidView_ParamWord(kParamMapMode);
  if (viewKind == kViewKindMap) {
    // The map object's own mode picks the car painter; the mode parameter stored in the view above
    // does not decide it.
    if (info.mapMode == midoverlay::kMode3D) {
      MidIcon_DrawCar3D(mapObject, frame, kind, carIndex, x, y);
    } else {
      MidIcon_DrawCar2D(mapObject, frame, kind, carIndex, x, y);
    }
    MidIcon_DrawDiagnosticMarks(0, kind);
  } else if (viewKind == kViewKindWalk) {
    // In the walking view carIndex is used as the heading step.
    MidIcon_DrawWalker(mapObject, frame, carIndex, x, y);
  }
}

void MidIcon_DrawCenterMark(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t x, int32_t y) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || MidView_GetObjectSlot(mapObject) != kBrowsedSlot) return;
  if (MidView_ParamWord(kParamCursorShown) == 0) return;
  view->mapMode = MidView_ParamWord(kParamMapMode);
  uint32_t id = kCentreFlat;
  if (view->mapMode == midoverlay::kMode3D) {
    // In 3D the mark is drawn only while this engine parameter is 0.
    if (MEK_GetParam(kEngineCarModel) != 0) return;
    id = kCentre3D;
  }
  if (MidView_IsGlPath() != 0) {
    // The picture is already in its texture, so drawing it again needs no decoding.
    if (id == g_marks.centreDrawn) {
      QRE_DrawCrossMark2D(kCrossRangeStart, kCrossRangeStart, kCrossRangeEnd, 0, x, y);
    } else {
      if (MidImg_LoadPackPicture(id) == 0) return;
      // The decoded size and regions describe the picture just loaded, so they are copied before
      // anything else can be decoded; the upload then takes its size from the copy.
      CopyCentreRegions(MidImg_GetDecodedWidth(), MidImg_GetDecodedHeight(), MidImg_GetDecodedRegions(),
                        MidImg_GetDecodedRegionCount());
      MidTex_UploadDecoded(kCrossRangeStart, kCrossRangeStart, kCrossRangeEnd, 0, x, y, g_marks.centre.width,
                           g_marks.centre.height, kUploadCentre);
      // Set only after a successful load, so a failed one is tried again on the next call.
      g_marks.centreDrawn = id;
    }
    DrawCentreDistance(mapObject, frame, x, y);
    return;
  }
  MidImage* mark = MidView_GetImage(kMidImageCentreMark);
  if (mark == nullptr) return;
  // Reloads when switching between the flat and 3D marks, and also when the view's image has lost
  // its pixels although the id still matches.
  if (id != g_marks.centreLoaded || mark->pixels == nullptr) {
    // The old picture is released before its place in the view is filled again.
    MidImg_Destroy(mark);
    if (MidImg_LoadIconImage(mark, id) != 1) return;
    g_marks.centreLoaded = id;
    CopyCentreRegions(mark->width, mark->height, mark->regions, mark->regionCount);
  }
  // The software mark is drawn through the turning routine with angle 0, which centres it on the
  // point.
  midoverlay::DrawTurnedCentred(mark, x, y, 0);
  DrawCentreDistance(mapObject, frame, x, y);
}

}  // extern "C"
