/*
 * The overlay tests' world is built and taken down here. SetUp starts the engine, places the main
 * map object, and points bitmap_, the canvas and the blits at the pixels of frame_, so drawing by
 * any of these routes can be read back from one place. SetParam logs old values in saved_, which
 * TearDown replays. Tests that need an icon pack or the drawing engine call the matching open and
 * close pairs themselves. The __wrap_ functions at the end feed scripted values to the code under
 * test.
 */
#include "overlay_fixture.h"

#include <cstdio>

#include "draw3d/gl.h"
#include "draw3d/qre.h"
#include "draw3d/styles.h"
#include "guidemid/midcanvas.h"
#include "guidemid/midicon.h"
#include "guidemid/midimage.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapwriter/respack.h"
#include "mapwriter/road_textures.h"
#include "navi/bridge_records.h"

namespace overlaytest {

int8_t& GpsValid() {
  static int8_t valid = 0;
  return valid;
}

int32_t& PositionSource() {
  static int32_t source = 0;
  return source;
}

void OverlayTest::SetUp() {
  StartedEngine::SetUp();
  // Two sizes share one word, width in the low half: 320 | 240 << 16 is 0x00F00140. The shift
  // binds tighter than the or, here and in the next line, where the centre (160, 120) becomes
  // 0x007800A0.
  MEK_SetParam(0, kFrameWidth | kFrameHeight << 16);
  MEK_SetParam(10, kFrameWidth / 2 | kFrameHeight / 2 << 16);
  main_ = MEK_GetMainMapObject();
  MEK_MoveMap(main_, 1, kCenterX, kCenterY);
  ASSERT_EQ(MEK_ZoomMap(main_, 8), 1);
  // The bitmap only points into frame_, which keeps ownership of the pixels.
  bitmap_ = MidBitmap{0, kFrameWidth, kFrameHeight, 2, frame_.stride(), 16, 0, frame_.pixels(), 0};
  view_ = MidView_Open();
  view_->frameBitmap = &bitmap_;
  // The table is ordered by class, then level, so class 41 gets its two width bytes at every level
  // and a test may change the scale level without losing them.
  for (int32_t level = 0; level < kMidThemeLevels; ++level) {
    theme_.classTable[(41 * kMidThemeLevels + level) * kMidThemeClassBytes + 0] = kInnerWidth;
    theme_.classTable[(41 * kMidThemeLevels + level) * kMidThemeClassBytes + 1] = kOuterWidth;
  }
  view_->theme = &theme_;
  // Matches the level the map object was zoomed to above, so view and engine agree on the scale.
  view_->scaleLevel = 8;
  ASSERT_EQ(MidCanvas_Create(), 1);
  ASSERT_EQ(MidCanvas_Bind(kFrameWidth, kFrameHeight, frame_.stride(), frame_.pixels()), 1);
  MidImg_SetBlitTarget(kFrameWidth, kFrameHeight, reinterpret_cast<uint16_t*>(frame_.pixels()));
  // These two are process-wide statics, so a value set by an earlier test would otherwise carry
  // over.
  GpsValid() = 0;
  PositionSource() = 0;
}

void OverlayTest::TearDown() {
  // The blit target and the canvas let go of the pixels here, because frame_ dies with the
  // fixture.
  MidImg_SetBlitTarget(0, 0, nullptr);
  MidCanvas_Destroy();
  // theme_ belongs to the fixture, so the view drops it before closing. view_ must point to an
  // open view here: a test that closes it has to open another and store it.
  view_->theme = nullptr;
  MidView_Close();
  MidIcon_ResetState();
  // Newest first, so a parameter set twice ends at its first value: going from 0 to 1 to 2 saves 0
  // and 1, and the replay sets 1, then 0.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) MidParam_Set(it->first, &it->second);
  MidView_ChooseGlPath();
  StartedEngine::TearDown();
}

void OverlayTest::SetParam(MidParamId id, int32_t value) {
  int32_t before = 0;
  MidParam_Get(id, &before);
  saved_.emplace_back(id, before);
  ASSERT_EQ(MidParam_Set(id, &value), kMidParamDone) << std::hex << id;
  MidView_ChooseGlPath();  // the GL flag (0x1109) as the map part's start-up takes it
}

bool OverlayTest::StartDrawingEngine(const mapwriter::PackEntryData& roadIcons) {
  draw3d::ResetGlTable();
  std::vector<mapwriter::RoadTexture> textures;
  for (int i = 0; i < mapwriter::kRoadTextureCount; ++i) textures.push_back(mapwriter::PlainRoadTexture(255, 255));
  // Entry 2 stays empty; the road textures have to sit at index 3, after both building sets.
  std::vector<mapwriter::PackEntryData> entries(4);
  entries[0] = entries[1] = roadIcons;  // both building sets: either may be chosen
  entries[3] = {0, mapwriter::kRoadTextureCount, mapwriter::RoadTextureEntry(textures), false};
  data_.Write("RESPACK.DAT", mapwriter::BuildResPack(entries));
  DrawInitInfo info{};
  std::snprintf(info.ResPackPath, sizeof info.ResPackPath, "%s", (data_ / "RESPACK.DAT").c_str());
  std::snprintf(info.FontPath, sizeof info.FontPath, "%s", (data_ / "font.ttf").c_str());
  info.GLEnable = 1;
  info.Use3DRes = roadIcons.data.empty() ? 0 : 1;  // the building textures are 3D resources
  // Leaves before the GLES set-up and the GL flag, so a caller must check the answer before
  // drawing.
  if (QRE_InitAQRE(&info) != 1) return false;
  QRE_InitGLES(0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
  // Goes through SetParam so that TearDown puts the flag back and chooses the GL path again.
  SetParam(0x1109, 1);
  return true;
}

void OverlayTest::OpenPack(const mapwriter::IconPack& pack) {
  // A failed ASSERT returns from this helper only; the calling test goes on unless it checks for
  // the failure.
  ASSERT_EQ(MidImg_Init(), 1);
  const std::vector<uint8_t> bytes = mapwriter::IconPackBytes(pack);
  data_.Write("res/QResource.dat", bytes);
  // The version is taken from the first 32 bytes of the pack and set before the pack is opened.
  MidImg_SetPackMajorVersion(MidImg_ParsePackMajorVersion(reinterpret_cast<const char*>(bytes.data()), 32));
  ASSERT_EQ(MidImg_OpenPack((data_ / "res/QResource.dat").c_str()), 1);
  ASSERT_EQ(MidView_AllocImages(), 1);
}

// Undoes OpenPack in reverse: picture records, then the pack, then the decoder state.
void OverlayTest::ClosePack() {
  MidView_FreeImages();
  MidImg_ClosePack();
  MidImg_Cleanup();
}

void OverlayTest::StopDrawingEngine() {
  draw3d::ResetStyleTables();
  QRE_ClearGLES();
  QRE_CleanAQRE();
}

void ExpectRgb(const draw3d_testing::Picture& picture, int x, int y, int red, int green, int blue) {
  const uint8_t* px = picture.At(x, y);
  EXPECT_NEAR(px[0], red, 8) << x << "," << y;
  EXPECT_NEAR(px[1], green, 8) << x << "," << y;
  EXPECT_NEAR(px[2], blue, 8) << x << "," << y;
}

void OverlayTest::ClearFrame() {
  for (int32_t y = 0; y < kFrameHeight; ++y) {
    for (int32_t x = 0; x < kFrameWidth; ++x) frame_.Set(x, y, kBackground);
  }
}

int32_t OverlayTest::Count(uint16_t colour) const {
  int32_t n = 0;
  for (int32_t y = 0; y < kFrameHeight; ++y) {
    for (int32_t x = 0; x < kFrameWidth; ++x) n += frame_.At(x, y) == colour;
  }
  return n;
}

// x and y are the function's own copies, so passing their addresses can't touch the caller's
// values. A point that the conversion leaves alone stays at (-1, -1), outside the frame.
MidRasterPoint OverlayTest::Screen(int32_t x, int32_t y) {
  MidRasterPoint p{-1, -1};
  MEK_ConvertCoord(1, &p.x, &p.y, &x, &y, main_);
  return p;
}

}  // namespace overlaytest

extern "C" int32_t __real_MidView_ParamWord(MidParamId id);
// The linker's --wrap option sends calls of MidView_ParamWord here and makes the original
// reachable as __real_. Only 0x800 is scripted; other ids go through.
extern "C" int32_t __wrap_MidView_ParamWord(MidParamId id) {
  return id == 0x800 ? overlaytest::PositionSource() : __real_MidView_ParamWord(id);
}

// Stands in for the real call entirely: 1 for a null record, otherwise 0 with a record that is
// zero except for its valid byte.
extern "C" int __wrap_QZMID_GetGpsInfo(tagQGPSINFO* info) {
  if (info == nullptr) return 1;
  *info = tagQGPSINFO{};
  info->valid = overlaytest::GpsValid();
  return 0;
}
