/*
 * Calls that painters make to the text, icon and lane mark functions are recorded here, and a few
 * of their inputs are scripted. The linker's --wrap option routes each such call to a __wrap_
 * function, which copies the arguments into a static list and then forwards to the __real_ one, so
 * the drawing still happens. The road list and parameter 0xa00 are answered from values a test
 * sets instead. Nothing here empties the lists or resets the scripted values, so a test has to do
 * that before it draws. The remaining helpers prepare GBK text and a font.
 */
#include "painter_recorder.h"

#include <iconv.h>

#include <filesystem>

#include "draw3d/engine.h"
#include "draw3d/qre.h"
#include "gtest/gtest.h"
#include "guidemid/midoverlay_posts.h"
#include "guidemid/midparam.h"
#include "mapwriter/gbk_table.h"

namespace overlaytest {

// Three text wrappers share this list. The last field is true for QRE_Draw2DTextES and false for
// the two that draw into a pixel buffer. Entries are added before forwarding, so they stand in the
// order of the calls.
std::vector<DrawnText>& DrawnTexts() {
  static std::vector<DrawnText> texts;
  return texts;
}

// Matches the exact top-left corner and gives the first hit, or null. The pointer leads into the
// vector, so recording another text or clearing the list can make it invalid.
const DrawnText* TextAt(int32_t left, int32_t top) {
  for (const DrawnText& t : DrawnTexts()) {
    if (t.left == left && t.top == top) return &t;
  }
  return nullptr;
}

// Each entry is {number, x, y, width, height}, as passed to QRE_Draw2DIconRoad.
std::vector<std::array<int32_t, 5>>& DrawnRoadIcons() {
  static std::vector<std::array<int32_t, 5>> icons;
  return icons;
}

// Each entry is {x, y, width, height}; the source rectangle and the pixels given to
// QRE_Draw2DIconEx are not kept.
std::vector<std::array<int32_t, 4>>& DrawnIcons() {
  static std::vector<std::array<int32_t, 4>> icons;
  return icons;
}

std::vector<LaneMarkQuad>& DrawnLaneMarks() {
  static std::vector<LaneMarkQuad> marks;
  return marks;
}

// One group per call of QRE_Draw2DIconFreq, holding the id and the destination rectangles.
std::vector<DrawnIconGroup>& DrawnIconGroups() {
  static std::vector<DrawnIconGroup> groups;
  return groups;
}

int32_t& PointMarksParam() {
  static int32_t value = 0;
  return value;
}

// The road list wrapper hands out this vector's own storage, not a copy, so it must not grow or
// shrink while the code under test still holds the list.
std::vector<tagMEKGUIDEROAD>& ScriptedRoads() {
  static std::vector<tagMEKGUIDEROAD> roads;
  return roads;
}

// True makes the wrapper answer a null list; an empty ScriptedRoads also counts 0 but doesn't
// promise a null pointer.
bool& RoadListMissing() {
  static bool missing = false;
  return missing;
}

std::string Gbk(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  EXPECT_NE(cd, iconv_t(-1));
  std::string in = utf8;
  // Ample room, since a character is no longer in GBK than in UTF-8: one Chinese character of
  // three bytes gets 10 bytes here and uses two.
  std::string out(in.size() * 2 + 4, '\0');
  // iconv moves both pointers forward and lowers both counts, so it works on these variables while
  // in and out keep their starts.
  char* from = in.data();
  size_t fromLeft = in.size();
  char* to = out.data();
  size_t toLeft = out.size();
  EXPECT_NE(iconv(cd, &from, &fromLeft, &to, &toLeft), size_t(-1)) << utf8;
  iconv_close(cd);
  // toLeft is what remained unused: 10 - 8 leaves the two bytes written in the example above.
  out.resize(out.size() - toLeft);
  return out;
}

void PrepareFont(mapwriter::DataRoot& folder) {
  folder.Write("gbk_uni_tb.dat", mapwriter::GbkUnicodeTable());
  const std::string font = folder / "font.ttf";
  // create_symlink throws when the name is taken, so a second call on the same folder must skip
  // it.
  if (!std::filesystem::exists(font)) {
    std::filesystem::create_symlink("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", font);
  }
}

void StartSoftwareText(mapwriter::DataRoot& folder) {
  PrepareFont(folder);
  DrawInitInfo info{};
  const std::string font = folder / "font.ttf";
  // string::copy writes no terminator; the zeroed record and the byte held back supply it, and a
  // longer path is cut.
  font.copy(info.FontPath, sizeof info.FontPath - 1);
  // GLEnable is left as the empty record has it, unlike in the fixture's StartDrawingEngine. The
  // engine comes up before the font, and StopText takes them down in the opposite order.
  ASSERT_EQ(QRE_InitAQRE(&info), 1);
  ASSERT_EQ(QRE_InitFont(), 1);
}

void StopText() {
  QRE_CleanFont();
  QRE_CleanAQRE();
}


}  // namespace overlaytest

extern "C" int32_t __real_MidView_DrawTextToFrame(uint16_t* pixels, int32_t width, int32_t height,
                                                  int32_t bytesPerPixel, int32_t stride, uint16_t colour,
                                                  const char* text, int32_t length, int32_t left, int32_t top,
                                                  int32_t right, int32_t bottom, int32_t flags, int32_t charWidth,
                                                  int32_t charHeight, int32_t wrapMode, int32_t angle);
// The text is copied by length, not up to a terminator, so length must not be negative. A null
// text is not recorded but still forwarded, which leaves its handling to the real function.
extern "C" int32_t __wrap_MidView_DrawTextToFrame(uint16_t* pixels, int32_t width, int32_t height,
                                                  int32_t bytesPerPixel, int32_t stride, uint16_t colour,
                                                  const char* text, int32_t length, int32_t left, int32_t top,
                                                  int32_t right, int32_t bottom, int32_t flags, int32_t charWidth,
                                                  int32_t charHeight, int32_t wrapMode, int32_t angle) {
  if (text != nullptr) {
    // The record's order differs from the parameters': the character size comes before the colour.
    overlaytest::DrawnTexts().push_back({std::string(text, size_t(length)), left, top, right, bottom, flags,
                                         charWidth, charHeight, colour, wrapMode, false});
  }
  return __real_MidView_DrawTextToFrame(pixels, width, height, bytesPerPixel, stride, colour, text, length, left, top,
                                        right, bottom, flags, charWidth, charHeight, wrapMode, angle);
}

extern "C" int32_t __real_QRE_Draw2DTextES(const char* text, int32_t length, int32_t left, int32_t top, int32_t right,
                                           int32_t bottom, int32_t flags, int32_t wrapMode, int32_t width,
                                           int32_t height, int32_t colour);
extern "C" int32_t __wrap_QRE_Draw2DTextES(const char* text, int32_t length, int32_t left, int32_t top, int32_t right,
                                           int32_t bottom, int32_t flags, int32_t wrapMode, int32_t width,
                                           int32_t height, int32_t colour) {
  if (text != nullptr) {
    // The colour arrives as 32 bits and is cut to the low 16, so that it compares with the RGB565
    // values of the other wrappers.
    overlaytest::DrawnTexts().push_back({std::string(text, size_t(length)), left, top, right, bottom, flags, width,
                                         height, uint16_t(colour), wrapMode, true});
  }
  return __real_QRE_Draw2DTextES(text, length, left, top, right, bottom, flags, wrapMode, width, height, colour);
}

// There is no __real_ counterpart: the route and the last argument are ignored, and list must not
// be null.
extern "C" int32_t __wrap_MidGuide_GetRoadList(struct tagMEKROUTE*, tagMEKGUIDEROAD** list, int32_t) {
  if (overlaytest::RoadListMissing()) {
    *list = nullptr;
    return 0;
  }
  *list = overlaytest::ScriptedRoads().data();
  // The count is the vector's size at the time of the call, so roads must be scripted before the
  // code under test asks.
  return int32_t(overlaytest::ScriptedRoads().size());
}

extern "C" int32_t __real_QRE_DrawTextEx(uint16_t* pixels, int32_t width, int32_t height, int32_t pixelStride,
                                         int32_t rowPitch, uint16_t colour, const char* text, int32_t length,
                                         int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t flags,
                                         int32_t charWidth, int32_t charHeight);
extern "C" int32_t __wrap_QRE_DrawTextEx(uint16_t* pixels, int32_t width, int32_t height, int32_t pixelStride,
                                         int32_t rowPitch, uint16_t colour, const char* text, int32_t length,
                                         int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t flags,
                                         int32_t charWidth, int32_t charHeight) {
  if (text != nullptr) {
    // This function has no wrap mode, so 0 is recorded in its place.
    overlaytest::DrawnTexts().push_back({std::string(text, size_t(length)), left, top, right, bottom, flags,
                                         charWidth, charHeight, colour, 0, false});
  }
  return __real_QRE_DrawTextEx(pixels, width, height, pixelStride, rowPitch, colour, text, length, left, top, right,
                               bottom, flags, charWidth, charHeight);
}

extern "C" int32_t __real_QRE_Draw2DIconRoad(int32_t number, int32_t x, int32_t y, int32_t width, int32_t height);
extern "C" int32_t __wrap_QRE_Draw2DIconRoad(int32_t number, int32_t x, int32_t y, int32_t width, int32_t height) {
  // Recorded before the real call and whatever it returns, so an entry proves the request, not
  // that an icon appeared.
  overlaytest::DrawnRoadIcons().push_back({number, x, y, width, height});
  return __real_QRE_Draw2DIconRoad(number, x, y, width, height);
}

extern "C" int32_t __real_QRE_Draw2DIconEx(int32_t x, int32_t y, const uint16_t* rgb, const uint8_t* alpha,
                                           int32_t rgbSize, int32_t alphaSize, int32_t width, int32_t height,
                                           int32_t sx, int32_t sy, int32_t sw, int32_t sh);
extern "C" int32_t __wrap_QRE_Draw2DIconEx(int32_t x, int32_t y, const uint16_t* rgb, const uint8_t* alpha,
                                           int32_t rgbSize, int32_t alphaSize, int32_t width, int32_t height,
                                           int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  overlaytest::DrawnIcons().push_back({x, y, width, height});
  return __real_QRE_Draw2DIconEx(x, y, rgb, alpha, rgbSize, alphaSize, width, height, sx, sy, sw, sh);
}

extern "C" int32_t __real_QRE_DrawLaneMark2D(const LaneMarkQuad* quads, int32_t count);
extern "C" int32_t __wrap_QRE_DrawLaneMark2D(const LaneMarkQuad* quads, int32_t count) {
  // Quads are copied one by one, so the caller's array may go away afterwards; a count of zero or
  // less adds nothing but is still forwarded.
  for (int32_t i = 0; i < count; ++i) overlaytest::DrawnLaneMarks().push_back(quads[i]);
  return __real_QRE_DrawLaneMark2D(quads, count);
}

extern "C" int32_t __real_MidParam_Get(MidParamId id, void* value);
extern "C" int32_t __wrap_MidParam_Get(MidParamId id, void* value) {
  // Just 0xa00 is scripted, so setting that id with MidParam_Set doesn't change what is read here;
  // a test sets PointMarksParam instead. The value is written as an int32_t.
  if (id != 0xa00) return __real_MidParam_Get(id, value);
  *static_cast<int32_t*>(value) = overlaytest::PointMarksParam();
  return kMidParamDone;
}

extern "C" int32_t __real_QRE_Draw2DIconFreq(uint32_t id, const ScreenRect* dst, const ScreenRect* src, int32_t count,
                                             const uint16_t* rgb, const uint8_t* alpha, int32_t rgbSize,
                                             int32_t alphaSize, int32_t width, int32_t height);
extern "C" int32_t __wrap_QRE_Draw2DIconFreq(uint32_t id, const ScreenRect* dst, const ScreenRect* src, int32_t count,
                                             const uint16_t* rgb, const uint8_t* alpha, int32_t rgbSize,
                                             int32_t alphaSize, int32_t width, int32_t height) {
  overlaytest::DrawnIconGroup group{id, {}};
  // A null dst gives a group without rectangles, so the call itself still shows up in the list.
  // The source rectangles are not recorded.
  for (int32_t i = 0; dst != nullptr && i < count; ++i) {
    group.rectangles.push_back({dst[i].left, dst[i].top, dst[i].right, dst[i].bottom});
  }
  overlaytest::DrawnIconGroups().push_back(group);
  return __real_QRE_Draw2DIconFreq(id, dst, src, count, rgb, alpha, rgbSize, alphaSize, width, height);
}
