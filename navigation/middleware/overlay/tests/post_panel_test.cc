// The guide-post panel from pack pictures whose regions place everything:
// background, kind icons (farthest first), names, times, distances and
// facility icons, on the software frame (PNGs) and on a GL ES pbuffer; the
// texts each call draws checked as GBK bytes with their boxes, fonts and
// colours.
#include <cstring>
#include <string>
#include <vector>

#include "draw3d/qre.h"
#include "gtest/gtest.h"
#include "guidemid/midoverlay_posts.h"
#include "guidemid/midview.h"
#include "mapwriter/solid_picture.h"
#include "overlay_fixture.h"
#include "painter_recorder.h"

namespace overlaytest {
namespace {

constexpr uint16_t kPanelColour = 0x4208;
constexpr int32_t kOriginX = 10;
constexpr int32_t kOriginY = 20;
constexpr int32_t kFontPairs = 8;

// Kind icons 0x0A020001-7 and facility icons 0x0A030011-21: each its colour.
uint16_t IconColour(uint32_t id) { return uint16_t(0x8000 | (id & 0xFF) * 0x0101 % 0x7FFF | 0x0020); }

// Region i of a panel picture: 44 x 24 boxes, six a row.
std::array<int32_t, 4> SlotRegion(int32_t i) {
  const int32_t left = 4 + 48 * (i % 6);
  const int32_t top = 4 + 28 * (i / 6);
  return {left, top, left + 44, top + 24};
}

// Fonts: pair j (6 + j, 8 + j) for other languages, English pairs 8-15
// (j - 1, j + 4).
MidPostFont Font(int32_t pair) {
  return pair < kFontPairs ? MidPostFont{6 + pair, 8 + pair} : MidPostFont{pair - 1, pair + 4};
}

mapwriter::PackPicture Panel(uint32_t id, int32_t rectangles, int32_t fontPairs = kFontPairs) {
  mapwriter::PackPicture picture = mapwriter::SolidPicture(id, 300, 110, kPanelColour);
  for (int32_t i = 0; i < rectangles; ++i) picture.regions.push_back(SlotRegion(i));
  for (int32_t j = 0; j < fontPairs; ++j) picture.regions.push_back({0, 0, Font(j).width, Font(j).height});
  for (int32_t j = 0; j < fontPairs; ++j) {
    picture.regions.push_back({0, 0, Font(kFontPairs + j).width, Font(kFontPairs + j).height});
  }
  return picture;
}

mapwriter::IconPack FullPack() {
  mapwriter::IconPack pack;
  const int32_t rectangles[] = {5, 9, 11};
  for (int32_t count = 1; count <= 3; ++count) {
    pack.pictures.push_back(Panel(0x0A010005 + uint32_t(count), rectangles[count - 1]));
    pack.pictures.push_back(Panel(0x0A010002 + uint32_t(count), rectangles[count - 1] + 7));
  }
  for (uint32_t id = 0x0A020001; id <= 0x0A020007; ++id) pack.pictures.push_back(mapwriter::SolidPicture(id, 12, 10, IconColour(id)));
  for (uint32_t id = 0x0A030011; id <= 0x0A030021; ++id) pack.pictures.push_back(mapwriter::SolidPicture(id, 10, 10, IconColour(id)));
  return pack;
}

tagMEKGUIDEPOST Post(int32_t kind, int32_t distance, const std::string& name, uint32_t flags = 0) {
  tagMEKGUIDEPOST post{};
  post.kind = kind;
  post.distance = distance;
  post.signValue = int32_t(flags);
  std::memcpy(post.name, name.data(), std::min(name.size(), sizeof post.name));
  return post;
}

tagMEKGUIDEROAD Road(int32_t fromCar, uint8_t flags, int32_t minutes) {
  tagMEKGUIDEROAD road{};
  road.fromCar = fromCar;
  road.flags = flags;
  road.minutesFromCar = minutes;
  return road;
}

class PostPanel : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    const int32_t origin[4] = {kOriginX, kOriginY, 0, 0};
    ASSERT_EQ(MidParam_Set(0x105, origin), kMidParamDone);
    DrawnTexts().clear();
    ScriptedRoads().clear();
    RoadListMissing() = false;
  }
  void TearDown() override {
    const int32_t zero[4] = {};
    MidParam_Set(0x105, zero);
    ClosePack();
    StopText();
    OverlayTest::TearDown();
  }
  void Open(const mapwriter::IconPack& pack) {
    OpenPack(pack);
    StartSoftwareText(data_);
  }
  // The panel rectangle of region i.
  static MidPostRect Slot(int32_t region) {
    const auto r = SlotRegion(region);
    return {r[0] + kOriginX, r[1] + kOriginY, r[2] + kOriginX, r[3] + kOriginY};
  }
  // The text drawn into region i's rectangle, with its flags, font and colour.
  void ExpectText(int32_t region, const std::string& text, int32_t flags, int32_t pair, uint16_t colour,
                  int32_t wrap) {
    const MidPostRect slot = Slot(region);
    const DrawnText* drawn = TextAt(slot.left, slot.top);
    ASSERT_NE(drawn, nullptr) << "region " << region << " " << text;
    EXPECT_EQ(drawn->text, text) << "region " << region;
    EXPECT_EQ(drawn->right, slot.right);
    EXPECT_EQ(drawn->bottom, slot.bottom);
    EXPECT_EQ(drawn->flags, flags) << text;
    EXPECT_EQ(drawn->fontWidth, Font(pair).width) << text;
    EXPECT_EQ(drawn->fontHeight, Font(pair).height) << text;
    EXPECT_EQ(drawn->colour, colour) << text;
    EXPECT_EQ(drawn->wrapMode, wrap) << text;
  }
  void ExpectIconIn(int32_t region, uint32_t id) {
    const MidPostRect slot = Slot(region);
    EXPECT_EQ(frame_.At(slot.left + 1, slot.top + 1), IconColour(id)) << "region " << region;
    EXPECT_EQ(frame_.At(slot.left + 9, slot.top + 9), IconColour(id)) << "region " << region;
  }
  void ExpectNoIconIn(int32_t region) {
    const MidPostRect slot = Slot(region);
    EXPECT_EQ(frame_.At(slot.left + 1, slot.top + 1), kPanelColour) << "region " << region;
  }
  void SetLanguage(int32_t language) { SetParam(1, language); }

  const uint16_t green_ = MidRaster_PackRgb565(8, 125, 82);
  const uint16_t white_ = MidRaster_PackRgb565(255, 255, 255);
  const uint16_t pale_ = MidRaster_PackRgb565(255, 241, 255);
};

// One post in each language: kind icon, head and rest of its name, the time
// of the first flagged road entry at its distance, its distance.
TEST_F(PostPanel, OnePostInEachLanguage) {
  Open(FullPack());
  const uint32_t kindIcons[] = {0x0A020002, 0x0A020005, 0x0A020002};
  for (int32_t language = 0; language < 3; ++language) {
    SCOPED_TRACE(language);
    SetLanguage(language);
    ClearFrame();
    DrawnTexts().clear();
    const bool english = language == 1;
    const std::string name = english ? "G4: Exit 5: Airport" : Gbk("京港澳高速:杜家坎:机场");
    const tagMEKGUIDEPOST posts[1] = {Post(7, 1500, name)};
    // An unflagged entry at the distance first, then the flagged one.
    ScriptedRoads() = {Road(1500, 0x01, 3), Road(1400, 0x04, 7), Road(1500, 0x04, 65)};
    ASSERT_EQ(MidPost_DrawPanel(0, &bitmap_, posts, 1), 0);
    EXPECT_EQ(frame_.At(kOriginX + 1, kOriginY + 1), kPanelColour);
    EXPECT_EQ(frame_.At(kOriginX + 299, kOriginY + 109), kPanelColour);
    EXPECT_EQ(frame_.At(kOriginX - 1, kOriginY), kBackground);
    ExpectIconIn(0, kindIcons[language]);
    const int32_t pairs = english ? 8 : 0;
    const int32_t wrap = english ? 1 : 0;
    ExpectText(1, english ? "G4" : Gbk("京港澳高速"), 9, pairs, green_, wrap);
    ExpectText(2, english ? "Exit 5/ Airport" : Gbk("杜家坎/机场"), 9, pairs, green_, wrap);
    ExpectText(3, Gbk("1h5min"), 9, pairs, pale_, wrap);
    ExpectText(4, Gbk("1.50km"), 12, english ? 10 : 2, pale_, wrap);
    EXPECT_EQ(DrawnTexts().size(), 4u);
    frame_.SavePng(rastertest::FrameName("language" + std::to_string(language)));
  }
}

// Two posts in English: the farther post's icon in slot 1, the nearer in
// slot 2; the second time searched after the first one's entry.
TEST_F(PostPanel, TwoPostsFarthestIconFirst) {
  Open(FullPack());
  SetLanguage(1);
  const tagMEKGUIDEPOST posts[2] = {Post(9, 800, "Exit 12: Airport: Terminal 2"), Post(6, 5000, "Ring Road")};
  ScriptedRoads() = {Road(5000, 0x04, 99), Road(800, 0x20, 2), Road(5000, 0x04, 9)};
  ASSERT_EQ(MidPost_DrawPanel(0, &bitmap_, posts, 2), 0);
  // Regions 0-8 are slots 1, 2, 4, 5, 6, 8, 9, 10, 11.
  ExpectIconIn(0, 0x0A020004);  // post 1, kind 6
  ExpectIconIn(1, 0x0A020005);  // post 0, kind 9
  ExpectText(2, "Ring Road", 9, 8, green_, 1);
  ExpectText(3, "Exit 12", 9, 11, green_, 1);
  ExpectText(4, "Airport/ Terminal 2", 9, 11, green_, 1);
  ExpectText(6, "2min", 9, 9, pale_, 1);
  ExpectText(5, "9min", 9, 12, pale_, 1);
  ExpectText(7, "5.00km", 12, 10, pale_, 1);
  ExpectText(8, "800m", 12, 13, pale_, 1);
  frame_.SavePng(rastertest::FrameName());
}

// Three posts, the nearest of kind 6 with facility bits 31, 20 and 15: their
// icons in slots 13, 14, 15; a 200-byte name without terminator cut on a
// character boundary.
TEST_F(PostPanel, ThreePostsWithFacilities) {
  Open(FullPack());
  SetLanguage(0);
  std::string longName = "A";
  for (int i = 0; i < 100; ++i) longName += Gbk("京");  // 201 bytes: the field ends on a lead byte
  const tagMEKGUIDEPOST posts[3] = {Post(6, 0, longName, 0x80000000u | 1u << 20 | 1u << 15),
                                    Post(7, 12000, Gbk("杜家坎:出口")), Post(9, 123456, "")};
  ScriptedRoads() = {Road(0, 0x20, 0)};
  ASSERT_EQ(MidPost_DrawPanel(0, &bitmap_, posts, 3), 0);
  // Regions 0-10 are slots 1-8, 10, 11, 12; regions 11-17 slots 13-19.
  ExpectIconIn(0, 0x0A020003);  // post 2, kind 9
  ExpectIconIn(1, 0x0A020002);
  ExpectIconIn(2, 0x0A020001);
  ExpectIconIn(11, 0x0A030020);
  ExpectIconIn(12, 0x0A030015);
  ExpectIconIn(13, 0x0A030021);
  ExpectNoIconIn(14);
  ExpectText(3, "...", 9, 0, white_, 0);  // post 2 has no name
  ExpectText(4, Gbk("杜家坎"), 9, 2, white_, 0);
  std::string cut = "A";
  for (int i = 0; i < 99; ++i) cut += Gbk("京");
  ExpectText(5, cut, 9, 4, green_, 0);
  ExpectText(7, "<1min", 9, 0, pale_, 0);
  ExpectText(8, "123km", 12, 1, pale_, 0);
  ExpectText(9, "12.0km", 12, 3, pale_, 0);
  ExpectText(10, "...", 12, 6, pale_, 0);
  frame_.SavePng(rastertest::FrameName());
}

// Counts outside 1-3 and short pictures leave the frame alone; a missing
// panel picture keeps only the origin and draws nothing; a missing kind icon
// stops the icons but not the texts; no road list, no time text.
TEST_F(PostPanel, FailuresLeaveWhatCannotBeDrawn) {
  mapwriter::IconPack pack;
  pack.pictures.push_back(Panel(0x0A010006, 5, 2));   // 9 regions, 11 needed
  pack.pictures.push_back(Panel(0x0A010008, 11, 7));  // 25 regions: enough
  pack.pictures.push_back(mapwriter::SolidPicture(0x0A020003, 12, 10, IconColour(0x0A020003)));
  Open(pack);
  SetLanguage(0);
  const tagMEKGUIDEPOST posts[3] = {Post(7, 100, "a"), Post(7, 200, "b"), Post(9, 300, "c")};
  MidPostLayout layout{};
  EXPECT_EQ(MidPost_BuildPanelLayout(posts, 0, &layout), 3);
  EXPECT_EQ(MidPost_BuildPanelLayout(posts, 4, &layout), 3);
  EXPECT_EQ(MidPost_DrawPanel(0, &bitmap_, posts, 4), -1);
  EXPECT_EQ(MidPost_BuildPanelLayout(posts, 1, &layout), 3);
  EXPECT_EQ(MidPost_DrawPanel(0, &bitmap_, posts, 1), -1);
  EXPECT_EQ(MidPost_BuildPanelLayout(posts, 2, &layout), 0);  // 0x0A010007 is not in the pack
  EXPECT_EQ(layout.originX, kOriginX);
  EXPECT_EQ(layout.originY, kOriginY);
  const MidPostLayout empty{kOriginX, kOriginY, {}, {}, {}};
  EXPECT_EQ(std::memcmp(&layout, &empty, sizeof layout), 0);
  EXPECT_EQ(MidPost_DrawPanel(0, &bitmap_, posts, 2), -1);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  EXPECT_TRUE(DrawnTexts().empty());

  RoadListMissing() = true;
  ASSERT_EQ(MidPost_DrawPanel(0, &bitmap_, posts, 3), 0);
  ExpectIconIn(0, 0x0A020003);  // the farthest post's icon, then 0x0A020002 is missing
  ExpectNoIconIn(1);
  EXPECT_EQ(TextAt(Slot(7).left, Slot(7).top), nullptr);  // no time
  ExpectText(8, "300m", 12, 1, pale_, 0);
  EXPECT_EQ(MidPost_BuildPanelLayout(posts, 3, &layout), 0);
  EXPECT_EQ(MidPost_DrawPostIcons(&layout, posts, 0, 3), 3);
  frame_.SavePng(rastertest::FrameName());
}

// Times with no flagged entry at a post's distance read "<1min"; the second
// post is searched only after the first one's entry, so a first post not
// found leaves the second at "<1min" even when its own entry is there.
TEST_F(PostPanel, TimesWithoutAnEntryAtThePost) {
  Open(FullPack());
  SetLanguage(0);
  const tagMEKGUIDEPOST posts[2] = {Post(9, 800, "a"), Post(6, 5000, "b")};
  struct Case {
    const char* what;
    std::vector<tagMEKGUIDEROAD> roads;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"first unflagged", {Road(800, 0x01, 2), Road(5000, 0x04, 9)}, "<1min", "<1min"},
      {"second before the first", {Road(5000, 0x04, 9), Road(800, 0x20, 2)}, "2min", "<1min"},
      {"second at another distance", {Road(800, 0x20, 2), Road(4999, 0x04, 9)}, "2min", "<1min"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearFrame();
    DrawnTexts().clear();
    ScriptedRoads() = c.roads;
    ASSERT_EQ(MidPost_DrawPanel(0, &bitmap_, posts, 2), 0);
    ExpectText(6, c.first, 9, 1, pale_, 0);
    ExpectText(5, c.second, 9, 4, pale_, 0);
  }
}

// Names for a count outside 1-3 draw nothing (the caller's layout is built
// for three posts at most).
TEST_F(PostPanel, NamesOnlyForOneToThreePosts) {
  Open(FullPack());
  SetLanguage(0);
  const tagMEKGUIDEPOST posts[3] = {Post(7, 100, "a:b"), Post(7, 200, "c"), Post(9, 300, "d")};
  MidPostLayout layout{};
  ASSERT_EQ(MidPost_BuildPanelLayout(posts, 3, &layout), 0);
  for (const int32_t count : {-1, 0, 4, 1000}) {
    MidPost_DrawNames(&bitmap_, &layout, posts, 0, count);
    EXPECT_TRUE(DrawnTexts().empty()) << count;
  }
  MidPost_DrawNames(&bitmap_, &layout, posts, 0, 3);
  EXPECT_EQ(DrawnTexts().size(), 4u);
}

// The GL path: the background and icons centred on their boxes on a Mesa
// pbuffer, the texts through the drawing engine's text box.
TEST_F(PostPanel, OnePostOnAPbuffer) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  OpenPack(FullPack());
  PrepareFont(data_);
  ASSERT_TRUE(StartDrawingEngine());
  ASSERT_EQ(QRE_InitFont(), 1);
  SetLanguage(0);
  const tagMEKGUIDEPOST posts[1] = {Post(8, 999, "G4:Exit")};
  ScriptedRoads() = {Road(999, 0x04, 59)};
  QRE_BeginGLESRend(nullptr);  // white
  QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
  ASSERT_EQ(MidPost_DrawPanel(0, &bitmap_, posts, 1), 0);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_painters_gl_post_panel");
  auto expect565 = [&](int x, int y, uint16_t c) {
    ExpectRgb(picture, x, y, (c >> 11) * 255 / 31, (c >> 5 & 63) * 255 / 63, (c & 31) * 255 / 31);
  };
  expect565(kOriginX + 2, kOriginY + 2, kPanelColour);
  expect565(kOriginX + 297, kOriginY + 107, kPanelColour);
  expect565(kOriginX - 2, kOriginY + 2, 0xFFFF);
  const MidPostRect icon = Slot(0);
  expect565(icon.left + 1, icon.top + 1, IconColour(0x0A020002));
  expect565(icon.left + 10, icon.top + 8, IconColour(0x0A020002));
  ASSERT_EQ(DrawnTexts().size(), 4u);
  for (const DrawnText& t : DrawnTexts()) EXPECT_TRUE(t.gl) << t.text;
  ExpectText(3, "59min", 9, 0, pale_, 0);
  ExpectText(4, "999m", 12, 2, pale_, 0);
  // Text ink (not the panel's grey) inside the name box.
  const MidPostRect name = Slot(1);
  int ink = 0;
  for (int y = name.top; y < name.bottom; ++y) {
    for (int x = name.left; x < name.right; ++x) ink += picture.At(x, y)[1] > 90 && picture.At(x, y)[0] < 40;
  }
  EXPECT_GT(ink, 0);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  QRE_CleanFont();
  StopDrawingEngine();
}

}  // namespace
}  // namespace overlaytest
