// The frame pictures released between frames, the first event icon of a map
// view object, road signs from the engine's user pictures (written by the
// writer, decoded as PNG under their logo labels) and the GL car mark on a
// pbuffer, its 3D form recorded on the way to the drawing engine.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "draw3d/qre.h"
#include "draw3d_testing/gles_frame.h"
#include "gtest/gtest.h"
#include "guidemid/midicon.h"
#include "guidemid/midoverlay_core.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midview.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_settings.h"
#include "guidemid/midview_startup.h"
#include "lodepng.h"
#include "mapengine/mapengine.h"
#include "mapwriter/icon_data.h"
#include "mapwriter/solid_picture.h"
#include "overlay_fixture.h"
#include "painter_recorder.h"

namespace {

struct CarMark3D {
  float world[3];
  int32_t texture;
  float heading;
  int32_t marks;
  float angle;
};

std::vector<CarMark3D>& DrawnCarMarks3D() {
  static std::vector<CarMark3D> marks;
  return marks;
}

}  // namespace

extern "C" int32_t __real_QRE_DrawCarMarkES3D(const float* pos, int32_t kind, float heading, int32_t second,
                                              float secondHeading, float scale);
extern "C" int32_t __wrap_QRE_DrawCarMarkES3D(const float* pos, int32_t kind, float heading, int32_t second,
                                              float secondHeading, float scale) {
  if (pos != nullptr) DrawnCarMarks3D().push_back({{pos[0], pos[1], pos[2]}, kind, heading, second, secondHeading});
  return __real_QRE_DrawCarMarkES3D(pos, kind, heading, second, secondHeading, scale);
}

namespace overlaytest {
namespace {

constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kGreen = 0x07E0;
constexpr uint16_t kBlue = 0x001F;

class ViewLayers : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    ASSERT_EQ(MidView_InitSettings(), 0);
    DrawnTexts().clear();
    DrawnCarMarks3D().clear();
  }
  void TearDown() override {
    MidView_FreeSettings();
    ClosePack();
    OverlayTest::TearDown();
  }
  bool Holds(int32_t index) { return MidView_GetImage(index)->pixels != nullptr; }
};

// Flag 1 releases the painters' pictures; the callout is loaded in the POI
// view's frame and released elsewhere unless a POI shows.
TEST_F(ViewLayers, FramePicturesReleasedBetweenFrames) {
  mapwriter::IconPack pack;
  for (uint32_t id : {0x0A010003u, 0x4010001u, 0x4010002u, 0x4030002u}) pack.pictures.push_back(mapwriter::SolidPicture(id, 4, 4, kRed));
  pack.pictures.push_back(mapwriter::SolidPicture(0x4040001, 6, 6, kBlue));
  OpenPack(pack);
  const int32_t painted[] = {kMidViewImagePostPanel, kMidViewImageStart, kMidViewImageDestination,
                             kMidViewImagePointMark};
  const uint32_t ids[] = {0x0A010003, 0x4010001, 0x4010002, 0x4030002};
  for (int32_t i = 0; i < 4; ++i) ASSERT_EQ(MidImg_LoadIconImage(MidView_GetImage(painted[i]), ids[i]), 1);

  view_->frameClass = kMidFramePoiView;
  MidView_ReleaseFramePictures(0);
  for (int32_t index : painted) EXPECT_TRUE(Holds(index)) << index;
  ASSERT_TRUE(Holds(kMidViewImageCallout));
  EXPECT_EQ(MidView_GetImage(kMidViewImageCallout)->width, 6);

  view_->frameClass = kMidFrameMain;
  view_->host.poiShown = 1;
  MidView_ReleaseFramePictures(1);
  for (int32_t index : painted) EXPECT_FALSE(Holds(index)) << index;
  EXPECT_TRUE(Holds(kMidViewImageCallout));
  view_->host.poiShown = 0;
  MidView_ReleaseFramePictures(0);
  EXPECT_FALSE(Holds(kMidViewImageCallout));
}

TEST_F(ViewLayers, FirstEventIconOfAMapViewObject) {
  mapwriter::IconPack pack;
  pack.pictures.push_back(mapwriter::SolidPicture(0x04050003, 6, 6, kGreen));  // point event type 3
  OpenPack(pack);
  tagMEKPATHICON icons[2] = {};
  icons[0].kind = 3;
  icons[0].screenX = 100;
  icons[0].screenY = 80;
  icons[1].kind = 3;
  icons[1].screenX = 200;
  icons[1].screenY = 80;
  tagMEKPATHOBJECT list{};
  tagMEKOVERVIEWDATA object{};
  MidView_DrawFirstEventIcon(nullptr, &bitmap_, nullptr);
  MidView_DrawFirstEventIcon(nullptr, &bitmap_, &object);  // no list record
  object.pathCount = 1;
  object.paths = &list;
  MidView_DrawFirstEventIcon(nullptr, &bitmap_, &object);  // an empty list
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  list.iconCount = 2;
  list.icons = icons;
  MidView_DrawFirstEventIcon(nullptr, &bitmap_, &object);
  EXPECT_EQ(frame_.CountNot(kBackground), 36);  // the first entry only
  EXPECT_EQ(frame_.At(100, 80), kGreen);
  EXPECT_EQ(frame_.At(200, 80), kBackground);
  frame_.SavePng(rastertest::FrameName());
}

// An opaque red PNG of the size, through a file of the folder.
std::vector<uint8_t> RedPng(const std::string& path, unsigned width, unsigned height) {
  std::vector<unsigned char> rgba(size_t(width) * height * 4, 0);
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 3] = 255;
  EXPECT_EQ(lodepng_encode32_file(path.c_str(), rgba.data(), width, height), 0u);
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Parameter 0x4001 switches road signs on (and the engine's user pictures
// with it); picture 1 of the writer's user icons goes under the label.
TEST_F(ViewLayers, RoadSignsFromTheUserPictures) {
  OpenPack(mapwriter::IconPack{});
  data_.Write("res/resall/usericon.dat", mapwriter::BuildUserIcons({RedPng(data_ / "small.png", 4, 4), RedPng(data_ / "sign.png", 12, 10)}));
  tagMEKLABELOBJECT label{};
  label.picture = 1;
  label.anchorX = 150;
  label.anchorY = 100;
  std::strcpy(label.text, "S1");
  // The last sign lives for the process: the refused calls leave it as it was.
  const int32_t lastBefore = MidView_GetLastRoadSign();
  EXPECT_EQ(MidView_DrawRoadSign(&label, &bitmap_), 0);  // parameter 0x4001 off
  SetParam(0x4001, 1);
  EXPECT_EQ(MidView_DrawRoadSign(nullptr, &bitmap_), 0);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  EXPECT_EQ(MidView_GetLastRoadSign(), lastBefore);

  EXPECT_EQ(MidView_DrawRoadSign(&label, &bitmap_), 1);
  EXPECT_EQ(MidView_GetLastRoadSign(), 1);
  // The 12 x 10 picture centred two pixels above the anchor, the text on it.
  EXPECT_EQ(frame_.At(150 - 6, 100 - 7), kRed);
  EXPECT_EQ(frame_.At(150 + 5, 100 + 2), kRed);
  EXPECT_EQ(frame_.At(150 + 6, 100), kBackground);
  EXPECT_EQ(frame_.CountNot(kBackground), 120);
  ASSERT_EQ(DrawnTexts().size(), 1u);
  EXPECT_EQ(DrawnTexts()[0].text, "S1");
  frame_.SavePng(rastertest::FrameName());

  label.picture = 7;  // not among the user pictures
  EXPECT_EQ(MidView_DrawRoadSign(&label, &bitmap_), 0);
  EXPECT_EQ(MidView_GetLastRoadSign(), 1);
}

class CarMarkGl : public ViewLayers {
 protected:
  void SetUp() override {
    ViewLayers::SetUp();
    mapwriter::IconPack pack;
    pack.pictures.push_back(mapwriter::SolidPicture(0x01010009, 12, 4, kRed));  // no fix, the first source
    pack.pictures.push_back(mapwriter::SolidPicture(0x01050001, 8, 8, kBlue));  // the 3D map's car with a fix
    OpenPack(pack);
    MEK_SetParam(39, 36);
    MidIcon_ResetState();
    GpsValid() = 0;
  }
};

TEST_F(CarMarkGl, HiddenOrInTheBusView) {
  MidView_SetSetting(11, 0);
  EXPECT_EQ(MidView_DrawCarMarkGl(nullptr, 60 << 16 | 60, kCenterX, kCenterY, 90, 0, 1), 0);
  MidView_SetSetting(11, 2);
  EXPECT_EQ(MidView_DrawCarMarkGl(nullptr, 60 << 16 | 60, kCenterX, kCenterY, 90, 0, 1), 2);
  MidView_SetSetting(11, 1);
  SetParam(0x1105, 2);
  EXPECT_EQ(MidView_DrawCarMarkGl(nullptr, 60 << 16 | 60, kCenterX, kCenterY, 90, 0, 0), -90);
  EXPECT_TRUE(DrawnCarMarks3D().empty());
}

// Mode 1: the car picture as a rotated cache texture at the packed point;
// off-screen points draw nothing. Mode 0: the 3D car at the world point with
// the angles turned a quarter back.
TEST_F(CarMarkGl, PictureAndThreeDCarOnAPbuffer) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  MidView_SetSetting(11, 1);
  QRE_BeginGLESRend(nullptr);  // white
  EXPECT_EQ(MidView_DrawCarMarkGl(nullptr, 60 << 16 | 80, kCenterX, kCenterY, 0, 0, 1), -90);
  EXPECT_EQ(MidView_DrawCarMarkGl(nullptr, int32_t(0xFFFFu << 16 | 160), kCenterX, kCenterY, 0, 0, 1), -90);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_car_mark_picture");
  // The 12 x 4 picture turned a quarter: 4 wide and 12 high around the point.
  ExpectRgb(picture, 80, 60, 255, 0, 0);
  ExpectRgb(picture, 80, 60 - 5, 255, 0, 0);
  ExpectRgb(picture, 80, 60 + 4, 255, 0, 0);
  ExpectRgb(picture, 80 + 4, 60, 255, 255, 255);
  ExpectRgb(picture, 80 - 5, 60, 255, 255, 255);
  ExpectRgb(picture, 80 + 6, 60, 255, 255, 255);
  ExpectRgb(picture, 160, 60, 255, 255, 255);

  SetParam(0x400, 2);  // the 3D map
  view_->mapMode = 2;
  SetParam(0x401, 30);
  GpsValid() = 1;
  PointMarksParam() = 0x105;
  MidView_DrawCarMarkGl(main_, 60 << 16 | 80, kCenterX, kCenterY, 45, 0, 0);
  ASSERT_EQ(DrawnCarMarks3D().size(), 1u);
  {
    const CarMark3D& mark = DrawnCarMarks3D()[0];
    EXPECT_FLOAT_EQ(mark.heading, 315.0f);  // 45 - 90 + 360
    EXPECT_EQ(mark.texture, 1);             // the car of a fix
    EXPECT_EQ(mark.marks, 5);               // the low byte of parameter 0xa00
    // The picture's angle turned a quarter back, then by the rotation.
    int32_t angle = 360 / int32_t(MEK_GetParam(39)) * MEK_GetCarId(45, main_) - 180;
    if (angle < 0) angle += 360;
    angle -= 30;
    if (angle < 0) angle += 360;
    EXPECT_FLOAT_EQ(mark.angle, float(angle));
    int32_t fix = 0;
    QRE_GetParam(3, &fix);
    EXPECT_EQ(fix, 1);
  }
  PointMarksParam() = 0;
  StopDrawingEngine();
}

}  // namespace
}  // namespace overlaytest
