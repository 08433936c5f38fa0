// The guide-post list board for one to three posts on the software frame:
// the board, kind icons, row names and distances ("..." past the count) in
// the row colours, a kind 6 post's facility icons, the fall-back to the
// panel, the forms without fall-back, and when nothing is drawn; the board
// rows on a GL ES pbuffer.
#include <cstring>
#include <string>
#include <vector>

#include "draw3d/qre.h"
#include "gtest/gtest.h"
#include "guidemid/midicon.h"
#include "guidemid/midoverlay_posts.h"
#include "guidemid/midview.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_post_icons.h"
#include "guidemid/midview_settings.h"
#include "mapwriter/solid_picture.h"
#include "midtest/doubles.h"
#include "overlay_fixture.h"
#include "painter_recorder.h"

namespace overlaytest {
namespace {

// The fill of both test boards. A pixel inside a board that still has this colour had nothing
// drawn over it, which is how the tests tell an empty row or facility slot.
constexpr uint16_t kBoardColour = 0x3186;
constexpr int32_t kOriginX = 8;
constexpr int32_t kOriginY = 30;
constexpr uint16_t kKindColours[3] = {0xF800, 0x07E0, 0x001F};  // kind 6, kinds 7-8, kind 9

// The sum is cut to 16 bits: bit 16 gives 0x10820, kept as 0x0820, and bit 17 gives 0x1061. Over
// bits 16 to 31 the values stay distinct, and none equals kBoardColour (bit 21 comes nearest with
// 0x3165), so one pixel tells which bit's picture lies in a slot.
uint16_t FacilityColour(uint32_t bit) { return uint16_t(0x8410 + bit * 0x0841); }

// Rows start at 4, 36 and 68. The last row's text rectangle ends at 82, just above the facility
// slots at 84, so the two never overlap.
int32_t RowTop(int32_t row) { return 4 + 32 * row; }
std::array<int32_t, 4> IconRect(int32_t row) { return {4, RowTop(row), 20, RowTop(row) + 12}; }
std::array<int32_t, 4> NameRect(int32_t row) { return {24, RowTop(row), 150, RowTop(row) + 14}; }
std::array<int32_t, 4> DistanceRect(int32_t row) { return {160, RowTop(row), 290, RowTop(row) + 14}; }
constexpr std::array<int32_t, 4> kSecondPart = {24, 18, 150, 32};

// Builds a list picture with the region order the layout builder expects. Rows are stored last
// first: row 2 in regions 0-2, row 1 in 3-5, row 0 from 6 on, each as icon, name, distance. The
// facility form goes on with seven slots and then the font regions; the other form puts the
// second-part rectangle between row 0's name and distance.
mapwriter::PackPicture Board(uint32_t id, bool facilities) {
  mapwriter::PackPicture board = mapwriter::SolidPicture(id, 300, 100, kBoardColour);
  auto& r = board.regions;
  // Regions not set below stay all zero. Those are the last three of each form (19-21 or 13-15),
  // from which the Alt builder takes its fonts; these tests draw no board through it.
  r.resize(facilities ? 22 : 16);
  for (int32_t row = 0; row < 3; ++row) {
    r[size_t(6 - 3 * row)] = IconRect(row);
    r[size_t(7 - 3 * row)] = NameRect(row);
    // Without facilities, row 0's distance moves from region 8 to 9, because 8 holds the second
    // part. Rows 1 and 2 keep regions 5 and 2 in both forms.
    r[size_t(8 - 3 * row) + (!facilities && row == 0 ? 1 : 0)] = DistanceRect(row);
  }
  if (facilities) {
    // Slots are 12 x 12 and 16 apart. The last one spans 256 to 268 across and 84 to 96 down,
    // still inside the 300 x 100 board.
    for (int32_t i = 0; i < 7; ++i) r[size_t(9 + i)] = {160 + 16 * i, 84, 172 + 16 * i, 96};
    r[16] = {0, 0, 11, 13}, r[17] = {0, 0, 12, 15}, r[18] = {0, 0, 13, 14};
  } else {
    r[8] = kSecondPart;
    // A font region gives its right edge as the width and its bottom edge as the height, so left
    // and top stay 0 here. The three heights differ (13, 15, 14) so that a recorded text shows
    // which pair it was drawn with.
    r[10] = {0, 0, 11, 13}, r[11] = {0, 0, 12, 15}, r[12] = {0, 0, 13, 14};
  }
  return board;
}

mapwriter::IconPack BoardPack() {
  mapwriter::IconPack pack;
  pack.pictures.push_back(Board(0x0A010001, true));
  pack.pictures.push_back(Board(0x0A010002, false));
  for (uint32_t i = 0; i < 3; ++i) pack.pictures.push_back(mapwriter::SolidPicture(0x0A020001 + i, 12, 10, kKindColours[i]));
  // Facility pictures follow the flag bits upwards: bit 16 is 0x0A030011, bit 17 is 0x0A030012 and
  // bit 31 is 0x0A030020.
  for (uint32_t bit = 16; bit < 32; ++bit) {
    pack.pictures.push_back(mapwriter::SolidPicture(0x0A030011 + bit - 16, 10, 10, FacilityColour(bit)));
  }
  return pack;
}

// The record starts zeroed and the copy leaves out the last byte of the name, so a name that is
// too long is cut but still ends in a zero. The flags travel in the signed signValue, which turns
// negative when bit 31 is set.
tagMEKGUIDEPOST Post(int32_t kind, int32_t distance, const char* name, uint32_t flags = 0) {
  tagMEKGUIDEPOST post{};
  post.kind = kind;
  post.distance = distance;
  post.signValue = int32_t(flags);
  std::strncpy(post.name, name, sizeof post.name - 1);
  return post;
}

class PostBoard : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    ASSERT_EQ(MidView_InitSettings(), 0);
    // Setting 10 must be on for the list to draw at all: FallBackAndNothingToDraw turns it off and
    // gets an untouched frame.
    MidView_SetSetting(10, 1);
    // An origin away from (0, 0), with different x and y, shows that the painter moves each
    // rectangle and does not swap the axes.
    const int32_t origin[4] = {kOriginX, kOriginY, 0, 0};
    ASSERT_EQ(MidParam_Set(0x105, origin), kMidParamDone);
    DrawnTexts().clear();
    ScriptedRoads().clear();
    MidView_ForgetPostKindLanguage();  // the kind pictures of an earlier pack are gone
  }
  void TearDown() override {
    // The origin is set through a free function and belongs to no fixture object, so it goes back
    // to zero here rather than shifting what a later test draws.
    const int32_t zero[4] = {};
    MidParam_Set(0x105, zero);
    MidView_FreeSettings();
    ClosePack();
    StopText();
    OverlayTest::TearDown();
  }
  // The recorded texts must go together with the pixels: TextAt returns the first match, so a text
  // left from an earlier draw at the same corner would be found instead of the new one. Recorded
  // road icons are not cleared here.
  void Clear() {
    ClearFrame();
    DrawnTexts().clear();
  }
  // The text drawn at the rectangle's top-left corner, moved by the origin.
  const DrawnText* Text(const std::array<int32_t, 4>& rect) { return TextAt(rect[0] + kOriginX, rect[1] + kOriginY); }
  // Uses only the rectangle's left and top, so callers may pass zeros for the other two edges.
  uint16_t Pixel(const std::array<int32_t, 4>& rect, int32_t dx, int32_t dy) {
    return frame_.At(rect[0] + kOriginX + dx, rect[1] + kOriginY + dy);
  }
};

TEST_F(PostBoard, OneToThreePosts) {
  OpenPack(BoardPack());
  StartSoftwareText(data_);
  SetParam(1, 0);
  // The colons split a name into parts. Row 0 shows the first part, "G4", in its name rectangle
  // and the others, joined by a slash, in the second-part rectangle.
  const tagMEKGUIDEPOST posts[3] = {Post(7, 800, "G4:Exit 5:Airport"), Post(8, 0, "S12"), Post(9, 120000, "Ring")};
  // Colours go by row, not by post: a row past the count draws its "..." in the same colour as a
  // real name.
  const uint16_t rowColours[3] = {MidRaster_PackRgb565(255, 241, 0), MidRaster_PackRgb565(238, 238, 238),
                                  MidRaster_PackRgb565(220, 220, 220)};
  const uint16_t icons[3] = {kKindColours[1], kKindColours[1], kKindColours[2]};
  const char* names[3] = {"G4", "S12", "Ring"};
  const char* distances[3] = {"800m", "0m", "120km"};
  for (int32_t count = 1; count <= 3; ++count) {
    SCOPED_TRACE(count);
    Clear();
    ASSERT_EQ(MidPost_DrawList(main_, &bitmap_, posts, count), 1);
    EXPECT_EQ(frame_.At(kOriginX + 1, kOriginY + 1), kBoardColour);
    EXPECT_EQ(frame_.At(kOriginX + 299, kOriginY + 99), kBoardColour);
    // The board is 300 wide, so its last column is 299 and the next pixel must still be
    // background.
    EXPECT_EQ(frame_.At(kOriginX + 300, kOriginY + 99), kBackground);
    for (int32_t row = 0; row < 3; ++row) {
      const bool shown = row < count;
      EXPECT_EQ(Pixel(IconRect(row), 1, 1), shown ? icons[row] : kBoardColour) << row;
      // (11, 9) is the last pixel of a 12 x 10 kind picture placed at the rectangle's top-left
      // corner.
      EXPECT_EQ(Pixel(IconRect(row), 11, 9), shown ? icons[row] : kBoardColour) << row;
      // Both pointers lead into the recorder's vector. They hold because nothing more is drawn or
      // cleared until the next count.
      const DrawnText* name = Text(NameRect(row));
      const DrawnText* distance = Text(DistanceRect(row));
      ASSERT_NE(name, nullptr);
      ASSERT_NE(distance, nullptr);
      EXPECT_EQ(name->text, shown ? names[row] : "...") << row;
      EXPECT_EQ(distance->text, shown ? distances[row] : "...") << row;
      EXPECT_EQ(name->colour, rowColours[row]);
      EXPECT_EQ(distance->colour, rowColours[row]);
      EXPECT_EQ(name->flags, 9);
      EXPECT_EQ(distance->flags, 12);
      // Row 0's name in its font pair, its distance in the next; rows 1-2 pair 0.
      EXPECT_EQ(name->fontHeight, row == 0 ? 15 : 13);
      EXPECT_EQ(distance->fontHeight, row == 0 ? 14 : 13);
    }
    const DrawnText* second = Text(kSecondPart);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text, "Exit 5/Airport");
    // Three names, three distances and one second part. The number is the same for each count,
    // since rows past it still draw both their texts.
    EXPECT_EQ(DrawnTexts().size(), 7u);
    frame_.SavePng(rastertest::FrameName(std::to_string(count)));
  }
}

TEST_F(PostBoard, FacilityPostShowsItsIcons) {
  OpenPack(BoardPack());
  StartSoftwareText(data_);
  SetParam(1, 0);
  // Bits 16, 17 and 31 leave a wide gap, which shows that set bits fill the slots from the left
  // without holding places for unset ones: bit 31 lands in slot 2.
  const tagMEKGUIDEPOST posts[2] = {Post(6, 2500, "G4:Exit 5:Airport", 1u << 16 | 1u << 17 | 1u << 31),
                                    Post(7, 9000, "S12")};
  ASSERT_EQ(MidPost_DrawList(main_, &bitmap_, posts, 2), 1);
  EXPECT_EQ(Pixel(IconRect(0), 1, 1), kKindColours[0]);
  const uint32_t bits[3] = {16, 17, 31};
  for (int32_t slot = 0; slot < 3; ++slot) {
    const std::array<int32_t, 4> rect = {160 + 16 * slot, 84, 172 + 16 * slot, 96};
    EXPECT_EQ(Pixel(rect, 0, 0), FacilityColour(bits[slot])) << slot;
    EXPECT_EQ(Pixel(rect, 9, 9), FacilityColour(bits[slot])) << slot;
  }
  // Slot 3, the first one without a set bit, keeps the board's colour.
  EXPECT_EQ(Pixel({160 + 48, 84, 0, 0}, 1, 1), kBoardColour);
  ASSERT_NE(Text(NameRect(0)), nullptr);
  EXPECT_EQ(Text(NameRect(0))->text, "Airport");  // kind 6: the third part
  EXPECT_EQ(Text(DistanceRect(0))->text, "2.50km");
  frame_.SavePng(rastertest::FrameName());

  // Eight facility bits: seven icons, the lowest seven bits.
  Clear();
  // Bits 24 to 31 are set. Slots 0 to 6 take bits 24 to 30, and bit 31 finds no slot left.
  const tagMEKGUIDEPOST many[1] = {Post(6, 1, "x", 0xFF000000u)};
  MidPost_DrawList(main_, &bitmap_, many, 1);
  for (int32_t slot = 0; slot < 7; ++slot) {
    EXPECT_EQ(Pixel({160 + 16 * slot, 84, 0, 0}, 1, 1), FacilityColour(24 + uint32_t(slot))) << slot;
  }
}

// On GL each facility icon is the drawing engine's road icon of its bit's
// kind, centred in its slot at the size of the view's facility picture;
// without that picture no facility icon is drawn.
TEST_F(PostBoard, FacilityIconsOnTheGlPath) {
  OpenPack(BoardPack());
  SetParam(1, 0);
  // Puts the painter on its GL path without starting the drawing engine, so this test checks the
  // recorded calls and not pixels.
  SetParam(0x1109, 1);
  const tagMEKGUIDEPOST posts[1] = {Post(6, 2500, "G4:Exit 5:Airport", 1u << 16 | 1u << 17 | 1u << 31)};
  auto facilityIcons = [] {
    std::vector<std::array<int32_t, 5>> icons;
    for (const auto& icon : DrawnRoadIcons()) {
      // Keeps only kinds 5 to 20, so that other road icons recorded during the same draw do not
      // disturb the comparison.
      if (icon[0] >= 5 && icon[0] <= 20) icons.push_back(icon);
    }
    return icons;
  };
  DrawnRoadIcons().clear();
  MidPost_DrawList(main_, &bitmap_, posts, 1);
  EXPECT_TRUE(facilityIcons().empty()) << "no facility picture in the view";

  MidImage* size = MidView_GetImage(kMidViewImageEmbedded);
  // Has to come after the first draw, which needs the view without this picture. Only its size
  // matters: the icons for bits 17 and 31 are expected at 10 x 10 too, although the picture is
  // that of bit 16.
  ASSERT_EQ(MidImg_LoadIconImage(size, 0x0A030011), 1);  // 10 x 10
  DrawnRoadIcons().clear();
  MidPost_DrawList(main_, &bitmap_, posts, 1);
  // The 5 is half of the 10 x 10 picture, so the point is the centre of a picture placed at the
  // slot's top-left corner: 8 + 160 + 5 = 173 and 30 + 84 + 5 = 119.
  constexpr int32_t kSlotX = kOriginX + 160 + 5, kSlotY = kOriginY + 84 + 5;  // slot centres, 16 apart
  const std::vector<std::array<int32_t, 5>> expected = {
      {20, kSlotX, kSlotY, 10, 10}, {19, kSlotX + 16, kSlotY, 10, 10}, {6, kSlotX + 32, kSlotY, 10, 10}};
  EXPECT_EQ(facilityIcons(), expected);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
}

// Without list pictures the main form draws the panel; the other forms draw
// nothing. Guide posts hidden, no posts, a moved map or an element channel
// in use: nothing, result 1.
TEST_F(PostBoard, FallBackAndNothingToDraw) {
  mapwriter::IconPack pack;
  mapwriter::PackPicture panel = mapwriter::SolidPicture(0x0A010006, 100, 40, 0x7BEF);
  // The eleven small regions start at (2, 2), which leaves the panel's corner pixel free for the
  // check below.
  for (int32_t i = 0; i < 11; ++i) panel.regions.push_back({2 + 4 * i, 2, 4 + 4 * i, 6});
  pack.pictures.push_back(panel);
  pack.pictures.push_back(mapwriter::SolidPicture(0x0A020002, 4, 4, kKindColours[1]));
  OpenPack(pack);
  SetParam(1, 0);
  const tagMEKGUIDEPOST posts[1] = {Post(7, 100, "G4")};
  // The forms without fall-back go first, while the frame is still blank; once the main form has
  // drawn the panel, an empty frame could no longer be checked.
  EXPECT_EQ(MidPost_DrawListAlt(main_, &bitmap_, posts, 1), 0);
  EXPECT_EQ(MidPost_DrawListGbk(main_, &bitmap_, posts, 1), 0);
  EXPECT_EQ(MidPost_DrawListPlain(main_, &bitmap_, posts, 1), 0);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  // The result 0 does not mean that nothing was drawn. It is the same as for the forms above, and
  // only the pixel check shows that the panel came out.
  EXPECT_EQ(MidPost_DrawList(main_, &bitmap_, posts, 1), 0);  // the panel's result
  EXPECT_EQ(frame_.At(kOriginX, kOriginY), 0x7BEF);

  Clear();
  MidView_SetSetting(10, 0);
  EXPECT_EQ(MidPost_DrawList(main_, &bitmap_, posts, 1), 1);
  // Each blocking condition is undone before the next is tried, so each draw is stopped by its own
  // cause.
  MidView_SetSetting(10, 1);
  MidView_Current()->frameClass = kMidFrameRouteOverview;  // the route overview's elements shown
  EXPECT_EQ(MidPost_DrawList(main_, &bitmap_, posts, 1), 1);
  MidView_Current()->frameClass = kMidFrameMain;
  EXPECT_EQ(MidPost_DrawList(main_, &bitmap_, posts, 0), 1);
  EXPECT_EQ(MidPost_DrawList(main_, &bitmap_, nullptr, 1), 1);
  EXPECT_EQ(MidPost_DrawList(main_, nullptr, posts, 1), 1);
  MidView_SetObjectSlot(main_, 1);
  EXPECT_EQ(MidPost_DrawList(main_, &bitmap_, posts, 1), 1);
  MidView_SetObjectSlot(main_, 0);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
}

TEST_F(PostBoard, RowsOnAPbuffer) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  OpenPack(BoardPack());
  // The font file has to be in the folder before QRE_InitFont looks for it.
  PrepareFont(data_);
  ASSERT_TRUE(StartDrawingEngine());
  ASSERT_EQ(QRE_InitFont(), 1);
  SetParam(1, 0);
  // Kind 9 in row 0 selects the board without facilities. Its name has no colon and so no second
  // part, which leaves six texts rather than seven.
  const tagMEKGUIDEPOST posts[2] = {Post(9, 800, "Airport"), Post(7, 5000, "G4:Exit")};
  QRE_BeginGLESRend(nullptr);  // white
  QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
  ASSERT_EQ(MidPost_DrawList(main_, &bitmap_, posts, 2), 1);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_painters_gl_post_board");
  // Kind icons centred on their rectangles' middle: the rectangles covered.
  const auto icon0 = IconRect(0);
  const auto icon1 = IconRect(1);
  ExpectRgb(picture, icon0[0] + kOriginX + 1, icon0[1] + kOriginY + 1, 0, 0, 255);   // kind 9
  ExpectRgb(picture, icon1[0] + kOriginX + 10, icon1[1] + kOriginY + 8, 0, 255, 0);  // kind 7
  // 40 below row 1's top is y 76, inside row 2's icon rectangle (68 to 80). White is the cleared
  // frame, so neither an icon nor the board's colour reached this pixel.
  ExpectRgb(picture, icon1[0] + kOriginX + 1, icon1[1] + kOriginY + 40, 255, 255, 255);  // no post in row 2
  ASSERT_EQ(DrawnTexts().size(), 6u);
  for (const DrawnText& t : DrawnTexts()) EXPECT_TRUE(t.gl) << t.text;
  EXPECT_EQ(Text(NameRect(1))->text, "G4");
  EXPECT_EQ(Text(DistanceRect(1))->text, "5.00km");
  EXPECT_EQ(Text(NameRect(2))->text, "...");
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  // The font is released while the drawing engine is still running, in the reverse order of the
  // start.
  QRE_CleanFont();
  StopDrawingEngine();
}

}  // namespace
}  // namespace overlaytest
