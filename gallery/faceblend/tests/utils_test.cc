/*
 * Tests the face blend helpers: geometry, row flipping, the Haar transform, file loading, shader
 * building and texture creation. Tests on the FaceblendGl fixture need a current GL context, while
 * the others run without one. Input files are written to a temporary folder first and then passed
 * to the loaders by path. Textures are checked by reading their pixels back through ReadTexture
 * and comparing them with the source bytes, so row and pixel order are covered too.
 */
#include <gtest/gtest.h>
#include <lodepng.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "Geometry.h"
#include "Haar.h"
#include "ShaderUtils.h"
#include "TextureUtils.h"
#include "tooling/GlTestKit.h"

namespace {

using namespace faceblend_test;

// A folder of this process's own for the files the loaders read, removed at
// exit, so two runs of the suite never share a file.
const std::string& TempFolder() {
  // Built on the first call and destroyed at normal process exit, which is when the folder goes
  // away. If mkdtemp fails, path stays empty and the destructor removes nothing.
  static const struct Folder {
    Folder() {
      // A writable array, because mkdtemp replaces the six X characters in place.
      char pattern[] = "/tmp/faceblend_test.XXXXXX";
      if (mkdtemp(pattern)) path = std::string(pattern) + "/";
    }
    ~Folder() {
      // The overload taking an error code does not throw on a file system error, which would end
      // the process from inside a destructor.
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
  } folder;
  return folder.path;
}

std::string TempFile(const std::string& name, const std::string& content) {
  const std::string path = TempFolder() + name;
  // The unnamed stream is closed at the end of this statement, so the content is on disk before a
  // loader opens the path.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

TEST(FaceblendGeometry, TriangleAreaAndInsideTestIncludeTheEdges) {
  // A right triangle with legs 4 and 3, so its area is 4 * 3 / 2 = 6. The point (2, 1.5) is the
  // middle of the long side, and (3, 3) lies beyond it because 3/4 + 3/3 is more than 1.
  const float triangle[6] = {0, 0, 4, 0, 0, 3};
  EXPECT_FLOAT_EQ(6.0f, getTriangleSquar(0, 0, 4, 0, 0, 3));
  struct Case {
    float x, y;
    bool inside;
  } cases[] = {{1, 1, true}, {2, 0, true}, {2, 1.5f, true}, {0, 0, true}, {3, 3, false}, {-0.1f, 1, false}};
  for (const Case& c : cases) EXPECT_EQ(c.inside, isPointInsideTriangle(c.x, c.y, triangle)) << c.x << "," << c.y;
}

// The ratio is the distance from A to the foot of P, divided by the length of AB. For (-2, 0) on
// (0, 0) -> (4, 2) the projection is -8 / 20 = -0.4, and the expected value drops the sign.
// Coinciding A and B must give 0 rather than a division by zero.
TEST(FaceblendGeometry, PointOnLineRatio) {
  struct Case {
    float px, py, ax, ay, bx, by, ratio;
  } cases[] = {
      {1, 1, 0, 0, 2, 0, 0.5f},     // horizontal: the share along x
      {5, 3, 0, 1, 0, 5, 0.5f},     // vertical: the share along y
      {-1, 0, 0, 0, 2, 0, -0.5f},   // horizontal lines keep the sign
      {2, 0, 0, 0, 2, 2, 0.5f},     // diagonal: the perpendicular foot is (1, 1)
      {0, 2, 2, 2, 0, 0, 0.5f},     // the same, measured from the other end
      {-2, 0, 0, 0, 4, 2, 0.4f},    // a foot before A still counts as a distance
      {3, 3, 1, 1, 1, 1, 0.0f},     // A and B coincide
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.ratio, getPointOnLineRatio(c.px, c.py, c.ax, c.ay, c.bx, c.by), 1e-6)
        << c.px << "," << c.py << " on " << c.ax << "," << c.ay << " -> " << c.bx << "," << c.by;
  }
}

TEST(FaceblendGeometry, ValidTriangleAndLeak) {
  // A right apex angle on the axis +y: the apex sits at the origin, and the
  // sides reach the height 3 at (+-3, 3).
  float out[6];
  getValidTriangle(2, 1, 3, static_cast<float>(M_PI / 2), static_cast<float>(M_PI / 2), out);
  // The order is the apex first, then the corner at positive x, then the one at negative x.
  const float expected[6] = {0, 0, 3, 3, -3, 3};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(expected[i], out[i], 1e-5) << i;

  // The three calls differ in two places only: raising the fifth argument from 1 to 1.25 lowers
  // the leak from 1 to 0.6, and lowering the fourth to 1 makes it equal to the seventh, which
  // gives 0.
  const float wide = 2 * static_cast<float>(M_PI);
  EXPECT_NEAR(1.0f, estimateLeak(0, 2, 4, 2, 1, 0, 1, 0, wide), 1e-6);
  EXPECT_NEAR(0.6f, estimateLeak(0, 2, 4, 2, 1.25f, 0, 1, 0, wide), 1e-6);
  EXPECT_EQ(0.0f, estimateLeak(0, 2, 4, 1, 1.25f, 0, 1, 0, wide)) << "w = d - g = 0 gives no leak";
}

TEST(FaceblendPixels, InvertPixelsSwapsRowsAroundTheMiddle) {
  std::vector<unsigned char> data(20);
  for (int i = 0; i < 20; ++i) data[i] = static_cast<unsigned char>(i);
  // Five rows of four bytes make two swaps, rows 0 and 4 and rows 1 and 3; the middle row, 8 to
  // 11, stays where it is.
  EXPECT_EQ(2, invertPixels(5, data.data(), 4));
  const std::vector<unsigned char> expected = {16, 17, 18, 19, 12, 13, 14, 15, 8, 9,
                                               10, 11, 4,  5,  6,  7,  0,  1,  2,  3};
  EXPECT_EQ(expected, data);
}

TEST(FaceblendHaar, ForwardGivesAveragesAndHalfDifferencesAndTheInverseRestores) {
  // Four samples of four components; component c holds 1, 3, 5, 7 plus 10 c.
  std::vector<double> signal(16);
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 4; ++c) signal[4 * i + c] = 1 + 2 * i + 10 * c;
  std::vector<double> original = signal;
  // The transform works in place on 2^2 = 4 samples. The returned pointer is a separate malloc
  // block that the caller frees.
  double* scratch = Harr_1D(signal.data(), 2);
  ASSERT_NE(scratch, nullptr);
  std::free(scratch);
  // Samples 1, 3, 5, 7 first give averages 2 and 6 with half differences -1 and -1. The averages
  // then give 4 and (2 - 6) / 2 = -2. The offset 10 c cancels in each difference.
  const double expected[4] = {4, -2, -1, -1};  // plus 10 c on the average only
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(expected[i] + (i == 0 ? 10 * c : 0), signal[4 * i + c]);
  scratch = Harr_1D_invert(signal.data(), 2);
  ASSERT_NE(scratch, nullptr);
  std::free(scratch);
  // Exact equality is fair here: halving and adding such small integers loses nothing in a double.
  EXPECT_EQ(original, signal);
  EXPECT_EQ(nullptr, Harr_1D(signal.data(), -1));
  EXPECT_EQ(nullptr, Harr_1D(nullptr, 2));
}

TEST(FaceblendFiles, LoadFileAndLoadData) {
  // A non-null start value, so the check below proves that loading an empty file sets the pointer
  // to null.
  char* buffer = reinterpret_cast<char*>(1);
  const std::string empty = TempFile("faceblend_empty.txt", "");
  EXPECT_EQ(0, LoadFile(empty.c_str(), &buffer));
  EXPECT_EQ(nullptr, buffer);

  const std::string text = TempFile("faceblend_text.txt", "abc");
  // A null output pointer is allowed and only the result is reported.
  EXPECT_EQ(1, LoadFile(text.c_str(), nullptr));
  ASSERT_EQ(1, LoadFile(text.c_str(), &buffer));
  EXPECT_STREQ("abc", buffer);
  UnloadFile(buffer);
  EXPECT_EQ(0, LoadFile("/nonexistent/faceblend.txt", &buffer));

  unsigned char* data = nullptr;
  EXPECT_EQ(3, loadData(text.c_str(), &data));
  ASSERT_NE(data, nullptr);
  // Four bytes are compared, so the zero after the three file bytes is checked as well.
  EXPECT_EQ(0, std::memcmp(data, "abc", 4)) << "zero-padded";
  std::free(data);
  // A missing file is an error the caller sees; the process goes on.
  EXPECT_EQ(-1, loadData("/nonexistent/faceblend.pkm", &data));
  // data still held the freed address before the failing call, so null here shows that the call
  // cleared it.
  EXPECT_EQ(nullptr, data);
}

TEST(FaceblendFiles, OpenModesReadAndSize) {
  const std::string path = TempFile("faceblend_file.bin", "0123456789");
  FILE* file = nullptr;
  // Mode 3 is refused even though the file exists; mode 0 opens it for reading.
  EXPECT_EQ(0, File_Open(path.c_str(), 3, &file));
  ASSERT_EQ(1, File_Open(path.c_str(), 0, &file));
  char head[4] = {};
  EXPECT_EQ(3u, File_Read(file, head, 3));
  EXPECT_EQ(10, File_GetSize(file));
  EXPECT_EQ(3u, File_Read(file, head, 3)) << "the size left the position alone";
  EXPECT_EQ(std::string("345"), std::string(head, 3));
  File_Close(file);
  EXPECT_EQ(0, File_Open("/nonexistent/x", 0, &file));
}

class FaceblendGl : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no GL call is made without a
  // context.
  void SetUp() override { ASSERT_TRUE(MakeTestContextCurrent()) << "no EGL/GLES 2.0 context"; }
};

// Each attribute feeds gl_Position. An unused one could be dropped at link time, and its location
// would then read -1.
const char* const kVertexWithNamedAttributes = R"(
attribute vec4 VERTEX_POSITION;
attribute vec4 VERTEX_BONEINDICES;
attribute vec4 VERTEX_BONEWEIGHTS;
attribute vec2 VERTEX_TEXCOORD1;
void main() { gl_Position = VERTEX_POSITION + VERTEX_BONEINDICES + VERTEX_BONEWEIGHTS + VERTEX_TEXCOORD1.xyxy; }
)";
const char* const kPlainFragment = "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n";

TEST_F(FaceblendGl, DefaultAttributeSetLetsTheNamedAttributesWin) {
  GLuint program = 0;
  // A null attribute list selects the default set, which fixes the locations 0, 1, 2 and 7
  // expected below.
  ASSERT_EQ(1, CompileShaderProgram(kVertexWithNamedAttributes, kPlainFragment, &program, nullptr, 0));
  EXPECT_EQ(0, glGetAttribLocation(program, "VERTEX_POSITION"));
  EXPECT_EQ(1, glGetAttribLocation(program, "VERTEX_BONEINDICES"));
  EXPECT_EQ(2, glGetAttribLocation(program, "VERTEX_BONEWEIGHTS"));
  EXPECT_EQ(7, glGetAttribLocation(program, "VERTEX_TEXCOORD1"));
  glDeleteProgram(program);

  // The caller's own list is used instead of the default one, so the position moves from 0 to 3.
  const SHADER_ATTRIBUTE own[] = {{"VERTEX_POSITION", 3}};
  ASSERT_EQ(1, CompileShaderProgram(kVertexWithNamedAttributes, kPlainFragment, &program, own, 1));
  EXPECT_EQ(3, glGetAttribLocation(program, "VERTEX_POSITION"));
  glDeleteProgram(program);
}

TEST_F(FaceblendGl, ShaderFailuresGiveZeroAndNoProgram) {
  // 77 is a marker: after a compile or link failure the output must still hold it.
  GLuint program = 77;
  EXPECT_EQ(0, CompileShaderProgram(kVertexWithNamedAttributes, "void main() { nonsense }", &program, nullptr, 0));
  EXPECT_EQ(77u, program);
  // Compiles, but the fragment reads a varying the vertex shader never writes.
  EXPECT_EQ(0, CompileShaderProgram(kVertexWithNamedAttributes,
                                    "precision mediump float;\nvarying vec2 v;\nvoid main() { gl_FragColor = vec4(v, 0.0, 1.0); }\n",
                                    &program, nullptr, 0));
  EXPECT_EQ(77u, program);
  // The caller owns the shader object. A missing file leaves it usable, and the same object is
  // loaded successfully below.
  GLuint shader = glCreateShader(GL_VERTEX_SHADER);
  EXPECT_EQ(0, LoadShaderObjectFromFile("/nonexistent/shader.vs", shader));
  const std::string vs = TempFile("faceblend.vs", kVertexWithNamedAttributes);
  const std::string fs = TempFile("faceblend.fs", kPlainFragment);
  EXPECT_EQ(1, LoadShaderObjectFromFile(vs.c_str(), shader));
  glDeleteShader(shader);
  ASSERT_EQ(1, CompileShaderProgramFromFile(vs.c_str(), fs.c_str(), &program, nullptr, 0));
  EXPECT_NE(77u, program);
  glDeleteProgram(program);
}

std::vector<uint8_t> Pattern(int width, int height) {
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  // The second term makes rows differ. The factor 7 alone repeats every 256 bytes, which is
  // exactly one row of 64 pixels, so swapped rows would go unnoticed. With it, row 1 starts at 13
  // instead of 0.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>((i * 7 + i / 256 * 13) & 255);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return rgba;
}

TEST_F(FaceblendGl, PngTextureHoldsTheFileRowsInOrder) {
  const std::vector<uint8_t> png = Pattern(64, 64);
  const std::string path = TempFolder() + "faceblend_64.png";
  ASSERT_EQ(0u, lodepng_encode32_file(path.c_str(), png.data(), 64, 64));
  int width = 0, height = 0;
  GLuint texture = createTextureFromFile(path.c_str(), &width, &height, true);
  ASSERT_NE(0u, texture);
  EXPECT_EQ(64, width);
  EXPECT_EQ(64, height);
  GLint wrap = 0, minFilter = 0;
  // No bind comes first, so these queries rely on the loader leaving its new texture bound.
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  EXPECT_EQ(GL_REPEAT, wrap);
  EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, minFilter);
  // ReadTexture switches to NEAREST for its draw, so the mipmap filter does not blur the
  // comparison.
  EXPECT_EQ(png, ReadTexture(texture, 64, 64));
  glDeleteTextures(1, &texture);

  // The preset 9 shows that a failed load resets the width to 0.
  width = height = 9;
  EXPECT_EQ(0u, createTextureFromFile("/nonexistent/face.png", &width, &height, false));
  EXPECT_EQ(0, width);
  const std::string notPng = TempFile("faceblend_not.png", "plain text");
  EXPECT_EQ(0u, createTextureFromFile(notPng.c_str(), &width, &height, false));
}

TEST_F(FaceblendGl, RawAndBufferTexturesAreTurnedHalfRound) {
  const int w = 6, h = 4;
  std::vector<uint8_t> pixels = Pattern(w, h);
  std::vector<uint8_t> turned(pixels.size());
  // A half turn reverses the pixel order while keeping the four bytes of each pixel: pixel 0 comes
  // from pixel 6 * 4 - 1 = 23.
  for (int i = 0; i < w * h; ++i) std::memcpy(&turned[4 * i], &pixels[4 * (w * h - 1 - i)], 4);
  const std::string raw = TempFile("faceblend.raw", std::string(pixels.begin(), pixels.end()));
  GLuint texture = createTextureFromRaw(raw.c_str(), w, h, false);
  ASSERT_NE(0u, texture);
  GLint wrap = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
  EXPECT_EQ(GL_CLAMP_TO_EDGE, wrap);
  EXPECT_EQ(turned, ReadTexture(texture, w, h));
  glDeleteTextures(1, &texture);

  texture = createTextureFromBuffer(pixels.data(), w, h, false);
  EXPECT_EQ(turned, pixels) << "the caller's buffer is turned in place";
  EXPECT_EQ(turned, ReadTexture(texture, w, h));
  glDeleteTextures(1, &texture);

  // 6 x 5 pixels need 120 bytes, but the file holds 96.
  EXPECT_EQ(0u, createTextureFromRaw(raw.c_str(), w, h + 1, false)) << "a file shorter than the picture";
  EXPECT_EQ(0u, createTextureFromRaw("/nonexistent/face.raw", w, h, false));
  EXPECT_EQ(0u, createTextureFromRaw(raw.c_str(), 0, h, false));
}

TEST_F(FaceblendGl, LuminanceTextureOfAnOddWidth) {
  // A row is three bytes long. With GL's default unpack alignment of 4 the second row would be
  // read from byte 4 instead of byte 3.
  std::vector<uint8_t> grey = {10, 20, 30, 40, 50, 60};  // 3 x 2
  GLuint texture = createLuminanceTextureFromBuffer(grey.data(), 3, 2, false, true);
  EXPECT_EQ((std::vector<uint8_t>{60, 50, 40, 30, 20, 10}), grey);
  const std::vector<uint8_t> back = ReadTexture(texture, 3, 2);
  // Luminance is sampled into red, green and blue alike, so comparing red is enough.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(grey[i], back[4 * i]) << i;
  glDeleteTextures(1, &texture);
}

// A PKM file of one ETC1 colour: individual mode, base (8, 4, 2) in four
// bits, modifier table 0, every pixel index 0 (+2).
std::string Pkm(int width, int height, size_t dataBytes) {
  std::string file = "PKM 10";
  // The length is given explicitly because a plain literal would end at its first zero byte.
  file += std::string("\0\0", 2);  // format ETC1_RGB_NO_MIPMAPS
  // Rounds up to whole 4 x 4 blocks: 13 becomes 16 and 7 becomes 8. All four sizes are then
  // written as two bytes, high byte first, which completes the 16-byte header.
  const int padded[2] = {(width + 3) & ~3, (height + 3) & ~3};
  for (int v : {padded[0], padded[1], width, height}) {
    file += static_cast<char>(v >> 8);
    file += static_cast<char>(v & 255);
  }
  const char block[8] = {static_cast<char>(0x88), 0x44, 0x22, 0x00, 0, 0, 0, 0};
  // dataBytes is independent of the size in the header, which lets a test build truncated files.
  for (size_t i = 0; i < dataBytes; ++i) file += block[i % 8];
  return file;
}

TEST_F(FaceblendGl, EtcUploadIsCheckedAgainstTheFileSize) {
  GLuint texture = 0;
  // 16 x 16 needs 128 bytes of blocks behind the header.
  EXPECT_EQ(0, createTextureFromETC(TempFile("faceblend_short.pkm", Pkm(16, 16, 120)).c_str(), &texture));
  // Ten bytes cut the file off inside its header.
  EXPECT_EQ(0, createTextureFromETC(TempFile("faceblend_header.pkm", Pkm(16, 16, 0).substr(0, 10)).c_str(), &texture));
  EXPECT_EQ(0, createTextureFromETC("/nonexistent/face.pkm", &texture));
  EXPECT_EQ(0u, texture);
  // 13 x 7 is not block aligned, so padded and real sizes differ and a mix-up of the two would
  // show.
  const ETCHeader header(reinterpret_cast<const unsigned char*>(Pkm(13, 7, 0).data()), 16);
  EXPECT_EQ(16, header.getPaddedWidth());
  EXPECT_EQ(8, header.getPaddedHeight());
  EXPECT_EQ(13, header.getWidth());
  EXPECT_EQ(7, header.getHeight());

  // The checks above need no ETC1 support and run everywhere; only the real upload is skipped.
  if (!HasExtension("GL_OES_compressed_ETC1_RGB8_texture")) {
    GTEST_SKIP() << "ETC1 upload skipped: this GL does not offer GL_OES_compressed_ETC1_RGB8_texture";
  }
  ASSERT_EQ(1, createTextureFromETC(TempFile("faceblend.pkm", Pkm(16, 16, 128)).c_str(), &texture));
  const std::vector<uint8_t> back = ReadTexture(texture, 16, 16);
  // A step of 37 samples seven pixels, each in a different column. A four-bit 8 widens to 0x88,
  // and the modifier adds 2.
  for (int i = 0; i < 256; i += 37) {
    EXPECT_EQ(0x88 + 2, back[4 * i]);
    EXPECT_EQ(0x44 + 2, back[4 * i + 1]);
    EXPECT_EQ(0x22 + 2, back[4 * i + 2]);
  }
  glDeleteTextures(1, &texture);
}

}  // namespace
