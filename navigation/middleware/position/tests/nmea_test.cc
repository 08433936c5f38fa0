// NMEA text through the assemblers into the GPS record and the satellite
// table, in both talker families.
#include <cstdio>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "gnss_frame.h"
#include "guidemid/midloc.h"
#include "guidemid/midloc_testing.h"
#include "guidemid/midparam.h"
#include "navi/bridge_records.h"
#include "nmea_sentence.h"

namespace {

// Feeds NMEA text to MidLoc_ParseNmea, or in one test to the host's entry, then reads the GPS
// record, the satellite table and the summary back and compares them with worked values. GGA, GSA
// and GSV sentences only prepare a round and the RMC completes it, so the RMC comes last in the
// combined texts and a call that ends a round answers 1. The module keeps its state between calls.
// The fixture therefore clears it before each test, and loops clear it again where a leftover
// could decide the result.
tagQGPSDATA Gps() {
  tagQGPSDATA gps{};
  MidLoc_GetGpsData(&gps);
  return gps;
}

// The struct starts zeroed and the call's result is dropped, so a call that writes nothing shows
// up as a count of 0, not as stale memory.
tagQSATELLITEINFO SatellitesInView() {
  tagQSATELLITEINFO info{};
  QZMID_GetSatelliteInfo(&info);
  return info;
}

// Other tests derive broken variants from this sentence by searching for '*' and "W*" and by
// cutting at index 6, so its tail, its sum 6A and its six-character head must keep their form.
const char kPublicRmc[] = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
const char kPublicGga[] = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
const char kPublicGsa[] = "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\r\n";
const char kPublicGsv1[] = "$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75\r\n";

class PositionNmeaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The count of rounds forced to a fix outlives MidLoc_ResetState, as the last test shows.
    // Without this call a test's status letter would depend on how many rounds ran before it in
    // the same process.
    midloc_testing::RestartForcedRounds();
    MidLoc_ResetState();
    MidLoc_InitGps();
  }
};

TEST_F(PositionNmeaTest, PublicSamplesFillTheRecordInGpsMode) {
  // Completes the eight satellites begun by kPublicGsv1. The last three entries carry the SNR edge
  // cases: 99 above the range, an empty field and a negative number.
  const std::string gsv2 = Sentence("GPGSV,2,2,08,24,30,120,33,04,55,050,99,05,10,200,,09,05,010,-5");
  const std::string text = std::string(kPublicGga) + kPublicGsv1 + gsv2 + kPublicGsa;
  EXPECT_EQ(MidLoc_ParseNmea(kMidGpsModeGps, text.c_str()), 0) << "nothing is read before the RMC";
  EXPECT_EQ(Gps().satellitesInUse, 0);
  EXPECT_EQ(MidLoc_ParseNmea(kMidGpsModeGps, kPublicRmc), 1);

  const tagQGPSDATA gps = Gps();
  EXPECT_EQ(gps.status, 'A');
  // 7.038 minutes / 60 = 0.1173 degrees, so the record holds 48.1173 degrees in millionths. The
  // tolerance of 1 allows for rounding of the floating-point result.
  EXPECT_NEAR(gps.y, 48117300, 1);  // 48 degrees 7.038 minutes
  EXPECT_NEAR(gps.x, 11516666, 1);  // 11 degrees 31 minutes
  EXPECT_EQ(gps.northSouth, 'N');
  EXPECT_EQ(gps.eastWest, 'E');
  EXPECT_DOUBLE_EQ(gps.speed, 22.4 * 1.852);
  EXPECT_DOUBLE_EQ(gps.course, 84.4);
  EXPECT_EQ(gps.hour, 20) << "12:35:19 UTC is 20:35:19 in UTC+8";
  EXPECT_EQ(gps.minute, 35);
  EXPECT_EQ(gps.second, 19);
  EXPECT_EQ(gps.day, 23);
  EXPECT_EQ(gps.month, 3);
  EXPECT_EQ(gps.year, 94);
  EXPECT_EQ(gps.mode, 'A');
  EXPECT_EQ(gps.satellitesInUse, 8);
  EXPECT_DOUBLE_EQ(gps.dilution, 0.9);
  EXPECT_DOUBLE_EQ(gps.altitude, 545.4);

  const tagQSATELLITEINFO view = SatellitesInView();
  ASSERT_EQ(view.count, 8);
  // Entries stand in order of arrival, four from each GSV sentence. The GSA lists 4, 5, 9, 12 and
  // 24, which marks entries 2 and 4 to 7 as in use.
  const int numbers[8] = {1, 2, 12, 14, 24, 4, 5, 9};
  const int inUse[8] = {0, 0, 1, 0, 1, 1, 1, 1};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(view.satellites[i].number, numbers[i]) << i;
    EXPECT_EQ(view.satellites[i].inUse, inUse[i]) << i;
  }
  EXPECT_EQ(view.satellites[0].elevation, 40);
  EXPECT_EQ(view.satellites[0].azimuth, 83);
  EXPECT_EQ(view.satellites[0].snr, 46);
  EXPECT_EQ(view.satellites[5].snr, 60) << "an SNR above 60 is kept at the top of the range";
  EXPECT_EQ(view.satellites[6].snr, 0) << "an empty SNR keeps the cleared entry's 0";
  EXPECT_EQ(view.satellites[7].snr, 0) << "a negative SNR reads 0";

  tagQGPSINFO info{};
  ASSERT_EQ(QZMID_GetGpsInfo(&info), 0);
  // The record keeps the two digits 94 and the summary adds 2000 to them, so the sample's date
  // comes out as 2094.
  EXPECT_EQ(info.date.year, 2094);
  EXPECT_EQ(info.valid, 1);
  // 22.4 knots x 1.852 = 41.4848 km/h, and the summary drops the fraction, as it does for the
  // altitude of 545.4.
  EXPECT_EQ(info.speed, 41);
  EXPECT_EQ(info.altitude, 545);
}

TEST_F(PositionNmeaTest, TalkersFollowTheMode) {
  const std::string gnRmc = Sentence("GNRMC,010203,A,3958.6120,N,11619.2000,E,0.0,0.0,010120,,,D");
  const std::string bdRmc = Sentence("BDRMC,010203,A,3000.0000,N,12000.0000,E,0.0,0.0,010120,,,A");
  EXPECT_EQ(MidLoc_ParseNmea(kMidGpsModeGps, gnRmc.c_str()), 0) << "GPS mode reads the GP talker only";
  EXPECT_EQ(Gps().y, 0);
  EXPECT_EQ(MidLoc_ParseNmea(kMidGpsModeGnss, kPublicRmc), 0) << "GNSS mode ignores GP";
  EXPECT_EQ(MidLoc_ParseNmea(kMidGpsModeGnss, gnRmc.c_str()), 1);
  EXPECT_EQ(Gps().y, 39976866);
  EXPECT_EQ(Gps().hour, 1) << "GNSS mode keeps UTC";
  EXPECT_EQ(Gps().mode, 'D');
  EXPECT_EQ(MidLoc_ParseNmea(kMidGpsModeGnss, bdRmc.c_str()), 1);
  EXPECT_EQ(Gps().y, 30000000);

  // Only BeiDou satellites (161-197) advance the GNSS table, and only BDGSV is read.
  const std::string gpGsv = Sentence("GPGSV,1,1,01,07,40,083,46");
  // 161 takes entry 0 and moves the write index on. 7 is written to entry 1 without moving it, so
  // 197 lands on the same entry and the count ends at 2.
  const std::string bdGsv = Sentence("BDGSV,1,1,03,161,40,083,46,07,10,100,20,197,11,111,30");
  const std::string gnGga = Sentence("GNGGA,010203,3958.6120,N,11619.2000,E,1,05,1.5,50.0,M,,M,,");
  const std::string text = gpGsv + bdGsv + gnGga + gnRmc;
  EXPECT_EQ(MidLoc_ParseNmea(kMidGpsModeGnss, text.c_str()), 1);
  const tagQSATELLITEINFO view = SatellitesInView();
  ASSERT_EQ(view.count, 2);
  EXPECT_EQ(view.satellites[0].number, 161);
  EXPECT_EQ(view.satellites[1].number, 197) << "the GPS number 7 was overwritten in place";
  EXPECT_EQ(Gps().satellitesInUse, 5);
  EXPECT_EQ(Gps().status, 'A');
}

TEST_F(PositionNmeaTest, RefusedSentencesLeaveTheRecord) {
  std::string badSum = kPublicRmc;
  badSum[badSum.find('*') + 2] = 'B';
  // The last field turned so that the sum is 0x60, written "6g": 'g' is no digit.
  std::string notHex = kPublicRmc;
  // Flipping these bits turns the sum from 0x6A into 0x60. A reader that took the bad digit 'g'
  // for 0 would find a match and accept the sentence, so this variant tests the digit check and
  // not just the comparison.
  notHex[notHex.find("W*")] = 'W' ^ 0x0A;
  notHex[notHex.find('*') + 2] = 'g';
  std::string truncated = kPublicRmc;
  truncated.erase(truncated.find('*'));
  truncated += "\r\n";
  // The body is 105 characters long and its sum is right, so only its length can get it refused.
  const std::string overLong = Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W," +
                                        std::string(40, '0'));
  for (const std::string& text : {badSum, notHex, truncated, overLong}) {
    // The state is not cleared between variants, so a single accepted sentence would leave a
    // latitude behind and fail the check. The return value is not compared here.
    MidLoc_ParseNmea(kMidGpsModeGps, text.c_str());
    EXPECT_EQ(Gps().y, 0) << text;
  }
  // Changing 'P' to 'N' in the talker alters the true sum by 0x1E, from 6A to 74, while the text
  // still says 6A.
  EXPECT_EQ(MidLoc_ParseNmea(kMidGpsModeGnss, ("$GNRMC" + std::string(kPublicRmc).substr(6)).c_str()), 0)
      << "GNSS mode counts no round whose RMC checksum fails";

  // The sum's hexadecimal digits are read in either case.
  std::string lowerSum = kPublicRmc;
  lowerSum[lowerSum.find('*') + 2] = 'a';
  EXPECT_EQ(MidLoc_ParseNmea(kMidGpsModeGps, lowerSum.c_str()), 1);
  EXPECT_NEAR(Gps().y, 48117300, 1);
  // The lower-case sentence stored the same latitude that the next check expects. Without
  // clearing, that check could pass on the old value.
  MidLoc_ResetState();
  MidLoc_InitGps();

  // The assembler resumes at the next '$' after an abandoned line.
  EXPECT_EQ(MidLoc_ParseNmea(kMidGpsModeGps, (overLong + kPublicRmc).c_str()), 1);
  EXPECT_NEAR(Gps().y, 48117300, 1);
}

TEST_F(PositionNmeaTest, SentencesSplitAcrossCallsAssemble) {
  const std::string text = std::string(kPublicGga) + kPublicRmc;
  // Tries every cut that leaves both parts non-empty, including cuts inside a checksum or between
  // CR and LF. The two results are added because the cut decides which call completes the round,
  // and the 8 satellites show that the GGA survived the split too.
  for (size_t cut = 1; cut < text.size(); ++cut) {
    MidLoc_ResetState();
    const int first = MidLoc_ParseNmea(kMidGpsModeGps, text.substr(0, cut).c_str());
    const int second = MidLoc_ParseNmea(kMidGpsModeGps, text.substr(cut).c_str());
    EXPECT_EQ(first + second, 1) << cut;
    EXPECT_EQ(Gps().satellitesInUse, 8) << cut;
  }
}

TEST_F(PositionNmeaTest, LocalTimeCrossesMidnightAndYears) {
  struct Case {
    const char* timeAndDate;  // hhmmss, ddmmyy
    // The expected local values, eight hours ahead of the sentence. The year is its two digits
    // plus any carry: 17:30 on 31-12-99 becomes 01:30 on 1-1-100, not year 0. In the last case
    // "93000" has lost its leading zero and must still read as 09:30, giving 17.
    int hour, day, month, year;
  } cases[] = {
      {"173000,311299", 1, 1, 1, 100},  {"155900,311220", 23, 31, 12, 20}, {"200000,280224", 4, 29, 2, 24},
      {"200000,280223", 4, 1, 3, 23},   {"200000,300425", 4, 1, 5, 25},    {"93000,150625", 17, 15, 6, 25},
  };
  for (const Case& c : cases) {
    const std::string time(c.timeAndDate, std::string(c.timeAndDate).find(','));
    const std::string date = std::string(c.timeAndDate).substr(time.size() + 1);
    const std::string rmc = Sentence("GPRMC," + time + ",A,3958.6120,N,11619.2000,E,,,"+ date + ",,,A");
    ASSERT_EQ(MidLoc_ParseNmea(kMidGpsModeGps, rmc.c_str()), 1);
    const tagQGPSDATA gps = Gps();
    EXPECT_EQ(gps.hour, c.hour) << c.timeAndDate;
    EXPECT_EQ(gps.day, c.day) << c.timeAndDate;
    EXPECT_EQ(gps.month, c.month) << c.timeAndDate;
    EXPECT_EQ(gps.year, c.year) << c.timeAndDate;
    EXPECT_EQ(gps.speed, 0.0) << "an empty speed reads 0";
  }
  // An RMC without a time leaves the kept local hour as it is.
  const std::string noTime = Sentence("GPRMC,,A,3958.6120,N,11619.2000,E,,,,,,A");
  MidLoc_ParseNmea(kMidGpsModeGps, noTime.c_str());
  // 17 is left over from the last case of the table, 09:30 UTC plus eight hours, so appending or
  // reordering cases changes this number.
  EXPECT_EQ(Gps().hour, 17);
}

TEST_F(PositionNmeaTest, CoordinatesAndOverlongFractions) {
  struct Case {
    const char* latitude;
    // Millionths of a degree, from degrees x 100 plus minutes: 58.6120 / 60 = 0.976866 gives
    // 39976866, and ".5" is half a minute, 0.008333 degrees. Long fractions must not overflow, and
    // a value too large is held at INT32_MAX.
    int32_t y;
  } cases[] = {
      {"3958.6120", 39976866}, {"0000.000", 0}, {"", 0}, {".5", 8333},
      {"3958.61200000000000000000000", 39976866}, {"3958.000000000000000001", 39966666},
      {"99999999999999999999", INT32_MAX},
  };
  for (const Case& c : cases) {
    const std::string rmc = Sentence(std::string("GPRMC,120000,A,") + c.latitude + ",N,11619.2000,E,1.0,,010120,,,A");
    ASSERT_EQ(MidLoc_ParseNmea(kMidGpsModeGps, rmc.c_str()), 1) << c.latitude;
    // An empty latitude still has to complete its round, but what y holds afterwards is not
    // compared.
    if (c.latitude[0] != '\0') {
      EXPECT_EQ(Gps().y, c.y) << c.latitude;
    }
  }
}

// A receiver's numbers may be as long as their fields allow: the summary
// holds them to the int32 range.
TEST_F(PositionNmeaTest, OverlongNumbersReachTheSummaryHeldToTheRange) {
  const std::string gga = Sentence("GPGGA,120000,3958.6120,N,11619.2000,E,1,08,0.9,99999999999999999999,M,,M,,");
  const std::string rmc = Sentence("GPRMC,120000,A,3958.6120,N,11619.2000,E,99999999,99999999,010120,,,A");
  ASSERT_EQ(MidLoc_ParseNmea(kMidGpsModeGps, (gga + rmc).c_str()), 1);
  tagQGPSINFO info{};
  ASSERT_EQ(QZMID_GetGpsInfo(&info), 0);
  EXPECT_EQ(info.altitude, INT32_MAX);
  // 99999999 x 1.852 = 185199998.148, which still fits an int32 and only loses its fraction. The
  // altitude is the one value here that reaches the limit.
  EXPECT_EQ(info.speed, 185199998) << "99999999 knots";
  EXPECT_EQ(info.course, 99999999);
}

TEST_F(PositionNmeaTest, GsvWriteIndexStopsAtTheLastEntry) {
  std::string text;
  // Three sentences, 13 GPS satellites and one numbered above 32.
  text += Sentence("GPGSV,4,1,14,01,10,100,30,02,10,100,30,03,10,100,30,40,10,100,30");
  // 1, 2 and 3 fill entries 0 to 2, and 40 sits in entry 3 without moving the index, so 4 replaces
  // it. 5 to 12 then fill entries 4 to 11, where the index stops, and 13 replaces 12.
  text += Sentence("GPGSV,4,2,14,04,10,100,30,05,10,100,30,06,10,100,30,07,10,100,30");
  text += Sentence("GPGSV,4,3,14,08,10,100,30,09,10,100,30,10,10,100,30,11,10,100,30");
  text += Sentence("GPGSV,4,4,14,12,10,100,30,13,10,100,30");
  text += Sentence("GPGGA,120000,3958.6120,N,11619.2000,E,1,02,,,M,,M,,");
  text += Sentence("GPRMC,120000,V,3958.6120,N,11619.2000,E,,,010120,,,A");
  ASSERT_EQ(MidLoc_ParseNmea(kMidGpsModeGps, text.c_str()), 1);
  const tagQSATELLITEINFO view = SatellitesInView();
  ASSERT_EQ(view.count, 12);
  EXPECT_EQ(view.satellites[3].number, 4) << "satellite 40 was overwritten by the next block";
  EXPECT_EQ(view.satellites[11].number, 13) << "the thirteenth satellite overwrote the last entry";
  EXPECT_EQ(Gps().status, 'V') << "two satellites in use force nothing";
}

// The host's entry reads the input by the GPS data mode (registry id 3):
// NMEA of the GPS talker, binary module frames, or (any other value) NMEA of
// the combined talkers; text ends at its NUL or at the length given.
TEST_F(PositionNmeaTest, TheHostsEntryReadsByTheGpsDataMode) {
  const std::string gps = Sentence("GPRMC,120000,A,3958.6120,N,11619.2000,E,10.0,090.0,010120,,,A");
  const std::string gnss = Sentence("GNRMC,120000,A,3958.6120,N,11619.2000,E,10.0,090.0,010120,,,A");
  // Two satellites: the framer takes a frame whole once the next one starts.
  std::vector<uint8_t> frames = gnsstest::Frame(0x3301, {0, 3, 0, 200, 90, 45, 0});
  const std::vector<uint8_t> second = gnsstest::Frame(0x3301, {0, 4, 0, 200, 90, 45, 0});
  frames.insert(frames.end(), second.begin(), second.end());
  // Built from the iterator pair because the payloads contain zero bytes, at which a C string
  // would end.
  const std::string binary(frames.begin(), frames.end());
  struct Case {
    int32_t mode;
    std::string data;
    int length;
    int result;
    char status;  // the record's status letter afterwards
  };
  const Case cases[] = {
      {kMidGpsModeGps, gps, static_cast<int>(gps.size()), 1, 'A'},
      {kMidGpsModeGps, gnss, static_cast<int>(gnss.size()), 0, 0},
      {kMidGpsModeGps, gps, static_cast<int>(gps.size()) - 1, 0, 0},  // the sentence's line end left off
      {kMidGpsModeGps, gps, 0, 0, 0},
      {kMidGpsModeGnss, gnss, static_cast<int>(gnss.size()), 1, 'A'},
      {kMidGpsModeGnss, gps, static_cast<int>(gps.size()), 0, 0},
      {5, gnss, static_cast<int>(gnss.size()), 1, 'A'},
      {kMidGpsModeBinary, binary, static_cast<int>(binary.size()), 2, 0},  // frames queued and dispatched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.length << " of " << c.data.size() << " bytes");
    // Needed for each case: the sentence without its line end must not be continued by the next
    // input, and an 'A' from an accepted case would hide that a later one stored nothing.
    MidLoc_ResetState();
    MidLoc_InitGps();
    ASSERT_EQ(MidParam_Set(0x3, &c.mode), kMidParamDone);
    EXPECT_EQ(QZMID_LocParseGpsInfo(c.data.data(), c.length, 100), c.result);
    EXPECT_EQ(Gps().status, c.status);
  }
  // The table ends in binary mode, so the null pointer is tried with the text mode set. Its length
  // of 10 means that the pointer itself has to be checked.
  const int32_t gpsMode = kMidGpsModeGps;
  ASSERT_EQ(MidParam_Set(0x3, &gpsMode), kMidParamDone);
  EXPECT_EQ(QZMID_LocParseGpsInfo(nullptr, 10, 100), 0);
}

// Resetting the receiver's state empties the satellites in view and marks
// the fix invalid; the rest of the record stays.
TEST_F(PositionNmeaTest, ResettingTheReceiverEmptiesTheSky) {
  const std::string gsv2 = Sentence("GPGSV,2,2,08,24,30,120,33,04,55,050,99,05,10,200,,09,05,010,-5");
  const std::string text = std::string(kPublicGga) + kPublicGsv1 + gsv2 + kPublicGsa + kPublicRmc;
  ASSERT_EQ(MidLoc_ParseNmea(kMidGpsModeGps, text.c_str()), 1);
  // These two checks make sure there is something to clear, since the expectations after the reset
  // would otherwise hold for an empty table as well.
  ASSERT_GT(SatellitesInView().count, 0);
  ASSERT_EQ(Gps().status, 'A');
  EXPECT_EQ(QZMID_LocResetGpsInfo(), nullptr);
  EXPECT_EQ(SatellitesInView().count, 0);
  EXPECT_EQ(Gps().satellitesInUse, 0);
  EXPECT_EQ(Gps().status, 'V');
  EXPECT_NEAR(Gps().y, 48117300, 1) << "the position stays";
}

TEST_F(PositionNmeaTest, TheFirstTenRoundsWithSatellitesCountAsFixes) {
  const std::string gga = Sentence("GPGGA,120000,3958.6120,N,11619.2000,E,1,04,,,M,,M,,");
  const std::string rmc = Sentence("GPRMC,120000,V,3958.6120,N,11619.2000,E,,,010120,,,A");
  EXPECT_EQ(MidLoc_ParseNmea(kMidGpsModeGps, gga.c_str()), 0);
  EXPECT_EQ(MidLoc_ParseNmea(kMidGpsModeGps, rmc.c_str()), 1);
  EXPECT_EQ(Gps().status, 'A');
  // The separate GGA and RMC calls above were round 1, so rounds 2 to 10 use up the rest of the
  // count. The RMC itself says 'V' each time.
  for (int round = 2; round <= 10; ++round) {
    MidLoc_ParseNmea(kMidGpsModeGps, (gga + rmc).c_str());
    EXPECT_EQ(Gps().status, 'A') << round;
  }
  MidLoc_ResetState();  // clean-up does not restart the count
  MidLoc_ParseNmea(kMidGpsModeGps, (gga + rmc).c_str());
  // This is the eleventh round, so the receiver's own 'V' is kept although four satellites are in
  // use.
  EXPECT_EQ(Gps().status, 'V');
}

}  // namespace
