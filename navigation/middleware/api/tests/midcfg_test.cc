// The configuration files: Qconfig.dat, Qconfig.ini and QconfigUser.dat made
// by the map data writer, loaded, resolved, checked and saved again.
#include <cstring>
#include <string>
#include <vector>

#include "failalloc/sweep.h"
#include "guidemid/midparam.h"
#include "guidemid/midsys.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_loc.h"
#include "opened_view.h"
#include "settings_fixture.h"

namespace {

using mapwriter::QconfigDat;
using mapwriter::QconfigField;

// The two origins differ in x, y and heading, so a test can tell which value block an origin came
// from. Both lie inside the range that the load accepts, so neither is replaced unless a test asks
// for it.
constexpr int32_t kDefaultX = 116000000, kDefaultY = 40000000, kDefaultHeading = 90;
constexpr int32_t kStoredX = 117000000, kStoredY = 39000000, kStoredHeading = 45;

// The configuration most tests start from. The defaults are value block 1 and the values are block
// 2, the one in force after a whole load. The language works as a marker for the source of the
// live block: 2 for block 1, 1 for block 2, 0 when nothing was read, and 5 where a test supplies a
// user file.
QconfigDat StandardDat() {
  QconfigDat dat;
  // Each entry gives offset, size, name and type. The order counts: "Day" stands before "DayMode",
  // and the ini test relies on a DayMode line meeting the shorter name first.
  dat.iniKeys = {{8000, 4, "Language", 0},  {7656, 8, "Origin", 2},     {7672, 16, "MainRect", 3},
                 {7902, 2, "Elevation", 0}, {4, 260, "MapPath", 1},     {7544, 8, "Port", 1},
                 {9496, 4, "Day", 0},       {9500, 4, "DayMode", 5},    {7552, 4, "Baud", 5}};
  // The user file holds these fields one after another behind a 4-byte checksum, so the language
  // starts at byte 4 of that file. The origin takes 12 bytes here, x, y and heading, against 8 in
  // the ini table, which sets no heading.
  dat.userFields = {{8000, 4, "Language", 0}, {7656, 12, "Origin", 2},  {7904, 4, "Scale", 0},
                    {7902, 2, "Elevation", 0}, {10132, 260, "Text", 1}, {10964, 8, "CarWords", 2},
                    {8128, 4, "DayNight", 0}};
  // The host items are written in this order, the baud rate 9600 and then the 3 stored at 10884.
  dat.hostItems = {{7552, 4, "Baud", 0}, {10884, 4, "LocMode", 0}};
  dat.defaults.SetI32(midcfg::kOriginX, kDefaultX);
  dat.defaults.SetI32(midcfg::kOriginY, kDefaultY);
  dat.defaults.SetI32(midcfg::kOriginHeading, kDefaultHeading);
  dat.defaults.SetI32(midcfg::kLanguage, 2);
  dat.values.SetI32(midcfg::kOriginX, kStoredX);
  dat.values.SetI32(midcfg::kOriginY, kStoredY);
  dat.values.SetI32(midcfg::kOriginHeading, kStoredHeading);
  dat.values.SetI32(midcfg::kLanguage, 1);
  dat.values.SetText(midcfg::kSerialPort, "COM3");
  dat.values.SetI32(midcfg::kBaudRate, 9600);
  dat.values.SetI32(10884, 3);
  // The strings lie one path size apart, so this is the entry with index 3. The entries around it
  // stay empty and would show a wrong stride.
  dat.values.SetText(midcfg::kTmcStrings + 3 * kMidPathSize, "tmc three");
  return dat;
}

// Gives each test an empty call record, a Config folder and the files that MidCfg_Load reads. The
// configuration is global to the process and a load does nothing while one is already loaded, so a
// test with several cases must call Unload between them, and the destructor drops whatever is
// still loaded without saving it.
class MidConfigTest : public ::testing::Test {
 protected:
  MidConfigTest() {
    midtest::Reset();
    files_.MakeFolder("Config");  // the save writes into the folder, never makes it
  }
  ~MidConfigTest() override {
    MidCfg_Unload();  // a case that left the configuration loaded hands the next one nothing
    MidView_ClearStartupState();
  }
  // Writes the configuration before loading it. It returns nothing because an ASSERT leaves its
  // function with a plain return.
  void Load(const QconfigDat& dat) {
    files_.WriteDat(dat);
    ASSERT_EQ(MidCfg_Load(kBase), 0);
  }
  // Cleans up and drops the user file that the clean-up saved, so that the
  // next load starts from the Qconfig.dat alone.
  void Unload() {
    MidCfg_Cleanup();
    files_.Remove("Config/QconfigUser.dat");
  }
  // The checksum of the file exactly as WriteDat would put it on disk. A user file carries it in
  // its first word, which binds it to one Qconfig.dat, so a test that changes the configuration
  // must compute it again.
  uint32_t DatChecksum(const QconfigDat& dat) const {
    std::vector<uint8_t> bytes = mapwriter::QconfigDatBytes(dat);
    return MidSys_Checksum(bytes.data(), static_cast<int32_t>(bytes.size()));
  }

  SettingsFiles files_;
};

// The base folder is /sdcard/navi/. A dotted path in block 2 is resolved against it, an empty
// required path comes from block 1 or from a default folder, and an empty optional path is filled
// only if block 1 has one.
TEST_F(MidConfigTest, LoadsTheValuesInForceAndCompletesTheirPaths) {
  QconfigDat dat = StandardDat();
  dat.values.SetText(midcfg::kPoiDataPath, "./poi/");
  dat.values.SetText(midcfg::kResPath, "../res/");
  dat.defaults.SetText(midcfg::kTourDataPath, "./tour/");
  dat.defaults.SetText(midcfg::kUserDataPath, "../fav/");
  dat.values.SetI32(midcfg::kProductVariant, 4);
  Load(dat);

  EXPECT_EQ(LiveI32(midcfg::kLanguage), 1);
  EXPECT_STREQ(MidCfg_GetDataPath(), "/sdcard/navi/data/");  // empty in both blocks: base + default folder
  EXPECT_STREQ(MidCfg_GetPoiPath(), "/sdcard/navi/poi/");
  EXPECT_STREQ(MidCfg_GetResPath(), "/sdcard/res/");
  EXPECT_STREQ(MidCfg_GetUserPath(), "/sdcard/fav/");  // empty, from block 1's relative folder
  EXPECT_EQ(LiveText(midcfg::kUserConfigPath), "/sdcard/navi/Config/");
  EXPECT_EQ(LiveText(midcfg::kLogoPath), "/sdcard/navi/TarvoRes/logo.png");
  EXPECT_EQ(LiveText(midcfg::kTourDataPath), "/sdcard/navi/tour/");  // optional, from block 1
  EXPECT_EQ(LiveText(midcfg::kUserPoiPath), "");                     // optional and empty: stays
  EXPECT_EQ(MidCfg_IsProductVariant(), 1);

  char* resPath = nullptr;
  EXPECT_EQ(QZMID_GetResPath(&resPath), 0);
  // Compares the pointers and not the texts: the host receives the address of the configuration's
  // own path, not of a copy.
  EXPECT_EQ(resPath, MidCfg_GetResPath());
  EXPECT_EQ(QZMID_GetResPath(nullptr), 1);
  int32_t origin[2] = {};
  int32_t heading = 0;
  EXPECT_EQ(QZMID_GetOriginCCP(origin, &heading), 0);
  EXPECT_EQ(origin[0], kStoredX);
  EXPECT_EQ(origin[1], kStoredY);
  EXPECT_EQ(heading, kStoredHeading);
  // As large as the 8-byte port field itself, so a port name of eight characters would leave no
  // room for a terminator.
  char port[8];
  int32_t baud = 0;
  EXPECT_EQ(QZMID_GetCommBaudRate(port, &baud), 0);
  EXPECT_STREQ(port, "COM3");
  EXPECT_EQ(baud, 9600);
  char tmc[kMidTmcStringCount][kMidPathSize];
  MidCfg_GetTmcConfig(&tmc[0][0]);
  EXPECT_STREQ(tmc[3], "tmc three");
  EXPECT_STREQ(tmc[0], "");
}

TEST_F(MidConfigTest, ProductVariantNeedsALoadedThreeOrFour) {
  // Nothing is loaded yet, so the answer is 0 before any variant has been read.
  EXPECT_EQ(MidCfg_IsProductVariant(), 0);
  for (int32_t variant : {0, 2, 3, 4, 5}) {
    QconfigDat dat = StandardDat();
    dat.values.SetI32(midcfg::kProductVariant, variant);
    Load(dat);
    EXPECT_EQ(MidCfg_IsProductVariant(), variant == 3 || variant == 4 ? 1 : 0) << variant;
    // Without this the next Load would keep the configuration of the previous variant.
    Unload();
  }
}

TEST_F(MidConfigTest, LayoutAccessorsIgnoreTheSelector) {
  QconfigDat dat = StandardDat();
  // Selects set 1, while MidCfg_GetLayoutRect must still answer from set 0 and
  // MidCfg_GetLayoutRectAlt from set 1.
  dat.values.SetI32(midcfg::kLayoutSelector, 1);
  for (int i = 0; i < 4; ++i) {
    dat.values.SetI32(midcfg::kLayoutSet0Rects + 4 * i, 10 + i);
    dat.values.SetI32(midcfg::kLayoutSet1Rects + 4 * i, 20 + i);
  }
  for (int k = 0; k < 4; ++k) {
    // Only the x of each 8-byte point is set, which is enough to tell the points apart: 100 to 103
    // in the first set and 200 to 203 in the second.
    dat.values.SetI32(midcfg::kLayoutSet0Points + 8 * k, 100 + k);
    dat.values.SetI32(midcfg::kLayoutSet1Points + 8 * k, 200 + k);
  }
  Load(dat);
  int32_t rect[4] = {};
  MidCfg_GetLayoutRect(0x100, rect);
  EXPECT_EQ(rect[0], 10);
  EXPECT_EQ(rect[3], 13);
  MidCfg_GetLayoutRectAlt(0x200, rect);
  EXPECT_EQ(rect[0], 20);
  struct Case {
    int32_t id;
    bool alt;
    int32_t x;  // -1: nothing copied
  };
  // The ids do not run in step with the points: the fourth point of the first set is 0x306 and
  // that of the second is 0x307, because 0x303 to 0x305 belong to the second set. An id given to
  // the other set's accessor copies nothing.
  for (const Case& c : {Case{0x300, false, 100}, Case{0x301, false, 101}, Case{0x302, false, 102},
                        Case{0x306, false, 103}, Case{0x303, true, 200}, Case{0x304, true, 201},
                        Case{0x305, true, 202}, Case{0x307, true, 203}, Case{0x303, false, -1},
                        Case{0x300, true, -1}, Case{0x101, false, -1}}) {
    // The -1 words show how far a copy reached. One of a whole rectangle would overwrite the third
    // word too.
    int32_t point[4] = {-1, -1, -1, -1};
    (c.alt ? MidCfg_GetLayoutRectAlt : MidCfg_GetLayoutRect)(c.id, point);
    EXPECT_EQ(point[0], c.x) << std::hex << c.id;
    EXPECT_EQ(point[2], -1) << std::hex << c.id;  // a point is 8 bytes
  }
}

TEST_F(MidConfigTest, ResolvesDottedPathsAgainstTheBase) {
  struct Case {
    const char* base;
    const char* path;
    const char* resolved;
  };
  // Each leading ".." drops one folder of the base: "/a/b/c/" with "../../d" loses c and b and
  // gives "/a/d". More steps than the base has folders leave the bare rest, so "../../../x" gives
  // "x". Three dots are no step, and such a path stays as it is.
  for (const Case& c : {Case{"/sdcard/nav/", "../maps/", "/sdcard/maps/"}, Case{"/a/b/c/", "../../d", "/a/d"},
                        Case{"/a/b/", "./maps/", "/a/b/maps/"}, Case{"/a/b/", ".../x", ".../x"},
                        Case{"/a/b/", "plain/", "plain/"}, Case{"/a/", "../../../x", "x"},
                        Case{"C:\\nav\\", "..\\", "C:\\"}, Case{"/a/b/", "..", "/a/"}}) {
    char out[kMidPathSize];
    std::strcpy(out, c.path);
    // Source and target are the same buffer, so the resolver must not overwrite the path before it
    // has read it.
    EXPECT_TRUE(MidCfg_ResolvePath(c.base, out, out)) << c.path;
    EXPECT_STREQ(out, c.resolved) << c.base << " + " << c.path;
  }
  // The base is 252 characters long. Ten more make 262, over the 259 that fit beside the
  // terminator, and the call must fail without touching the target. Seven more make exactly 259
  // and fit.
  std::string longBase = "/" + std::string(250, 'b') + "/";
  char out[kMidPathSize] = "unchanged";
  EXPECT_FALSE(MidCfg_ResolvePath(longBase.c_str(), "./0123456789", out));
  EXPECT_STREQ(out, "unchanged");
  EXPECT_TRUE(MidCfg_ResolvePath(longBase.c_str(), "./0123456", out));
  EXPECT_EQ(std::strlen(out), kMidPathSize - 1);
}

TEST_F(MidConfigTest, ABrokenDatLoadsAsValueBlockOne) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t language;  // of the live block after the load
  };
  QconfigDat good = StandardDat();
  std::vector<uint8_t> bytes = mapwriter::QconfigDatBytes(good);
  // The byte offset of value block 1: 8 bytes of header and then one descriptor for each entry of
  // the three tables.
  const size_t tables = 8 + kMidDescriptorSize * (good.iniKeys.size() + good.userFields.size() + good.hostItems.size());
  std::vector<uint8_t> wrongSize = bytes;
  wrongSize[tables] = 0x39;  // first word of block 1: 11065
  QconfigDat outside = good;
  // Starts two bytes before the end of the block and is four bytes long, so its last two bytes
  // fall outside.
  outside.hostItems.push_back({kMidValueBlockSize - 2, 4, "Past", 0});
  QconfigDat tooLarge = good;
  tooLarge.userFields = {{4, 5600, "A", 1}, {4, 5457, "B", 1}};  // 11057 bytes
  QconfigDat fits = good;
  // 5600 and 5456 make 11056 bytes, the largest total shown to be accepted; the case above has one
  // byte more and falls back to block 1.
  fits.userFields = {{4, 5600, "A", 1}, {4, 5456, "B", 1}};
  const std::vector<Case> cases = {
      {"truncated in the tables", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100), 0},
      {"truncated in block 2", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), 2},
      {"block 1 of the wrong size", wrongSize, 2},
      {"a field past the block", mapwriter::QconfigDatBytes(outside), 0},
      {"table 2 over the user buffer", mapwriter::QconfigDatBytes(tooLarge), 2},
      {"table 2 at the user buffer", mapwriter::QconfigDatBytes(fits), 1},
      {"counts that run past the file", [&] {
         std::vector<uint8_t> b = bytes;
         // Raises the top byte of the file's first little-endian word, so the table it counts
         // would reach far past the end of the file.
         b[3] = 0x7F;
         return b;
       }(), 0},
  };
  for (const Case& c : cases) {
    files_.Write("TarvoRes/Qconfig.dat", c.bytes);
    ASSERT_EQ(MidCfg_Load(kBase), 0) << c.what;
    EXPECT_EQ(LiveI32(midcfg::kLanguage), c.language) << c.what;
    // A load that fell back to block 1 or to zeros completes no paths, so even the default data
    // folder is missing.
    if (c.language != 1) {
      EXPECT_STREQ(MidCfg_GetDataPath(), "") << c.what;
    }
    Unload();
  }
}

TEST_F(MidConfigTest, AMissingDatLeavesEverythingZero) {
  // A null base is refused and leaves the configuration unloaded, whereas a base without the file
  // counts as loaded, with every value zero. Callers must not take an answer of 0 as proof that a
  // file was found.
  EXPECT_EQ(MidCfg_Load(nullptr), 1);
  EXPECT_EQ(MidCfg_IsLoaded(), 0);
  EXPECT_EQ(MidCfg_Load(kBase), 0);
  EXPECT_EQ(MidCfg_IsLoaded(), 1);
  EXPECT_EQ(LiveI32(midcfg::kOriginX), 0);
  EXPECT_STREQ(MidCfg_GetResPath(), "");
}

TEST_F(MidConfigTest, LoadsOnlyOnceUntilCleanedUp) {
  Load(StandardDat());
  QconfigDat changed = StandardDat();
  changed.values.SetI32(midcfg::kLanguage, 7);
  files_.WriteDat(changed);
  // Answers 0 without reading the changed file, so the language stays 1. Only after the clean-up
  // does a load see the 7.
  EXPECT_EQ(MidCfg_Load(kBase), 0);
  EXPECT_EQ(LiveI32(midcfg::kLanguage), 1);
  Unload();
  EXPECT_EQ(MidCfg_Load(kBase), 0);
  EXPECT_EQ(LiveI32(midcfg::kLanguage), 7);
}

TEST_F(MidConfigTest, AnOriginOutsideTheCountryIsReplacedByTheDefault) {
  struct Case {
    int32_t x, y;
    bool kept;
  };
  // The limits are inclusive, 73968124 to 140914035 for x and 9754400 to 54132600 for y, tried at
  // the edge and one step outside. One coordinate out of range replaces x, y and heading together,
  // as in the cases whose y of 30000000 is fine by itself.
  for (const Case& c : {Case{0, 0, false}, Case{73968124, 9754400, true}, Case{73968123, 30000000, false},
                        Case{140914035, 54132600, true}, Case{140914036, 30000000, false},
                        Case{100000000, 9754399, false}, Case{100000000, 54132601, false}}) {
    QconfigDat dat = StandardDat();
    dat.values.SetI32(midcfg::kOriginX, c.x);
    dat.values.SetI32(midcfg::kOriginY, c.y);
    Load(dat);
    EXPECT_EQ(LiveI32(midcfg::kOriginX), c.kept ? c.x : kDefaultX) << c.x << "," << c.y;
    EXPECT_EQ(LiveI32(midcfg::kOriginY), c.kept ? c.y : kDefaultY) << c.x << "," << c.y;
    EXPECT_EQ(LiveI32(midcfg::kOriginHeading), c.kept ? kStoredHeading : kDefaultHeading);
    Unload();
  }
}

TEST_F(MidConfigTest, IniLinesSetTheirFieldsByType) {
  QconfigDat dat = StandardDat();
  dat.values.SetI32(9496, 11);
  dat.values.SetI32(9500, 12);
  dat.values.SetI32(7552, 9600);
  dat.values.SetText(7544, "COM3");
  // Fills the word right behind the 2-byte elevation, so an ini value written with four bytes
  // would destroy it.
  dat.values.SetI32(7902 + 2, 0x5555);  // the word after the 16-bit field
  dat.values.SetI32(9504, 13);
  dat.iniKeys.push_back({9504, 4, "Odd", 6});  // a type the ini does not read
  // The ini file has to be in place before the load, which applies it to the block in force. Path
  // completion comes after that, as "./maps/" from the ini ends up below the base folder.
  files_.Write("Qconfig.ini",
               mapwriter::QconfigIniBytes({
                   "# Language=9 only in a comment? the name occurs, so it counts",
                   "Origin=116500000,39500000",
                   "MainRect=1,2,3,4",
                   "Elevation=-3",
                   "MapPath=./maps/",
                   "Port=COM10-and-more",  // an 8-byte field takes 8 bytes
                   "DayMode=3",            // "Day" comes first in the table and has no "Day="
                   "Baud 19200",           // no "Baud=": skipped
                   "xyz=1",                // names no key: skipped
                   "Language=x",           // no number: the field stays
                   "Odd=77",
               }));
  Load(dat);
  EXPECT_EQ(LiveI32(midcfg::kLanguage), 9);  // from the comment line; "Language=x" left it
  EXPECT_EQ(LiveI32(midcfg::kOriginX), 116500000);
  EXPECT_EQ(LiveI32(midcfg::kOriginY), 39500000);
  EXPECT_EQ(LiveI32(midcfg::kLayoutSet0Rects + 12), 4);
  EXPECT_EQ(LiveI16(7902), -3);
  EXPECT_EQ(LiveI16(7902 + 2), 0x5555);
  EXPECT_STREQ(MidCfg_GetDataPath(), "/sdcard/navi/maps/");
  // Takes eight bytes by count, since the cut port name fills its field and leaves no terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(MidCfg_LiveBlock() + 7544), 8), "COM10-an");
  EXPECT_EQ(LiveI32(7552), 9600);
  EXPECT_EQ(LiveI32(9496), 11);
  // DayMode keeps its 12 because the line was matched to "Day", which has no "Day=" in it, and the
  // search did not go on to the longer name.
  EXPECT_EQ(LiveI32(9500), 12);
  EXPECT_EQ(LiveI32(9504), 13);
}

TEST_F(MidConfigTest, AnEmptyIniTextKeepsTheFieldAndLineEndsAreCut) {
  QconfigDat dat = StandardDat();
  dat.values.SetText(midcfg::kMapDataPath, "/keep/");
  // An empty text is no value, so "MapPath=" cannot be used to clear a path.
  files_.Write("Qconfig.ini", mapwriter::QconfigIniBytes({"MapPath=", "Port=AB"}));
  Load(dat);
  EXPECT_STREQ(MidCfg_GetDataPath(), "/keep/");
  char port[8];
  int32_t baud = 0;
  QZMID_GetCommBaudRate(port, &baud);
  EXPECT_STREQ(port, "AB");  // no "\r" kept
}

TEST_F(MidConfigTest, AUserFileAppliesOnlyToItsOwnDat) {
  const QconfigDat dat = StandardDat();
  const uint32_t mine = DatChecksum(dat);
  mapwriter::QconfigBlock saved;
  saved.SetI32(midcfg::kLanguage, 5);
  // Inside the accepted range, since a user file's origin outside it could be replaced and blur
  // the result.
  saved.SetI32(midcfg::kOriginX, 118000000);
  saved.SetI32(midcfg::kOriginY, 38000000);
  std::vector<uint8_t> good = mapwriter::QconfigUserBytes(mine, dat.userFields, saved);
  // The bad files differ from the good one in a single bit or a single byte. Each must be dropped
  // as a whole, which leaves the language 1 of value block 2, and the load itself still succeeds.
  std::vector<uint8_t> badSum = good;
  badSum[4] ^= 1;  // a field byte inside the checksummed words
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t language;
  };
  for (const Case& c : {Case{"its own", good, 5},
                        Case{"another Qconfig.dat", mapwriter::QconfigUserBytes(mine ^ 0x100, dat.userFields, saved), 1},
                        Case{"a wrong checksum", badSum, 1},
                        Case{"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), 1},
                        Case{"one byte long", longer, 1}}) {
    files_.Write("Config/QconfigUser.dat", c.bytes);
    Load(dat);
    EXPECT_EQ(LiveI32(midcfg::kLanguage), c.language) << c.what;
    Unload();
  }
  // A folder given relative to the base is read where the save writes.
  QconfigDat relative = dat;
  relative.values.SetText(midcfg::kUserConfigPath, "./Config/");
  // The checksum is taken from the changed configuration, because the new folder text is part of
  // the file it covers.
  files_.Write("Config/QconfigUser.dat", mapwriter::QconfigUserBytes(DatChecksum(relative), dat.userFields, saved));
  Load(relative);
  EXPECT_EQ(LiveI32(midcfg::kLanguage), 5) << "a relative folder";
  Unload();
}

// A user folder outside the base folder is written in that folder itself.
TEST_F(MidConfigTest, AUserFolderOutsideTheBaseIsSavedThere) {
  QconfigDat dat = StandardDat();
  dat.values.SetText(midcfg::kUserConfigPath, "/sdcard/other/");
  // Made by the test, because the save writes only into a folder that exists.
  files_.MakeFolder("../other");
  Load(dat);
  ASSERT_EQ(MidCfg_SaveUserConfig(), 0);
  const std::vector<uint8_t> saved = files_.Read("../other/QconfigUser.dat");
  ASSERT_GE(saved.size(), 4u);
  // Puts the little-endian checksum word together by hand. The top byte is widened to unsigned
  // first, as a value of 128 or more shifted by 24 would not fit a signed int.
  EXPECT_EQ(saved[0] | saved[1] << 8 | saved[2] << 16 | uint32_t(saved[3]) << 24, DatChecksum(dat));
  EXPECT_FALSE(files_.Exists("Config/QconfigUser.dat"));
  MidCfg_Cleanup();
}

TEST_F(MidConfigTest, TheChecksumTakesTheFirstQuarterOfTheWords) {
  std::vector<uint8_t> data(100);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + 5);
  // Covers no data, less than one word, exactly one word, and sizes on both sides of a word
  // boundary: 19 bytes hold four whole words and 20 hold five.
  for (size_t size : {0u, 3u, 4u, 19u, 20u, 36u, 100u}) {
    EXPECT_EQ(MidSys_Checksum(data.data(), static_cast<int32_t>(size)), mapwriter::QconfigChecksum(data.data(), size))
        << size;
  }
  const uint32_t before = MidSys_Checksum(data.data(), 100);
  // The seven summed words of 100 bytes cover bytes 0 to 27, so byte 28 is the first that may
  // change unnoticed. A checksum match therefore does not prove that two files are equal.
  data[28] ^= 0xFF;  // word 7 of 25: outside the first seven
  EXPECT_EQ(MidSys_Checksum(data.data(), 100), before);
  data[0] ^= 0xFF;
  EXPECT_NE(MidSys_Checksum(data.data(), 100), before);
}

TEST_F(MidConfigTest, SavingKeepsTheCarTheViewAndTheTextsAndReadsBack) {
  const QconfigDat dat = StandardDat();
  Load(dat);
  // The positioning module restarted with a gyro bias of -0.234, which it
  // keeps for the next start as sign 1 and the digits 2, 3, 4.
  const tagMEKLOCCONFIG config{0, 1};
  // The four leading numbers are saved as the bytes 1, 2, 3, 4, which read as the little-endian
  // word 0x04030201 in the expected block. The heading is 27000 here for the 270 degrees of the
  // car.
  const tagMEKLOCSTORAGE storage{1, 2, 3, 4, 118000000, 38000000, 27000};
  MEK_LOC_Init(&config, &storage);
  OpenedView opened;
  tagMEKLOCINFO car{};
  car.x = 118000000;
  car.y = 38000000;
  car.heading = 270;
  car.roadKey = 77;
  MidView_StoreCarPosition(&car);
  // The engine's main map view, closer and in 3D: its camera pitch is saved
  // as the elevation.
  ASSERT_EQ(MEK_ZoomMap(nullptr, 9), 1);
  ASSERT_EQ(MEK_SetMapMode(nullptr, kMekView3D), 1);
  const tagMEKMAPOBJECT* view = MEK_GetMainMapObject();
  ASSERT_EQ(view->level, 9);
  const int32_t elevation = view->pitch;
  ASSERT_GT(elevation, 0);
  // The zoom level 9 is saved only on the GL path, so the path is chosen before the save.
  ChooseGlPath(1);
  opened.record().nightMode = 3;
  const int32_t language = 2;
  MidParam_Set(0x1, &language);
  // Writes straight into the buffer that the save reads from; no call reports the change.
  std::strcpy(MidCfg_GetTextCopy(0), "last text");
  EXPECT_EQ(QZMID_SaveUserConfig(), 0);

  // Built by itself from the values set above, and only fields listed in the user table enter the
  // compared file. The comparison covers every byte, with the configuration's checksum at the
  // front.
  mapwriter::QconfigBlock expected;
  expected.SetI32(midcfg::kLanguage, language);
  expected.SetI32(midcfg::kOriginX, 118000000);
  expected.SetI32(midcfg::kOriginY, 38000000);
  expected.SetI32(midcfg::kOriginHeading, 270);
  expected.SetI32(7904, 9);
  expected.SetI16(7902, static_cast<int16_t>(elevation));
  expected.SetText(midcfg::kText0xd01, "last text");
  expected.SetI32(midcfg::kOriginExtra, 77);
  expected.SetI32(midcfg::kLocStorage, 0x04030201);
  expected.SetI32(midcfg::kDayNightWord, 3);
  EXPECT_EQ(files_.Read("Config/QconfigUser.dat"),
            mapwriter::QconfigUserBytes(DatChecksum(dat), dat.userFields, expected));
  EXPECT_FALSE(files_.Exists("QconfigUser.dat"));
  EXPECT_EQ(midtest::CallsStartingWith("MEK_SetParam(5,"),
            (std::vector<std::string>{"MEK_SetParam(5," + std::to_string(elevation) + ")"}));

  MidCfg_Cleanup();
  ASSERT_EQ(MidCfg_Load(kBase), 0);
  EXPECT_EQ(LiveI32(midcfg::kLanguage), language);
  EXPECT_EQ(LiveI32(midcfg::kOriginX), 118000000);
  EXPECT_EQ(LiveI16(7902), elevation);
  EXPECT_STREQ(MidCfg_GetTextCopy(0), "last text");
  int32_t extra = 0;
  MidCfg_GetOriginExtra(&extra);
  EXPECT_EQ(extra, 77);

  // What the view does not report keeps its stored value.
  midtest::Reset();
  // With no view open, the save has no car, camera or day/night mode to ask for and must not write
  // zeros over the stored ones.
  MidView_Close();
  MidCfg_SaveUserConfig();
  EXPECT_EQ(LiveI32(midcfg::kOriginX), 118000000);
  EXPECT_EQ(LiveI32(midcfg::kOriginExtra), 77);
  EXPECT_EQ(LiveI32(midcfg::kDayNightWord), 3);
}

TEST_F(MidConfigTest, TheScaleLevelIsSavedOnlyOnTheGlPath) {
  Load(StandardDat());
  struct Case {
    int32_t gl;
    int16_t mapMode;
    int32_t remembered;
    const char* engineCall;  // "" for none
  };
  // Off the GL path nothing is sent. On it, map mode 2 sends the engine's current level 9, and
  // mode 0 sends the level remembered by the view, 4, unless that is -1 for none.
  for (const Case& c : {Case{0, 2, 4, ""}, Case{1, 2, 4, "MEK_SetParam(8,9)"}, Case{1, 0, 4, "MEK_SetParam(8,4)"},
                        Case{1, 0, -1, ""}}) {
    midtest::Reset();
    ChooseGlPath(c.gl);
    ASSERT_EQ(MEK_ZoomMap(nullptr, 9), 1);
    ASSERT_EQ(MEK_SetMapMode(nullptr, c.mapMode), 1);
    OpenedView opened;
    opened.record().savedScaleLevel = c.remembered;
    MidCfg_SaveUserConfig();
    std::vector<std::string> calls = midtest::CallsStartingWith("MEK_SetParam(8,");
    EXPECT_EQ(calls, std::string(c.engineCall).empty() ? std::vector<std::string>{}
                                                       : std::vector<std::string>{c.engineCall})
        << c.gl << " " << c.mapMode << " " << c.remembered;
  }
}

// The record behind the host file callbacks. It is one static object because the callbacks are
// plain functions with no argument that could carry test state. Tests clear it by assigning a
// fresh value, which keeps the address of the handle member unchanged.
struct HostWrites {
  static HostWrites& Get() {
    static HostWrites writes;
    return writes;
  }
  std::vector<std::string> calls;
  bool giveHandle = true;
  int handle = 0;
};

void* HostOpen(const char* name, const char* mode) {
  // The library passes no file name, and building a string from a null pointer is undefined, so
  // null is written out as a word.
  HostWrites::Get().calls.push_back(std::string("open(") + (name == nullptr ? "null" : name) + "," + mode + ")");
  return HostWrites::Get().giveHandle ? &HostWrites::Get().handle : nullptr;
}
int32_t HostWrite(const void* data, int32_t size, void* handle) {
  int32_t word = 0;
  // Reads four bytes whatever the size says, which suits the two 4-byte items of StandardDat. A
  // shorter host item would need a copy bounded by its size.
  std::memcpy(&word, data, sizeof word);
  HostWrites::Get().calls.push_back("write(" + std::to_string(word) + "," + std::to_string(size) + "," +
                                    (handle == &HostWrites::Get().handle ? "handle" : "other") + ")");
  return 1;
}
int32_t HostClose(void*) {
  HostWrites::Get().calls.push_back("close");
  return 0;
}

TEST_F(MidConfigTest, HostItemsGoThroughTheHostFileOperations) {
  Load(StandardDat());
  MidUserFileOps operations{HostOpen, nullptr, HostWrite, nullptr, HostClose};
  EXPECT_EQ(QZMID_RegisterUserFileOP(&operations), 0);
  MidCfg_SaveHostItems();
  EXPECT_EQ(HostWrites::Get().calls,
            (std::vector<std::string>{"open(null,wb)", "write(9600,4,handle)", "write(3,4,handle)", "close"}));

  HostWrites::Get() = HostWrites{};
  // A null handle stands for a failed open: no write and no close may follow it.
  HostWrites::Get().giveHandle = false;
  MidCfg_SaveHostItems();
  EXPECT_EQ(HostWrites::Get().calls, (std::vector<std::string>{"open(null,wb)"}));

  HostWrites::Get() = HostWrites{};
  // Without an open function the save must stop before it calls the other operations.
  operations.open = nullptr;
  QZMID_RegisterUserFileOP(&operations);
  MidCfg_SaveHostItems();
  EXPECT_TRUE(HostWrites::Get().calls.empty());
}

TEST_F(MidConfigTest, CleanUpSavesAndForgetsTheHostAndTheRegistryWords) {
  Load(StandardDat());
  MidUserFileOps operations{HostOpen, nullptr, HostWrite, nullptr, HostClose};
  QZMID_RegisterUserFileOP(&operations);
  const int32_t zero = 0;
  const int32_t one = 1;
  // Both registry words get the opposite of what the clean-up leaves, 1 for 0x40f and 0 for 0x2,
  // so a clean-up that did not touch them would fail.
  MidParam_Set(0x40f, &zero);
  MidParam_Set(0x2, &one);
  EXPECT_EQ(MidCfg_Cleanup(), 0);
  // One open, two items and one close; a second save would double the count.
  EXPECT_EQ(HostWrites::Get().calls.size(), 4u);  // saved once, at clean-up
  EXPECT_TRUE(files_.Exists("Config/QconfigUser.dat"));
  EXPECT_EQ(MidCfg_IsLoaded(), 0);
  int32_t value = -1;
  MidParam_Get(0x40f, &value);
  EXPECT_EQ(value, 1);
  MidParam_Get(0x2, &value);
  EXPECT_EQ(value, 0);
  HostWrites::Get() = HostWrites{};
  Load(StandardDat());
  // The registration went with the clean-up, so a host has to register its operations again for
  // each session.
  MidCfg_SaveHostItems();
  EXPECT_TRUE(HostWrites::Get().calls.empty());
}

TEST_F(MidConfigTest, SetOriginGoesToTheMap) {
  OpenedView opened;
  EXPECT_EQ(QZMID_SetOriginCCP(116000001, 39000002, 180), 0);
  // Positioning restarts there (mode of id 0x1100, 10 steps a second, the
  // heading in 1/100 degree, no stored bias) and the view keeps the car.
  int32_t mode = -1;
  // Asks for the mode instead of fixing a number, so the expected call follows the setting in
  // force.
  ASSERT_EQ(QZMID_GetParam(0x1100, &mode), 0);
  EXPECT_EQ(midtest::CallsStartingWith("MEK_LOC_Init("),
            (std::vector<std::string>{"MEK_LOC_Init(" + std::to_string(mode) + ",10,116000001,39000002,18000,0)"}));
  const tagMEKLOCINFO* car = MidView_CarSlot();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->x, 116000001);
  EXPECT_EQ(car->y, 39000002);
  EXPECT_EQ(car->heading, 180);
  EXPECT_EQ(midtest::CallsStartingWith("MEK_SetParam(78,"), (std::vector<std::string>{"MEK_SetParam(78,0)"}));
}

// Memory running out at each block of a load in turn (one block and every
// block from it on), with a user file that sets the language 5: the load
// still answers 0 and the live block is either the whole load (language 5),
// or the load without the user file when that could not be opened (as when
// it is missing: language 1), or value block 1 (language 2, the default
// origin), or all zero when Qconfig.dat could not even be read (as when it
// is missing); with the memory back the next load is whole.
TEST_F(MidConfigTest, ALoadShortOfMemoryKeepsTheDefaults) {
  const QconfigDat dat = StandardDat();
  files_.WriteDat(dat);
  mapwriter::QconfigBlock saved;
  saved.SetI32(midcfg::kLanguage, 5);
  // The same origin as in value block 2, so the check on x holds whether or not the user file was
  // read.
  saved.SetI32(midcfg::kOriginX, kStoredX);
  saved.SetI32(midcfg::kOriginY, kStoredY);
  const std::vector<uint8_t> user = mapwriter::QconfigUserBytes(DatChecksum(dat), dat.userFields, saved);
  for (const failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
    long k = 0;
    bool defaults = false;
    for (;; ++k) {
      SCOPED_TRACE(testing::Message() << "block " << k << " " << failalloc::ModeName(mode));
      // Written anew for each round, because Unload deletes the user file.
      files_.Write("Config/QconfigUser.dat", user);
      failalloc::Refuse(k, mode, failalloc::kEveryAllocator);
      const int32_t answer = MidCfg_Load(kBase);
      // Refusal ends before any check runs, since the checks allocate memory themselves.
      const long refused = failalloc::Stop();
      EXPECT_EQ(answer, 0);
      EXPECT_EQ(MidCfg_IsLoaded(), 1);
      const int32_t language = LiveI32(midcfg::kLanguage);
      if (language == 0) {
        EXPECT_EQ(LiveI32(midcfg::kOriginX), 0);
        EXPECT_STREQ(MidCfg_GetDataPath(), "");
      } else if (language == 2) {
        // Kept for each mode separately: both must produce at least one fall-back to block 1, or
        // the sweep has missed the case it is for.
        defaults = true;
        EXPECT_EQ(LiveI32(midcfg::kOriginX), kDefaultX);
        EXPECT_EQ(LiveI32(midcfg::kOriginHeading), kDefaultHeading);
      } else {
        EXPECT_TRUE(language == 5 || language == 1) << language;
        EXPECT_EQ(LiveI32(midcfg::kOriginX), kStoredX);
        EXPECT_STREQ(MidCfg_GetDataPath(), "/sdcard/navi/data/");
      }
      Unload();
      files_.Write("Config/QconfigUser.dat", user);
      ASSERT_EQ(MidCfg_Load(kBase), 0);
      EXPECT_EQ(LiveI32(midcfg::kLanguage), 5);
      Unload();
      // No refusal means the load asked for fewer than k + 1 blocks, so every one of its
      // allocations has been refused once and the sweep is complete.
      if (refused == 0) break;
    }
    EXPECT_GT(k, 0);
    EXPECT_TRUE(defaults) << "no refusal made the load fall back";
  }
}

}  // namespace
