// Ground, sky, green belts, buildings and the 3D marks over the recording GL
// table, with a pack of 41 building textures.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "draw3d/params.h"
#include "draw3d/respack.h"
#include "draw3d/styles.h"
#include "primitives_fixture.h"

namespace draw3d {
namespace {

using draw3d_testing::GlCall;

constexpr int kBuildingTextureRecords = 41;

class BuildingsTest : public PrimitivesTest {
 protected:
  void SetUp() override {
    std::vector<uint8_t> set;
    for (int i = 0; i < kBuildingTextureRecords; ++i) {
      const auto r = mapwriter::TextureRecord(32, 1, 2, 2, std::vector<uint8_t>(16, uint8_t(i)));
      set.insert(set.end(), r.begin(), r.end());
    }
    std::vector<mapwriter::PackEntryData> entries(4);
    entries[0] = {0, kBuildingTextureRecords, set, false};
    entries[3] = {0, mapwriter::kRoadTextureCount, mapwriter::RoadTextureEntry(PlainRoadTextures()), false};
    root.Write("RESPACK.DAT", mapwriter::BuildResPack(entries));
    StartEngine(1);
    QRE_SetParam(kParamUncompress, reinterpret_cast<intptr_t>(&ZlibUncompress));
    QRE_InitGLES(0, kTestScreenW, kTestScreenH);
    ASSERT_EQ(BuildingTextureCount(), kBuildingTextureRecords);
    ViewRecord view{};
    view.viewScale = 100;
    view.viewport[3] = kTestScreenH;
    TakeViewCopy(view);
    for (int32_t cls : {26, 27}) {
      DrawBuildingStyle style{};
      style.Kind = 2;
      QRE_SetBuildingInfo(cls, style);
    }
    gl.Clear();
  }
  GLuint Texture(int number) const { return BuildingTextureNames()[number]; }
  // The texture bound at each draw call of that name.
  std::vector<GLuint> BoundAt(const std::string& draw) const {
    std::vector<GLuint> out;
    GLuint bound = 0;
    for (const GlCall& c : gl.calls) {
      if (c.name == "glBindTexture") bound = GLuint(c.numbers[1]);
      if (c.name == draw) out.push_back(bound);
    }
    return out;
  }
  std::vector<GLuint> DrawTextures() const { return BoundAt("glDrawElements"); }
  std::vector<GLuint> DrawBoundTextures() const { return BoundAt("glDrawArrays"); }
  std::vector<MapPoint3D> square = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}};
  std::vector<uint16_t> roof = {0, 1, 2, 0, 2, 3};
  MapArea3D Building(int8_t cls, int32_t storeys) const {
    MapArea3D b{};
    b.Class = cls;
    b.Storeys = storeys;
    b.PointCount = int32_t(square.size());
    b.TriangleCount = 2;
    b.Points = square.data();
    b.Triangles = roof.data();
    return b;
  }
};

TEST_F(BuildingsTest, StoreysAreCappedAndHeightFollowsThem) {
  MapArea3D b = Building(26, 60);
  ASSERT_EQ(QRE_DrawBuildingWithTexES3(&b, 1, 0), 1);
  EXPECT_EQ(b.Storeys, 49);
  const auto draws = gl.Named("glDrawElements");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->numbers[1], 4 * 6 + 6);  // four walls and the roof
  // The top of the walls: 49 storeys x 350 / view scale 100.
  float top[3];
  std::memcpy(top, draws[0]->data.data() + 12, sizeof(top));
  EXPECT_FLOAT_EQ(top[1], 171.5f);
  EXPECT_EQ(DrawTextures(), std::vector<GLuint>{Texture(29)});
}

TEST_F(BuildingsTest, EightStoreysWithoutVariantsTakeTheFourthTexture) {
  MapArea3D b[2] = {Building(27, 8), Building(27, 5)};
  QRE_SetParam(kParamBuildingDraw, 0);  // no roof caps
  ASSERT_EQ(QRE_DrawBuildingWithTexES3(b, 2, 0), 1);
  // Pass 0 draws the five-storey block with texture 21, pass 3 the other with 20.
  EXPECT_EQ(DrawTextures(), (std::vector<GLuint>{Texture(21), Texture(20)}));
  const auto draws = gl.Named("glDrawElements");
  ASSERT_EQ(draws.size(), 2u);
  const float heights[2] = {17.5f, 28.0f};  // 5 and 8 storeys x 350 / 100
  for (size_t i = 0; i < 2; ++i) {
    float top[3];
    std::memcpy(top, draws[i]->data.data() + 12, sizeof(top));
    EXPECT_FLOAT_EQ(top[1], heights[i]) << i;
  }
}

// The roof cap: classes 27 and 28 on a five-point footprint with parameter
// 10 set get a second draw of the record's triangles, lifted to the roof
// and bound to class 27's fifth texture.
TEST_F(BuildingsTest, RoofCapsOnFivePointFootprints) {
  DrawBuildingStyle style{};
  style.Kind = 2;
  QRE_SetBuildingInfo(28, style);
  const GLuint capTexture = Texture(BuildingStyle(27)->Textures1[4]);
  ASSERT_NE(capTexture, Texture(BuildingStyle(28)->Textures1[0]));
  const std::vector<MapPoint3D> open = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  const struct {
    const char* what;
    int8_t cls;
    bool fivePoints;
    int32_t parameter;
    bool capped;
  } cases[] = {{"class 27", 27, true, 1, true},
               {"class 28", 28, true, 1, true},
               {"parameter 10 off", 27, true, 0, false},
               {"a flat-roofed class", 26, true, 1, false},
               {"four points", 27, false, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gl.Clear();
    QRE_SetParam(kParamBuildingDraw, c.parameter);
    MapArea3D b = Building(c.cls, 5);
    if (!c.fivePoints) {
      b.Points = open.data();
      b.PointCount = int32_t(open.size());
    }
    ASSERT_EQ(QRE_DrawBuildingWithTexES3(&b, 1, 0), 1);
    const auto translations = gl.Named("glTranslatef");
    ASSERT_EQ(translations.size(), c.capped ? 1u : 0u);
    if (!c.capped) continue;
    EXPECT_FLOAT_EQ(float(translations[0]->numbers[1]), 17.5f);  // 5 storeys x 350 / 100
    const auto draws = gl.Named("glDrawElements");
    ASSERT_EQ(draws.size(), 2u);  // the walls and roof, then the cap
    EXPECT_EQ(draws[1]->numbers[1], 6);  // the record's two triangles
    EXPECT_EQ(DrawTextures().back(), capTexture);
  }
}

TEST_F(BuildingsTest, OpacityBelowFullBlendsAndModulates) {
  MapArea3D b = Building(26, 3);
  QRE_SetParam(kParamBuildingOpacity, 128);
  ASSERT_EQ(QRE_DrawBuildingWithTexES3(&b, 1, 0), 1);
  bool blended = false, lit = false;
  for (const GlCall& c : gl.calls) {
    blended = blended || (c.name == "glEnable" && c.numbers[0] == GL_BLEND);
    lit = lit || (c.name == "glEnable" && c.numbers[0] == GL_LIGHTING);
  }
  EXPECT_TRUE(blended);
  EXPECT_TRUE(lit);
  const auto colours = gl.Named("glColor4f");
  ASSERT_FALSE(colours.empty());
  EXPECT_NEAR(colours[0]->numbers[3], 128.0 / 255.0, 1e-6);
}

TEST_F(BuildingsTest, GroundSkyAndBelts) {
  ViewRecord view = ViewCopy();
  view.pitch = 64;  // 90 degrees: looking straight down, no sky
  TakeViewCopy(view);
  EXPECT_EQ(QRE_DrawSkyES(), 1);
  EXPECT_TRUE(gl.Named("glDrawArrays").empty());

  ASSERT_EQ(QRE_DrawGroundES(nullptr), 0);
  const auto fans = gl.Named("glDrawArrays");
  ASSERT_EQ(fans.size(), 1u);
  EXPECT_EQ(fans[0]->numbers[0], GL_TRIANGLE_FAN);

  // A belt of class 67 is raised to 70 / view scale and keeps that height.
  DrawBuildingStyle belt{};
  belt.Kind = 2;
  QRE_SetBuildingInfo(67, belt);
  std::vector<MapPoint3D> strip = square;
  MapArea3D area = Building(67, 0);
  area.Points = strip.data();
  gl.Clear();
  EXPECT_EQ(QRE_DrawGreenBelt(&area, 1, 1.0f), 1);
  EXPECT_FLOAT_EQ(strip[2].y, 0.7f);
  EXPECT_EQ(gl.Named("glDrawElements").size(), 2u);  // walls, then the textured top
}

// The sky band of a tilted view as the map engine fills its record (pose:
// the pitch turn and the eye point; perspective: the camera's axis scales)
// ends on the row where the 3D frame's own camera (QRE_BeginDraw3D: the eye
// point 20 units nearer along the axis, then the frustum) draws the far edge
// of the ground, within a pixel; a far edge that camera draws below the
// screen leaves no sky.
TEST_F(BuildingsTest, TheSkyEndsWhereTheFrameDrawsTheFarGround) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr float kPitchUnits = 12;  // 16.9 degrees
  constexpr double kEyeHeight = -120, kEyeForward = 300, kFrameEyeNearer = 20;
  constexpr double kCot = 1.8;  // the camera's 1 / tan(half field of view)
  const double pitch = kPitchUnits * 90.0 / 64 * kPi / 180, s = std::sin(pitch), c = std::cos(pitch);
  const double w = kTestScreenW, h = kTestScreenH, aspect = w / h;
  // The frame's camera: ground point (0, 0, z) turned by the pitch, moved by
  // the eye brought nearer along the axis, projected through the frustum.
  auto frameRow = [&](double z) {
    return h / 2 - w / 2 * kCot * (z * s + kEyeHeight) / (z * c + kEyeForward - kFrameEyeNearer);
  };
  struct Case {
    const char* what;
    float farZ;
  };
  const Case cases[] = {{"far ground high on the screen", 2000},
                        {"near the middle", 400},
                        {"low", 30},
                        {"just below the screen", 0}};
  int bands = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ViewRecord view{};
    view.viewScale = 100;
    view.pitch = kPitchUnits;
    view.eye[1] = float(kEyeHeight);
    view.eye[2] = float(kEyeForward);
    view.centerRatioX = 0.5;
    const int32_t viewport[4] = {0, 0, kTestScreenW, kTestScreenH};
    std::copy(std::begin(viewport), std::end(viewport), view.viewport);
    const double pose[12] = {1, 0, 0, 0, c, s, 0, -s, c, 0, kEyeHeight, kEyeForward};
    const double perspective[12] = {-kCot, 0, 0, 0, -aspect * kCot, 0, 0, 0, 1, 0, 0, 0};
    std::copy(std::begin(pose), std::end(pose), view.cameraRealPose);
    std::copy(std::begin(perspective), std::end(perspective), view.cameraRealPerspective);
    const float corners[12] = {-400, 0, k.farZ, 400, 0, k.farZ, 40, 0, -10, -40, 0, -10};
    std::copy(std::begin(corners), std::end(corners), view.groundCorners);
    TakeViewCopy(view);
    gl.Clear();
    const double row = frameRow(k.farZ);
    const int32_t result = QRE_DrawSkyES();
    const auto fans = gl.Named("glDrawArrays");
    if (row >= h) {
      EXPECT_EQ(result, 1) << "the far ground at row " << row;
      EXPECT_TRUE(fans.empty());
      continue;
    }
    ASSERT_EQ(result, 0) << "the far ground at row " << row;
    ASSERT_EQ(fans.size(), 1u);
    // The texture's height share on the band's top corners is the far
    // edge's row over three quarters of the screen.
    const std::vector<float> uv = Unpack<float>(fans[0]->texCoords);
    ASSERT_EQ(uv.size(), 8u);
    EXPECT_NEAR(uv[5] * 0.75 * h, row, 1.0);
    ++bands;
  }
  EXPECT_EQ(bands, 3);
}

TEST_F(BuildingsTest, GroundWithoutTextureOrColourIsRefused) {
  QRE_ClearGLES();  // drops the building textures
  EXPECT_EQ(QRE_DrawGroundES(nullptr), 260);
  const uint8_t green[3] = {0, 200, 0};  // blue, green, red
  gl.Clear();
  EXPECT_EQ(QRE_DrawGroundES(green), 0);
  const auto colours = gl.Named("glColor4f");
  ASSERT_EQ(colours.size(), 1u);
  EXPECT_NEAR(colours[0]->numbers[1], 200.0 / 255.0, 1e-6);
  EXPECT_TRUE(gl.Named("glBindTexture").empty());
}


using MarksTest = BuildingsTest;

TEST_F(MarksTest, CarMarksGrowWithDistance) {
  struct Case {
    float z;
    float half;
  } cases[] = {{-500, 80}, {2000, 128}};
  for (const Case& c : cases) {
    gl.Clear();
    const float pos[3] = {0, 0, c.z};
    ASSERT_EQ(QRE_DrawCarMarkES3D(pos, 1, 0, 0, 0, 1.0f), 0);
    const auto fans = gl.Named("glDrawArrays");
    ASSERT_EQ(fans.size(), 1u);
    float corner[3];
    std::memcpy(corner, fans[0]->data.data(), sizeof(corner));
    EXPECT_FLOAT_EQ(corner[0], -c.half) << c.z;
    EXPECT_EQ(DrawBoundTextures().back(), Texture(7));  // 6 + kind
  }
  EXPECT_EQ(QRE_DrawCarMarkES3D(nullptr, 1, 0, 0, 0, 1.0f), 260);
  EXPECT_EQ(QRE_DrawCarMarkES2(nullptr, 1, 0, 1.0f), 260);
}

std::vector<uint8_t> FourBitBmp(int32_t w, int32_t h, const std::vector<uint8_t>& nibbles) {
  std::vector<uint8_t> bmp(54 + 64, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  const uint32_t size = uint32_t(bmp.size() + nibbles.size() / 2);
  std::memcpy(&bmp[2], &size, 4);
  const uint32_t offset = uint32_t(bmp.size());
  std::memcpy(&bmp[10], &offset, 4);
  std::memcpy(&bmp[18], &w, 4);
  std::memcpy(&bmp[22], &h, 4);
  bmp[28] = 4;
  bmp[54 + 4 * 1 + 2] = 255;  // colour 1 red
  bmp[54 + 4 * 2 + 1] = 255;  // colour 2 green
  for (size_t i = 0; i < nibbles.size(); i += 2) bmp.push_back(uint8_t(nibbles[i] << 4 | nibbles[i + 1]));
  return bmp;
}

TEST_F(MarksTest, Mark25DChecksItsBmp) {
  DisplayRecord record{};
  // 8 x 2: the bottom row red, the top row green with one red pixel; the
  // top-left colour (green) becomes clear.
  const std::vector<uint8_t> bmp = FourBitBmp(8, 2, {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 2, 2, 2, 2});
  EXPECT_EQ(QRE_Mark25D(&record, bmp.data(), 0.0f, 0), 3);
  EXPECT_EQ(QRE_Mark25D(nullptr, bmp.data(), 4.0f, 0), 1);
  std::vector<uint8_t> notBmp = bmp;
  notBmp[0] = 'X';
  EXPECT_EQ(QRE_Mark25D(&record, notBmp.data(), 4.0f, 0), 2);
  std::vector<uint8_t> oneBit = bmp;
  oneBit[28] = 1;
  EXPECT_EQ(QRE_Mark25D(&record, oneBit.data(), 4.0f, 0), 2);
  std::vector<uint8_t> cut = bmp;
  const uint32_t shortSize = 60;  // the pixels lie past the size it claims
  std::memcpy(&cut[2], &shortSize, 4);
  EXPECT_EQ(QRE_Mark25D(&record, cut.data(), 4.0f, 0), 2);
  EXPECT_TRUE(gl.Named("glTexImage2D").empty());

  ASSERT_EQ(QRE_Mark25D(&record, bmp.data(), 4.0f, 0), 0);
  const auto images = gl.Named("glTexImage2D");
  ASSERT_EQ(images.size(), 1u);
  const std::vector<uint8_t>& rgba = images[0]->data;
  ASSERT_EQ(rgba.size(), 8u * 2 * 4);
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 32, rgba.begin() + 36), (std::vector<uint8_t>{0, 255, 0, 0}));
  EXPECT_EQ(rgba[(8 + 3) * 4 + 3], 255);  // the red pixel of the top row stays
  EXPECT_EQ(gl.Named("glDeleteTextures").size(), 1u);
}

// Cut or impossible pictures answer 2 (not a usable BMP) and upload nothing:
// a size field below the 54-byte header, a palette cut by the size field
// (the pixels right after the header, inside it), pixels starting past it,
// no width, a side over 4096. 8-, 16-, 24- and 32-bit pictures take the
// texture without converted pixels (0).
TEST_F(MarksTest, Mark25DRefusesCutAndImpossiblePictures) {
  DisplayRecord record{};
  const std::vector<uint8_t> good = FourBitBmp(8, 2, std::vector<uint8_t>(16, 1));
  auto with = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> bmp = good;
    std::memcpy(&bmp[at], &value, 4);
    return bmp;
  };
  std::vector<uint8_t> paletteCut = with(10, 54);  // the pixels at 54
  const uint32_t paletteCutSize = 54 + 8;
  std::memcpy(&paletteCut[2], &paletteCutSize, 4);
  const struct {
    const char* what;
    std::vector<uint8_t> bmp;
  } refused[] = {
      {"size below the header", with(2, 53)},
      {"palette past the size", paletteCut},
      {"pixels past the size", with(10, 200)},
      {"no width", with(18, 0)},
      {"height 4097", with(22, 4097)},
  };
  for (const auto& c : refused) {
    gl.Clear();
    EXPECT_EQ(QRE_Mark25D(&record, c.bmp.data(), 4.0f, 0), 2) << c.what;
    EXPECT_TRUE(gl.Named("glTexImage2D").empty()) << c.what;
  }
  for (const uint8_t bits : {8, 16, 24, 32}) {
    std::vector<uint8_t> bmp = good;
    bmp[28] = bits;
    gl.Clear();
    EXPECT_EQ(QRE_Mark25D(&record, bmp.data(), 4.0f, 0), 0) << int(bits);
    ASSERT_EQ(gl.Named("glTexImage2D").size(), 1u) << int(bits);
    EXPECT_TRUE(gl.Named("glTexImage2D")[0]->data.empty()) << int(bits);
  }
}

TEST_F(MarksTest, CompassTiltFloorAndDoubledViewport) {
  ViewRecord view = ViewCopy();
  view.pitch = 10;  // 14.06 degrees
  TakeViewCopy(view);
  QRE_SetParam(kParamDoubleViewport, 1);
  gl.viewport[0] = 1, gl.viewport[1] = 2, gl.viewport[2] = 300, gl.viewport[3] = 200;
  ASSERT_EQ(QRE_DrawCompass3D(10, 20, 60, 40), 1);
  const auto viewports = gl.Named("glViewport");
  ASSERT_EQ(viewports.size(), 2u);
  EXPECT_EQ(viewports[0]->numbers, (std::vector<double>{20, 2.0 * (kTestScreenH - 20 - 40), 120, 80}));
  EXPECT_EQ(viewports[1]->numbers, (std::vector<double>{1, 2, 300, 200}));
  const auto turns = gl.Named("glRotatef");
  ASSERT_FALSE(turns.empty());
  EXPECT_EQ(turns[0]->numbers, (std::vector<double>{20, 1, 0, 0}));
}

TEST_F(MarksTest, DestinationFlagsByKind) {
  DisplayRecord flags[3] = {};
  for (DisplayRecord& f : flags) f.WorldX = f.WorldZ = 50;
  flags[0].Kind = 6;
  flags[1].Kind = 1;
  flags[2].Kind = 0;
  flags[2].WorldX = 5;  // a start flag under the car is drawn untextured
  EXPECT_EQ(QRE_DrawDestinationFlag(nullptr, 3, 0, 1.0f), 0);
  ASSERT_EQ(QRE_DrawDestinationFlag(flags, 3, 0, 1.0f), 1);
  EXPECT_EQ(DrawBoundTextures(), (std::vector<GLuint>{Texture(12), Texture(24), 0}));
}

// The start flag goes untextured when its x or its z lies strictly between
// -10 and 10 (the band under the car), textured on the band's edges.
TEST_F(MarksTest, StartFlagBandUnderTheCarInXOrZ) {
  struct Case {
    float x, z;
    bool textured;
  };
  for (const Case c : {Case{50, 5, false}, Case{50, -9.5f, false}, Case{5, 50, false}, Case{10, 10, true},
                       Case{-10, -10, true}, Case{50, 50, true}}) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " z " << c.z);
    gl.Clear();
    DisplayRecord flag{};
    flag.Kind = 0;
    flag.WorldX = c.x;
    flag.WorldZ = c.z;
    ASSERT_EQ(QRE_DrawDestinationFlag(&flag, 1, 0, 1.0f), 1);
    EXPECT_EQ(DrawBoundTextures(), (std::vector<GLuint>{c.textured ? Texture(30) : 0}));
  }
}

}  // namespace
}  // namespace draw3d
