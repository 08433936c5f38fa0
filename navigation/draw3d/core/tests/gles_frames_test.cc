// Real GL ES 1.1 on a Mesa pbuffer: frames cleared and set up in 2D and 3D,
// textures from a writer-made pack and from the texture cache drawn and read
// back. Each frame is saved as a PNG under the build tree.
#include <cmath>
#include <cstdlib>

#include "draw3d/gl.h"
#include "draw3d/params.h"
#include "draw3d/respack.h"
#include "draw3d/texture_cache.h"
#include "draw3d_testing/gles_frame.h"
#include "engine_fixture.h"
#include "mapwriter/respack.h"

namespace draw3d {
namespace {

using draw3d_testing::kFrameHeight;
using draw3d_testing::kFrameWidth;
using draw3d_testing::Picture;

class GlesFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
    ResetGlTable();
  }
  void TearDown() override {
    QRE_ClearGLES();
    QRE_CleanAQRE();
    QRE_SetParam(kParamTextureSet, kNoTextureSet);
    QRE_SetParam(kParamUncompress, 0);
  }
  void Start(int32_t use3DRes = 0) {
    DrawInitInfo info{};
    SetPath(info.ResPackPath, root / "RESPACK.DAT");
    SetPath(info.FontPath, root / "font.ttf");
    info.GLEnable = 1;
    info.Use3DRes = use3DRes;
    ASSERT_EQ(QRE_InitAQRE(&info), 1);
    QRE_SetParam(kParamUncompress, reinterpret_cast<intptr_t>(&ZlibUncompress));
  }
  // A textured (or, with texture 0, plain) quad in 2D engine pixels.
  void Quad(float x, float y, float w, float h, GLuint texture, float s = 1, float t = 1) {
    const GLESEntryTable& gl = Gl();
    const float vertices[] = {x, y, x + w, y, x, y + h, x + w, y + h};
    const float coords[] = {0, 0, s, 0, 0, t, s, t};
    if (texture != 0) {
      gl.glEnable(GL_TEXTURE_2D);
      gl.glBindTexture(GL_TEXTURE_2D, texture);
      gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      gl.glTexCoordPointer(2, GL_FLOAT, 0, coords);
    }
    // The engine leaves no client array enabled after its calls.
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glVertexPointer(2, GL_FLOAT, 0, vertices);
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl.glDisableClientState(GL_VERTEX_ARRAY);
    gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glDisable(GL_TEXTURE_2D);
  }
  static void ExpectPixel(const Picture& p, int x, int y, std::array<int, 4> rgba, int tolerance = 2) {
    const uint8_t* px = p.At(x, y);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(px[i], rgba[i], tolerance) << "(" << x << ", " << y << ") channel " << i;
    }
  }

  mapwriter::DataRoot root;
};

TEST_F(GlesFrames, ClearedFrameAndTopLeftTwoD) {
  Start();
  QRE_InitGLES(0, kFrameWidth, kFrameHeight);
  const uint8_t colour[4] = {0x10, 0x20, 0x30, 0x80};  // blue, green, red, alpha
  QRE_BeginGLESRend(colour);
  // A red box 50 x 30 at (10, 20) from the top-left corner.
  Gl().glColor4f(1, 0, 0, 1);
  Quad(10, 20, 50, 30, 0);
  const Picture frame = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(frame, "cleared_2d");
  ExpectPixel(frame, 200, 200, {0x30, 0x20, 0x10, 255}, 0);  // the fill is opaque
  ExpectPixel(frame, 10, 20, {255, 0, 0, 255}, 0);
  ExpectPixel(frame, 59, 49, {255, 0, 0, 255}, 0);
  ExpectPixel(frame, 60, 49, {0x30, 0x20, 0x10, 255}, 0);
  ExpectPixel(frame, 10, 50, {0x30, 0x20, 0x10, 255}, 0);
  EXPECT_EQ(frame.Sum(0, 10, 20, 50, 30), 255u * 50 * 30);
  EXPECT_EQ(frame.Sum(2, 0, 0, kFrameWidth, kFrameHeight), 0x10u * (kFrameWidth * kFrameHeight - 50 * 30));
  // A 2D section of its own: its origin is the section's top-left corner.
  QRE_BeginDraw2D(100, 100, 80, 60);
  Gl().glColor4f(0, 0, 1, 1);
  Quad(0, 0, 10, 10, 0);
  const Picture section = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(section, "section_2d");
  ExpectPixel(section, 100, 100, {0, 0, 255, 255}, 0);
  ExpectPixel(section, 109, 109, {0, 0, 255, 255}, 0);
  ExpectPixel(section, 110, 110, {0x30, 0x20, 0x10, 255}, 0);
}

TEST_F(GlesFrames, ThreeDPointsLandWhereTheEngineProjectsThem) {
  Start();
  QRE_InitGLES(0, kFrameWidth, kFrameHeight);
  QRE_BeginGLESRend(nullptr);
  ViewRecord view{};
  view.pitch = 16;  // 22.5 degrees
  view.eye[1] = -3;
  view.centerRatioX = 0.5;
  ASSERT_EQ(QRE_BeginDraw3D(&view, 0, 0, kFrameWidth, kFrameHeight), 1);
  // Below the eye, ahead of it: the view looks down at 22.5 degrees.
  const float points[][3] = {{0, -10, 40}, {4, -8, 45}, {-4, -13, 35}};
  const float colours[][3] = {{1, 0, 0}, {0, 0.5f, 0}, {0, 0, 1}};
  int32_t screen[3][2];
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(QRE_TransWorldCordToScr(points[i][0], points[i][1], points[i][2], &screen[i][0], &screen[i][1]), 1);
    ASSERT_GT(screen[i][0], 10);
    ASSERT_LT(screen[i][0], kFrameWidth - 10);
    ASSERT_GT(screen[i][1], 10);
    ASSERT_LT(screen[i][1], kFrameHeight - 10);
    // A small square around the point, facing the camera.
    const float x = points[i][0], y = points[i][1], z = points[i][2];
    const float square[] = {x - 0.4f, y - 0.4f, z, x + 0.4f, y - 0.4f, z, x - 0.4f, y + 0.4f, z, x + 0.4f, y + 0.4f, z};
    Gl().glColor4f(colours[i][0], colours[i][1], colours[i][2], 1);
    Gl().glEnableClientState(GL_VERTEX_ARRAY);
    Gl().glVertexPointer(3, GL_FLOAT, 0, square);
    Gl().glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    Gl().glDisableClientState(GL_VERTEX_ARRAY);
  }
  const Picture frame = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(frame, "projected_3d");
  ExpectPixel(frame, screen[0][0], screen[0][1], {255, 0, 0, 255}, 1);
  ExpectPixel(frame, screen[1][0], screen[1][1], {0, 128, 0, 255}, 1);
  ExpectPixel(frame, screen[2][0], screen[2][1], {0, 0, 255, 255}, 1);
  // Points on screen follow the camera: a larger x is drawn further left (the
  // view turns half round), a point higher in the view is drawn higher.
  EXPECT_LT(screen[1][0], screen[0][0]);
  EXPECT_LT(screen[1][1], screen[0][1]);
  EXPECT_GT(screen[2][0], screen[0][0]);
  // Everything else stays white.
  EXPECT_EQ(frame.Sum(1, 0, 0, 40, 40), 255u * 40 * 40);
}

std::vector<uint8_t> Texels565(std::initializer_list<uint16_t> texels) {
  std::vector<uint8_t> out;
  for (uint16_t t : texels) {
    out.push_back(uint8_t(t));
    out.push_back(uint8_t(t >> 8));
  }
  return out;
}

std::vector<uint8_t> Filled(size_t texels, std::array<uint8_t, 4> rgba) {
  std::vector<uint8_t> out(texels * rgba.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = rgba[i % rgba.size()];
  return out;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(GlesFrames, PackTexturesAndTheirMipLevels) {
  // Entry 6 (the second set) compressed, entry 5 (the first) plain.
  const auto quarters565 = mapwriter::TextureRecord(16, 1, 2, 2, Texels565({0xF800, 0x07E0, 0x001F, 0xFFFF}));
  const auto quarters8888 = mapwriter::TextureRecord(
      32, 1, 2, 2, Concat({Filled(1, {255, 255, 0, 255}), Filled(1, {0, 255, 255, 255}),
                           Filled(1, {255, 0, 255, 255}), Filled(1, {0, 0, 0, 255})}));
  // 4 x 4 red, then 2 x 2 green, then 1 x 1 blue.
  const auto mipmapped = mapwriter::TextureRecord(
      32, 3, 4, 4, Concat({Filled(16, {255, 0, 0, 255}), Filled(4, {0, 255, 0, 255}), Filled(1, {0, 0, 255, 255})}));
  std::vector<mapwriter::PackEntryData> entries(7);
  entries[6] = {0, 3, Concat({quarters565, quarters8888, mipmapped}), true};
  entries[5] = {0, 1, quarters8888, false};
  root.Write("RESPACK.DAT", mapwriter::BuildResPack(entries));
  Start();
  QRE_InitGLES(0, kFrameWidth, kFrameHeight);
  const GLuint* names = TwoDTextureNames();
  ASSERT_NE(names[2], 0u);
  QRE_BeginGLESRend(nullptr);
  Gl().glColor4f(1, 1, 1, 1);
  Quad(0, 0, 80, 80, names[0]);
  Quad(100, 0, 80, 80, names[1]);
  // The mip chain: at 4, 2 and 1 pixels GL picks levels 0, 1 and 2.
  Quad(200, 10, 4, 4, names[2]);
  Quad(210, 10, 2, 2, names[2]);
  Quad(220, 10, 1, 1, names[2]);
  const Picture frame = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(frame, "pack_textures");
  // Texel centres of a 2 x 2 texture on 80 pixels: 20 and 60.
  // (Linear filtering mixes in a few percent of the neighbours at a pixel's centre.)
  constexpr int kFiltered = 8;
  ExpectPixel(frame, 20, 20, {255, 0, 0, 255}, kFiltered);
  ExpectPixel(frame, 60, 20, {0, 255, 0, 255}, kFiltered);
  ExpectPixel(frame, 20, 60, {0, 0, 255, 255}, kFiltered);
  ExpectPixel(frame, 60, 60, {255, 255, 255, 255}, kFiltered);
  ExpectPixel(frame, 120, 20, {255, 255, 0, 255}, kFiltered);
  ExpectPixel(frame, 160, 20, {0, 255, 255, 255}, kFiltered);
  ExpectPixel(frame, 120, 60, {255, 0, 255, 255}, kFiltered);
  ExpectPixel(frame, 160, 60, {0, 0, 0, 255}, kFiltered);
  ExpectPixel(frame, 201, 11, {255, 0, 0, 255}, 8);
  ExpectPixel(frame, 210, 10, {0, 255, 0, 255}, 8);
  ExpectPixel(frame, 220, 10, {0, 0, 255, 255}, 8);
  // Parameter 0 at 1 swaps in the plain first set.
  QRE_SetParam(kParamTextureSet, 1);
  QRE_BeginGLESRend(nullptr);
  Quad(0, 0, 80, 80, TwoDTextureNames()[0]);
  const Picture swapped = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(swapped, "pack_textures_first_set");
  ExpectPixel(swapped, 20, 20, {255, 255, 0, 255}, kFiltered);
  EXPECT_EQ(TwoDTextureNames()[1], 0u);
}

TEST_F(GlesFrames, CachedPictureWithItsAlphaPlane) {
  Start();
  QRE_InitGLES(0, kFrameWidth, kFrameHeight);
  // 30 x 20: the left half red, the right half green; alpha opaque on top,
  // half on the bottom row band.
  std::vector<uint16_t> picture(30 * 20);
  std::vector<uint8_t> alpha(30 * 20);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) {
      picture[y * 30 + x] = x < 15 ? 0xF800 : 0x07E0;
      alpha[y * 30 + x] = y < 10 ? 31 : 16;
    }
  }
  ASSERT_EQ(QRE_UpdataCasheTex(4, picture.data(), alpha.data(), 30 * 20 * 2, 30 * 20, 30, 20), 1);
  ASSERT_EQ(QRE_UpdataCasheTex(6, picture.data(), alpha.data(), 30 * 20 * 2, 30 * 20, 30, 20), 1);
  QRE_BeginGLESRend(nullptr);  // white
  Gl().glEnable(GL_BLEND);
  Gl().glColor4f(1, 1, 1, 1);
  // Only the picture's part of each 32 x 32 texture, at three pixels a texel.
  Quad(10, 10, 90, 60, GLuint(CacheEntry(4).TexName), 30.0f / 32, 20.0f / 32);
  Quad(110, 10, 90, 60, GLuint(CacheEntry(6).TexName), 30.0f / 32, 20.0f / 32);
  Gl().glDisable(GL_BLEND);
  const Picture frame = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(frame, "cached_pictures");
  // 8-8-8-8 (entry 4): red 248, the top alpha 31 -> 248 of 255 over white,
  // the bottom 16 -> 128.
  ExpectPixel(frame, 20, 20, {248, 7, 7, 248}, 2);
  ExpectPixel(frame, 80, 20, {7, 251, 7, 248}, 2);
  ExpectPixel(frame, 20, 60, {252, 127, 127, 191}, 2);
  // 4-4-4-4 (entry 6): red 15 of 15 opaque; alpha 16 -> 8 of 15 over white.
  ExpectPixel(frame, 120, 20, {255, 0, 0, 255}, 2);
  ExpectPixel(frame, 180, 20, {0, 255, 0, 255}, 2);
  ExpectPixel(frame, 120, 60, {255, 119, 119, 191}, 2);
}

}  // namespace
}  // namespace draw3d
