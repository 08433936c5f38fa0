/*
 * Builds a pack of one-colour signs in memory and prepares the view to draw from it. Since nearly
 * every picture has its own colour, a test can tell from one pixel which sign or digit was drawn.
 * SetUpSigns opens the pack, loads the view's pictures from it, and then sets the parameters, the
 * sign area and the view settings. It runs after OverlayTest::SetUp, and TearDown undoes its work
 * before the base fixture's.
 */
#include "safety_fixture.h"

#include <array>
#include <vector>

#include "guidemid/midicon.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_settings.h"
#include "guidemid/midview_startup.h"
#include "mapwriter/solid_picture.h"

namespace overlaytest {
namespace {

constexpr int32_t kAlertsDrawnSetting = 22;
constexpr int32_t kCameraAlwaysSetting = 8;

// cells of cellWidth x height, cell c in colourOf(c); every region the cell size.
template <typename ColourOf>
mapwriter::PackPicture Strip(uint32_t id, int32_t cells, int32_t cellWidth, int32_t height, ColourOf colourOf) {
  mapwriter::PackPicture picture = mapwriter::SolidPicture(id, cells * cellWidth, height, 0);
  for (int32_t y = 0; y < height; ++y) {
    // The column picks the cell: with cells 6 wide, x = 13 lies in cell 2.
    for (int32_t x = 0; x < cells * cellWidth; ++x) picture.pixels[size_t(y) * picture.width + x] = colourOf(x / cellWidth);
  }
  // Region 0 and then one for each of ten digits, digit v using region v + 1.
  for (int32_t r = 0; r < 11; ++r) picture.regions.push_back({0, 0, cellWidth, height});
  return picture;
}

mapwriter::IconPack SignPack() {
  mapwriter::IconPack pack;
  auto& p = pack.pictures;
  p.push_back(mapwriter::SolidPicture(0x09030001, 10, 10, kMarkOn));
  p.push_back(mapwriter::SolidPicture(0x09030002, 10, 10, kMarkOff));
  p.push_back(mapwriter::SolidPicture(0x09020001, 20, 12, kBadge4));
  p.push_back(mapwriter::SolidPicture(0x09020003, 20, 12, kBadge5));
  p.push_back(mapwriter::SolidPicture(0x09020002, 20, 12, kBadge28));
  p.push_back(mapwriter::SolidPicture(0x09060000 + 12, 12, 12, kSign12));
  p.push_back(mapwriter::SolidPicture(0x09010000 + 12, 24, 24, kLimit60));
  p.push_back(mapwriter::SolidPicture(0x09010021, 40, 20, kValueBack));
  mapwriter::PackPicture shortDigits = Strip(0x09010020, 10, 6, 10, [](int32_t) { return kShortDigits; });
  shortDigits.regions.pop_back();  // no cell region (v + 1) for the digit 9
  p.push_back(shortDigits);
  p.push_back(Strip(0x0901001F, 10, 5, 10, [](int32_t) { return kLongDigits; }));
  mapwriter::PackPicture badgeDigits = Strip(0x09050001, 13, kBadgeCell, kBadgeCellHeight, CellColour);
  // These replace the eleven regions of the strip: region 0 holds the position of the first digit
  // on the screen, region 2 the size of a cell.
  badgeDigits.regions = {{kBadgeDigitLeft, kBadgeDigitTop, 0, 0}, {0, 0, 0, 0}, {0, 0, kBadgeCell, kBadgeCellHeight}};
  p.push_back(badgeDigits);
  p.push_back(mapwriter::SolidPicture(0x09040005, 16, 16, kUserMarker));
  p.push_back(Strip(0x09040004, 10, 4, 6, [](int32_t) { return kUserDigits; }));
  mapwriter::PackPicture limits = Strip(0x09040001, 10, kUserCell, kUserCell, CellColour);
  limits.regions.clear();
  p.push_back(limits);
  p.push_back(mapwriter::SolidPicture(0x09040003, 20, 12, kUserBadge4));
  p.push_back(mapwriter::SolidPicture(0x09040002, 20, 12, kUserBadgeOther));
  return pack;
}

void LoadViewPicture(int32_t index, uint32_t id) {
  // A failed assertion leaves only this helper; SetUpSigns goes on with the next picture.
  ASSERT_EQ(MidImg_LoadIconImage(MidView_GetImage(index), id), 1) << std::hex << id;
}

}  // namespace

// Red carries the cell number plus one, so neighbouring cells differ and cell 0 is not black: cell
// 2 gives 0x1820. Five bits of red are enough up to cell 30.
uint16_t CellColour(int32_t cell) { return uint16_t((cell + 1) << 11 | 0x20); }

void SafetySigns::SetUp() {
  OverlayTest::SetUp();
  SetUpSigns();
}

// Called directly by fixtures that must write their data before OverlayTest::SetUp; they call that
// first, then this.
void SafetySigns::SetUpSigns() {
  OpenPack(SignPack());
  LoadViewPicture(kMidViewImageAlertMarkFirst, 0x09030001);
  LoadViewPicture(kMidViewImageAlertMarkFirst + 1, 0x09030002);
  LoadViewPicture(kMidViewImageBadgeDigits, 0x09050001);
  LoadViewPicture(kMidViewImageUserSafetyFirst, 0x09040001);
  LoadViewPicture(kMidViewImageUserSafetyFirst + 1, 0x09040003);
  LoadViewPicture(kMidViewImageUserSafetyFirst + 2, 0x09040002);
  SetParam(0xf00, 1);
  SetParam(0xf07, 0x3f);
  SetParam(0xf0b, 1);
  const int32_t area[4] = {kAreaLeft, kAreaTop, kAreaRight, kAreaBottom};
  ASSERT_EQ(MidParam_Set(0xf01, area), kMidParamDone);
  // The two settings are written only once this has succeeded, as a failure returns from here.
  ASSERT_EQ(MidView_InitSettings(), 0);
  MidView_SetSetting(kAlertsDrawnSetting, 1);
  MidView_SetSetting(kCameraAlwaysSetting, 1);
}

// Zeroes the sign area and frees the settings and the pack while the base fixture is still up.
void SafetySigns::TearDown() {
  const int32_t none[4] = {};
  MidParam_Set(0xf01, none);
  MidView_FreeSettings();
  ClosePack();
  OverlayTest::TearDown();
}

}  // namespace overlaytest
