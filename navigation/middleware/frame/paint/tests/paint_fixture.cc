/*
 * Writes the whole data root, starts the engine over it, then points one view, one raster world
 * and the blits at a single pixel frame, so that a test paints and reads back the same memory.
 * Data must be on disk before the engine starts, and the view must exist before the palette and
 * the raster world attach to it. TearDown undoes this broadly in reverse. Text never reaches the
 * frame: a wrapped engine call appends to a process-wide list that tests read instead.
 */
#include "paint_fixture.h"

#include <cstdlib>
#include <stdexcept>

#include "guidemid/midcanvas.h"
#include "guidemid/midimage.h"
#include "guidemid/midpaint_route.h"
#include "guidemid/midraster.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_settings.h"
#include "mapengine/mapengine.h"
#include "mapwriter/guide_data.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/signpost_pictures.h"

// Takes exactly len bytes, so the text needs no terminator, and drops the target and its first
// dimensions.
extern "C" int32_t __wrap_QRE_DrawTextEx(uint16_t*, int32_t, int32_t, int32_t, int32_t, uint16_t colour,
                                         const char* text, int32_t len, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom, int32_t flags, int32_t charWidth, int32_t charHeight) {
  painttest::TextCalls().push_back(
      {std::string(text, size_t(len)), left, top, right, bottom, colour, flags, charWidth, charHeight});
  return 1;
}

namespace painttest {

// The list outlives each test, which is why SetUp empties it as its last step.
std::vector<TextCall>& TextCalls() {
  static std::vector<TextCall> calls;
  return calls;
}

namespace {

constexpr int32_t kDataVersionBias = 6;

struct ClassColours {
  int32_t themeClass;
  uint32_t inner;
  uint32_t outer;
  int32_t innerWidth;
  int32_t outerWidth;
};

// For class 148 both widths carry the font size. Class 100 has zero widths here because
// WritePalette sets its label size as a separate byte.
constexpr ClassColours kPalette[] = {
    {41, kRouteMain, kRouteOutline, kRouteInner, kRouteOuter},
    {42, kOneWay, kOneWay, 1, 1},
    {43, kSecondary, kRouteOutline, kRouteInner, kRouteOuter},
    {47, kChoiceTwo, kRouteOutline, kRouteInner, kRouteOuter},
    {51, kChoiceTwo, kChoiceTwo, 14, 14},
    {52, kRouteArrow, kRouteArrow, 2, 2},
    {94, kTurnFill, kTurnEdge, 8, 8},
    {95, kRouteMain, kRouteOutline, 12, 16},
    {100, kLabelText, kLabelOutline, 0, 0},
    {148, kShieldText, kShieldText, kShieldFont, kShieldFont},
    {401, kJammed, kJammed, kTrafficWidth, kTrafficWidth},
    {402, kSlow, kSlow, kTrafficWidth, kTrafficWidth},
    {403, kFree, kFree, kTrafficWidth, kTrafficWidth},
    {405, kBlocked, kBlocked, kTrafficWidth, kTrafficWidth},
};

// The engine's picture set (set 0: no resource set property).
constexpr int32_t kResourceSet = 0;
constexpr char kResourceSetFolder[] = "resc196_180";

// The first block of the street north at 116.29 E (39.85 N to 39.88 N),
// where the city route starts: its signposts face the first corner.
const mapwriter::CityRoad& FirstBlockNorth(const mapwriter::CityMaps& maps) {
  constexpr int32_t kX = 116290000, kSouth = 39850000, kNorth = 39880000, kSnap = 8;
  // Only a road stored south to north matches, since the front point is tested against the south
  // end. Each coordinate may be off by 8 millionths of a degree: a north end at 39880008 passes,
  // 39880009 does not. The result refers into maps, which must outlive it.
  for (const mapwriter::CityRoad& r : maps.roads) {
    const mapwriter::Point a = r.points.front(), b = r.points.back();
    if (r.listA && std::abs(a.x - kX) <= kSnap && std::abs(b.x - kX) <= kSnap && std::abs(a.y - kSouth) <= kSnap &&
        std::abs(b.y - kNorth) <= kSnap) {
      return r;
    }
  }
  throw std::logic_error("the city has no first block north");
}

}  // namespace

void PaintTest::WritePalette() {
  for (const ClassColours& c : kPalette) palette_.SetClass(c.themeClass, c.inner, c.outer, c.innerWidth, c.outerWidth);
  constexpr int32_t kLabelClass = 100;
  constexpr int32_t kSizeByte = 3;  // the label size at font-size class 0
  palette_.SetByte(kLabelClass, kSizeByte, int8_t(kLabelGlyph));
  ASSERT_EQ(palette_.Install(view_), 1);
}

void PaintTest::SetUp() {
  mapwriter::WriteRouteNetwork(root_, plan_, kDataVersionBias);
  const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
  std::vector<mapwriter::GuideRoadRecord> guideRoads = mapwriter::NetworkGuideRoads(maps_, plan_, &names);
  const mapwriter::CityRoad& signposted = FirstBlockNorth(maps_);
  ASSERT_TRUE(mapwriter::AddRoadSignposts(&guideRoads, signposted.mesh, signposted.roadId));
  // Last chance for a derived fixture to change the records, as they are written next.
  ExtendData(&guideRoads);
  mapwriter::WriteGuideData(root_, {city_.areaFolder}, guideRoads);
  mapwriter::WriteSignpostPictures(root_, kResourceSetFolder, kResourceSet);
  mapwriter::WriteCityRoot(root_, city_, maps_);
  mapwriter::WriteTrafficLocationMode(root_, traffic_, mapwriter::kEightByteLinkHeaders);
  const std::string data = root_.path();
  const std::string user = root_ / "user/";
  ASSERT_EQ(MEK_Initialize(data.c_str(), data.c_str(), user.c_str()), 1);
  // Width sits in the low 16 bits and height in the high ones: 800 | 480 << 16 is 31458080.
  MEK_SetParam(0, kWidth | kHeight << 16);
  MEK_SetParam(10, kWidth / 2 | kHeight / 2 << 16);
  main_ = MEK_GetMainMapObject();

  ASSERT_EQ(MidView_InitSettings(), 0);
  view_ = MidView_Open();
  view_->scaleLevel = 8;
  WritePalette();
  ASSERT_EQ(world_.Open(view_, frame_.pixels(), kWidth, kHeight, frame_.stride()), 1);
  // This is a copy whose address the view keeps. A test that replaces frame_ must itself repoint
  // bitmap_.pixels and the blit target.
  bitmap_ = world_.bitmap();
  view_->frameBitmap = &bitmap_;
  context_ = world_.context();
  MidImg_SetBlitTarget(kWidth, kHeight, reinterpret_cast<uint16_t*>(frame_.pixels()));
  for (int32_t id : {5, 16, 33, 36, 37, 41, 57, 58}) SetSetting(id, 0);
  SetParam(0x600, 1);
  TextCalls().clear();
}

void PaintTest::TearDown() {
  MidPaint_ResetArrowIcons();
  MidImg_SetBlitTarget(0, 0, nullptr);
  world_.Close();
  view_->theme = nullptr;
  MidView_ResetModeState();  // a rotation the map never re-centred for
  MidView_Close();
  MidView_FreeSettings();
  const int32_t zero = 0;
  // Covers only ids set through SetParam; a test that calls MEK_SetParam directly resets its own.
  for (MidParamId id : set_) MidParam_Set(id, &zero);
  MEK_Release();
}

void PaintTest::SetParam(MidParamId id, int32_t value) {
  // A failed set returns here, so the id is not recorded for TearDown.
  ASSERT_EQ(MidParam_Set(id, &value), kMidParamDone) << std::hex << id;
  set_.push_back(id);
}

void PaintTest::SetSetting(int32_t id, int32_t value) { ASSERT_NE(MidView_SetSetting(id, value), -1) << id; }

// Widens RGB565 with the low bits left zero, so a pixel compares equal to its palette constant:
// 0x2060F8 is stored as 0x231F (4, 24, 31) and comes back as 0x2060F8.
uint32_t PaintTest::Rgb(int32_t x, int32_t y) const {
  const uint16_t c = frame_.At(x, y);
  return uint32_t(c >> 11) << 19 | uint32_t((c >> 5) & 63) << 10 | uint32_t(c & 31) << 3;
}

MidRasterPoint PaintTest::Screen(int32_t x, int32_t y) {
  // Stays at (-1, -1), off the screen, if the conversion writes nothing.
  MidRasterPoint p{-1, -1};
  MEK_ConvertCoord(1, &p.x, &p.y, &x, &y, main_);
  return p;
}

void PaintTest::Look(int32_t x, int32_t y, int32_t level) {
  MEK_MoveMap(main_, 1, x, y);
  ASSERT_EQ(MEK_ZoomMap(main_, level), 1);
}

void PaintTest::Save(const std::string& name) const { frame_.SavePng(name); }

}  // namespace painttest
