// The junction zoom view over the GL ES main map of frame kind 0, through the
// view's frame exports with the GL flag set: the real engine guides the city
// route and its simulated drive reaches a junction the engine draws as a
// close-up; the frame is drawn by the real drawing engine on the 800 x 480
// Mesa pbuffer and read back (PNGs under <build>/frames/draw3d/).
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "frametest/compose_map_palette.h"
#include "frametest/compose_pack.h"
#include "frametest/city_drive.h"
#include "frametest/engine_pictures.h"
#include "gl_compose_city_fixture.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midview_frames.h"
#include "mapwriter/icon_data.h"
#include "raster_canvas.h"

namespace {

// Picture junctions: while it is on, the engine's zoom object is handed on
// as a junction picture of kind 1 naming picture kPictureId.
bool g_asPicture = false;
constexpr int32_t kPictureId = 5;
// The picture ids the picture junction names: background, layer, arrow.
int32_t g_pictureIds[3] = {kPictureId, 0, 0};
// While it is on, engine parameter 0x24 (the junction view allowed, which
// guidance answers and a host cannot set) reads 0.
bool g_zoomNotAllowed = false;
// While it is on, the picture junction's car point (in picture pixels) is
// g_carPoint instead of the engine's.
bool g_placeCar = false;
int16_t g_carPoint[2] = {0, 0};

}  // namespace

extern "C" intptr_t __real_MEK_GetParam(uint32_t id);
extern "C" intptr_t __wrap_MEK_GetParam(uint32_t id) {
  constexpr uint32_t kZoomAllowed = 0x24;
  if (id == kZoomAllowed && g_zoomNotAllowed) return 0;
  return __real_MEK_GetParam(id);
}

extern "C" int32_t __real_MEK_GetZoomObject(tagMEKZOOMOBJECT* zoom);
extern "C" int32_t __wrap_MEK_GetZoomObject(tagMEKZOOMOBJECT* zoom) {
  const int32_t result = __real_MEK_GetZoomObject(zoom);
  if (result == 1 && g_asPicture) {
    zoom->kind = kMekZoomUserPicture;
    for (int32_t i = 0; i < 3; ++i) zoom->pictures[i] = g_pictureIds[i];
    if (g_placeCar) {
      zoom->screenX = g_carPoint[0];
      zoom->screenY = g_carPoint[1];
    }
  }
  return result;
}

namespace gltest {
namespace {

using namespace painttest;

constexpr int32_t kRect[4] = {500, 20, 779, 259};  // parameters 0x102 (kind 0) and 0x104 (kind 1)
constexpr MidParamId kZoomRects[] = {0x102, 0x104};
constexpr int32_t kRectWidth = kRect[2] - kRect[0] + 1;
constexpr int32_t kRectHeight = kRect[3] - kRect[1] + 1;
constexpr uint32_t kZoomGround = 0x30C030;    // class 91
constexpr uint32_t kJunctionEdge = 0x483010;  // class 92 slot 1
constexpr uint32_t kJunctionFill = 0xE8D0A0;  // class 92 slot 0
constexpr uint32_t kJunctionLine = 0xF080F0;  // class 93
constexpr uint32_t kBackdrop = 0x808000;      // pack picture 0x0C010007
constexpr uint32_t kJunctionPicture = 0x0060C0;
// The distance bar of zoom kinds 0 and 1 (0x0C010002, to 200 m) without
// anchors: the bar at (3, 30), its fill of kFillHeight rows at (8, 36).
constexpr uint32_t kBar = 0x808080;
constexpr uint32_t kBarFill = 0x00FC00;
constexpr uint32_t kBarMarker = 0xF80000;
constexpr int32_t kBarMaximum = 200;
constexpr int32_t kFillHeight = 60;
constexpr int32_t kFillLeft = kRect[0] + 8;
constexpr int32_t kFillTop = kRect[1] + 36;

class GlJunctionTest : public GlComposeTest {
 protected:
  void SetUp() override {
    GlComposeTest::SetUp();
    if (IsSkipped()) return;
    frametest::PaintMapClasses(&palette_);
    palette_.SetColour(91, 0, kZoomGround);
    palette_.SetClass(92, kJunctionFill, kJunctionEdge, 10, 16);
    palette_.SetClass(93, kJunctionLine, kJunctionLine, 4, 4);
    ASSERT_EQ(palette_.Fill(view_, 0), 1);
    for (MidParamId id : kZoomRects) ASSERT_EQ(MidParam_Set(id, kRect), kMidParamDone);
  }
  void TearDown() override {
    g_asPicture = false;
    g_pictureIds[0] = kPictureId;
    g_pictureIds[1] = g_pictureIds[2] = 0;
    g_zoomNotAllowed = false;
    g_placeCar = false;
    frametest::EnginePictures().clear();
    MidView_FreeImages();
    frametest::ClosePack();
    const int32_t none[4] = {};
    for (MidParamId id : kZoomRects) MidParam_Set(id, none);
    GlComposeTest::TearDown();
  }
  // The distance bar's pictures in the pack (with the junction background
  // when asked for), the fill and marker in the view's gauge records.
  void OpenBarPack(bool withBackdrop) {
    std::vector<mapwriter::PackPicture> pictures = {
        frametest::Plain(0x0C010002, 24, 100, rastertest::Rgb565(kBar)),
        frametest::Plain(0x0C010011, 10, kFillHeight, rastertest::Rgb565(kBarFill)),
        frametest::Plain(0x0C010012, 8, 4, rastertest::Rgb565(kBarMarker))};
    if (withBackdrop) pictures.push_back(frametest::Plain(0x0C010007, 8, 6, rastertest::Rgb565(kBackdrop)));
    ASSERT_NO_FATAL_FAILURE(frametest::OpenPack(root_, pictures));
    ASSERT_EQ(MidView_AllocImages(), 1);
    ASSERT_EQ(MidImg_LoadIconImage(MidView_GetImage(kMidImageGaugeFirst + 2), 0x0C010011), 1);
    ASSERT_EQ(MidImg_LoadIconImage(MidView_GetImage(kMidImageGaugeFirst + 3), 0x0C010012), 1);
  }
  // Drives on until the engine's drawn junction lies nearer than the
  // distance, then pre-draws again.
  void DriveNearerThan(int32_t metres) {
    tagMEKZOOMOBJECT zoom{};
    while (MEK_GetZoomObject(&zoom) == 1 && zoom.distance >= metres) ASSERT_TRUE(frametest::NextSimulatedFix());
    ASSERT_EQ(zoom.kind, kMekZoomDrawn);
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  }
  // Guides the city route to its first junction the engine shows as a zoom
  // object of the kind and pre-draws the main map with the zoom view allowed.
  void DriveAndPreDraw(int32_t zoomKind = kMekZoomDrawn) {
    ASSERT_NO_FATAL_FAILURE(GuideCityRoute());
    ASSERT_TRUE(frametest::DriveToZoomObject(zoomKind));
    SetSetting(9, 3);
    MEK_SetParam(0x24, 1);
    SetParam(0x403, 8);
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_GT(view_->zoomObject.lineCount, 0);
  }
  void Draw(const std::string& png) {
    ASSERT_EQ(QZMID_DrawMap(0), 0);
    Read("compose_" + png);
  }
  // Opens or closes one of the zoom view's three switches.
  void SetGate(const std::string& gate, bool open) {
    if (gate == "engine_24") g_zoomNotAllowed = !open;
    if (gate == "setting_9") SetSetting(9, open ? 3 : 0);
    if (gate == "param_417") SetParam(0x417, open ? 0 : 1);
  }
  // The read-back pixel is the colour as RGB565 holds it (textures widen
  // 5 and 6 bits by repeating their top bits, plain fills do not).
  bool Is(int32_t x, int32_t y, uint32_t rgb) const {
    return rastertest::Rgb565(GlRgb(x, y)) == rastertest::Rgb565(rgb);
  }
  // Within 16 of the colour in each channel (the drawing engine blends a
  // scaled picture by its alpha).
  bool Near(int32_t x, int32_t y, uint32_t rgb) const {
    const uint32_t got = GlRgb(x, y);
    for (int shift : {0, 8, 16}) {
      if (std::abs(int32_t(got >> shift & 0xFF) - int32_t(rgb >> shift & 0xFF)) > 16) return false;
    }
    return true;
  }
  static bool Inside(int32_t x, int32_t y) { return x >= kRect[0] && x <= kRect[2] && y >= kRect[1] && y <= kRect[3]; }
  // Pixels of the colour inside and outside the zoom rectangle.
  std::pair<int64_t, int64_t> Count(uint32_t rgb, bool near = false) const {
    int64_t inside = 0, outside = 0;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) (Inside(x, y) ? inside : outside) += near ? Near(x, y, rgb) : Is(x, y, rgb);
    return {inside, outside};
  }
  // Around the close-up the main map following the car: its ground over most
  // of the rest of the frame and the route ahead of the car (the route
  // network's roads are of class 8, which the GL ES line pass leaves out);
  // none of its ground under the close-up.
  void ExpectTheMapAroundTheCloseUp() const {
    const auto ground = Count(frametest::kMapGround);
    EXPECT_GT(ground.second, (int64_t(painttest::kWidth) * painttest::kHeight - kRectWidth * kRectHeight) / 2);
    EXPECT_EQ(ground.first, 0);
    EXPECT_GT(Count(kRouteMain).second, 100);
  }
  // Rows of the fill colour down the bar's left column (the marker stands
  // right of it).
  int32_t FillRows() const {
    int32_t rows = 0;
    for (int32_t y = kFillTop - 10; y < kFillTop + kFillHeight + 10; ++y) rows += Is(kFillLeft + 1, y, kBarFill);
    return rows;
  }
  // The fill rows the Part's level gives for the zoom object's distance.
  int32_t ExpectedFillRows() const {
    const float share = float(kFillHeight) * float(view_->zoomObject.distance) / float(kBarMaximum);
    return kFillHeight - int32_t(std::min(share, float(kFillHeight - 1)));
  }
};

// Without the pack's background the close-up stands on class 91 over the
// whole rectangle; the junction's roads in their outline and fill colours,
// the route through the junction in the route colour, all inside the
// rectangle; the bar's fill covers the rows the distance leaves.
TEST_F(GlJunctionTest, DrawnJunctionOnClassNinetyOneWithRoadsRouteAndDistanceBar) {
  ASSERT_NO_FATAL_FAILURE(OpenBarPack(false));
  ASSERT_NO_FATAL_FAILURE(DriveAndPreDraw());
  ASSERT_NO_FATAL_FAILURE(Draw("junction_zoom"));
  const auto ground = Count(kZoomGround);
  EXPECT_GT(ground.first, kRectWidth * kRectHeight / 4);
  EXPECT_EQ(ground.second, 0);
  for (uint32_t road : {kJunctionEdge, kJunctionFill}) {
    const auto drawn = Count(road);
    EXPECT_GT(drawn.first, 100) << std::hex << road;
    EXPECT_EQ(drawn.second, 0) << std::hex << road;
  }
  EXPECT_GT(Count(kRouteMain).first, 100);
  ASSERT_GE(view_->zoomObject.distance, 0);
  EXPECT_EQ(FillRows(), ExpectedFillRows()) << view_->zoomObject.distance << " m";
  EXPECT_TRUE(Is(kRect[0] + 4, kRect[1] + 31, kBar));
  EXPECT_EQ(view_->frame.zoomViewDrawing, 0);
  ExpectTheMapAroundTheCloseUp();

  // Nearer the junction the fill grows from the bottom.
  ASSERT_NO_FATAL_FAILURE(DriveNearerThan(120));
  ASSERT_NO_FATAL_FAILURE(Draw("junction_zoom_near"));
  EXPECT_EQ(FillRows(), ExpectedFillRows()) << view_->zoomObject.distance << " m";
  EXPECT_GT(FillRows(), kFillHeight / 3);
}

// With the pack's background picture the close-up stands on it, laid over
// the rectangle through its texture slot, and class 91 is not used.
TEST_F(GlJunctionTest, DrawnJunctionOnThePackBackground) {
  ASSERT_NO_FATAL_FAILURE(OpenBarPack(true));
  ASSERT_NO_FATAL_FAILURE(DriveAndPreDraw());
  ASSERT_NO_FATAL_FAILURE(Draw("junction_backdrop"));
  const auto backdrop = Count(kBackdrop);
  EXPECT_GT(backdrop.first, kRectWidth * kRectHeight / 4);
  EXPECT_EQ(backdrop.second, 0);
  EXPECT_EQ(Count(kZoomGround).first, 0);
  EXPECT_GT(Count(kJunctionFill).first, 100);
  EXPECT_LT(MidGL_Overlay()->junctionBackgroundSlot, 0);  // cached for the next frames
  ExpectTheMapAroundTheCloseUp();
}

// Engine parameter 0x24 at 0, setting 9 at 0 or parameter 0x417 at 1 (each
// set after the pre-draw found the zoom object) leave the rectangle to the
// main map: its ground there, no close-up ground, no junction roads, no bar. With all three back the
// same pre-draw's close-up is drawn.
TEST_F(GlJunctionTest, NothingDrawnWhileTheZoomViewIsOff) {
  ASSERT_NO_FATAL_FAILURE(OpenBarPack(false));
  ASSERT_NO_FATAL_FAILURE(DriveAndPreDraw());
  const char* const gates[] = {"engine_24", "setting_9", "param_417"};
  for (const char* gate : gates) {
    SetGate(gate, false);
    ASSERT_NO_FATAL_FAILURE(Draw(std::string("junction_off_") + gate));
    SetGate(gate, true);
    EXPECT_EQ(Count(kZoomGround).first, 0) << gate;
    EXPECT_EQ(Count(kJunctionEdge).first, 0) << gate;
    EXPECT_EQ(Count(kBar).first, 0) << gate;
    EXPECT_GT(Count(frametest::kMapGround).first, kRectWidth * kRectHeight / 2) << gate;
  }
  ASSERT_NO_FATAL_FAILURE(Draw("junction_on_again"));
  EXPECT_GT(Count(kZoomGround).first, kRectWidth * kRectHeight / 4);
}

// A junction picture (kind 1) of the engine's picture call, scaled over the
// rectangle with the bar on it; while setting 42 is set none is drawn.
TEST_F(GlJunctionTest, JunctionPictureScaledOverTheRectangleUnlessSettingFortyTwo) {
  ASSERT_NO_FATAL_FAILURE(OpenBarPack(false));
  std::vector<uint8_t> pixels(8 * 6, 0);
  frametest::EnginePictures()[{0, kPictureId}] = mapwriter::Bmp8(8, 6, pixels, {kJunctionPicture});
  g_asPicture = true;
  ASSERT_NO_FATAL_FAILURE(DriveAndPreDraw(kMekZoomUserPicture));
  ASSERT_EQ(view_->zoomObject.kind, kMekZoomUserPicture);
  SetSetting(42, 1);
  ASSERT_NO_FATAL_FAILURE(Draw("junction_picture_off"));
  EXPECT_EQ(Count(kJunctionPicture, true).first, 0);
  EXPECT_EQ(Count(kBar).first, 0);
  EXPECT_GT(Count(frametest::kMapGround).first, kRectWidth * kRectHeight / 2);
  SetSetting(42, 0);
  ASSERT_NO_FATAL_FAILURE(Draw("junction_picture"));
  const auto picture = Count(kJunctionPicture, true);
  EXPECT_GT(picture.first, kRectWidth * kRectHeight / 2);
  EXPECT_EQ(picture.second, 0);
  EXPECT_TRUE(Is(kRect[0] + 4, kRect[1] + 31, kBar));
  EXPECT_EQ(FillRows(), ExpectedFillRows()) << view_->zoomObject.distance << " m";
  ExpectTheMapAroundTheCloseUp();
}

// The decoded junction picture is kept from frame to frame while the
// junction's three picture ids stay: a picture the map replaces meanwhile
// shows once one of them changes (here the arrow layer, which the map lacks
// and which blends nothing). A background the map lacks leaves no picture,
// not the last one decoded.
TEST_F(GlJunctionTest, JunctionPictureDecodedAgainOnlyWhenItsIdsChange) {
  constexpr uint32_t kReplaced = 0xC06000;
  ASSERT_NO_FATAL_FAILURE(OpenBarPack(false));
  std::vector<uint8_t> pixels(8 * 6, 0);
  frametest::EnginePictures()[{0, kPictureId}] = mapwriter::Bmp8(8, 6, pixels, {kJunctionPicture});
  g_asPicture = true;
  ASSERT_NO_FATAL_FAILURE(DriveAndPreDraw(kMekZoomUserPicture));
  ASSERT_NO_FATAL_FAILURE(Draw("junction_picture_first"));
  const int64_t half = kRectWidth * kRectHeight / 2;
  EXPECT_GT(Count(kJunctionPicture, true).first, half);
  struct Step {
    const char* what;
    int32_t background, arrow;
    uint32_t shown;  // 0: no picture
  };
  const Step steps[] = {
      {"the same ids keep the first picture", kPictureId, 0, kJunctionPicture},
      {"a new arrow id decodes again", kPictureId, kPictureId + 1, kReplaced},
      {"a background the map lacks", kPictureId + 2, kPictureId + 1, 0},
  };
  frametest::EnginePictures()[{0, kPictureId}] = mapwriter::Bmp8(8, 6, pixels, {kReplaced});
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    g_pictureIds[0] = s.background;
    g_pictureIds[2] = s.arrow;
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_EQ(view_->zoomObject.kind, kMekZoomUserPicture);
    ASSERT_NO_FATAL_FAILURE(Draw("junction_picture_step"));
    for (uint32_t colour : {kJunctionPicture, kReplaced}) {
      if (colour == s.shown) {
        EXPECT_GT(Count(colour, true).first, half);
      } else {
        EXPECT_EQ(Count(colour, true).first, 0);
      }
    }
  }
}

// The car's point on a junction picture is taken from picture pixels to the
// rectangle's once for each zoom object a pre-draw fetches: frames drawn
// again from the same pre-draw leave the car where the first put it, the
// next pre-draw's point is scaled afresh, and a point the rectangle would
// carry past the 16-bit range stops at its end. The 8 x 6 picture over the
// 280 x 240 rectangle: x times 35, y times 40.
TEST_F(GlJunctionTest, CarPointScaledOnceForEachFetchedJunctionPicture) {
  ASSERT_NO_FATAL_FAILURE(OpenBarPack(false));
  std::vector<uint8_t> pixels(8 * 6, 0);
  frametest::EnginePictures()[{0, kPictureId}] = mapwriter::Bmp8(8, 6, pixels, {kJunctionPicture});
  g_asPicture = true;
  ASSERT_NO_FATAL_FAILURE(DriveAndPreDraw(kMekZoomUserPicture));
  struct Case {
    int16_t point[2];  // as the engine hands it
    int16_t shown[2];  // after the frame's draws
  };
  const Case cases[] = {
      {{140, 5}, {4900, 200}},
      {{3, 2}, {105, 80}},
      {{937, 5}, {32767, 200}},
      {{2, 820}, {70, 32767}},
      {{32767, 32767}, {32767, 32767}},
      {{-1, 5}, {-1, 5}},
      {{4, -1}, {4, -1}},
  };
  g_placeCar = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "engine point " << c.point[0] << "," << c.point[1]);
    g_carPoint[0] = c.point[0];
    g_carPoint[1] = c.point[1];
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_EQ(view_->zoomObject.screenX, c.point[0]);
    for (int32_t draw = 1; draw <= 3; ++draw) {
      ASSERT_NO_FATAL_FAILURE(Draw("junction_picture_car"));
      EXPECT_EQ(view_->zoomObject.screenX, c.shown[0]) << "draw " << draw;
      EXPECT_EQ(view_->zoomObject.screenY, c.shown[1]) << "draw " << draw;
    }
  }
}

}  // namespace
}  // namespace gltest
