/*
 * Checks how raw sensor samples are kept by type and then merged into GPS fixes. A sample first
 * goes into the store's list for its type, and the fix history then takes it up from there, so
 * storing must come before adding. Stamps in milliseconds decide whether a sample joins the
 * current fix or opens another, and the mode changes that limit. Index 0 is the newest entry in
 * both the store and the history. The store tests call the store directly, while the fix tests
 * send through one helper that keeps the two steps in order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "loc/fix_history.h"
#include "loc/sample_store.h"
#include "loc/sign_records.h"

namespace {

using loc::FixHistory;
using loc::GpsFix;
using loc::SampleStore;

// Left at 0, rx and ry follow the map position at an offset of 7, so two different map positions
// also differ as receiver positions and the rule for repeated ones stays out of play. A receiver
// coordinate of exactly 0 cannot be asked for.
tagMEKSIGNDATA Position(int32_t x, int32_t y, int32_t time, int32_t rx = 0, int32_t ry = 0) {
  tagMEKSIGNDATA s{};
  s.position = {{'E', 'N'}, {}, x, y, rx ? rx : x + 7, ry ? ry : y + 7, time};
  return s;
}
tagMEKSIGNDATA Value(int32_t value, int32_t time) {
  tagMEKSIGNDATA s{};
  s.value = {value, time};
  return s;
}
tagMEKSIGNDATA Letter(char c, int32_t time) {
  tagMEKSIGNDATA s{};
  s.letter = {c, {}, time};
  return s;
}
tagMEKSIGNDATA Triple(int32_t a, int32_t b, int32_t c, int32_t time) {
  tagMEKSIGNDATA s{};
  s.triple = {{a, b, c}, time};
  return s;
}

// The module's path for one sample: stored, then added to the fixes.
struct Receiver {
  SampleStore store;
  FixHistory fixes;
  // Handed to the history with each sample, so a test must set it before its first Send.
  int32_t mode = 0;

  // AddToFix is given the type and the store but not the sample; called first, it would find the
  // previous sample of that type or none.
  void Send(int32_t type, const tagMEKSIGNDATA& sample) {
    store.Store(type, sample);
    fixes.AddToFix(type, store, mode);
  }
  const GpsFix& Fix(int i = 0) const { return fixes.fix(i); }
};

TEST(SampleStore, KeepsTheNewestPerTypeUpToItsCapacity) {
  SampleStore store;
  for (int i = 0; i < 11; ++i) store.Store(MEK_SIGN_POSITION, Position(100 + i, 200, 1000 * i));
  EXPECT_EQ(store.Count(MEK_SIGN_POSITION), 10);
  tagMEKSIGNDATA out{};
  ASSERT_TRUE(store.Get(MEK_SIGN_POSITION, 0, &out));
  EXPECT_EQ(out.position.x, 110);
  ASSERT_TRUE(store.Get(MEK_SIGN_POSITION, 9, &out));
  EXPECT_EQ(out.position.x, 101);  // the first one dropped
  // Valid indexes run from 0 to the count less one; 10 and -1 both fail.
  EXPECT_FALSE(store.Get(MEK_SIGN_POSITION, 10, &out));
  EXPECT_FALSE(store.Get(MEK_SIGN_POSITION, -1, &out));
  EXPECT_EQ(store.NewestTime(MEK_SIGN_POSITION), 10000);

  for (int i = 0; i < 150; ++i) {
    store.Store(MEK_SIGN_GYRO, Value(i, i));
    store.Store(MEK_SIGN_NMEA, Value(i, i));
  }
  EXPECT_EQ(store.Count(MEK_SIGN_GYRO), 100);
  EXPECT_EQ(store.Count(MEK_SIGN_NMEA), 20);
  // Of the values 0 to 149 the newest 100 remain, so index 99 holds 149 - 99 = 50.
  EXPECT_EQ(store.Peek(MEK_SIGN_GYRO, 99)->words[0], 50);

  store.Store(MEK_SIGN_BLOCK, Value(1, 2));  // the data block is kept though the log does not know it
  EXPECT_EQ(store.Count(MEK_SIGN_BLOCK), 1);
  store.Store(MEK_SIGN_EMPTY, Value(1, 2));
  store.Store(99, Value(1, 2));
  // -1 marks a type that the store does not keep, as against 0 for a known type with no samples.
  EXPECT_EQ(store.Count(MEK_SIGN_EMPTY), -1);
  EXPECT_EQ(store.Count(99), -1);
  EXPECT_EQ(store.NewestTime(99), 0);

  store.Clear(MEK_SIGN_GYRO);
  EXPECT_EQ(store.Count(MEK_SIGN_GYRO), 0);
  EXPECT_EQ(store.Count(MEK_SIGN_POSITION), 10);
  store.ClearAll();
  EXPECT_EQ(store.Count(MEK_SIGN_POSITION), 0);
  EXPECT_EQ(store.NewestTime(MEK_SIGN_POSITION), 0);
}

// Headings are 9000 less the azimuth, brought into 0 to 35999 hundredths of a degree: azimuth
// 27000 gives -18000, stored as 18000, and 35900 gives -26900, stored as 9100.
TEST(SampleStore, AzimuthsAreStoredAsHeadingsAndAMissingOneRepeatsTheLast) {
  SampleStore store;
  store.Store(MEK_SIGN_AZIMUTH, Value(0, 1));  // nothing stored yet: taken as north
  EXPECT_EQ(store.Peek(MEK_SIGN_AZIMUTH, 0)->value.value, 9000);
  struct Case {
    int32_t azimuth, heading;
    bool missing;
  };
  // One store runs through the cases, so their order matters. An azimuth of 0 repeats the last
  // heading and leaves the missing flag as it was; -1 repeats it and sets the flag, which the next
  // usable azimuth clears.
  for (const Case& c : {Case{4500, 4500, false}, Case{0, 4500, false}, Case{9000, 0, false},
                        Case{27000, 18000, false}, Case{-1, 18000, true}, Case{0, 18000, true},
                        Case{18000, 27000, false}, Case{100, 8900, false}, Case{35900, 9100, false}}) {
    store.Store(MEK_SIGN_AZIMUTH, Value(c.azimuth, 2));
    EXPECT_EQ(store.Peek(MEK_SIGN_AZIMUTH, 0)->value.value, c.heading) << c.azimuth;
    EXPECT_EQ(store.azimuthMissing(), c.missing) << c.azimuth;
  }
}

TEST(FixHistory, SamplesOfEveryTypeMakeOneFix) {
  Receiver r;
  r.Send(MEK_SIGN_STATUS, Letter('A', 1000));
  r.Send(MEK_SIGN_SPEED, Value(3600, 1010));
  r.Send(MEK_SIGN_AZIMUTH, Value(4500, 1020));
  r.Send(MEK_SIGN_POSITION, Position(116400000, 39900000, 1030, 116399000, 39899000));
  r.Send(MEK_SIGN_SATELLITES, Value(8, 1040));
  r.Send(MEK_SIGN_ALTITUDE, Value(4410, 1050));
  r.Send(MEK_SIGN_DATE, Triple(2026, 12, 14, 1060));
  r.Send(MEK_SIGN_TIME, Triple(6, 30, 0, 1070));
  r.Send(MEK_SIGN_DOP, Triple(120, 90, 150, 1080));
  r.Send(MEK_SIGN_PAC, Value(5, 1090));
  tagMEKSIGNDATA block{};
  block.block.time = 1100;
  r.Send(MEK_SIGN_BLOCK, block);
  r.Send(MEK_SIGN_GPS_MODE, Letter('D', 1110));
  tagMEKSIGNDATA compass{};
  // The stamps up to this one lie within 500 ms of the opening status at 1000, so no second fix
  // opens.
  compass.compass = {3, {}, 27000, 1490};
  r.Send(MEK_SIGN_COMPASS, compass);
  EXPECT_EQ(r.fixes.lastSampleTime(), 1110);  // the compass's stamp does not count
  tagMEKSIGNDATA gyro{};
  gyro.gyro.count = 10;
  gyro.gyro.time = 1200;
  r.Send(MEK_SIGN_GYRO, gyro);
  tagMEKSIGNDATA pulses{};
  pulses.pulse = {12, 0, 1300};
  r.Send(MEK_SIGN_ODOMETER, pulses);
  tagMEKSIGNDATA external{};
  external.externalDr.time = 1400;
  r.Send(MEK_SIGN_EXTERNAL_DR, external);
  EXPECT_EQ(r.fixes.lastSampleTime(), 1400);

  ASSERT_EQ(r.fixes.count(), 1);
  const GpsFix& f = r.Fix();
  EXPECT_EQ(f.status, 'A');
  EXPECT_EQ(f.x, 116400000);
  EXPECT_EQ(f.y, 39900000);
  EXPECT_EQ(f.receivedX, 116399000);
  EXPECT_EQ(f.receivedY, 39899000);
  EXPECT_EQ(f.heading, 4500);
  EXPECT_EQ(f.speed, 3600);
  EXPECT_EQ(f.satellites, 8);
  EXPECT_EQ(f.altitude, 4410);
  EXPECT_EQ((std::vector<int32_t>{f.dop[0], f.dop[1], f.dop[2]}), (std::vector<int32_t>{120, 90, 150}));
  EXPECT_EQ(f.gpsMode, 'D');
  EXPECT_EQ(f.compassMounting, 3);
  EXPECT_EQ(f.compassAzimuth, 27000);
  // The fix keeps the stamp of the status that opened it, although its position came at 1030.
  EXPECT_EQ(f.time, 1000);
}

TEST(FixHistory, ANewFixOpensAfterTheFixPeriod) {
  struct Case {
    int32_t mode, gap;
    int fixes;
  };
  // The limit is exclusive: 500 ms still joins in mode 0 and 501 does not, while mode 2 splits
  // from 101 ms. Mode 1 does not share that short limit.
  for (const Case& c : {Case{0, 300, 1}, Case{0, 500, 1}, Case{0, 501, 2}, Case{0, 600, 2}, Case{2, 100, 1},
                        Case{2, 101, 2}, Case{1, 101, 1}}) {
    Receiver r;
    r.mode = c.mode;
    r.Send(MEK_SIGN_POSITION, Position(116400000, 39900000, 5000));
    r.Send(MEK_SIGN_POSITION, Position(116400100, 39900000, 5000 + c.gap));
    EXPECT_EQ(r.fixes.count(), c.fixes) << "mode " << c.mode << ", " << c.gap << " ms";
    EXPECT_EQ(r.Fix().x, 116400100);
    // A position that joins an open fix replaces the coordinates but not the fix's time.
    EXPECT_EQ(r.Fix().time, c.fixes == 1 ? 5000 : 5000 + c.gap);
  }
  // A stamp older than the fix (or a clock that wrapped) also opens a new one.
  Receiver r;
  r.Send(MEK_SIGN_POSITION, Position(116400000, 39900000, 5000));
  r.Send(MEK_SIGN_SPEED, Value(100, 4000));
  EXPECT_EQ(r.fixes.count(), 2);
}

TEST(FixHistory, StatusSpeedAndAzimuthBeforeThePositionJoinItsFix) {
  Receiver r;
  r.Send(MEK_SIGN_POSITION, Position(116400000, 39900000, 1000));
  r.Send(MEK_SIGN_SPEED, Value(5000, 1100));
  // The next second: status, speed and azimuth arrive before the position.
  r.Send(MEK_SIGN_STATUS, Letter('V', 2000));
  // The stamp is exactly 1000 ms after the previous fix, which opens a new one but is not yet long
  // enough to set its time; the speed at 2010 is.
  EXPECT_EQ(r.fixes.count(), 2);
  EXPECT_EQ(r.Fix().time, 0);  // opened, but only a position (or a long gap) sets its time
  r.Send(MEK_SIGN_SPEED, Value(4000, 2010));
  EXPECT_EQ(r.Fix().time, 2010);  // 1010 ms after the fix before
  r.Send(MEK_SIGN_AZIMUTH, Value(9000, 2020));
  r.Send(MEK_SIGN_POSITION, Position(116400200, 39900000, 2050));
  ASSERT_EQ(r.fixes.count(), 2);
  EXPECT_EQ(r.Fix().status, 'V');
  EXPECT_EQ(r.Fix().speed, 4000);
  EXPECT_EQ(r.Fix().heading, 0);
  EXPECT_EQ(r.Fix().x, 116400200);
  EXPECT_EQ(r.Fix(1).speed, 5000);
  EXPECT_EQ(r.Fix(1).x, 116400000);

  // Within a second of the fix before, the status waits for the position.
  r.Send(MEK_SIGN_STATUS, Letter('A', 2600));
  EXPECT_EQ(r.Fix().time, 0);
  // A time of 0 means not yet set and is not compared as a stamp; otherwise 2700 would lie far
  // past the limit and open a fourth fix.
  r.Send(MEK_SIGN_SPEED, Value(3000, 2700));
  EXPECT_EQ(r.Fix().time, 0);
  r.Send(MEK_SIGN_POSITION, Position(116400400, 39900000, 2800));
  EXPECT_EQ(r.Fix().time, 2800);
  EXPECT_EQ(r.fixes.count(), 3);
  EXPECT_EQ(r.Fix().status, 'A');
  EXPECT_EQ(r.Fix().speed, 3000);
}

TEST(FixHistory, AnEmptiedFixKeepsOnlyWhatCarriesOver) {
  Receiver r;
  r.Send(MEK_SIGN_STATUS, Letter('A', 1000));
  r.Send(MEK_SIGN_GPS_MODE, Letter('D', 1000));
  r.Send(MEK_SIGN_POSITION, Position(116400000, 39900000, 1000, 116399000, 39899000));
  r.Send(MEK_SIGN_SPEED, Value(3600, 1000));
  r.Send(MEK_SIGN_ALTITUDE, Value(4410, 1000));
  r.Send(MEK_SIGN_SATELLITES, Value(7, 1000));
  r.Send(MEK_SIGN_DOP, Triple(1, 2, 3, 1000));
  r.Send(MEK_SIGN_AZIMUTH, Value(100, 1000));
  // All samples before this one share the stamp 1000 and so fill a single fix.
  r.Send(MEK_SIGN_DATE, Triple(2026, 1, 1, 2000));  // opens the next fix, sets nothing in it
  ASSERT_EQ(r.fixes.count(), 2);
  const GpsFix& f = r.Fix();
  EXPECT_EQ(f.x, -1);
  EXPECT_EQ(f.y, -1);
  EXPECT_EQ(f.heading, -1);
  EXPECT_EQ(f.speed, -1);
  // Altitude has its own empty value, well away from the -1 used by the other fields.
  EXPECT_EQ(f.altitude, -1000000);
  EXPECT_EQ(f.satellites, -1);
  EXPECT_EQ(f.dop[2], -1);
  EXPECT_EQ(f.status, 'A');
  EXPECT_EQ(f.gpsMode, 'D');
  EXPECT_EQ(f.receivedX, 116399000);
}

TEST(FixHistory, TheLastTenFixesRoll) {
  Receiver r;
  for (int i = 0; i < 12; ++i) r.Send(MEK_SIGN_POSITION, Position(116400000 + i, 39900000, 1000 * (i + 1)));
  ASSERT_EQ(r.fixes.count(), FixHistory::kFixes);
  // The newest fix holds the last position sent, 11 above the base, and each older one is 1 lower;
  // the earliest positions have rolled out.
  for (int i = 0; i < FixHistory::kFixes; ++i) EXPECT_EQ(r.Fix(i).x, 116400000 + 11 - i);
  r.fixes.Clear();
  EXPECT_EQ(r.fixes.count(), 0);
  EXPECT_EQ(r.fixes.lastSampleTime(), 0);
}

TEST(FixHistory, ARepeatedReceiverPositionKeepsTheEarlierMapPosition) {
  Receiver r;
  r.Send(MEK_SIGN_POSITION, Position(116400000, 39900000, 1000, 116300000, 39800000));
  // The second stamp opens a new fix, yet that fix gets the first map position because the
  // receiver coordinates are identical.
  r.Send(MEK_SIGN_POSITION, Position(116400050, 39900050, 2000, 116300000, 39800000));
  EXPECT_EQ(r.Fix().x, 116400000);
  EXPECT_EQ(r.Fix().y, 39900000);

  // In mode 2 a car below 1 km/h stays where it was when the receiver drifts
  // by a few metres; at speed the new position counts.
  for (int32_t speed : {50, 500}) {
    // A fresh receiver for each speed keeps the first run's fixes out of the second.
    Receiver m;
    m.mode = 2;
    m.Send(MEK_SIGN_POSITION, Position(116400000, 39900000, 1000, 116300000, 39800000));
    m.Send(MEK_SIGN_SPEED, Value(speed, 1000));
    // 200 ms is past mode 2's limit, so this is a new fix and the held position is carried across
    // fixes.
    m.Send(MEK_SIGN_POSITION, Position(116400030, 39900000, 1200, 116300030, 39800000));
    EXPECT_EQ(m.Fix().x, speed < 100 ? 116400000 : 116400030) << speed;
    // Only the map position is held; the receiver's own coordinates are updated at either speed.
    EXPECT_EQ(m.Fix().receivedX, 116300030);
  }
}

}  // namespace
