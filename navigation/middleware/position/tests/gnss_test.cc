// The binary module's frames found in a byte stream however the host splits
// it, and their messages in the GPS record and the satellite table.
#include <cmath>
#include <cstdint>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midloc.h"
#include "gnss_frame.h"
#include "navi/bridge_records.h"

namespace {

using gnsstest::Bytes;
using gnsstest::Frame;

// Writes the low `width` bytes of `value`, lowest byte first, without resizing: `body` must
// already hold `at + width` bytes. A value of 125 in two bytes becomes 7D 00.
void PutLe(Bytes& body, size_t at, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) body[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Indexes below count from the frame's start marker, as the module's do.
Bytes Navigation(int32_t latitudeUnits, int32_t longitudeUnits, int16_t altitude, uint16_t heading, uint16_t speed,
                 bool valid) {
  // The body starts as all zeros, and bytes not set below go out as zeros. Each offset is written
  // as the frame index minus 3, because the marker and the two identifier bytes come first.
  Bytes body(46);
  body[0] = valid ? 1 : 0;
  PutLe(body, 10 - 3, static_cast<uint32_t>(latitudeUnits), 4);
  PutLe(body, 14 - 3, static_cast<uint32_t>(longitudeUnits), 4);
  // The cast keeps a negative altitude's two's complement bits: -200 goes out as 38 FF.
  PutLe(body, 18 - 3, static_cast<uint16_t>(altitude), 2);
  PutLe(body, 20 - 3, heading, 2);
  PutLe(body, 22 - 3, speed, 2);
  return Frame(0x3002, body);
}

// The year goes out in full, while the record keeps two digits of it (2025 reads back as 25). The
// dilution is in hundredths, so 125 means 1.25.
Bytes DateTime(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t second,
               uint16_t dilution) {
  Bytes body(18);
  PutLe(body, 0, year, 2);
  body[2] = month;
  body[3] = day;
  body[4] = hour;
  body[5] = minute;
  body[6] = second;
  PutLe(body, 13 - 3, dilution, 2);
  return Frame(0x3201, body);
}

// The level is five times the signal figure the table reports, so 250 reads back as 50. Elevation
// is a signed byte: -5 is sent as 0xFB.
Bytes Satellite(uint8_t number, uint8_t level, uint8_t azimuth, int8_t elevation) {
  Bytes body(7);
  body[4 - 3] = number;
  body[6 - 3] = level;
  body[7 - 3] = azimuth;
  body[8 - 3] = static_cast<uint8_t>(elevation);
  return Frame(0x3301, body);
}

// Half a turn is 2^31 units, so 90 degrees gives 1073741824. The argument must stay below 180,
// since 180 itself would need one more than int32_t holds.
int32_t Units(double degrees) { return static_cast<int32_t>(std::lround(degrees / 180.0 * 2147483648.0)); }

Bytes Join(std::initializer_list<Bytes> frames) {
  Bytes all;
  for (const Bytes& f : frames) all.insert(all.end(), f.begin(), f.end());
  return all;
}

tagQGPSDATA Gps() {
  tagQGPSDATA gps{};
  MidLoc_GetGpsData(&gps);
  return gps;
}

tagQSATELLITEINFO View() {
  tagQSATELLITEINFO view{};
  QZMID_GetSatelliteInfo(&view);
  return view;
}

// Each case starts as the middleware does after a stop: cleaned up, then
// started.
class PositionGnssTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MidLoc_ResetState();
    MidLoc_InitGps();
  }
};

TEST_F(PositionGnssTest, APositionBeforeAnyDateGoesUnconverted) {
  // The satellite frame behind the position keeps the position from being alone in the buffer,
  // where it would wait; both are then read in one call.
  const Bytes stream = Join({Navigation(Units(39.9), Units(116.3), 4500, 16384, 1000, true), Satellite(3, 200, 90, 45)});
  EXPECT_EQ(MidGnssBin_Parse(stream.data(), stream.size(), 10), 2);
  // Preset to -1, so the zeros expected below must have been written by the call.
  int32_t x = -1, y = -1;
  MidLoc_GetConvertedPosition(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  const tagQGPSDATA gps = Gps();
  // The raw record is filled even though the conversion has no date yet. One unit of 1e-6 degree
  // is allowed for rounding to module units and truncating back.
  EXPECT_NEAR(gps.x, 116300000, 1);
  EXPECT_NEAR(gps.y, 39900000, 1);
  EXPECT_EQ(gps.status, 'A');
  EXPECT_DOUBLE_EQ(gps.course, 90.0);  // a quarter turn
  EXPECT_DOUBLE_EQ(gps.speed, 36.0);   // 10 m/s
  EXPECT_DOUBLE_EQ(gps.altitude, 45.0);
}

TEST_F(PositionGnssTest, FramesAssembleFromEverySplit) {
  // The latitude's units hold the bytes 0x81 and 0x80, escaped on the wire.
  const int32_t latitude = static_cast<int32_t>(0x1C818081);
  // Six frames, with two dates so that the later one must win: second 1 and dilution 0.90. The
  // negative longitude must come back as a positive 70.5 degrees marked 'W'.
  const Bytes stream = Join({DateTime(2025, 6, 15, 4, 30, 0, 125), Navigation(latitude, -Units(70.5), -200, 0, 0, false),
                             Satellite(7, 250, 180, -5), Satellite(0x21, 100, 10, 80),
                             Frame(0x3102, Bytes(38)), DateTime(2025, 6, 15, 4, 30, 1, 90)});
  ASSERT_GT(stream.size(), 100u);
  // Both ends are included, so one of the two calls gets no bytes at cut 0 and at the full size.
  // Other cuts fall inside identifiers, between an escape byte and the byte it escapes, and before
  // an end marker.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    // Restarted for each cut, because the frames and satellites are counted per split.
    MidLoc_InitGps();
    const int32_t first = MidGnssBin_Parse(stream.data(), cut, 1);
    const int32_t second = MidGnssBin_Parse(stream.data() + cut, stream.size() - cut, 2);
    // A frame alone in the buffer waits for the next start marker: a lone
    // marker brings it in (and is dropped with the next call's data).
    const uint8_t marker = 0x81;
    const int32_t third = MidGnssBin_Parse(&marker, 1, 3);
    // Which call reports a frame depends on the cut, so only the sum is fixed.
    ASSERT_EQ(first + second + third, 6) << cut;
    const tagQGPSDATA gps = Gps();
    EXPECT_EQ(gps.eastWest, 'W') << cut;
    EXPECT_EQ(gps.northSouth, 'N') << cut;
    EXPECT_NEAR(gps.y, static_cast<int32_t>(latitude * (180.0 / 2147483648.0) * 1e6), 1) << cut;
    EXPECT_NEAR(gps.x, 70500000, 1) << cut;
    EXPECT_EQ(gps.status, 'V') << cut;
    EXPECT_EQ(gps.second, 1) << cut;
    EXPECT_DOUBLE_EQ(gps.dilution, 0.9) << cut;
    const tagQSATELLITEINFO view = View();
    ASSERT_EQ(view.count, 2) << cut;
    EXPECT_EQ(view.satellites[0].number, 7);
    EXPECT_EQ(view.satellites[0].snr, 50);
    EXPECT_EQ(view.satellites[0].elevation, -5);
    EXPECT_EQ(view.satellites[1].number, 1) << "five bits of the number";
  }
}

TEST_F(PositionGnssTest, DamagedFramesAreDroppedAndALoneFrameWaits) {
  Bytes badSum = Satellite(5, 100, 1, 1);
  // Byte 4 as sent is the satellite number, after the marker, two identifier bytes and one body
  // byte. Changing 5 to 4 leaves the frame well formed but its byte sum one off.
  badSum[4] ^= 1;
  // The checksum is right here; only the body is one byte longer than the seven a satellite
  // message has.
  Bytes wrongLength = Frame(0x3301, Bytes(8));
  const Bytes unknown = Frame(0x3401, Bytes(7));
  const Bytes good = Satellite(9, 100, 1, 1);
  const Bytes stream = Join({badSum, wrongLength, unknown, good});
  // Only the last of the four frames counts. Its satellite lands in the first entry, so the
  // dropped ones took no place in the table.
  EXPECT_EQ(MidGnssBin_Parse(stream.data(), stream.size(), 1), 1);
  EXPECT_EQ(View().satellites[0].number, 9);

  const Bytes lone = Satellite(11, 100, 1, 1);
  EXPECT_EQ(MidGnssBin_Feed(lone.data(), lone.size()), 0) << "a frame alone waits for the next start marker";
  const Bytes next = DateTime(2025, 1, 1, 0, 0, 0, 100);
  EXPECT_EQ(MidGnssBin_Feed(next.data(), next.size()), 2);
  // Feeding only reports how many frames are ready; the count of 2 it returned is passed on here
  // before the record is read.
  MidGnssBin_Dispatch(2, 3);
  EXPECT_EQ(Gps().year, 25);
}

TEST_F(PositionGnssTest, SatelliteRunsAndLongFeeds) {
  Bytes stream;
  for (uint8_t n = 1; n <= 8; ++n) {
    const Bytes s = Satellite(n, 5 * n, n, 10);
    stream.insert(stream.end(), s.begin(), s.end());
  }
  const Bytes closer = DateTime(2025, 1, 1, 0, 0, 0, 100);
  stream.insert(stream.end(), closer.begin(), closer.end());
  // Eight satellites and the closing date make nine frames.
  EXPECT_EQ(MidGnssBin_Parse(stream.data(), stream.size(), 1), 9);
  EXPECT_EQ(View().count, 8);
  EXPECT_EQ(Gps().satellitesInUse, 8);

  // 13 satellites in one run keep the first twelve.
  stream.clear();
  // The date before this run ended the previous one, so the table fills from its first entry
  // again: 12 in the end, with the thirteenth dropped rather than written over the twelfth.
  for (uint8_t n = 1; n <= 13; ++n) {
    const Bytes s = Satellite(n, 100, n, 10);
    stream.insert(stream.end(), s.begin(), s.end());
  }
  stream.insert(stream.end(), closer.begin(), closer.end());
  MidGnssBin_Parse(stream.data(), stream.size(), 1);
  EXPECT_EQ(View().count, 12);
  EXPECT_EQ(View().satellites[11].number, 12);

  // A feed of many kilobytes in one call: every frame is read.
  Bytes longFeed;
  int frames = 0;
  int lastNavigation = 0;
  // The size is tested before each append, so the feed ends just past 20000 bytes. Positions and
  // satellites alternate, and `lastNavigation` keeps the index of the last position sent.
  for (int i = 0; longFeed.size() < 20000; ++i, ++frames) {
    if (i % 2 == 0) lastNavigation = i;
    // Successive positions are two steps of `i` apart, 20 units of 1e-6 degree, so the tolerance
    // of 1 below tells the last one from the one before it.
    const Bytes f = i % 2 == 0 ? Navigation(Units(30.0 + i * 1e-5), Units(120.0), 0, 0, 0, true)
                               : Satellite(static_cast<uint8_t>(1 + i % 30), 100, 1, 1);
    longFeed.insert(longFeed.end(), f.begin(), f.end());
  }
  longFeed.insert(longFeed.end(), closer.begin(), closer.end());
  // One more than the loop's count, for the closing date.
  EXPECT_EQ(MidGnssBin_Parse(longFeed.data(), longFeed.size(), 1), frames + 1);
  EXPECT_NEAR(Gps().y, static_cast<int32_t>(Units(30.0 + lastNavigation * 1e-5) * (180.0 / 2147483648.0) * 1e6), 1);
}

// A clean-up ends the session: the next one's first satellite run starts at
// the table's first entry, and its positions wait for its own date.
TEST_F(PositionGnssTest, ACleanUpForgetsTheRunAndTheDate) {
  // Leaves behind both a date and an unfinished run of three satellites, the two things the
  // clean-up has to forget.
  const Bytes before = Join({DateTime(2025, 6, 15, 4, 30, 0, 100), Satellite(1, 100, 1, 1), Satellite(2, 100, 1, 1),
                             Satellite(3, 100, 1, 1)});
  ASSERT_EQ(MidGnssBin_Parse(before.data(), before.size(), 1), 4);
  ASSERT_EQ(Gps().satellitesInUse, 3);
  MidLoc_ResetState();
  MidLoc_InitGps();
  const Bytes after = Join({Satellite(7, 100, 1, 1), Navigation(Units(39.9), Units(116.3), 0, 0, 0, true)});
  ASSERT_EQ(MidGnssBin_Parse(after.data(), after.size(), 2), 2);
  // Had the run gone on, this would be 4.
  EXPECT_EQ(Gps().satellitesInUse, 1);
  int32_t x = -1, y = -1;
  // With the old date still held, the position would have been converted; zeros show that it
  // waits.
  MidLoc_GetConvertedPosition(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

}  // namespace
