// The configuration push into a started map engine: the values of a loaded
// configuration reach the engine and the safety alerts in their fixed order.
#include <string>
#include <vector>

#include "guidemid/midcfg.h"
#include "guidemid/midparam.h"
#include "guidemid/midtext_phrases.h"
#include "mapengine/mapengine_poi.h"
#include "registry_fixture.h"
#include "settings_fixture.h"

namespace {

// Checks the exact engine calls that a configuration push makes, on an engine the base fixture has
// already started. Each test takes the configuration from PushDat, changes some fields by their
// byte offset, hands it to Load and then runs MidCfg_PushToEngine. Load empties the call record
// once the configuration is read, so the record compared afterwards begins with the push itself. E
// writes an expected parameter call in the text form of that record.
class MidPushTest : public StartedEngine {
 protected:
  void Load(const mapwriter::QconfigDat& dat) {
    files_.WriteDat(dat);
    ASSERT_EQ(MidCfg_Load(kBase), 0);
    midtest::Reset();
  }
  SettingsFiles files_;
};

// Many fields hold the number of the engine parameter that should receive them, as 9600 holds 26
// for parameter 26, so two swapped fields show up at once in the expected list. A new field should
// keep to a value no other field has.
mapwriter::QconfigDat PushDat() {
  mapwriter::QconfigDat dat;
  mapwriter::QconfigBlock& v = dat.values;
  const int32_t rect0[4] = {0, 0, 799, 479};
  const int32_t rect2[4] = {10, 10, 209, 109};
  // The corners are inclusive: 0 to 799 and 0 to 479 must arrive as 800 by 480, and 10 to 209 and
  // 10 to 109 as 200 by 100. The second rectangle lies 32 bytes on, two rectangles of 16 bytes
  // after the first.
  for (int i = 0; i < 4; ++i) {
    v.SetI32(7672 + 4 * i, rect0[i]);
    v.SetI32(7704 + 4 * i, rect2[i]);
  }
  // Two candidate car points: 400,300 is expected while the word at 7668 is unset, and 240,320
  // once a test sets that word to 1.
  v.SetI32(7912, 400);
  v.SetI32(7916, 300);
  v.SetI32(7944, 240);
  v.SetI32(7948, 320);
  v.SetI32(7904, 9);
  v.SetI32(7896, 1);
  v.SetI16(7900, -90);
  v.SetI16(7902, 30);
  v.SetI32(7980, 2);
  v.SetI32(7984, 15);
  v.SetI32(7988, 16);
  v.SetI32(7992, 1);
  v.SetI32(9600, 26);
  v.SetI32(9472, 19);
  v.SetI32(9476, 69);
  v.SetI32(8000, 1);
  v.SetI32(9664, 17);
  v.SetI16(9524, -22);
  v.SetI16(9526, 23);
  v.SetI32(9528, 25);
  v.SetI32(9556, 24);
  v.SetI32(9604, 5);  // shown as stored, pushed as 0
  v.SetI32(9608, 28);
  v.SetI32(9668, 45);
  v.SetI32(9672, 30);
  v.SetI32(9708, 31);
  v.SetI32(9748, 37);
  v.SetI32(9752, 21);
  v.SetI32(9756, 46);
  v.SetI32(10792, 1);
  v.SetI32(9612, 43);
  v.SetI32(9616, 44);
  for (int k = 0; k < 5; ++k) v.SetI32(9684 + 4 * k, 80 + k);
  v.SetI32(10808, 104);
  v.SetI32(10812, 105);
  v.SetI32(10816, 106);
  v.SetI32(9760, 5);
  v.SetI32(7624, 1);
  v.SetI32(9620, 88);
  v.SetI32(8040, 2);
  v.SetText(1564, "./upoi/");
  v.SetText(1304, "/tour/");
  v.SetI32(10072, 6);
  dat.defaults.SetI32(10076, 3);  // ignored: the values in force hold no variant
  return dat;
}

std::string E(int id, long long value) { return "MEK_SetParam(" + std::to_string(id) + "," + std::to_string(value) + ")"; }

TEST_F(MidPushTest, PushesTheConfigurationInItsOrder) {
  // The user POI path of the configuration holds a second user POI set.
  mapwriter::PoiDataSet moved = mapwriter::SyntheticUserPoiSet();
  // The second version number, 7 here against 5 in the start-up set, tells at the end of the test
  // which user POI set the engine holds.
  moved.versionText = "V 12.7.0060.0003";
  mapwriter::WritePoiData(data_, moved, "moved/");
  mapwriter::QconfigDat dat = PushDat();
  dat.values.SetText(1564, data_ / "moved/");
  Load(dat);
  MEK_SetParam(41, 0xF1);
  // Drops the call just recorded for parameter 41, which would otherwise stand ahead of the push
  // in the compared list.
  midtest::Reset();
  EXPECT_EQ(MidCfg_PushToEngine(), 0);
  const std::vector<std::string> expected = {
      E(68, 1), E(0, 480 << 16 | 800), E(1, 100 << 16 | 200), E(10, 300 << 16 | 400),
      E(8, 9), E(3, 1), E(4, -90), E(5, 30), E(14, 2), E(15, 15), E(16, 16), E(67, 1),
      E(26, 26), E(19, 19), E(69, 69), E(34, 1),
      E(17, 17), E(22, -22), E(23, 23), E(25, 25), E(24, 24), E(27, 0),
      E(28, 28), E(45, 45), E(30, 30), E(31, 31), E(37, 37), E(21, 21), E(46, 46),
      "MEK_WRN_SetSystemParam(1,4)", E(43, 43), E(44, 44), E(80, 80), E(81, 81), E(82, 82), E(83, 83), E(84, 84),
      "MEK_WRN_SetSystemParam(4,104)", "MEK_WRN_SetSystemParam(5,105)", "MEK_WRN_SetSystemParam(6,106)",
      E(48, 0), E(48, 5), E(48, 2), E(48, 7), E(87, 1), E(88, 88), E(75, 1), E(39, 36), E(41, 0xF7),
      "MEK_TUR_SetDataPath(/tour/,6,0,0)"};
  // The whole list is compared, so an extra, missing or reordered call fails. The order matters
  // most for parameter 48, which is written four times and ends at 7.
  EXPECT_EQ(midtest::Calls(), expected);
  // The stored 5 is gone from the live block as well: the push changes the field and not just the
  // value it sends.
  EXPECT_EQ(LiveI32(9604), 0);
  EXPECT_EQ(MEK_GetParam(27), 0);
  EXPECT_EQ(MEK_GetParam(4), 270);  // the view keeps angles in 0-359
  EXPECT_EQ(MEK_GetParam(41), 0xF7);
  // The phrase tables are filled and the configured language (1) is active.
  EXPECT_STREQ(MidText_GetPhrase(29), "No Defined Road");
  // The engine moved its user POI set to the configured folder.
  tagMEKVERSION version{};
  ASSERT_EQ(MEK_GetUserDataVersion(&version), 1);
  EXPECT_EQ(version.second, 7);
}

TEST_F(MidPushTest, TheSecondLayoutSetMovesOnlyTheCarPoint) {
  mapwriter::QconfigDat dat = PushDat();
  // Selects the second layout set, yet parameters 0 and 1 keep the sizes from the first set's
  // rectangles and only parameter 10 changes.
  dat.values.SetI32(7668, 1);
  dat.values.SetI32(10076, 4);
  dat.values.SetI32(10792, 0);
  Load(dat);
  MidCfg_PushToEngine();
  const std::vector<std::string>& calls = midtest::Calls();
  // The iterator range below takes four calls and would run past the end of a shorter record.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
            (std::vector<std::string>{E(68, 0), E(0, 480 << 16 | 800), E(1, 100 << 16 | 200), E(10, 320 << 16 | 240)}));
  EXPECT_EQ(midtest::CallsStartingWith("MEK_WRN_SetSystemParam(1,"), (std::vector<std::string>{"MEK_WRN_SetSystemParam(1,3)"}));
}

TEST_F(MidPushTest, EmptyOptionalPathsAreNotPushed) {
  mapwriter::QconfigDat dat = PushDat();
  dat.values.SetText(1564, "");
  dat.values.SetText(1304, "");
  // The contrast to the two empty paths: a path that is set must still reach the engine in the
  // same push.
  dat.values.SetText(1824, "/safety/");
  Load(dat);
  MidCfg_PushToEngine();
  tagMEKVERSION version{};
  ASSERT_EQ(MEK_GetUserDataVersion(&version), 1);  // the start-up user POI set stays
  EXPECT_EQ(version.second, 5);
  EXPECT_TRUE(midtest::CallsStartingWith("MEK_TUR_SetDataPath").empty());
  EXPECT_EQ(midtest::CallsStartingWith("MEK_WRN_SetUserDataPath"),
            (std::vector<std::string>{"MEK_WRN_SetUserDataPath(/safety/,0,0,1)"}));
}

}  // namespace
