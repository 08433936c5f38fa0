// The guide-post list: its layout from the list pictures' regions (kind 6
// with facility rectangles, other kinds with a second-part rectangle), the
// font regions of both builders, rows past the count, and the row names,
// distances and kind icons on the software frame, and the kind icons on the
// GL ES frame, each kind its own picture.
#include <cstring>
#include <string>

#include "draw3d/qre.h"
#include "gtest/gtest.h"
#include "guidemid/midoverlay_posts.h"
#include "guidemid/midview_post_icons.h"
#include "mapwriter/solid_picture.h"
#include "overlay_fixture.h"
#include "painter_recorder.h"

namespace overlaytest {
namespace {

constexpr int32_t kOriginX = 10;
constexpr int32_t kOriginY = 20;

// Region i holds {i, 100 + i, 200 + i, 300 + i}.
mapwriter::PackPicture ListPicture(uint32_t id, int32_t regions) {
  // The picture is only 8 x 8 while its regions reach past 300: the layout is taken from the
  // region numbers alone, whatever the picture's size.
  mapwriter::PackPicture picture = mapwriter::SolidPicture(id, 8, 8, 0x1111);
  // Each edge carries the region's number, so a failed check names the region that was really
  // used: {7, 107, 207, 307} can only be region 7.
  for (int32_t i = 0; i < regions; ++i) picture.regions.push_back({i, 100 + i, 200 + i, 300 + i});
  return picture;
}

// The region as the layout should hold it, with x added to left and right and y to top and bottom:
// region 7 becomes {17, 127, 217, 327}.
MidPostRect Moved(int32_t i) { return {i + kOriginX, 100 + i + kOriginY, 200 + i + kOriginX, 300 + i + kOriginY}; }

// Compares all edges in one go and prints the actual ones on failure, from which the region number
// can be read back.
void ExpectRect(const MidPostRect& r, const MidPostRect& expected, const char* what) {
  EXPECT_EQ(std::memcmp(&r, &expected, sizeof r), 0)
      << what << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

// All other fields are zero, so the name is empty and no facility bit is set; the row painters get
// their name texts as arguments instead.
tagMEKGUIDEPOST Post(int32_t kind, int32_t distance) {
  tagMEKGUIDEPOST post{};
  post.kind = kind;
  post.distance = distance;
  return post;
}

class PostList : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    // Two different offsets, so that an exchanged x and y cannot pass.
    const int32_t origin[4] = {kOriginX, kOriginY, 0, 0};
    ASSERT_EQ(MidParam_Set(0x105, origin), kMidParamDone);
    DrawnTexts().clear();
    // Tests here reuse the same kind picture ids in new packs, so pictures remembered from an
    // earlier pack must be dropped first.
    MidView_ForgetPostKindLanguage();  // the kind pictures of an earlier pack are gone
  }
  void TearDown() override {
    const int32_t zero[4] = {};
    MidParam_Set(0x105, zero);
    ClosePack();
    StopText();
    OverlayTest::TearDown();
  }
};

TEST_F(PostList, LayoutOfOtherKinds) {
  mapwriter::IconPack pack;
  pack.pictures.push_back(ListPicture(0x0A010002, 16));
  OpenPack(pack);
  const tagMEKGUIDEPOST posts[3] = {Post(7, 1), Post(7, 2), Post(9, 3)};
  // The count goes in and out: five is more than the list has rows for, and the builder lowers it
  // to 3.
  int32_t count = 5;
  int32_t x = 0, y = 0;
  MidPostListLayout layout{};
  MidPostFont fonts[3] = {};
  ASSERT_EQ(MidPost_BuildListLayout(posts, &count, &layout, &x, &y, fonts), 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(x, kOriginX);
  EXPECT_EQ(y, kOriginY);
  // Row 0 takes regions 6, 7 and 9, with the second part in 8 between its name and its distance.
  // Rows 1 and 2 take 3-5 and 0-2 in the order icon, name, distance.
  ExpectRect(layout.names[0], Moved(7), "name 0");
  ExpectRect(layout.secondPart, Moved(8), "second part");
  ExpectRect(layout.distances[0], Moved(9), "distance 0");
  ExpectRect(layout.icons[0], Moved(6), "icon 0");
  ExpectRect(layout.names[1], Moved(4), "name 1");
  ExpectRect(layout.distances[1], Moved(5), "distance 1");
  ExpectRect(layout.icons[1], Moved(3), "icon 1");
  ExpectRect(layout.names[2], Moved(1), "name 2");
  ExpectRect(layout.distances[2], Moved(2), "distance 2");
  ExpectRect(layout.icons[2], Moved(0), "icon 2");
  for (const MidPostRect& r : layout.facilities) ExpectRect(r, MidPostRect{}, "facility");
  for (int32_t i = 0; i < 3; ++i) {
    // Fonts come from regions 10 to 12, with the right edge as width and the bottom edge as
    // height. The origin is not added: region 10 gives 210, not 220.
    EXPECT_EQ(fonts[i].width, 210 + i);
    EXPECT_EQ(fonts[i].height, 310 + i);
  }
  // The origin outputs may be null. This builder differs in its font regions, 13 to 15, which is
  // why the picture needs 16 regions although the first builder reads only up to 12.
  ASSERT_EQ(MidPost_BuildListLayoutAlt(posts, &count, &layout, nullptr, nullptr, fonts), 1);
  EXPECT_EQ(fonts[0].width, 213);
  EXPECT_EQ(fonts[2].height, 315);
}

TEST_F(PostList, LayoutWithFacilities) {
  mapwriter::IconPack pack;
  pack.pictures.push_back(ListPicture(0x0A010001, 22));
  OpenPack(pack);
  const tagMEKGUIDEPOST posts[1] = {Post(6, 1)};
  int32_t count = 1;
  MidPostListLayout layout{};
  MidPostFont fonts[3] = {};
  ASSERT_EQ(MidPost_BuildListLayout(posts, &count, &layout, nullptr, nullptr, fonts), 1);
  for (int32_t row = 0; row < 3; ++row) {
    // With facilities there is no second part, so all three rows follow one rule: row 0 has its
    // name in region 7, row 1 in 4, row 2 in 1.
    ExpectRect(layout.names[row], Moved(7 - 3 * row), "name");
    ExpectRect(layout.distances[row], Moved(8 - 3 * row), "distance");
    ExpectRect(layout.icons[row], Moved(6 - 3 * row), "icon");
  }
  // Unlike the row rectangles, the facility rectangles come back without the origin: region 9
  // stays {9, 109, 209, 309}. Code that draws into them has to add the origin itself.
  for (int32_t i = 0; i < 7; ++i) ExpectRect(layout.facilities[i], {9 + i, 109 + i, 209 + i, 309 + i}, "facility");
  EXPECT_EQ(fonts[0].width, 216);
  EXPECT_EQ(fonts[2].height, 318);
  ASSERT_EQ(MidPost_BuildListLayoutAlt(posts, &count, &layout, nullptr, nullptr, fonts), 1);
  // The second builder's fonts are regions 19 to 21, after the first one's 16 to 18, which makes
  // 22 regions in all.
  EXPECT_EQ(fonts[0].width, 219);
  EXPECT_EQ(fonts[2].height, 321);
}

TEST_F(PostList, NotBuiltWithoutAFullPicture) {
  mapwriter::IconPack pack;
  pack.pictures.push_back(ListPicture(0x0A010002, 15));  // 16 needed
  OpenPack(pack);
  const tagMEKGUIDEPOST other[1] = {Post(7, 1)};
  // A first post of kind 6 needs its own list picture; the one for other kinds does not stand in
  // for it.
  const tagMEKGUIDEPOST facility[1] = {Post(6, 1)};  // 0x0A010001 is missing
  int32_t count = 1;
  MidPostListLayout layout{};
  MidPostFont fonts[3] = {};
  EXPECT_EQ(MidPost_BuildListLayout(other, &count, &layout, nullptr, nullptr, fonts), 0);
  EXPECT_EQ(MidPost_BuildListLayout(facility, &count, &layout, nullptr, nullptr, fonts), 0);
  EXPECT_EQ(MidPost_BuildListLayoutAlt(facility, &count, &layout, nullptr, nullptr, fonts), 0);
  count = -1;
  EXPECT_EQ(MidPost_BuildListLayout(other, &count, &layout, nullptr, nullptr, fonts), 0);
  EXPECT_EQ(MidPost_BuildListLayout(nullptr, &count, &layout, nullptr, nullptr, fonts), 0);
  EXPECT_EQ(MidPost_BuildListLayout(other, &count, &layout, nullptr, nullptr, nullptr), 0);
}

// Rows for one to three posts: distances ("0m" for a post at 0 m, "..." past
// the count), a row-0 name with its first part, kind icons by kind.
TEST_F(PostList, RowsOnTheSoftwareFrame) {
  mapwriter::IconPack pack;
  const uint16_t colours[3] = {0xF800, 0x07E0, 0x001F};  // kind 6, kinds 7-8, kind 9
  for (uint32_t i = 0; i < 3; ++i) pack.pictures.push_back(mapwriter::SolidPicture(0x0A020001 + i, 12, 10, colours[i]));
  OpenPack(pack);
  StartSoftwareText(data_);
  SetParam(1, 0);
  // Filled by hand rather than by a builder, so the row painters are tested without a list
  // picture. Rows are 60 apart, with tops at 20, 80 and 140.
  MidPostListLayout layout{};
  for (int32_t row = 0; row < 3; ++row) {
    layout.names[row] = {20, 20 + 60 * row, 200, 40 + 60 * row};
    layout.distances[row] = {200, 20 + 60 * row, 300, 40 + 60 * row};
  }
  // Its top, 45, lies between row 0 (20 to 40) and row 1 (from 80), so the recorded top alone
  // tells a second part from a row name.
  layout.secondPart = {20, 45, 200, 65};
  const tagMEKGUIDEPOST posts[3] = {Post(7, 0), Post(6, 2500), Post(9, 120000)};
  const char* expected[3][3] = {{"0m", "...", "..."}, {"0m", "2.50km", "..."}, {"0m", "2.50km", "120km"}};
  for (int32_t count = 1; count <= 3; ++count) {
    DrawnTexts().clear();
    for (int32_t row = 0; row < 3; ++row) {
      char text[kMidPostShortTextBytes] = {};
      // The painter also leaves the drawn string in the caller's buffer. For a row at or past the
      // count that is "...", even though the post passed in has a distance of its own.
      MidPost_DrawRowDistance(&bitmap_, &posts[row], text, &layout, 12, 16, 16, 0, 0, 0, row, count);
      EXPECT_STREQ(text, expected[count - 1][row]);
      ASSERT_EQ(DrawnTexts().size(), size_t(row + 1));
      EXPECT_EQ(DrawnTexts().back().left, 200);
      EXPECT_EQ(DrawnTexts().back().top, 20 + 60 * row);
    }
  }
  DrawnTexts().clear();
  // Must be a writable buffer: drawing row 0 empties it, as checked below, so the first part
  // cannot be drawn again with a later row.
  char first[kMidPostTextBytes] = "G4";
  // Row 0 makes two calls out of one: the first part goes to the name rectangle and the longer
  // text to the second-part rectangle. The numbers after the texts are their lengths, 14 and 2.
  MidPost_DrawRowName(&bitmap_, &posts[0], "Exit 5/Airport", 14, first, 2, &layout, 9, 16, 16, 0, 0, 0, 0);
  ASSERT_EQ(DrawnTexts().size(), 2u);
  EXPECT_EQ(DrawnTexts()[0].text, "G4");
  EXPECT_EQ(DrawnTexts()[0].top, 20);
  EXPECT_EQ(DrawnTexts()[1].text, "Exit 5/Airport");
  EXPECT_EQ(DrawnTexts()[1].top, 45);
  EXPECT_STREQ(first, "");
  // With no first part, row 1 draws a single text in its own name rectangle.
  MidPost_DrawRowName(&bitmap_, &posts[1], "Ring", 4, first, 0, &layout, 9, 16, 16, 0, 0, 0, 1);
  EXPECT_EQ(DrawnTexts().back().text, "Ring");
  EXPECT_EQ(DrawnTexts().back().top, 80);
  // A null bitmap, and row 3 in a list of rows 0 to 2, must both return without drawing, so the
  // number of texts stays at three.
  MidPost_DrawRowName(nullptr, &posts[1], "x", 1, first, 0, &layout, 9, 16, 16, 0, 0, 0, 1);
  MidPost_DrawRowName(&bitmap_, &posts[1], "x", 1, first, 0, &layout, 9, 16, 16, 0, 0, 0, 3);
  EXPECT_EQ(DrawnTexts().size(), 3u);

  const int32_t kinds[] = {6, 7, 8, 9, 5};
  for (int32_t i = 0; i < 5; ++i) {
    const tagMEKGUIDEPOST post = Post(kinds[i], 1);
    // The place comes from the last two arguments; the layout's icon rectangles are still zero.
    // Steps of 16 leave 4 free pixels between icons 12 wide, and y 200 is below the lowest text
    // rectangle, which ends at 160.
    MidPost_DrawKindIcon(&post, &layout, 4 + 16 * i, 200);
  }
  // Kinds 7 and 8 share a picture. Kind 5 has none, so its place stays background.
  const uint16_t expectedIcons[] = {colours[0], colours[1], colours[1], colours[2], kBackground};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(frame_.At(4 + 16 * i, 200), expectedIcons[i]) << kinds[i];
    EXPECT_EQ(frame_.At(4 + 16 * i + 11, 209), expectedIcons[i]) << kinds[i];
    EXPECT_EQ(frame_.At(4 + 16 * i + 12, 200), kBackground);
  }
  frame_.SavePng(rastertest::FrameName());
}

// On the GL ES frame the kind pictures are textures kept by their icon ids:
// each kind keeps its own picture, drawn after the others and in a second
// frame (the pictures then not loaded again).
TEST_F(PostList, KindIconsOnAPbuffer) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  mapwriter::IconPack pack;
  const uint16_t colours[3] = {0xF800, 0x07E0, 0x001F};  // kind 6, kinds 7-8, kind 9
  for (uint32_t i = 0; i < 3; ++i) pack.pictures.push_back(mapwriter::SolidPicture(0x0A020001 + i, 12, 10, colours[i]));
  OpenPack(pack);
  ASSERT_TRUE(StartDrawingEngine());
  SetParam(1, 0);
  const MidPostListLayout layout{};
  struct Case {
    int32_t kind;
    int red, green, blue;
  };
  // Kind 9 comes first and again last, after the other pictures have been loaded. If two kinds
  // shared one texture, the last icon would show the wrong colour.
  const Case cases[] = {{9, 0, 0, 255}, {6, 255, 0, 0}, {7, 0, 255, 0}, {8, 0, 255, 0}, {9, 0, 0, 255}};
  for (int32_t frame = 0; frame < 2; ++frame) {
    // Clears the frame each time round, so the second pass cannot succeed on pixels left from the
    // first.
    QRE_BeginGLESRend(nullptr);  // white
    QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
    for (int32_t i = 0; i < 5; ++i) {
      const tagMEKGUIDEPOST post = Post(cases[i].kind, 1);
      MidPost_DrawKindIcon(&post, &layout, 20 + 30 * i, 100);
    }
    const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
    draw3d_testing::SavePng(picture, "guidemid_overlay_painters_gl_post_kind_icons_" + std::to_string(frame));
    for (int32_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(testing::Message() << "frame " << frame << ", kind " << cases[i].kind << " at " << i);
      // Probes the middle of a 12 x 10 icon whose corner is at (20 + 30 * i, 100), away from its
      // edges.
      ExpectRgb(picture, 20 + 30 * i + 6, 105, cases[i].red, cases[i].green, cases[i].blue);
    }
  }
  StopDrawingEngine();
}

}  // namespace
}  // namespace overlaytest
