// The view record through its accessors: colour lookups from a writer-made
// theme with day/night switching by hand, by the sun and by the host, grey
// mode, element lists, class ids and the small accessors.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "guidemid/midtheme_state.h"
#include "guidemid/midview.h"
#include "guidemid/midview_exports.h"
#include "guidemid/midview_utils.h"
#include "mapwriter/theme_file.h"
#include "platform/root_testing.h"
#include "view_fixture.h"

// Allocations MidSys_Calloc refuses (midview_screen_test.cc).
extern int g_failCalloc;

namespace {

constexpr const char* kFolder = "/sdcard/";
constexpr const char* kThemeName = "Theme50.dat";
// Coordinates are in millionths of a degree: 116400000 is 116.4 degrees east.
constexpr int32_t kBeijingX = 116400000;
constexpr int32_t kBeijingY = 39900000;

// Packs by plain arithmetic, so that the expected colour does not lean on the packing under test.
// For 0xFF8008: 31 * 2048 + 32 * 32 + 1 = 0xFC01.
uint16_t Expected565(uint32_t rgb) {
  return uint16_t((rgb >> 16 & 0xFF) / 8 * 2048 + (rgb >> 8 & 0xFF) / 4 * 32 + (rgb & 0xFF) / 8);
}

// Gives each test an open view and a loaded theme of two sets in a root folder of its own. The
// file is written below that root, while MidTheme_Load gets the plain folder name, so the root has
// to be in place before the load.
class ViewThemeTest : public viewtest::OpenView {
 protected:
  void SetUp() override {
    OpenView::SetUp();
    mapwriter::ThemeFile theme;
    theme.setCount = 2;
    const std::vector<uint8_t> bytes = mapwriter::ThemeFileBytes(theme);
    const std::filesystem::path path = root_.path() + kFolder + kThemeName;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Parameter 0x501 names the set used by day and 0x502 the one used by night. With 0 and 1, a
    // switch of mode changes both set and half, and the tests can tell which of the two went
    // wrong.
    viewtest::SetShort(0x501, 0);
    viewtest::SetShort(0x502, 1);
    ASSERT_EQ(MidTheme_Create(), 1);
    ASSERT_EQ(MidTheme_Load(kFolder, kThemeName), 1);
  }
  void TearDown() override {
    // Undone in reverse order of SetUp: the theme goes while the view is still open.
    MidTheme_Free();
    OpenView::TearDown();
  }
  void PutCarInBeijing() {
    // With parameter 0x800 at 1 the position goes into car slot 0. The sun's hours are worked out
    // from this place.
    viewtest::SetWord(0x800, 1);
    tagMEKLOCINFO car{};
    car.x = kBeijingX;
    car.y = kBeijingY;
    MidView_StoreCarPosition(&car);
  }
  // Every (class, item) of a few levels against the writer's colour.
  void ExpectColours(int32_t set, int32_t night) {
    // First, middle and last index of each dimension: levels 0 to 12, classes 0 to 419, items 0 to
    // 11. The level is written straight into the view record. A failed ASSERT leaves this helper
    // but not the test that called it.
    for (int32_t level : {0, 7, 12}) {
      view_->scaleLevel = level;
      for (int32_t themeClass : {0, 151, 419}) {
        for (int32_t item : {0, 5, 11}) {
          ASSERT_EQ(MidView_GetClassColor(themeClass, item),
                    Expected565(mapwriter::ThemeColour(set, night, themeClass, level, item)))
              << set << " " << night << " " << themeClass << " " << level << " " << item;
        }
      }
    }
  }

  // As a member it exists before SetUp and goes after TearDown, so the theme file is there for the
  // whole test.
  platform::ScopedRoot root_;
};

TEST_F(ViewThemeTest, DayAndNightByHandSwitchSetAndHalf) {
  // By hand the set comes from the parameters: day takes set 0 with half 0, night set 1 with half
  // 1.
  ASSERT_EQ(MidView_SetDayNightMode(kMidDay), 1);
  ExpectColours(0, 0);
  int32_t night = -1;
  MidView_GetDayNightMode(&night);
  EXPECT_EQ(night, 0);
  ASSERT_EQ(MidView_SetDayNightMode(kMidNight), 1);
  ExpectColours(1, 1);
  MidView_GetDayNightMode(&night);
  EXPECT_EQ(night, 1);
  EXPECT_EQ(view_->styleSetIndex, 1);
  EXPECT_EQ(view_->autoDayNight, 0);
  // The start-up form takes its own set: set 0's night half.
  ASSERT_EQ(MidView_ApplyDayNightMode(0, kMidNight), 1);
  ExpectColours(0, 1);
}

TEST_F(ViewThemeTest, SetsTheFileDoesNotHoldAreRefusedWithoutChange) {
  ASSERT_EQ(MidView_SetDayNightMode(kMidDay), 1);
  // The file holds sets 0 and 1, so a night set of 2 cannot be applied. The two calls after it are
  // refused for a set of -1 and a half of 2, and the colours of the earlier day style must still
  // be in place.
  viewtest::SetShort(0x502, 2);
  EXPECT_EQ(MidView_SetDayNightMode(kMidNight), 0);
  EXPECT_EQ(MidView_ApplyDayNightMode(-1, kMidDay), 0);
  EXPECT_EQ(MidView_AutoDayNight(0, 2), 0);
  ExpectColours(0, 0);
  EXPECT_EQ(view_->nightMode, 0);
}

// Counts opens of the theme file, raised by the wrapped MidSys_Fopen at the end of this file.
// Tests set it to 0 just before the call they measure.
int g_themeOpens = 0;

TEST_F(ViewThemeTest, TheSameModeTwiceReadsTheFileOnce) {
  ASSERT_EQ(MidView_SetDayNightMode(kMidNight), 1);
  g_themeOpens = 0;
  // Night is already applied, so the second request succeeds without touching the file.
  ASSERT_EQ(MidView_SetDayNightMode(kMidNight), 1);
  EXPECT_EQ(g_themeOpens, 0);
  ASSERT_EQ(MidView_SetDayNightMode(kMidDay), 1);
  EXPECT_GE(g_themeOpens, 1);
  // Each form keeps its own mark: the start-up form reads the file again.
  g_themeOpens = 0;
  ASSERT_EQ(MidView_ApplyDayNightMode(0, kMidDay), 1);
  EXPECT_GE(g_themeOpens, 1);
  g_themeOpens = 0;
  ASSERT_EQ(MidView_ApplyDayNightMode(0, kMidDay), 1);
  EXPECT_EQ(g_themeOpens, 0);
}

TEST_F(ViewThemeTest, AFileWithoutSetsRefusesEveryIndex) {
  mapwriter::ThemeFile none;
  none.setCount = 0;
  // The file is replaced after SetUp loaded the good one. The refusals below therefore come from
  // reading the file again, not from what that load kept.
  const std::vector<uint8_t> bytes = mapwriter::ThemeFileBytes(none);
  std::ofstream(root_.path() + kFolder + kThemeName, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  for (int32_t set : {-1, 0, 1}) EXPECT_EQ(MidView_ApplyDayNightMode(set, kMidDay), 0) << set;
  EXPECT_EQ(MidView_SetDayNightMode(kMidDay), 0);
  EXPECT_EQ(MidView_AutoDayNight(0, 0), 0);
}

// A theme record or style-set buffer that cannot be allocated fails the
// load (0) and keeps neither; the next load with memory back succeeds and
// applies.
TEST_F(ViewThemeTest, ALoadWithoutMemoryForItsRecordFails) {
  for (const int refusedAllocation : {1, 2}) {  // the record, then the set buffer
    SCOPED_TRACE(refusedAllocation);
    // The theme loaded by SetUp has to go first, so that the load below allocates its record and
    // its buffer afresh.
    MidTheme_Free();
    ASSERT_EQ(MidTheme_Create(), 1);
    g_failCalloc = refusedAllocation;
    const int32_t loaded = MidTheme_Load(kFolder, kThemeName);
    // Disarmed before the first check, with the result already saved, so that a failing
    // expectation cannot leave later allocations refused.
    g_failCalloc = 0;
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(MidTheme_GetData(), nullptr);
    EXPECT_EQ(MidView_SetDayNightMode(kMidDay), 0) << "nothing to apply";
    // The same created theme can be loaded again after the failure, without another
    // MidTheme_Create.
    ASSERT_EQ(MidTheme_Load(kFolder, kThemeName), 1);
    ASSERT_NE(MidTheme_GetData(), nullptr);
    EXPECT_EQ(MidView_SetDayNightMode(kMidNight), 1);
    ExpectColours(1, 1);
  }
}

TEST_F(ViewThemeTest, LookupsOutsideTheTableGiveZero) {
  ASSERT_EQ(MidView_SetDayNightMode(kMidDay), 1);
  view_->scaleLevel = 3;
  // The last valid corner, class 419 with item 11, must give a colour. One step beyond in either
  // direction gives 0. Values have their own limit of four per class, so index 3 is the last.
  EXPECT_NE(MidView_GetClassColor(419, 11), 0);
  EXPECT_EQ(MidView_GetClassColor(420, 0), 0);
  EXPECT_EQ(MidView_GetClassColor(-1, 0), 0);
  EXPECT_EQ(MidView_GetClassColor(0, 12), 0);
  EXPECT_EQ(MidView_GetClassValue(419, 3), mapwriter::ThemeClassByte(419, 3, 3));
  EXPECT_EQ(MidView_GetClassValue(0, 4), 0);
  // Levels end at 12. Level 13 gives 0 even for a class and item that are otherwise valid.
  view_->scaleLevel = 13;
  EXPECT_EQ(MidView_GetClassColor(1, 1), 0);
  EXPECT_EQ(MidView_GetClassValue(1, 1), 0);
}

TEST_F(ViewThemeTest, FloatColoursComeFromTheAppliedHalf) {
  ASSERT_EQ(MidView_SetDayNightMode(kMidNight), 1);
  view_->scaleLevel = 4;
  float out[4] = {};
  MidView_GetClassColorF(200, 7, out);
  const uint32_t rgb = mapwriter::ThemeColour(1, 1, 200, 4, 7);
  // The float form divides the full 8-bit channels by 255, so it keeps the low bits that the
  // 16-bit colour drops.
  EXPECT_FLOAT_EQ(out[0], float(rgb >> 16 & 0xFF) / 255.0f);
  EXPECT_FLOAT_EQ(out[1], float(rgb >> 8 & 0xFF) / 255.0f);
  EXPECT_FLOAT_EQ(out[2], float(rgb & 0xFF) / 255.0f);
  // Grey mode scales each float channel by its own weight instead of summing them into one grey.
  // The fourth component stays as it was.
  view_->greyMode = 1;
  float grey[4] = {};
  MidView_GetClassColorF(200, 7, grey);
  EXPECT_FLOAT_EQ(grey[0], out[0] * 0.114f);
  EXPECT_FLOAT_EQ(grey[2], out[2] * 0.299f);
  EXPECT_FLOAT_EQ(grey[3], out[3]);
}

// Wraps the name so that the comparison is by content and not by pointer.
std::string Text(const char* name) { return name; }

// The palette list names every set of the file, by its first (day) or second
// (night) name, and replaces the previous list; set names by index, counts,
// index and scale; naming a set leaves the applied one in memory.
TEST_F(ViewThemeTest, PaletteListsAndSetNames) {
  // Puts set 1's night half in memory first, so the later colour check can show that asking for
  // names did not replace it.
  ASSERT_EQ(MidView_SetDayNightMode(kMidNight), 1);
  tagQPALETTELIST* list = nullptr;
  EXPECT_EQ(QZMID_GetPaletteList(1, nullptr), -1);
  // Flag 1 lists the day names. The other values, 0 and 5, both list the night names.
  for (int flag : {1, 0, 5}) {
    ASSERT_EQ(QZMID_GetPaletteList(flag, &list), 0) << flag;
    ASSERT_EQ(list->count, 2);
    for (int32_t set = 0; set < 2; ++set) {
      EXPECT_EQ(list->items[set].id, set);
      EXPECT_EQ(Text(list->items[set].name), mapwriter::ThemeSetName(set, flag == 1 ? 0 : 1));
    }
  }
  char name[kMidThemeSetNameSize + 1];
  struct Case {
    int32_t kind, set, result;
    std::string name;
  };
  // Kind 0 asks for the day name and kind 1 for the night name. Kind 2, set 2 and set -1 lie
  // outside and are refused with 0.
  const Case cases[] = {{0, 1, 1, "Day 1"}, {1, 0, 1, "Night 0"}, {2, 0, 0, ""}, {0, 2, 0, ""}, {0, -1, 0, ""}};
  for (const Case& c : cases) {
    // Cleared before each lookup, so that a refused one shows as an empty name and not as the
    // previous case's text.
    std::memset(name, 0, sizeof name);
    EXPECT_EQ(MidTheme_GetSetName(c.kind, c.set, name), c.result) << c.kind << " " << c.set;
    EXPECT_EQ(Text(name), c.name);
    EXPECT_EQ(MidTheme_LoadSetName(c.kind, c.set, name), c.result);
  }
  EXPECT_EQ(MidTheme_GetSetName(0, 0, nullptr), 0);
  view_->scaleLevel = 2;
  float out[4] = {};
  MidView_GetClassColorF(100, 3, out);
  EXPECT_FLOAT_EQ(out[0], float(mapwriter::ThemeColour(1, 1, 100, 2, 3) >> 16 & 0xFF) / 255.0f) << "set 1 stays";
  // Both kinds of name count two sets; an unknown kind gives -1, not 0.
  EXPECT_EQ(MidTheme_GetSetCount(0), 2);
  EXPECT_EQ(MidTheme_GetSetCount(1), 2);
  EXPECT_EQ(MidTheme_GetSetCount(2), -1);
  int32_t set = -1;
  ASSERT_EQ(MidTheme_GetSetIndex(&set), 1);
  EXPECT_EQ(set, 1);
  EXPECT_EQ(MidTheme_GetScale(), mapwriter::ThemeFile{}.scale);
}

// A file whose count claims more sets than it holds gives no list and no names.
TEST_F(ViewThemeTest, NoPaletteListFromAShortFile) {
  mapwriter::ThemeFile shortFile;
  shortFile.setCount = 3;
  // The header claims three sets but two are written, so reading the third runs off the end of the
  // file.
  shortFile.setsWritten = 2;
  const std::vector<uint8_t> bytes = mapwriter::ThemeFileBytes(shortFile);
  std::ofstream(root_.path() + kFolder + kThemeName, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  tagQPALETTELIST* list = nullptr;
  EXPECT_EQ(QZMID_GetPaletteList(1, &list), 3);
  EXPECT_EQ(list, nullptr);
  char name[kMidThemeSetNameSize + 1];
  // Set 0 is complete in the file, yet its name is refused too: the short file is rejected as a
  // whole.
  EXPECT_EQ(MidTheme_GetSetName(0, 0, name), 0);
}

// A file that cannot be opened gives an empty vector, which then differs from the expected bytes
// instead of stopping the test.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "PaletteInfo.dat" holds the applied count, set and half, written whole with
// nothing left beside it; loading it restores them, and a file of another
// size or with values out of range changes nothing.
TEST_F(ViewThemeTest, PaletteInfoSavedAndLoaded) {
  const std::string file = root_.path() + kFolder + "PaletteInfo.dat";
  ASSERT_EQ(MidView_ApplyDayNightMode(1, kMidDay), 1);
  ASSERT_EQ(MidTheme_SavePaletteInfo(), 1);
  EXPECT_EQ(FileBytes(file), mapwriter::PaletteInfoBytes(2, 1, 0));
  size_t entries = 0;
  // Looks for names starting with ".PaletteInfo", the form a half-finished save would leave in the
  // folder.
  for (const auto& entry : std::filesystem::directory_iterator(root_.path() + kFolder)) {
    entries += entry.path().filename().string().rfind(".PaletteInfo", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(entries, 0u) << "no temporary left";
  // Moves to another set and the other half first. Otherwise the load would find the saved values
  // already applied and prove nothing.
  ASSERT_EQ(MidView_ApplyDayNightMode(0, kMidNight), 1);
  ASSERT_EQ(MidTheme_LoadPaletteInfo(), 1);
  int32_t set = -1;
  MidTheme_GetSetIndex(&set);
  EXPECT_EQ(set, 1);
  EXPECT_EQ(MidTheme_IsNight(), 0);
  // In order: set 2 where two sets exist, a half of 2, a count of 200, and a file of four bytes.
  std::vector<std::vector<uint8_t>> bad = {mapwriter::PaletteInfoBytes(2, 2, 0), mapwriter::PaletteInfoBytes(2, 1, 2),
                                           mapwriter::PaletteInfoBytes(200, 1, 0), {1, 0, 0, 0}};
  // Valid values with one byte too many. They ask for night while day is applied, so a load that
  // ignored the size would show in MidTheme_IsNight.
  bad.push_back(mapwriter::PaletteInfoBytes(2, 1, 1));
  bad.back().push_back(0);
  for (const std::vector<uint8_t>& bytes : bad) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_EQ(MidTheme_LoadPaletteInfo(), 0) << bytes.size();
    MidTheme_GetSetIndex(&set);
    EXPECT_EQ(set, 1);
    EXPECT_EQ(MidTheme_IsNight(), 0);
  }
  std::filesystem::remove(file);
  EXPECT_EQ(MidTheme_LoadPaletteInfo(), 0);
}

// 2010-06-21 at 39.9N 116.4E: sunrise 4:46, sunset 19:45; only hours count.
TEST_F(ViewThemeTest, AutomaticModeFollowsTheSunHours) {
  PutCarInBeijing();
  struct Case {
    uint8_t hour, minute;
    int32_t night;
  };
  // Day runs from the sunrise hour up to, but not including, the sunset hour. So 4:00 is already
  // day before the 4:46 sunrise, and 19:00 is already night before the 19:45 sunset.
  for (const Case& c : {Case{3, 59, 1}, Case{4, 0, 0}, Case{12, 0, 0}, Case{18, 59, 0}, Case{19, 0, 1}, Case{23, 0, 1}}) {
    viewtest::SetClock({2010, 6, 21, c.hour, c.minute, 0, kMidDateTimeTail});
    // Mode 2 decides by the sun. Asking for it again is not skipped as a repeated mode: each round
    // has to follow the new clock.
    ASSERT_EQ(MidView_SetDayNightMode(2), 1);
    EXPECT_EQ(view_->nightMode, c.night) << int(c.hour) << ":" << int(c.minute);
    // Index and flag agree because the fixture uses set 0 for day and set 1 for night.
    EXPECT_EQ(view_->styleSetIndex, c.night);
    EXPECT_EQ(view_->autoDayNight, 1);
    int32_t now = -1;
    ASSERT_EQ(MidTheme_IsNightNow(&now), 1);
    EXPECT_EQ(now, c.night);
    // Starts at a value that is neither day nor night, so a call that wrote nothing would fail the
    // check.
    uint8_t flag = 9;
    ASSERT_EQ(MidView_IsNightBySun(&flag), 1);
    EXPECT_EQ(flag, c.night);
  }
  EXPECT_EQ(MidView_IsNightBySun(nullptr), 0);
  viewtest::SetClock({});
  ASSERT_EQ(MidView_SetDayNightMode(2), 1);
  EXPECT_EQ(view_->nightMode, 0) << "no date and time: day";
}

// With a valid GPS fix its date and hour decide, not the clock's; the
// automatic per-frame form then takes the sun at the engine's location. At
// 60S on 2010-06-21 the sun sets before 16:00.
TEST_F(ViewThemeTest, GpsFixTimeAndEngineLocationDecide) {
  PutCarInBeijing();
  viewtest::SetClock({2010, 6, 21, 12, 0, 0, kMidDateTimeTail});
  // A reference to the fix that the view reads, so the assignments below take effect at the next
  // call without another setter.
  tagQGPSINFO& fix = viewtest::GpsFix();
  fix.date = {2010, 6, 21};
  fix.time = {23, 0, 0};
  fix.valid = 1;
  ASSERT_EQ(MidView_SetDayNightMode(2), 1);
  EXPECT_EQ(view_->nightMode, 1) << "the fix's 23:00, not the clock's noon";
  fix.valid = 0;
  ASSERT_EQ(MidView_SetDayNightMode(2), 1);
  EXPECT_EQ(view_->nightMode, 0) << "no fix: the clock's noon";

  fix.valid = 1;
  // 16:00 separates the two places: at the car in Beijing it is still day, at the engine's 60
  // degrees south already night. The result shows whose position was used.
  fix.time = {16, 0, 0};
  viewtest::EngineFix().x = kBeijingX;
  viewtest::EngineFix().y = -60000000;
  ASSERT_EQ(MidView_SetDayNightMode(2), 1);
  EXPECT_EQ(view_->nightMode, 0) << "the mode setter keeps the car's position";
  ASSERT_EQ(MidView_AutoDayNight(-1, -1), 1);
  EXPECT_EQ(view_->nightMode, 1) << "the automatic form: the engine's location";
  fix.valid = 0;
  // Without a valid fix the engine's location is dropped together with its time. The clock says
  // 16:00 as well, so the change to day comes from the position alone.
  viewtest::SetClock({2010, 6, 21, 16, 0, 0, kMidDateTimeTail});
  ASSERT_EQ(MidView_AutoDayNight(-1, -1), 1);
  EXPECT_EQ(view_->nightMode, 0) << "the clock's time: the car's position";
}

// The frame paths' style selection: a set and half as given (a half above 1
// refused, nothing changed); (-1, -1) by the sun at the car, night taking
// the set of parameter 0x502 and day that of 0x501 (here sets 1 and 0), and
// the mode marked automatic.
TEST_F(ViewThemeTest, StyleSelectionTakesTheGivenSetAndHalfOrDecidesBySun) {
  PutCarInBeijing();
  viewtest::SetClock({2010, 6, 21, 12, 0, 0, kMidDateTimeTail});
  struct Case {
    int32_t set, night;
    uint8_t hour;
    int32_t result, appliedSet, appliedNight, automatic;
  };
  // The order of the rows matters: each starts from the style the previous one left. The refused
  // row, with half 2, therefore expects set 0 and night from the row before it.
  const Case cases[] = {
      {1, kMidDay, 12, 1, 1, 0, 0},   {0, kMidNight, 12, 1, 0, 1, 0}, {1, 2, 12, 0, 0, 1, 0},
      {-1, -1, 23, 1, 1, 1, 1},       {-1, -1, 12, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "set " << c.set << ", night " << c.night << ", " << int(c.hour) << ":00");
    viewtest::SetClock({2010, 6, 21, c.hour, 0, 0, kMidDateTimeTail});
    EXPECT_EQ(MidView_SelectDayNightStyle(c.set, c.night), c.result);
    ExpectColours(c.appliedSet, c.appliedNight);
    EXPECT_EQ(view_->nightMode, c.appliedNight);
    EXPECT_EQ(view_->styleSetIndex, c.appliedSet);
    EXPECT_EQ(view_->autoDayNight, c.automatic);
  }
}

// What the host callback answers; tests change it between updates.
int g_hostAnswer = 0;
int HostDayNight(int) { return g_hostAnswer; }

TEST_F(ViewThemeTest, TheHostAnswerDecidesWhileAutomatic) {
  PutCarInBeijing();
  viewtest::SetClock({2010, 6, 21, 12, 0, 0, kMidDateTimeTail});
  ASSERT_EQ(MidView_SetDayNightMode(2), 1);
  // No callback is registered yet, so the answer is recorded as missing and the sun's result, day
  // at noon, stays.
  MidView_UpdateDayNightMode(0);
  EXPECT_EQ(view_->hostDayNightAnswer, kMidHostNoAnswer);
  EXPECT_EQ(view_->nightMode, 0);
  ASSERT_EQ(QZMID_SetDayNightModeCallback(HostDayNight), 0);
  // The answer is stored as a category, not as given: 7 is recorded as night, while 1 further down
  // brings day.
  g_hostAnswer = 7;
  MidView_UpdateDayNightMode(0);
  EXPECT_EQ(view_->hostDayNightAnswer, kMidHostNight);
  EXPECT_EQ(view_->nightMode, 1);
  g_hostAnswer = 1;
  MidView_UpdateDayNightMode(0);
  EXPECT_EQ(view_->nightMode, 0);
  // By hand the host is not asked.
  ASSERT_EQ(MidView_SetDayNightMode(kMidNight), 1);
  g_hostAnswer = 1;
  MidView_UpdateDayNightMode(0);
  EXPECT_EQ(view_->nightMode, 1);
  QZMID_SetDayNightModeCallback(nullptr);
}

using ViewRecordTest = viewtest::OpenView;

TEST_F(ViewRecordTest, GreyModeWeightsRedAndBlueTheOtherWayRound) {
  view_->scaleLevel = 0;
  // Written straight into the table: at level 0, class 0 begins at index 0, so item 5 is entry 5.
  // No theme file is needed.
  view_->colorTable[5] = 0xF800;
  view_->colorTable[6] = 0x001F;
  EXPECT_EQ(MidView_GetClassColor(0, 5), 0xF800);
  // Both parameters are set here before the update turns grey on. Clearing 0x418 alone turns it
  // off again at the end.
  viewtest::SetWord(0x600, 1);
  viewtest::SetWord(0x418, 1);
  MidView_UpdateGreyMode(1);
  ASSERT_EQ(view_->greyMode, 1);
  // Full red is 248, and 248 * 117 >> 10 = 28. Packed as 3, 7, 3 that makes 0x18E3.
  EXPECT_EQ(MidView_GetClassColor(0, 5), 0x18E3);
  // Full blue gives 248 * 306 >> 10 = 74, packed as 9, 18, 9, which is 0x4A49.
  EXPECT_EQ(MidView_GetClassColor(0, 6), 0x4A49);
  uint16_t colour = 0xF800;
  MidView_GreyColor(&colour);
  EXPECT_EQ(colour, 0x18E3);
  uint8_t bgra[4] = {200, 200, 200, 77};
  MidView_GreyColorBytes(bgra);
  // The byte form scales each channel in place by its own weight and does not add them up, so
  // equal inputs come out different. The fourth byte is left alone.
  EXPECT_EQ(bgra[0], 200 * 306 >> 10);
  EXPECT_EQ(bgra[1], 200 * 601 >> 10);
  EXPECT_EQ(bgra[2], 200 * 117 >> 10);
  EXPECT_EQ(bgra[3], 77);
  viewtest::SetWord(0x418, 0);
  MidView_UpdateGreyMode(1);
  EXPECT_EQ(view_->greyMode, 0);
}

TEST_F(ViewRecordTest, RgbPackingRoundTrips) {
  // 0xF801 holds red 31 and blue 1. Green 0x80 loses two bits to become 32 at bit 5, the same as
  // 0x80 << 3, for 0xFC01 in total.
  EXPECT_EQ(MidRaster_PackRgb565(0xFF, 0x80, 0x08), 0xF801 | 0x80 << 3);
  int32_t r = 0, g = 0, b = 0;
  MidRaster_UnpackRgb565(&r, &g, &b, 0xFFFF);
  // Unpacking leaves the dropped low bits at 0, so white comes back as 248, 252, 248 and not as
  // 255.
  EXPECT_EQ(r, 248);
  EXPECT_EQ(g, 252);
  EXPECT_EQ(b, 248);
  uint8_t bgra[4] = {};
  MidRaster_Rgb565ToBgra(0x001F, bgra);
  EXPECT_EQ(bgra[0], 248);
  EXPECT_EQ(bgra[3], 255);
}

TEST_F(ViewRecordTest, EventTypesAndElementLists) {
  EXPECT_EQ(MidView_EventTypeToClass(12), 9);
  EXPECT_EQ(MidView_EventTypeToClass(3), 6);
  // The table ends at type 12; a type outside it gives class 0.
  EXPECT_EQ(MidView_EventTypeToClass(13), 0);
  EXPECT_EQ(MidView_EventTypeToClass(-1), 0);

  // A marker address that is never followed; it gives the call a list pointer that is not null to
  // start from.
  void* list = reinterpret_cast<void*>(0x1);
  int32_t count = 77;
  EXPECT_EQ(MidView_GetElementList(3, &list, &count), 3) << "selected index -1";
  EXPECT_EQ(count, 77);
  EXPECT_EQ(MidView_GetElementList(0, nullptr, &count), -1);
  EXPECT_EQ(MidView_GetElementList(9, &list, &count), 3);

  tagMEKPATHICON icons[2] = {};
  tagMEKPATHOBJECT paths[2] = {};
  paths[1].iconCount = 2;
  paths[1].icons = icons;
  tagMEKOVERVIEWDATA overview{};
  overview.pathCount = 2;
  overview.paths = paths;
  view_->routeOverview6 = &overview;
  // Index 1 picks the second path object, the one with two icons. Index 2 equals the path count
  // and gives 3 again.
  MidView_SetSelectedIndex(1);
  ASSERT_EQ(MidView_GetElementList(3, &list, &count), 0);
  EXPECT_EQ(list, icons);
  EXPECT_EQ(count, 2);
  MidView_SetSelectedIndex(2);
  EXPECT_EQ(MidView_GetElementList(3, &list, &count), 3);
  // The overview is a local of this test, so the view must not keep pointing at it once the test
  // ends.
  view_->routeOverview6 = nullptr;
}

// Channels 1, 6 and 7 hand the first path object's list of the route,
// junction and traffic-event overviews (3 without the object or its list
// record); channel 8 the selected item of the class-10 overview, like
// channel 3; channel 2 and unknown channels answer 0 and write nothing,
// channel 10 answers 3.
TEST_F(ViewRecordTest, ElementListsOfTheOverviewChannels) {
  tagMEKPATHICON icons[3] = {};
  tagMEKPATHOBJECT paths[2] = {};
  paths[0].iconCount = 3;
  paths[0].icons = icons;
  paths[1].iconCount = 1;
  paths[1].icons = icons + 2;
  tagMEKOVERVIEWDATA overview{};
  overview.pathCount = 2;
  overview.paths = paths;
  tagMEKOVERVIEWDATA empty{};
  struct Case {
    int32_t channel;
    // A pointer to member, so one loop can fill and clear whichever overview field the row is
    // about.
    tagMEKOVERVIEWDATA* MidViewState::*object;
    tagMEKOVERVIEWDATA* given;
    int32_t result;
    const tagMEKPATHICON* list;
    int32_t count;
  };
  const Case cases[] = {
      {1, &MidViewState::routeOverview, &overview, 0, icons, 3},
      {6, &MidViewState::junctionOverview, &overview, 0, icons, 3},
      {7, &MidViewState::trafficOverview, &overview, 0, icons, 3},
      {1, &MidViewState::routeOverview, nullptr, 3, nullptr, 77},
      {6, &MidViewState::junctionOverview, &empty, 3, nullptr, 77},
      {7, &MidViewState::trafficOverview, nullptr, 3, nullptr, 77},
      {8, &MidViewState::overview10, &overview, 0, icons + 2, 1},
      {8, &MidViewState::overview10, nullptr, 3, nullptr, 77},
  };
  // Tells the two kinds of channel apart: channel 8 must follow the selection to the second object
  // and its one icon, while 1, 6 and 7 still hand out the first object's three.
  MidView_SetSelectedIndex(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "channel " << c.channel << (c.given == nullptr ? " without object" : ""));
    (*view_).*c.object = c.given;
    void* list = nullptr;
    int32_t count = 77;
    EXPECT_EQ(MidView_GetElementList(c.channel, &list, &count), c.result);
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(count, c.count);
    (*view_).*c.object = nullptr;
  }
  for (int32_t channel : {2, 11, -1}) {
    void* list = reinterpret_cast<void*>(0x1);
    int32_t count = 77;
    EXPECT_EQ(MidView_GetElementList(channel, &list, &count), 0) << channel;
    EXPECT_EQ(count, 77) << channel;
  }
  void* list = nullptr;
  int32_t count = 77;
  EXPECT_EQ(MidView_GetElementList(10, &list, &count), 3);
  MidView_SetSelectedIndex(-1);
}

TEST_F(ViewRecordTest, ClassIdsAreAddedOnceAndSorted) {
  uint8_t records[4 * 16] = {};
  const int8_t classes[] = {3, 3, 5, 2};
  // A record takes 16 bytes and has its class id in byte 2.
  for (int i = 0; i < 4; ++i) records[i * 16 + 2] = uint8_t(classes[i]);
  // An entry of -1 marks free space. The 5 is already there, 3 appears twice and 2 is new, so
  // three ids result, sorted ahead of the free entry.
  int32_t dst[4] = {5, -1, -1, -1};
  EXPECT_EQ(MidView_CollectClassIds(records, 4, nullptr, dst, 4, 1), 3);
  EXPECT_EQ(std::vector<int32_t>(dst, dst + 4), (std::vector<int32_t>{2, 3, 5, -1}));
  // A full destination takes no more; flag 0 clears it.
  uint8_t more[16] = {};
  more[2] = 9;
  const MidClassRecords container{1, more};
  // The size passed is 3, so the three ids already fill the list and class 9 from the container is
  // left out.
  EXPECT_EQ(MidView_CollectClassIds(nullptr, 0, &container, dst, 3, 1), 3);
  EXPECT_EQ(MidView_CollectClassIds(records, 4, nullptr, dst, 4, 0), 1);
  // Clearing writes zeros, not the -1 that marks free space.
  EXPECT_EQ(std::vector<int32_t>(dst, dst + 4), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(ViewRecordTest, SmallAccessors) {
  uint8_t station[kMidViewBusStationSize];
  std::memset(station, 0x5A, sizeof station);
  EXPECT_EQ(MidView_SetBusStation(station), 1);
  EXPECT_EQ(view_->busStation[139], 0x5A);
  // A null station is refused with 0 but still acts: the stored bytes are cleared.
  EXPECT_EQ(MidView_SetBusStation(nullptr), 0);
  EXPECT_EQ(view_->busStation[139], 0);

  tagMEKLOCINFO car{};
  car.x = 11;
  viewtest::SetWord(0x800, 1);
  MidView_StoreCarPosition(&car);
  EXPECT_EQ(view_->carSlots[0].x, 11);
  car.x = 22;
  // Parameter 0x800 chooses the slot: value 1 wrote slot 0 and value 3 writes slot 1, leaving the
  // other car untouched.
  viewtest::SetWord(0x800, 3);
  MidView_StoreCarPosition(&car);
  EXPECT_EQ(view_->carSlots[1].x, 22);
  EXPECT_EQ(view_->carSlots[0].x, 11);

  // The right and bottom edges belong to the rectangle, so 0 to 799 is a width of 800.
  viewtest::SetRect(0x102, 0, 0, 799, 479);
  int32_t width = 0, height = 0;
  MidView_GetLayerSize(0, &width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 480);

  int32_t pair[2] = {9, 9};
  MidView_GetValuePair(pair, 7);
  EXPECT_EQ(pair[0], 0);

  EXPECT_EQ(MidView_SetDemoKind(2), 1);
  int32_t kind = 0;
  EXPECT_EQ(MidView_GetDemoKind(&kind), 1);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(view_->zoomPictureIds[2], -1);
  EXPECT_EQ(MidView_GetSelectedIndex(), -1);
  EXPECT_EQ(view_->savedScaleLevel, -1);
}

// The frame and overlay words start as the frame paths expect them; a
// pre-draw clears the frame's lists, guide posts and junction picture and
// leaves what lives longer.
TEST_F(ViewRecordTest, FrameWordsStartValuesAndPerFrameClearing) {
  MidViewFrameState* frame = MidView_FrameState();
  ASSERT_EQ(frame, &view_->frame);
  EXPECT_EQ(std::vector<int32_t>(frame->markerWords, frame->markerWords + kMidViewMarkerWords),
            (std::vector<int32_t>{-1, -1, 0, -1}));
  EXPECT_EQ(frame->journeyDisplay, 1);
  EXPECT_EQ(frame->lastZoomKindDrawn, -1);
  EXPECT_EQ(view_->transitionSteps, 5);

  uint8_t events[240] = {};
  frame->pointCount = 4;
  frame->roadEvents = events;
  frame->roadEventCount = 1;
  frame->guidePosts[2].distance = 700;
  frame->junctionPicture[59] = 9;
  // The number of guide posts is kept in the host part of the record, apart from the posts. The
  // clearing below has to reset both.
  view_->host.guidePostCount = 3;
  frame->labelFontSize = 18;
  frame->laneQueue[0].targetWidth = 30;
  int32_t count = 0;
  EXPECT_EQ(MidView_GetGuidePosts(&count)[2].distance, 700);
  EXPECT_EQ(count, 3);
  MidView_ClearFrameObjects();
  EXPECT_EQ(frame->pointCount, 0);
  EXPECT_EQ(frame->roadEvents, nullptr);
  EXPECT_EQ(frame->roadEventCount, 0);
  EXPECT_EQ(frame->guidePosts[2].distance, 0);
  EXPECT_EQ(frame->junctionPicture[59], 0);
  // After clearing, the array is still handed out, with a count of 0. A null pointer is the answer
  // when there is no view record.
  EXPECT_EQ(MidView_GetGuidePosts(&count), frame->guidePosts);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(frame->labelFontSize, 18) << "kept between frames";
  EXPECT_EQ(frame->laneQueue[0].targetWidth, 30);

  // A reset is not a return to the start values: the third word starts as 0 but is reset to -1
  // like the others.
  MidView_ResetMarkerWords();
  EXPECT_EQ(std::vector<int32_t>(frame->markerWords, frame->markerWords + kMidViewMarkerWords),
            (std::vector<int32_t>(kMidViewMarkerWords, -1)));
}

// At most five pairs are kept; flag 0 empties the list.
TEST_F(ViewRecordTest, KeptValuePairs) {
  // The result is the number of pairs now kept. The sixth call still answers 5 and its pair is
  // dropped, so the last entry remains 5 and -5.
  for (int32_t i = 1; i <= 6; ++i) EXPECT_EQ(MidView_KeepValuePair(1, i, -i), std::min(i, 5)) << i;
  EXPECT_EQ(view_->frame.keptPairs[4][0], 5);
  EXPECT_EQ(view_->frame.keptPairs[4][1], -5);
  // The pair given along with flag 0 is not stored. The next call therefore fills entry 0, and its
  // flag of 2 adds just as 1 does.
  EXPECT_EQ(MidView_KeepValuePair(0, 7, 7), 0);
  EXPECT_EQ(MidView_KeepValuePair(2, 8, 9), 1);
  EXPECT_EQ(view_->frame.keptPairs[0][0], 8);
}

TEST(ViewWithoutRecord, AccessorsAnswerNothing) {
  // A plain TEST without the fixture, because the fixture would open a view. Closing first makes
  // the result independent of what ran before.
  MidView_Close();
  EXPECT_EQ(MidView_GetFrameBitmap(), nullptr);
  int32_t night = 5;
  MidView_GetDayNightMode(&night);
  // Without a record the night flag is left as the caller had it, whereas the guide post count
  // below is set to 0.
  EXPECT_EQ(night, 5);
  EXPECT_EQ(MidView_SetDemoKind(1), 0);
  EXPECT_EQ(MidView_GetClassColor(0, 0), 0);
  EXPECT_EQ(MidView_SetBusStation(nullptr), 0);
  EXPECT_EQ(MidView_FrameState(), nullptr);
  int32_t count = 5;
  EXPECT_EQ(MidView_GetGuidePosts(&count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(MidView_KeepValuePair(1, 1, 1), 0);
  MidView_ResetMarkerWords();
}

// 450 is 90 degrees turned once more, and 90 gives 7.
TEST(ViewAngles, OctantsOfTheTableForEveryTurn) {
  struct Case {
    int32_t degrees, code;
  };
  // The four axes have codes of their own: 5, 7, 6 and 8 for 0, 90, 180 and 270. The ranges
  // between them give 1 to 4. Negative angles are turned forward, so -90 is 270. INT32_MIN leaves
  // -128 after whole turns, which is 232 and gives 3; negating it first would overflow.
  for (const Case& c : {Case{0, 5}, Case{360, 5}, Case{1, 1}, Case{89, 1}, Case{90, 7}, Case{91, 2}, Case{179, 2},
                        Case{180, 6}, Case{181, 3}, Case{269, 3}, Case{270, 8}, Case{271, 4}, Case{359, 4},
                        Case{-90, 8}, Case{450, 7}, Case{-360, 5}, Case{-450, 8}, Case{720, 5}, Case{INT32_MIN, 3}}) {
    EXPECT_EQ(MidView_AngleToOctant(c.degrees), c.code) << c.degrees;
  }
}

}  // namespace

extern "C" FILE* __real_MidSys_Fopen(const char* path, const char* mode);
// The linker's wrap option sends MidSys_Fopen calls here, and the real function still does the
// opening.
extern "C" FILE* __wrap_MidSys_Fopen(const char* path, const char* mode) {
  // Searches for the name within the path, since folders come before it. An open is counted even
  // if it then fails. The null check has to come first, because strstr may not be given a null
  // pointer.
  if (path != nullptr && std::strstr(path, kThemeName) != nullptr) ++g_themeOpens;
  return __real_MidSys_Fopen(path, mode);
}
