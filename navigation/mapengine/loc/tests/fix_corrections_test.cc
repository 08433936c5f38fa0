#include "loc/fix_corrections.h"

#include <gtest/gtest.h>

#include <vector>

#include "packet_fixture.h"

namespace {

using loctest::LocAt;

struct FixAt {
  double east, north;
  int32_t time;     // ms
  int32_t speed;    // 1/100 km/h
  int32_t heading;  // module convention; -1 none
};

// The fix history made from whole fixes, oldest first.
loc::FixHistory History(const std::vector<FixAt>& oldestFirst) {
  loc::SampleStore store;
  loc::FixHistory history;
  for (const FixAt& f : oldestFirst) {
    const loc::Point p = LocAt(f.east, f.north);
    tagMEKSIGNDATA s{};
    s.position = tagMEKSIGNPOS{{'E', 'N'}, {}, p.x, p.y, p.x, p.y, f.time};
    store.Store(MEK_SIGN_POSITION, s);
    history.AddToFix(MEK_SIGN_POSITION, store, 0);
    s = tagMEKSIGNDATA{};
    s.value = tagMEKSIGNVALUE{f.speed, f.time};
    store.Store(MEK_SIGN_SPEED, s);
    history.AddToFix(MEK_SIGN_SPEED, store, 0);
    if (f.heading < 0) continue;
    s.value = tagMEKSIGNVALUE{loc::HeadingToAzimuth(f.heading), f.time};
    store.Store(MEK_SIGN_AZIMUTH, s);
    history.AddToFix(MEK_SIGN_AZIMUTH, store, 0);
  }
  return history;
}

// Fixes east along a line, 10 m and 1 s apart, at 36 km/h, the newest moved by
// lastStep from the one before it.
std::vector<FixAt> East(int n, double lastStep = 10, int32_t lastGap = 1000, int32_t speed = 3600) {
  std::vector<FixAt> fixes;
  for (int i = 0; i < n - 1; ++i) fixes.push_back({10.0 * i, 0, 100000 + 1000 * i, speed, 0});
  fixes.push_back({10.0 * (n - 2) + lastStep, 0, fixes.back().time + lastGap, speed, 0});
  return fixes;
}

loc::MatchRecord RecordAt(const loc::FixHistory& h) {
  loc::MatchRecord r{};
  r.fix = {h.fix(0).x, h.fix(0).y};
  r.fixSpeed = h.fix(0).speed;
  r.fixHeading = h.fix(0).heading;
  return r;
}

// A step of more than three times the one before is a jump: the record goes
// two steps beyond fix 1, straight on.
TEST(FixCorrectionsTest, JumpIsReplacedByTwoStepsStraightOn) {
  struct Case {
    const char* what;
    std::vector<FixAt> fixes;
    bool corrected;
  };
  const Case cases[] = {
      {"60 m after 10 m steps", East(7, 60), true},
      {"under three times the step", East(7, 25), false},
      {"1200 ms between fixes 0 and 1", East(7, 60, 1200), false},
      {"only five fixes", East(5, 60), false},
      {"5 km/h", East(7, 60, 1000, 500), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const loc::FixHistory h = History(c.fixes);
    loc::MatchRecord r = RecordAt(h);
    const loc::Point before = r.fix;
    loc::CorrectFixJump(h, r);
    const double fix1East = 10.0 * (c.fixes.size() - 2);
    if (c.corrected) {
      // Distances are whole metres, so a step of 10 m may count as 9.
      EXPECT_LE(loc::Distance(r.fix, LocAt(fix1East + 20, 0)), 2);
    } else {
      EXPECT_EQ(r.fix, before);
    }
  }
}

// A jump after a short step between noisy fixes: that step may point
// anywhere, so only its length along the car's heading (east) is carried on.
// Stepped back the way the car came, it used to throw the record two steps
// behind fix 1.
TEST(FixCorrectionsTest, JumpAfterANoisyStepGoesOnlyAlongTheHeading) {
  struct Case {
    const char* what;
    double stepEast, stepNorth;  // from fix 2 to fix 1, 8 m
    double aheadOfFix1;          // metres east where the record goes
  };
  const Case cases[] = {
      {"step back", -8, 0, 0},
      {"step sideways", 0, 8, 0},
      {"step 60 degrees off the heading", 4, 6.928, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<FixAt> fixes = East(5);
    const FixAt fix2 = fixes.back();
    const FixAt fix1{fix2.east + c.stepEast, fix2.north + c.stepNorth, fix2.time + 1000, fix2.speed, 0};
    fixes.push_back(fix1);
    fixes.push_back({fix1.east + 40, fix1.north, fix1.time + 1000, fix1.speed, 0});
    const loc::FixHistory h = History(fixes);
    loc::MatchRecord r = RecordAt(h);
    loc::CorrectFixJump(h, r);
    EXPECT_LE(loc::Distance(r.fix, LocAt(fix1.east + c.aheadOfFix1, fix1.north)), 2);
  }
}

// Six steady fixes put the record one step beyond fix 0, along the line.
TEST(FixCorrectionsTest, SteadyFixesAreExtrapolatedOneStep) {
  struct Case {
    const char* what;
    std::vector<FixAt> fixes;
    int32_t done, speed;
    bool moved;
  };
  std::vector<FixAt> still = East(6);
  still[4] = still[3];
  still[4].time += 1000;

  const Case cases[] = {
      {"straight at 36 km/h", East(6), 0, 3600, true},
      {"record already matched", East(6), 1, 3600, false},
      {"record below 5 km/h", East(6), 0, 499, false},
      {"five fixes", East(5), 0, 3600, false},
      {"last step over 50 m", East(6, 61), 0, 3600, false},
      {"a step of 0 m", still, 0, 3600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const loc::FixHistory h = History(c.fixes);
    loc::MatchRecord r = RecordAt(h);
    r.done = c.done;
    r.fixSpeed = c.speed;
    const loc::Point before = r.fix;
    loc::ExtrapolateFix(h, r);
    if (c.moved) {
      EXPECT_LE(loc::Distance(r.fix, LocAt(60, 0)), 2);  // whole metres
    } else {
      EXPECT_EQ(r.fix, before);
    }
  }
}

// The step ahead is taken along fix 0's own heading, at most 1.5 times what
// its speed covers in the second since fix 1: noise that turns the steady
// run's direction or stretches it moves the record no farther.
TEST(FixCorrectionsTest, StepAheadFollowsTheFixHeadingAndSpeed) {
  struct Case {
    const char* what;
    int32_t heading, speed;
    loc::Point expected;
  };
  const Case cases[] = {
      {"heading 30 degrees left of the run", 3000, 3600, LocAt(50 + 8.66 * 0.866, 8.66 * 0.5)},
      {"heading across the run", 9000, 3600, LocAt(50, 0)},
      {"heading against the run", 18000, 3600, LocAt(50, 0)},
      {"18 km/h for 10 m steps", 0, 1800, LocAt(57.5, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const loc::FixHistory h = History(East(6));
    loc::MatchRecord r = RecordAt(h);
    r.fixHeading = c.heading;
    r.fixSpeed = c.speed;
    loc::ExtrapolateFix(h, r);
    EXPECT_LE(loc::Distance(r.fix, c.expected), 1) << r.fix.x << " " << r.fix.y;
  }
}

// Eight fast fixes whose headings turn 5 degrees a fix: the heading turns on
// by the mean change; with one of the slow or an unknown heading it stays.
TEST(FixCorrectionsTest, SteadyTurnCarriesTheHeadingOn) {
  std::vector<FixAt> fixes = East(8);
  for (size_t i = 0; i < fixes.size(); ++i) fixes[i].heading = static_cast<int32_t>(500 * i);
  loc::MatchRecord r = RecordAt(History(fixes));
  loc::ExtrapolateFix(History(fixes), r);
  EXPECT_EQ(r.fixHeading, 3500 + 500);

  fixes[2].speed = 800;
  r = RecordAt(History(fixes));
  loc::ExtrapolateFix(History(fixes), r);
  EXPECT_EQ(r.fixHeading, 3500);
}

}  // namespace
