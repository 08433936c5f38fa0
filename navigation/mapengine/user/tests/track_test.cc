#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "comm/geometry.h"
#include "mapengine/mapengine_user.h"
#include "mapwriter/user_data.h"
#include "modules/view.h"
#include "user/errors.h"
#include "user/track_file.h"
#include "user/user_files.h"
#include "user_fixture.h"

namespace {

using mapwriter::TrackPointPlan;
using mapwriter::TrackPlan;

using usertest::kX;
using usertest::kY;
// The first step east (1e-6 degree) that the engine measures as whole metres.
int32_t UnitsFor(int metres) {
  int32_t units = 0;
  while (COMM_CalcDistance(kX, kY, kX + units, kY) < metres) ++units;
  return units;
}

TrackPointPlan PointAt(int32_t x, int day = 14, int hour = 8, int minute = 0, int second = 0) {
  TrackPointPlan p;
  p.x = x;
  p.y = kY;
  p.year = 26;
  p.month = 12;
  p.day = uint8_t(day);
  p.hour = uint8_t(hour);
  p.minute = uint8_t(minute);
  p.second = uint8_t(second);
  p.word1 = 11;
  p.word2 = 22;
  return p;
}

int Record(const TrackPointPlan& planned) {
  const std::vector<uint8_t> bytes = mapwriter::TrackPointBytes(planned);
  tagMEKGPSPOINT point;
  std::memcpy(&point, bytes.data(), sizeof point);
  return MEK_RecodeGpsData(&point, planned.word1, planned.word2);
}

class TrackTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    ASSERT_EQ(Start(), 1);
  }
  void WriteTrack(const std::string& file, const std::vector<uint8_t>& bytes) const {
    root_.Write("user/trc/" + file, bytes);
  }
  size_t TrackSize(const std::string& file) const { return FileSize("user/trc/" + file); }
  user::TrackFile ReadTrack(const std::string& file) const {
    user::TrackFile track;
    EXPECT_EQ(user::ParseTrackFile(ReadUserFile("trc/" + file), &track), user::TrackFileState::kGood) << file;
    return track;
  }
  // Records count points dx units apart, one a second from 08:00:00.
  static void RecordEast(int count, int32_t x, int32_t dx) {
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(Record(PointAt(x + i * dx, 14, 8 + i / 3600, i / 60 % 60, i % 60)), 1) << i;
    }
  }
};

TEST_F(TrackTest, FilesOfBothLayoutsLoadAndDamageEmptiesThem) {
  const TrackPlan three = mapwriter::StraightTrack("three", 3, kX, kY, 1000);
  const std::vector<uint8_t> v2 = mapwriter::BuildTrackFile(three);
  ASSERT_EQ(v2.size(), 600u + 64 * 3 + 4);
  WriteTrack("three.dat", v2);
  std::vector<uint8_t> badSum = v2;
  badSum[700] ^= 1;
  WriteTrack("badsum.dat", badSum);
  const std::vector<uint8_t> v1 = mapwriter::BuildTrackFileV1(three);
  ASSERT_EQ(v1.size(), 348u + 64 * 3);
  WriteTrack("old.dat", v1);
  std::vector<uint8_t> cutOld(v1.begin(), v1.end() - 10);
  WriteTrack("cutold.dat", cutOld);
  // A count of 4 over 3 points, the sum made to match.
  std::vector<uint8_t> lying(v2.begin(), v2.end() - 4);
  lying[588] = 4;
  uint32_t sum = 0;
  for (uint8_t b : lying) sum += b;
  for (int k = 0; k < 4; ++k) lying.push_back(static_cast<uint8_t>(sum >> (8 * k)));
  WriteTrack("lying.dat", lying);
  const std::vector<uint8_t> longest = mapwriter::BuildTrackFile(mapwriter::StraightTrack("long", 2000, kX, kY, 50));
  WriteTrack("long.dat", longest);
  // Another layout's version text, in a short file and in one longer than
  // any track file.
  std::vector<uint8_t> other = v2;
  other[6] = '3';  // "V 3.00"
  WriteTrack("other.dat", other);
  std::vector<uint8_t> otherLong = longest;
  otherLong[6] = '3';
  otherLong.resize(otherLong.size() + 64);
  WriteTrack("otherlong.dat", otherLong);

  tagMEKTRACKPOS first{};
  EXPECT_EQ(MEK_LoadTrack("three", &first), 1);
  EXPECT_EQ(first.x, kX);
  EXPECT_EQ(first.y, kY);
  tagMEKTRACKINFO info{};
  ASSERT_EQ(MEK_GetTrackInfo("three.dat", &info), 1);
  EXPECT_STREQ(info.name, "three");
  EXPECT_STREQ(info.startTime, "261214080000");
  EXPECT_STREQ(info.endTime, "261214080002");
  EXPECT_EQ(info.lastX, kX + 2000);

  // The older layout is converted on first use and keeps its name and times.
  EXPECT_EQ(MEK_LoadTrack("old", &first), 1);
  EXPECT_EQ(TrackSize("old.dat"), 600u + 64 * 3 + 4);
  ASSERT_EQ(MEK_GetTrackInfo("old", &info), 1);
  EXPECT_STREQ(info.name, "old");
  EXPECT_EQ(info.firstX, kX);
  EXPECT_EQ(info.lastX, kX + 2000);
  EXPECT_EQ(info.shown, 0);

  EXPECT_EQ(MEK_LoadTrack("long", &first), 1);
  EXPECT_EQ(MEK_TrackIsLoaded("long.dat"), 1);

  // A bad sum, a file whose size does not fit its count, or another layout
  // is emptied.
  for (const char* name : {"badsum", "cutold", "lying", "other", "otherlong"}) {
    EXPECT_EQ(MEK_LoadTrack(name, &first), 0) << name;
    EXPECT_EQ(TrackSize(std::string(name) + ".dat"), 0u) << name;
    EXPECT_EQ(MEK_LoadTrack(name, &first), 0) << name;
  }
  EXPECT_EQ(MEK_GetTrackInfo("missing", &info), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrFileOpen);
}

// A sound file whose count lies outside 1-2000 does not load: the point
// count error, and the file stays as it was (a longer one is not emptied).
// Both layouts: an old file of 2001 points is still within the size the
// module reads whole, one of 2100 is not.
TEST_F(TrackTest, PointCountsOutsideOneToTwoThousandAreRefusedAndKept) {
  struct Case {
    bool oldLayout;
    int points;
    size_t bytes;
  };
  for (const Case& c : {Case{false, 0, 604}, Case{false, 2001, 604 + 64 * 2001}, Case{true, 2001, 348 + 64 * 2001},
                        Case{true, 2100, 348 + 64 * 2100}}) {
    SCOPED_TRACE(testing::Message() << (c.oldLayout ? "V 1.00 " : "V 2.00 ") << c.points);
    const mapwriter::TrackPlan plan = mapwriter::StraightTrack("odd", c.points, kX, kY, 10);
    const std::vector<uint8_t> file =
        c.oldLayout ? mapwriter::BuildTrackFileV1(plan) : mapwriter::BuildTrackFile(plan);
    ASSERT_EQ(file.size(), c.bytes);
    WriteTrack("odd.dat", file);
    COMM_ClearLastError();
    tagMEKTRACKPOS first{};
    EXPECT_EQ(MEK_LoadTrack("odd", &first), 0);
    EXPECT_EQ(COMM_GetLastError(), user::kErrTrackPointCount);
    EXPECT_EQ(MEK_TrackIsLoaded("odd.dat"), 0);
    tagMEKTRACKINFO info{};  // an empty track has its information still
    EXPECT_EQ(MEK_GetTrackInfo("odd", &info), c.points == 0 ? 1 : 0);
    EXPECT_EQ(ReadUserFile("trc/odd.dat"), file);
  }
  WriteTrack("three.dat", mapwriter::BuildTrackFile(mapwriter::StraightTrack("three", 3, kX, kY, 10)));
  COMM_ClearLastError();
  EXPECT_EQ(MEK_GetTrackInfo("three", nullptr), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrFileOpen);
}

TEST_F(TrackTest, TrackNamesCannotLeaveTheTrackFolder) {
  WriteTrack("a.dat", mapwriter::BuildTrackFile(mapwriter::StraightTrack("a", 3, kX, kY, 1000)));
  root_.Write("user/x.dat", mapwriter::BuildTrackFile(mapwriter::StraightTrack("x", 3, kX, kY, 1000)));
  tagMEKTRACKPOS first{};
  EXPECT_EQ(MEK_LoadTrack("a", &first), 1);
  EXPECT_EQ(MEK_TrackIsLoaded("a.dat"), 1);  // one file, named either way
  EXPECT_EQ(MEK_TrackIsLoaded("a.DAT"), 0);  // used as given: another file
  // ".." is refused even where it would name a file of the folder.
  WriteTrack("...dat", mapwriter::BuildTrackFile(mapwriter::StraightTrack("dots", 3, kX, kY, 1000)));
  EXPECT_EQ(MEK_LoadTrack("..", &first), 0);
  const std::string tooLong(196, 'n');
  for (const std::string& name : {std::string("../x"), std::string("..\\x"), std::string("sub/a"), tooLong,
                                  std::string("")}) {
    EXPECT_EQ(MEK_LoadTrack(name.c_str(), &first), 0) << name;
    EXPECT_EQ(MEK_SetTrackShow(name.c_str(), 1), 0) << name;
  }
  EXPECT_EQ(MEK_LoadTrack(nullptr, &first), 0);
}

TEST_F(TrackTest, InformationShowFlagColourAndRename) {
  WriteTrack("a.dat", mapwriter::BuildTrackFile(mapwriter::StraightTrack("a", 3, kX, kY, 1000)));
  tagMEKTRACKPOS first{};
  ASSERT_EQ(MEK_LoadTrack("a", &first), 1);
  EXPECT_EQ(MEK_SetTrackShow("a", 2), 0);
  EXPECT_EQ(MEK_SetTrackShow("a", 1), 1);
  EXPECT_EQ(MEK_SetColorIndex("a", 9), 1);
  tagMEKTRACKINFO info{};
  ASSERT_EQ(MEK_GetTrackInfo("a", &info), 1);
  EXPECT_EQ(info.shown, 1);
  EXPECT_EQ(info.colorIndex, 9);
  EXPECT_EQ(ReadTrack("a.dat").points.size(), 3u);  // the sum was rewritten

  // The caller renames the file first; the module then renames what it holds.
  EXPECT_EQ(MEK_TrackReName("a", "a.dat"), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrFileOpen);
  EXPECT_EQ(MEK_TrackReName("a", "b"), 0);  // b.dat does not exist yet
  ASSERT_EQ(std::rename((root_ / "user/trc/a.dat").c_str(), (root_ / "user/trc/b.dat").c_str()), 0);
  EXPECT_EQ(MEK_TrackReName("a", "b"), 1);
  EXPECT_EQ(ReadTrack("b.dat").info.name, "b");
  EXPECT_EQ(MEK_TrackIsLoaded("b"), 1);
  EXPECT_EQ(MEK_TrackIsLoaded("a"), 0);
  EXPECT_EQ(MEK_UnloadTrack("a"), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrTrackNotLoaded);
  EXPECT_EQ(MEK_UnloadTrack("b"), 1);

  // ".dat" inside a name, not at its end, is part of the name.
  ASSERT_EQ(std::rename((root_ / "user/trc/b.dat").c_str(), (root_ / "user/trc/b.dat.old").c_str()), 0);
  EXPECT_EQ(MEK_TrackReName("b", "b.dat.old"), 1);
  EXPECT_EQ(ReadTrack("b.dat.old").info.name, "b.dat.old");

  // A file that cannot be rewritten is kept as it was.
  const std::vector<uint8_t> before = ReadUserFile("trc/b.dat.old");
  {
    const ownedpath::WriteLimit full(0);
    COMM_ClearLastError();
    EXPECT_EQ(MEK_SetTrackShow("b.dat.old", 0), 0);
    EXPECT_EQ(COMM_GetLastError(), user::kErrFileOpen);
  }
  EXPECT_EQ(ReadUserFile("trc/b.dat.old"), before);
}

// GBK names are read character by character: the trail byte 0x5C of a
// double-byte character (乗 is 81 5C, 癨 B0 5C) is no separator, so such a
// name is renamed to and read back, through the exports; a lone '\' or '/'
// and ".." are still refused.
TEST_F(TrackTest, GbkNamesWithABackslashTrailByteAreWhole) {
  struct Case {
    std::string name;
    bool plain;
  };
  const Case cases[] = {
      {"\x81\x5C", true},          {"\xB0\x5C" "b", true},     {"x\x81\x5C.y", true},
      {"\x81", true},               {"a\\b", false},           {"\x81\x5C\\", false},
      {"\x81\x5C/", false},        {"\x81\x5C..", false},     {"..", false},
      {"\x81..", false},  // ".." is refused as bytes (0x2E is never a GBK trail byte)
  };
  for (const Case& c : cases) EXPECT_EQ(user::TrackFileName(c.name.c_str()).empty(), !c.plain) << c.name;

  WriteTrack("a.dat", mapwriter::BuildTrackFile(mapwriter::StraightTrack("a", 3, kX, kY, 1000)));
  tagMEKTRACKPOS first{};
  ASSERT_EQ(MEK_LoadTrack("a", &first), 1);
  const std::string name = "\x81\x5C" "b";  // 乗b
  ASSERT_EQ(std::rename((root_ / "user/trc/a.dat").c_str(), (root_ / ("user/trc/" + name + ".dat")).c_str()), 0);
  EXPECT_EQ(MEK_TrackReName("a", name.c_str()), 1);
  EXPECT_EQ(ReadTrack(name + ".dat").info.name, name);
  EXPECT_EQ(MEK_TrackIsLoaded(name.c_str()), 1);
  EXPECT_EQ(MEK_UnloadTrack(name.c_str()), 1);
  ASSERT_EQ(MEK_LoadTrack(name.c_str(), &first), 1);
  tagMEKTRACKINFO info{};
  ASSERT_EQ(MEK_GetTrackInfo(name.c_str(), &info), 1);
  EXPECT_EQ(std::string(info.name), name);
}

TEST_F(TrackTest, LoadingASixthTrackEvictsTheSlotAtTheCursor) {
  for (int i = 0; i < 6; ++i) {
    const std::string name = "t" + std::to_string(i);
    WriteTrack(name + ".dat", mapwriter::BuildTrackFile(mapwriter::StraightTrack(name, 3, kX + i, kY, 1000)));
  }
  EXPECT_EQ(MEK_GetMaxTrackNum(), 5);
  EXPECT_EQ(MEK_SetMaxTrackNum(21), 0);
  tagMEKTRACKPOS first{};
  for (int i = 0; i < 5; ++i) ASSERT_EQ(MEK_LoadTrack(("t" + std::to_string(i)).c_str(), &first), 1);
  ASSERT_EQ(MEK_LoadTrack("t2", &first), 1);  // loaded already: only made current
  EXPECT_EQ(first.x, kX + 2);
  ASSERT_EQ(MEK_LoadTrack("t5", &first), 1);
  EXPECT_EQ(MEK_TrackIsLoaded("t0"), 0);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(MEK_TrackIsLoaded(("t" + std::to_string(i)).c_str()), 1) << i;
  EXPECT_EQ(MEK_UnloadTrack(nullptr), 1);
  EXPECT_EQ(MEK_TrackIsLoaded("t5"), 0);
}

// The number of loaded tracks is the caller's to set, up to 20: at two, a
// third load evicts the first.
TEST_F(TrackTest, TheMostLoadedTracksIsSetByTheCaller) {
  for (int i = 0; i < 3; ++i) {
    const std::string name = "m" + std::to_string(i);
    WriteTrack(name + ".dat", mapwriter::BuildTrackFile(mapwriter::StraightTrack(name, 3, kX + i, kY, 1000)));
  }
  EXPECT_EQ(MEK_SetMaxTrackNum(20), 1);
  EXPECT_EQ(MEK_GetMaxTrackNum(), 20);
  EXPECT_EQ(MEK_SetMaxTrackNum(2), 1);
  EXPECT_EQ(MEK_GetMaxTrackNum(), 2);
  tagMEKTRACKPOS first{};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(MEK_LoadTrack(("m" + std::to_string(i)).c_str(), &first), 1) << i;
  EXPECT_EQ(MEK_TrackIsLoaded("m0"), 0);
  EXPECT_EQ(MEK_TrackIsLoaded("m1"), 1);
  EXPECT_EQ(MEK_TrackIsLoaded("m2"), 1);
}

TEST_F(TrackTest, ReplayDeliversEveryPointThenEnds) {
  WriteTrack("r.dat", mapwriter::BuildTrackFile(mapwriter::StraightTrack("r", 3, kX, kY, 1000)));
  tagMEKTRACKPOS p{};
  EXPECT_EQ(MEK_EndTrackReplay(), 0) << "no track loaded";
  EXPECT_EQ(COMM_GetLastError(), user::kErrTrackNotLoaded);
  ASSERT_EQ(MEK_StartTrackReplay("r", &p), 1);
  for (int i = 0; i < 3; ++i) {
    p = tagMEKTRACKPOS{};
    EXPECT_EQ(MEK_TrackReplaying(&p), 1) << i;
    EXPECT_EQ(p.x, kX + 1000 * i) << i;
  }
  EXPECT_EQ(MEK_TrackReplaying(&p), 0);
  EXPECT_EQ(MEK_EndTrackReplay(), 1);
  EXPECT_EQ(MEK_TrackReplaying(&p), 1);
  EXPECT_EQ(p.x, kX);
  ASSERT_EQ(MEK_UnloadTrack("r"), 1);
  EXPECT_EQ(MEK_EndTrackReplay(), 0) << "its track unloaded";
}

// Headings are doubles in the file: whatever they hold, the whole-degree
// heading handed out is defined.
TEST_F(TrackTest, HeadingsPastTheIntegerRangeAreHeldAtItsEnds) {
  const struct {
    double heading;
    int32_t expected;
  } cases[] = {
      {270.9, 270},
      {-45.5, -45},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {1e300, std::numeric_limits<int32_t>::max()},
      {-1e300, std::numeric_limits<int32_t>::min()},
      {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max()},
  };
  mapwriter::TrackPlan track = mapwriter::StraightTrack("h", 2, kX, kY, 1000);
  for (const auto& c : cases) {
    track.points[0].heading = c.heading;
    track.points[1].heading = c.heading;
    WriteTrack("h.dat", mapwriter::BuildTrackFile(track));
    ASSERT_EQ(MEK_UnloadTrack(nullptr), 1);
    tagMEKTRACKPOS p{};
    ASSERT_EQ(MEK_LoadTrack("h", &p), 1) << c.heading;
    EXPECT_EQ(p.heading, c.expected) << c.heading;
    ASSERT_EQ(MEK_TrackReplaying(&p), 1);
    EXPECT_EQ(p.heading, c.expected) << c.heading;
  }
}

TEST_F(TrackTest, RecordingFollowsTheSpacingClass) {
  // Recording off: a point is taken (result 1) and nothing is written.
  ASSERT_EQ(Record(PointAt(kX, 13)), 1);
  EXPECT_FALSE(Exists("trc/261213080000.dat"));
  ASSERT_EQ(USER_SetParam(27, 1), 1);
  ASSERT_EQ(USER_SetParam(28, 2), 1);  // 50 m
  ASSERT_EQ(Record(PointAt(kX)), 1);
  ASSERT_EQ(Record(PointAt(kX + UnitsFor(49), 14, 8, 0, 1)), 1);  // too close: ignored
  ASSERT_EQ(Record(PointAt(kX + UnitsFor(51), 14, 8, 0, 2)), 1);
  ASSERT_EQ(USER_SetParam(27, 0), 1);  // the buffered points reach the file at once
  const user::TrackFile track = ReadTrack("261214080000.dat");
  ASSERT_EQ(track.points.size(), 2u);
  EXPECT_EQ(track.info.name, "261214080000.dat");
  EXPECT_EQ(track.info.startTime, "261214080000");
  EXPECT_EQ(track.info.endTime, "261214080002");
  EXPECT_EQ(std::vector<uint8_t>(track.points[1].begin(), track.points[1].end()),
            mapwriter::TrackPointBytes(PointAt(kX + UnitsFor(51), 14, 8, 0, 2)));
  // A file of that name longer than 2000 points is not written over: the
  // points recorded into it are dropped.
  const std::vector<uint8_t> longer =
      mapwriter::BuildTrackFile(mapwriter::StraightTrack("longer", 2001, kX, kY, 10));
  WriteTrack("261215080000.dat", longer);
  ASSERT_EQ(USER_SetParam(27, 1), 1);
  ASSERT_EQ(Record(PointAt(kX, 15)), 1);
  ASSERT_EQ(USER_SetParam(27, 0), 1);
  EXPECT_EQ(ReadUserFile("trc/261215080000.dat"), longer);
  EXPECT_EQ(COMM_GetLastError(), user::kErrFileOpen);
  // Out of range points are refused, recording or not.
  TrackPointPlan far = PointAt(kX);
  far.y = 61000000;
  EXPECT_EQ(Record(far), 0);
  EXPECT_EQ(COMM_GetLastError(), user::kErrBadCoordinate);
}

TEST_F(TrackTest, MidnightAndTheTwoThousandthPointStartNewFiles) {
  ASSERT_EQ(USER_SetParam(27, 1), 1);
  ASSERT_EQ(Record(PointAt(kX, 14, 23, 59, 58)), 1);
  ASSERT_EQ(Record(PointAt(kX + 1000, 14, 23, 59, 59)), 1);
  ASSERT_EQ(Record(PointAt(kX + 2000, 15, 0, 0, 1)), 1);
  ASSERT_EQ(USER_SetParam(27, 0), 1);
  EXPECT_EQ(ReadTrack("261214235958.dat").points.size(), 2u);
  EXPECT_EQ(ReadTrack("261215000001.dat").points.size(), 1u);

  // Switching on again starts a new file; 2001 points make two files.
  ASSERT_EQ(USER_SetParam(27, 1), 1);
  ASSERT_EQ(USER_SetParam(28, 0), 1);
  RecordEast(2001, kX, 100);
  ASSERT_EQ(USER_SetParam(27, 0), 1);
  EXPECT_EQ(TrackSize("261214080000.dat"), 600u + 64 * 2000 + 4);
  const user::TrackFile rest = ReadTrack("261214083320.dat");  // point 2000 at 08:33:20
  EXPECT_EQ(rest.points.size(), 1u);
}

// Points recorded into a file of that name holding 1999 points fill it to
// 2000; the rest are dropped.
TEST_F(TrackTest, AppendingStopsAtTwoThousandPoints) {
  WriteTrack("261214080000.dat",
             mapwriter::BuildTrackFile(mapwriter::StraightTrack("261214080000.dat", 1999, kX, kY, 10)));
  ASSERT_EQ(USER_SetParam(27, 1), 1);
  ASSERT_EQ(USER_SetParam(28, 0), 1);
  RecordEast(3, kX + 100000, 100);
  ASSERT_EQ(USER_SetParam(27, 0), 1);
  EXPECT_EQ(TrackSize("261214080000.dat"), 600u + 64 * 2000 + 4);
  const user::TrackFile track = ReadTrack("261214080000.dat");
  ASSERT_EQ(track.points.size(), 2000u);
  EXPECT_EQ(std::vector<uint8_t>(track.points.back().begin(), track.points.back().end()),
            mapwriter::TrackPointBytes(PointAt(kX + 100000)));
}

// The 2000th point closes the recorded track: it is drawn on as a finished
// track, in the completed colour, while the next file is recorded.
TEST_F(TrackTest, AFinishedTwoThousandPointTrackIsDrawnAsCompleted) {
  ASSERT_EQ(VIEW_Init(), 1);
  ASSERT_EQ(USER_SetParam(26, 1), 1);
  ASSERT_EQ(MEK_SetDefaultColor(5, 6), 1);
  tagMEKMAPOBJECT view{};
  VIEW_BuildMapObject(kX + 400, kY, 0, 0, 480, 272, 10, 10, -1, -1, 0, 0, 0, &view);
  ASSERT_GT(VIEW_GetScaleLevel(&view), 2);
  ASSERT_EQ(USER_SetParam(27, 1), 1);
  ASSERT_EQ(USER_SetParam(28, 0), 1);
  RecordEast(1999, kX, 100);
  tagMEKTRACKOBJECT* objects = nullptr;
  int n = MEK_GetTrackObject(&objects, &view);
  EXPECT_EQ(std::count_if(objects, objects + n, [](const tagMEKTRACKOBJECT& o) { return o.colorIndex == 6; }), 0);
  ASSERT_EQ(Record(PointAt(kX + 1999 * 100, 14, 8, 33, 19)), 1);
  n = MEK_GetTrackObject(&objects, &view);
  const tagMEKTRACKOBJECT* finished =
      std::find_if(objects, objects + n, [](const tagMEKTRACKOBJECT& o) { return o.colorIndex == 6; });
  ASSERT_NE(finished, objects + n);
  EXPECT_EQ(finished->kind, 1);
  EXPECT_GE(finished->pointCount, 2);
  ASSERT_EQ(USER_SetParam(27, 0), 1);
  VIEW_Release();
}

TEST_F(TrackTest, TrackLinesOfTheView) {
  ASSERT_EQ(VIEW_Init(), 1);
  WriteTrack("r.dat", mapwriter::BuildTrackFile(mapwriter::StraightTrack("r", 5, kX, kY, 200)));
  tagMEKTRACKPOS p{};
  ASSERT_EQ(MEK_LoadTrack("r", &p), 1);
  tagMEKMAPOBJECT view{};
  VIEW_BuildMapObject(kX + 400, kY, 0, 0, 480, 272, 10, 10, -1, -1, 0, 0, 0, &view);
  ASSERT_GT(VIEW_GetScaleLevel(&view), 2);
  tagMEKTRACKOBJECT* objects = nullptr;
  EXPECT_EQ(MEK_GetTrackObject(&objects, &view), 0);  // parameter 26 off
  ASSERT_EQ(USER_SetParam(26, 1), 1);
  ASSERT_EQ(MEK_GetTrackObject(&objects, &view), 1);
  EXPECT_EQ(objects[0].kind, 1);
  EXPECT_EQ(objects[0].pointCount, 5);
  // Two points replayed: they are drawn apart from the rest.
  ASSERT_EQ(MEK_TrackReplaying(&p), 1);
  ASSERT_EQ(MEK_TrackReplaying(&p), 1);
  ASSERT_EQ(MEK_GetTrackObject(&objects, &view), 2);
  EXPECT_EQ(objects[0].kind, 2);
  EXPECT_EQ(objects[0].pointCount, 2);
  EXPECT_EQ(objects[1].kind, 1);
  EXPECT_EQ(objects[1].pointCount, 3);
  EXPECT_EQ(objects[1].points[0], 240);  // the view's centre
  // With two points left the rest is the single point at the replay position,
  // of kind 0 as every single point.
  ASSERT_EQ(MEK_TrackReplaying(&p), 1);
  ASSERT_EQ(MEK_GetTrackObject(&objects, &view), 2);
  EXPECT_EQ(objects[0].kind, 2);
  EXPECT_EQ(objects[0].pointCount, 3);
  EXPECT_EQ(objects[1].kind, 0);
  EXPECT_EQ(objects[1].pointCount, 1);
  int32_t third[2] = {};
  ASSERT_EQ(VIEW_WorldToScreen(kX + 600, kY, third, &view, 0), 1);
  EXPECT_EQ(objects[1].points[0], third[0]);
  EXPECT_EQ(objects[1].points[1], third[1]);
  // A track being recorded is drawn in the recording colour set as default.
  ASSERT_EQ(MEK_SetDefaultColor(5, 6), 1);
  ASSERT_EQ(USER_SetParam(27, 1), 1);
  RecordEast(3, kX + 200, 100);
  const int n = MEK_GetTrackObject(&objects, &view);
  const tagMEKTRACKOBJECT* recorded =
      std::find_if(objects, objects + n, [](const tagMEKTRACKOBJECT& o) { return o.kind == 0; });
  ASSERT_NE(recorded, objects + n);
  EXPECT_EQ(recorded->colorIndex, 5);
  VIEW_Release();
}

}  // namespace

// A name that fills its whole field, terminator byte included, reads as the
// text a save writes back: the field's last byte is the terminator's.
TEST(TrackFileText, AnUnterminatedNameReadsAsItIsWrittenBack) {
  user::TrackFile track;
  track.info.name = "short";
  std::vector<uint8_t> file = user::BuildOldTrackFile(track);
  const size_t nameAt = user::kHeaderBytes;
  std::memset(file.data() + nameAt, 'A', user::kTrackNameBytes);

  user::TrackFile read;
  ASSERT_EQ(user::ParseTrackFile(file, &read), user::TrackFileState::kOldLayout);
  EXPECT_EQ(read.info.name, std::string(user::kTrackNameBytes - 1, 'A'));
  user::TrackFile again;
  ASSERT_EQ(user::ParseTrackFile(user::BuildTrackFile(read), &again), user::TrackFileState::kGood);
  EXPECT_EQ(again.info.name, read.info.name);
}
