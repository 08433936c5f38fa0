// The host's direct reads and writes of the positioning state: the original
// record, the satellite table, the last RMC sentence, the positioning
// module's parameters and car over the real module, the map data's own code
// from a writer-made map.dat, and the diagnosis mask.
#include <cstring>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midcfg.h"
#include "guidemid/midloc.h"
#include "guidemid/midutil.h"
#include "mapengine/mapengine_loc.h"
#include "mapwriter/data_root.h"
#include "mapwriter/drive_network.h"
#include "mapwriter/formats.h"
#include "mapwriter/road_packet.h"
#include "navi/bridge_records.h"
#include "navi/mek_loc_records.h"
#include "nmea_sentence.h"

namespace {

// Shifts a point by one arc-second east and two north (1/1024 arc-second
// units), or refuses.
int32_t g_shiftResult = 0;
// Writes the shifted point even when `g_shiftResult` makes it refuse, so a caller that used the
// output despite the result would show up as a shifted position instead of zeros.
int32_t ShiftTransform(int32_t, uint32_t x, uint32_t y, int32_t, int32_t, uint32_t, uint32_t* outX, uint32_t* outY) {
  *outX = x + 1024;
  *outY = y + 2048;
  return g_shiftResult;
}

// Starts each case from a cleaned and initialised state with the scripted transform installed. The
// transform is set in the middleware itself, so it is taken out again afterwards, or later tests
// in the same process would be shifted too.
class HostExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MidLoc_ResetState();
    MidLoc_InitGps();
    MidLoc_SetOffsetTransform(&ShiftTransform);
    g_shiftResult = 0;
  }
  void TearDown() override { MidLoc_SetOffsetTransform(nullptr); }

  // A valid fix with a date and a speed; the fields not set here are zero.
  static tagQGPSDATA Fix(int32_t x, int32_t y) {
    tagQGPSDATA gps{};
    gps.x = x;
    gps.y = y;
    gps.status = 'A';
    gps.year = 12;
    gps.month = 5;
    gps.day = 9;
    gps.speed = 42.5;
    return gps;
  }
};

TEST_F(HostExportsTest, TheOriginalRecordTakesTheOffsetPosition) {
  const tagQGPSDATA given = Fix(116000000, 40000000);
  // One arc-second is 277.78 units of 1e-6 degree; the step truncates both ways.
  struct Case {
    int32_t offsetOn, transformResult, x, y;
  };
  // Offset on and accepted adds 277 east and 555 north (2 x 277.78, truncated). Offset on and
  // refused gives 0, 0. Offset off leaves the point as given, whatever the transform would do.
  const Case cases[] = {{1, 0, 116000277, 40000555}, {1, 5, 0, 0}, {0, 0, 116000000, 40000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offsetOn * 10 + c.transformResult);
    // The switch and the scripted result must be in place before the record is set, since the
    // position is worked out from them.
    QZMID_EnableO2(c.offsetOn);
    g_shiftResult = c.transformResult;
    ASSERT_EQ(QZMID_SetOriginalGpsInfo(&given), 0);
    tagQGPSDATA original{};
    MidLoc_GetOriginalGpsInfo(&original);
    EXPECT_NEAR(original.x, c.x, 1);
    EXPECT_NEAR(original.y, c.y, 1);
    EXPECT_EQ(original.speed, 42.5) << "the rest as given";
  }
  // Nothing was parsed, so the current record still has its initial zero; setting the original
  // record must not leak into it.
  tagQGPSDATA current{};
  MidLoc_GetGpsData(&current);
  EXPECT_EQ(current.x, 0) << "the current record is another";
  EXPECT_EQ(QZMID_SetOriginalGpsInfo(nullptr), 1);
  MidLoc_ResetState();
  tagQGPSDATA original{};
  MidLoc_GetOriginalGpsInfo(&original);
  EXPECT_EQ(original.x, 0) << "clean-up";
  EXPECT_EQ(original.speed, 0.0);
}

TEST_F(HostExportsTest, TheHostsSatelliteTableIsCopiedWhole) {
  tagQSATELLITEINFO given{};
  given.count = 0;  // not read
  // A number of -1 marks a free entry: i = 0, 3, 6 and 9. The eight left are numbered 2, 3, 5, 6,
  // 8, 9, 11 and 12, and are read back closed up in that order.
  for (int i = 0; i < 12; ++i) given.satellites[i] = {i % 3 == 0 ? -1 : i + 1, i % 2, 10 + i, 100 + i, 30 + i};
  ASSERT_EQ(QZMID_SetSatelliteInfo(&given), 0);
  tagQSATELLITEINFO read{};
  ASSERT_EQ(QZMID_GetSatelliteInfo(&read), 0);
  ASSERT_EQ(read.count, 8) << "the four free entries are left out";
  EXPECT_EQ(read.satellites[0].number, 2);
  EXPECT_EQ(read.satellites[7].number, 12);
  // The last kept entry is i = 11, so its signal is 30 + 11 and its azimuth 100 + 11.
  EXPECT_EQ(read.satellites[7].snr, 41);
  EXPECT_EQ(read.satellites[7].azimuth, 111);
  EXPECT_EQ(QZMID_SetSatelliteInfo(nullptr), 1);
}

TEST_F(HostExportsTest, TheLastRmcSentenceIsKept) {
  EXPECT_STREQ(QZMID_LocGetRmcData(), "");
  const std::string rmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
  MidLoc_ParseNmea(kMidGpsModeGps, rmc.c_str());
  // Kept byte for byte, with the line end.
  EXPECT_EQ(std::string(QZMID_LocGetRmcData()), rmc);
  MidLoc_ParseNmea(kMidGpsModeGps, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n");
  EXPECT_EQ(std::string(QZMID_LocGetRmcData()), rmc) << "only an RMC replaces it";
}

// Adds the real positioning module on top of the base state. It is started after the middleware
// and stopped before it, and its own calls return 1 for success where the QZMID ones return 0.
class LocModuleTest : public HostExportsTest {
 protected:
  void SetUp() override {
    HostExportsTest::SetUp();
    const tagMEKLOCCONFIG config{0, 4};
    const tagMEKLOCSTORAGE storage{0, 0, 0, 0, mapwriter::kDriveOrigin.x, mapwriter::kDriveOrigin.y, 0};
    ASSERT_EQ(MEK_LOC_Init(&config, &storage), 1);
  }
  void TearDown() override {
    MEK_LOC_UnInit();
    HostExportsTest::TearDown();
  }
};

TEST_F(LocModuleTest, ModuleParametersOneToFour) {
  struct Case {
    int id, value, setResult, readBack;
  };
  const Case cases[] = {
      {1, 700, 0, 700},   // heading trust speed
      {3, 1, 0, 1},       // compass speed at its lowest
      {3, 0, -1, 1000},   // below its range: refused, the default stays
      {4, 1, 0, 1},
      {4, 0, 0, -1},      // taken, but a value of 0 reads as refused
      {5, 1, -1, -1},     // not a module parameter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id * 10000 + c.value);
    // A fresh module for every row, so a value set by one row can't be read by the next: the
    // refused {3, 0} must find the default 1000, not the 1 set just before. The first pass also
    // stops the module that SetUp started.
    MEK_LOC_UnInit();
    const tagMEKLOCCONFIG config{0, 4};
    const tagMEKLOCSTORAGE storage{0, 0, 0, 0, mapwriter::kDriveOrigin.x, mapwriter::kDriveOrigin.y, 0};
    ASSERT_EQ(MEK_LOC_Init(&config, &storage), 1);
    EXPECT_EQ(QZMID_SetLocParam(c.id, c.value), c.setResult);
    int value = 12345;
    EXPECT_EQ(QZMID_GetLocParam(c.id, &value), c.readBack > 0 ? 0 : -1);
    // The output is written even when the read fails, so 12345 never survives: parameter 4 gives
    // the 0 it was set to, and the unknown parameter 5 gives 0.
    EXPECT_EQ(value, c.readBack > 0 ? c.readBack : (c.id <= 4 ? c.value : 0));
  }
  EXPECT_EQ(QZMID_GetLocParam(1, nullptr), 1);
}

TEST_F(LocModuleTest, TheCarSetIsTheCarRead) {
  const mapwriter::Point at = mapwriter::MetresFrom(mapwriter::kDriveOrigin, 60, 0);
  // The heading goes in as hundredths of a degree but comes back in whole degrees, 4500 as 45. The
  // fourth value is the road, 0 for none.
  const int car[4] = {at.x, at.y, 4500, 0};  // free of roads, heading 45 degrees
  ASSERT_EQ(QZMID_SetLocCarPos(car), 0);
  int read[3] = {};
  QZMID_GetLocInfo(read);
  EXPECT_EQ(read[0], at.x);
  EXPECT_EQ(read[1], at.y);
  EXPECT_EQ(read[2], 45) << "degrees";
  EXPECT_EQ(QZMID_SetLocCarPos(nullptr), 1);
  // A road the module can't find is refused with -1, apart from the 1 for a null argument.
  const int unknownRoad[4] = {at.x, at.y, 4500, 0x7fffffff};
  EXPECT_EQ(QZMID_SetLocCarPos(unknownRoad), -1);
  // Has no result to check; the call only has to return.
  QZMID_GetLocInfo(nullptr);
}

TEST(PositionMapCodeTest, TheMapDatasOwnCode) {
  mapwriter::DataRoot root;
  mapwriter::MapDatInfo info;
  info.textD = "ABCDEFGHIJKL";
  info.versionText = "6.1.2010.0139";
  root.Write("dbdata/china/map.dat", mapwriter::BuildMapDat(info));
  // The data path is a buffer shared by the whole middleware and is written in place. It has to
  // point at the root holding the map.dat written above before the code is asked for.
  std::snprintf(MidCfg_GetDataPath(), kMidPathSize, "%s", root.path().c_str());
  // The code is the block's bytes 98, 99, 101, 102, 104 and 105 (in the
  // fourth text, from byte 96) and 161 and 162 (in the version text, 160).
  char code[12];
  // Filled with '#' so that a byte the call leaves alone can be told from a terminator.
  std::memset(code, '#', sizeof code);
  ASSERT_EQ(QZMID_GetMapCode(code, sizeof code), 0);
  // Bytes 98, 99, 101, 102, 104 and 105 are places 2, 3, 5, 6, 8 and 9 of the fourth text, giving
  // CDFGIJ; places 1 and 2 of the version text give ".1".
  EXPECT_STREQ(code, "CDFGIJ.1");
  std::memset(code, '#', sizeof code);
  ASSERT_EQ(QZMID_GetMapCode(code, 8), 0);
  EXPECT_EQ(std::string(code, 9), "CDFGIJ.1#") << "no room for a terminator";
  // Eight characters don't fit in seven bytes: an argument error, 1, whereas a map.dat that can't
  // be found gives -1 below.
  EXPECT_EQ(QZMID_GetMapCode(code, 7), 1);
  EXPECT_EQ(QZMID_GetMapCode(nullptr, 12), 1);
  std::snprintf(MidCfg_GetDataPath(), kMidPathSize, "%s", (root.path() + "missing/").c_str());
  EXPECT_EQ(QZMID_GetMapCode(code, sizeof code), -1);
}

TEST(PositionDiagnoseMaskTest, OnSetsOtherSwitchesClear) {
  struct Step {
    int bits, on;
    uint32_t mask;
  };
  // Each step works on the mask the previous one left: 0x5, then 0x35 with 0x30 added, then 0x31
  // without 0x4. A switch of 2 clears just as 0 does, leaving 0x21; bits of -1 cover the whole
  // mask.
  const Step steps[] = {{0x5, 1, 0x5}, {0x30, 1, 0x35}, {0x4, 0, 0x31}, {0x10, 2, 0x21},
                        {-1, 1, 0xffffffffu}, {-1, 0, 0}};
  // Holds only while nothing earlier in the process has set the mask. The last step returns it to
  // 0.
  EXPECT_EQ(QZMID_GetDiagnoseMask(), 0) << "at load";
  for (const Step& s : steps) {
    QZMID_SetDiagnoseMask(s.bits, s.on);
    EXPECT_EQ(static_cast<uint32_t>(QZMID_GetDiagnoseMask()), s.mask);
  }
}

}  // namespace
