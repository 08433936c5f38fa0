// Link and turn costs.
#include <gtest/gtest.h>

#include "mektest/recorder.h"
#include "mektest/traffic.h"
#include "route/costs.h"

namespace {

using route::CostSettings;
using route::Link;
using route::LinkRef;
using route::RouteMesh;

// One mesh holding the given links (positions from 1).
RouteMesh MeshOf(std::vector<Link> links) {
  RouteMesh m;
  m.mesh = 7;
  m.links = std::move(links);
  return m;
}

Link MakeLink(int roadClass, int width, int type, uint32_t length = 10000) {
  Link l;
  l.classByte = static_cast<uint8_t>(roadClass << 4);
  l.passing = static_cast<uint8_t>(0x40 | width);
  l.typeByte = static_cast<uint8_t>(type);
  l.length = length;
  return l;
}

uint32_t Cost(const CostSettings& s, const RouteMesh& m, uint32_t position, uint32_t* flags = nullptr) {
  uint32_t f = 0;
  const uint32_t c = route::LinkCost(s, LinkRef{&m, position}, 0, &f);
  if (flags) *flags = f;
  return c;
}

TEST(LinkCost, FactorsByKindClassAndWidth) {
  const RouteMesh m = MeshOf({MakeLink(0, 15, 3), MakeLink(8, 6, 3), MakeLink(14, 6, 3), MakeLink(0, 15, 1)});
  struct Case {
    int kind;
    uint32_t position, cost;
  } cases[] = {
      {0, 1, 8400},   // 0.9 - 0.06
      {3, 1, 9800},   // 1.01 - 0.03
      {4, 1, 500000}, // 50, no width term
      {0, 2, 20000},  // 2.2 - 0.2
      {1, 3, 7000},   // 0.7
      {0, 4, 24000},  // type 1: 0.9 + 1.5
      {2, 4, 31000},  // type 1, kind 2: 0.9 + 2.2
      {3, 4, 10100},  // type 1, kind 3: no term
  };
  for (const Case& c : cases) {
    CostSettings s;
    s.kind = c.kind;
    EXPECT_EQ(Cost(s, m, c.position), c.cost) << "kind " << c.kind << " link " << c.position;
  }
}

// A seeded part of an end link takes the type-1 term 1.5 up to kind 2 (a
// whole link of kind 2 takes 2.2) and none of the later terms.
TEST(SeedFactor, TypeOneTermAndNoLaterTerms) {
  Link flagT = MakeLink(0, 15, 2);
  flagT.flags = 0x04;
  const RouteMesh m = MeshOf({MakeLink(0, 15, 1), MakeLink(14, 6, 1), flagT});
  struct Case {
    int kind;
    uint32_t position;
    double factor;
  } cases[] = {
      {0, 1, 2.4},   // 0.9 + 1.5
      {1, 1, 2.3},   // 0.8 + 1.5
      {2, 1, 2.4},   // 0.9 + 1.5, not 0.9 + 2.2
      {2, 2, 2.25},  // 0.75 + 1.5
      {3, 1, 1.01},  // no type-1 term
      {4, 1, 50},    // no type-1 term
      {0, 3, 0.84},  // 0.9 - 0.06: no type-2 or flag-T term
      {2, 3, 0.84},  // no flag-T term
  };
  for (const Case& c : cases) {
    CostSettings s;
    s.kind = c.kind;
    EXPECT_NEAR(route::SeedFactor(s, LinkRef{&m, c.position}, 0), c.factor, 1e-9)
        << "kind " << c.kind << " link " << c.position;
  }
}

TEST(LinkCost, FlagTAvoidsAndMarks) {
  Link t = MakeLink(8, 6, 3);
  t.flags = 0x04;
  RouteMesh m = MeshOf({t, MakeLink(0, 15, 3)});
  CostSettings s;
  s.kind = 3;
  EXPECT_EQ(Cost(s, m, 1), 10800u);  // kind 3 adds nothing for the flag
  s.kind = 2;
  EXPECT_EQ(Cost(s, m, 1), 50000u);  // 2.0 + 3.0
  s.kind = 0;
  EXPECT_EQ(Cost(s, m, 1), 20700u);  // + 0.07
  s.avoidFlags = route::kAvoidFlagT | route::kAvoidClassZero;
  uint32_t f = 0;
  EXPECT_EQ(Cost(s, m, 1, &f), 50000u);
  EXPECT_EQ(f, route::kAvoidFlagT);
  EXPECT_EQ(Cost(s, m, 2, &f), 28400u);  // 0.84 + 2.0
  EXPECT_EQ(f, route::kAvoidClassZero);
  m.links[1].avoidMarks = route::kMarkOne;
  EXPECT_EQ(Cost(s, m, 2, &f), 28400u + 50000u);
  EXPECT_EQ(f, route::kAvoidClassZero | route::kUsedMarkedLink);
}

TEST(LinkCost, TrafficCountsOnlyWhenOnForTheKind) {
  mektest::Reset();
  RouteMesh m = MeshOf({MakeLink(8, 6, 3)});
  mektest::TrafficStates traffic({{7, 1, 3}});
  CostSettings s;
  EXPECT_EQ(Cost(s, m, 1), 20000u);
  s.traffic = true;
  EXPECT_EQ(Cost(s, m, 1), 24000u);  // + 0.4
  s.trafficKinds = 0x2;              // kind 1 only
  EXPECT_EQ(Cost(s, m, 1), 20000u);
  s.trafficKinds = 15;
  traffic.Set(0, 5);
  EXPECT_EQ(Cost(s, m, 1), 70000u);
  m.links[0].avoidMarks = route::kClosed;
  EXPECT_EQ(Cost(s, m, 1), 120000u);
}

// Where PlainLinkCosts says so, every link without avoid marks (every class,
// type, width, sub-type, flag T, short ramp) costs what the kind alone
// gives it, gathering nothing; the cached blocks' plain costs stand in for
// LinkCost then. The other settings do change some link's cost.
TEST(LinkCost, PlainWhereTheSettingsSaySo) {
  std::vector<Link> links;
  for (int roadClass = 0; roadClass < 16; ++roadClass) {
    for (int width : {0, 4, 9, 17}) {
      for (int typeByte : {0, 1, 2, 3 | 7 << 3, 2 << 3}) {
        for (uint32_t length : {15000u, 25000u, 40000u}) {
          Link l = MakeLink(roadClass, width, typeByte & 7, length);
          l.typeByte = static_cast<uint8_t>(typeByte);
          l.flags = width == 4 ? 0x04 : 0;  // flag T
          l.avoidMarks = width == 17 ? route::kClosed : 0;
          links.push_back(l);
        }
      }
    }
  }
  // A busy mesh (more than 700 links: the short ramp term counts) and a
  // quiet one (where it counts on a re-route only).
  std::vector<Link> few;
  for (size_t i = 0; i < links.size(); i += 5) few.push_back(links[i]);
  const RouteMesh meshes[] = {MeshOf(links), MeshOf(few)};
  ASSERT_GT(meshes[0].links.size(), 700u);
  ASSERT_LE(meshes[1].links.size(), 700u);
  mektest::TrafficStates traffic({{7, 1, 4}});  // link 1 jammed
  struct Case {
    uint32_t avoidFlags;
    bool reroute, traffic, hasAvoidEntries;
    uint32_t trafficKinds;
    bool plain;
  };
  const Case cases[] = {
      {0, false, false, false, 15, true},
      {0, false, false, true, 15, true},
      {0, false, true, false, 0, true},  // traffic on, but not for any kind
      {route::kAvoidClassZero, false, false, false, 15, false},
      {route::kAvoidFlagT, false, false, false, 15, false},
      {0, true, false, false, 15, false},
      {0, false, true, false, 31, false},
  };
  for (int kind = 0; kind < route::kPlanKinds; ++kind) {
    for (const Case& c : cases) {
      CostSettings s;
      s.kind = kind;
      s.avoidFlags = c.avoidFlags;
      s.reroute = c.reroute;
      s.traffic = c.traffic;
      s.trafficKinds = c.trafficKinds;
      s.hasAvoidEntries = c.hasAvoidEntries;
      ASSERT_EQ(route::PlainLinkCosts(s), c.plain);
      CostSettings plain;
      plain.kind = kind;
      bool differs = false;
      for (int level = 0; level < route::kLevelCount; ++level) {
        for (const RouteMesh& m : meshes) {
          for (uint32_t p = 1; p <= m.links.size(); ++p) {
            uint32_t flags = 0, plainFlags = 0;
            const uint32_t cost = route::LinkCost(s, LinkRef{&m, p}, level, &flags);
            const uint32_t expected = route::LinkCost(plain, LinkRef{&m, p}, level, &plainFlags);
            if (c.plain) {
              ASSERT_EQ(cost, expected) << "kind " << kind << " link " << p;
              ASSERT_EQ(flags, 0u);
            }
            differs = differs || cost != expected || flags != 0;
          }
        }
      }
      // (Kind 4 has no short-ramp term for a re-route to add.)
      if (!c.plain && !(kind == 4 && c.reroute)) {
        EXPECT_TRUE(differs) << "kind " << kind << " case " << (&c - cases);
      }
    }
  }
}

TEST(TurnCost, AnglesUTurnsAndPenalties) {
  EXPECT_EQ(route::TurnAngleAmount(0), 0u);
  EXPECT_EQ(route::TurnAngleAmount(90), 1800u);
  EXPECT_EQ(route::TurnAngleAmount(180), 4000u);
  EXPECT_EQ(route::TurnAngleAmount(270), 3600u);
  EXPECT_EQ(route::TurnAngleAmount(300), 2100u);
  EXPECT_EQ(route::TurnAngleAmount(359), 0u);

  const RouteMesh m = MeshOf({MakeLink(8, 2, 3), MakeLink(8, 6, 3), MakeLink(0, 15, 3), MakeLink(8, 6, 1)});
  CostSettings s;
  route::Transition uTurn{&m.links[0], &m.links[0], true, 0, 180, 0, 0, true};
  uint32_t f = 0;
  EXPECT_EQ(route::TurnCost(s, uTurn, &f), 4000u + 50000u);  // narrow link
  route::Transition toHighway{&m.links[1], &m.links[2], true, 0, 0, 0, 0, false};
  EXPECT_EQ(route::TurnCost(s, toHighway, &f), route::kClassStep);
  s.avoidFlags = route::kAvoidClassZero;
  EXPECT_EQ(route::TurnCost(s, toHighway, &f), route::kClassStep + route::kAvoidEntry);
  // The backward side enters in travel order: from the highway to link 2.
  toHighway.forward = false;
  EXPECT_EQ(route::TurnCost(s, toHighway, &f), 0u);
  s = CostSettings{};
  s.kind = 3;
  route::Transition barred{&m.links[1], &m.links[3], true, 0, 90, 3, route::kTurnBarred, false};
  EXPECT_EQ(route::TurnCost(s, barred, &f), route::kTypeOneBoundary + 30u + route::kBarredTurn);  // no angle amounts
}

// The search works out a turn's angle only where the plan's settings count
// more than the common terms: wherever OnlyCommonTurnTerms says so, every
// turn between links of every class, type, width, flag and mark, at every
// angle, costs the common terms and gathers no flags.
TEST(TurnCost, CommonTermsAloneWhereTheSettingsSaySo) {
  std::vector<Link> links;
  for (int roadClass : {0, 1, 6, 8, 12}) {
    for (int type : {1, 2, 5}) {
      for (uint8_t marks : {uint8_t{0}, route::kMarkTwo}) {
        Link l = MakeLink(roadClass, roadClass == 8 ? 2 : 6, type);
        l.flags = roadClass == 1 ? 0x04 : 0;  // flag T
        l.avoidMarks = marks;
        links.push_back(l);
      }
    }
  }
  struct Case {
    int kind;
    uint32_t avoidFlags;
    bool reroute, hasAvoidEntries, commonOnly;
  };
  const Case cases[] = {
      {3, 0, false, false, true},
      {4, 0, false, false, true},
      {2, 0, false, false, false},
      {0, 0, false, false, false},
      {3, route::kAvoidFlagT | route::kAvoidClassZero | 0x0F, false, false, false},
      {3, 0, true, false, false},
      {4, 0, false, true, false},
  };
  for (const Case& c : cases) {
    CostSettings s;
    s.kind = c.kind;
    s.avoidFlags = c.avoidFlags;
    s.reroute = c.reroute;
    s.hasAvoidEntries = c.hasAvoidEntries;
    ASSERT_EQ(route::OnlyCommonTurnTerms(s), c.commonOnly) << c.kind;
    bool differs = false;
    for (const Link& left : links) {
      for (const Link& entered : links) {
        for (int angle = 0; angle < 360; angle += 5) {
          for (uint32_t turnFlags :
               {0u, route::kTurnBarred | route::kTurnCheckNode, route::kTurnNumbered | route::kTurnNodeFlagT}) {
            const bool forward = angle % 10 == 0;
            const route::Transition t{&left, &entered, forward, 80000, angle, 7, turnFlags, angle == 180};
            uint32_t flags = 0;
            const uint32_t cost = route::TurnCost(s, t, &flags);
            const uint32_t common =
                route::CommonTurnTerms(s.kind, forward ? left : entered, forward ? entered : left, 7, turnFlags);
            if (c.commonOnly) {
              ASSERT_EQ(cost, common) << "kind " << c.kind << " angle " << angle;
              ASSERT_EQ(flags, 0u);
            }
            differs = differs || cost != common || flags != 0;
          }
        }
      }
    }
    // The other settings do count more somewhere.
    EXPECT_EQ(differs, !c.commonOnly) << "kind " << c.kind;
  }
}

}  // namespace

namespace {

// The search works out the type-1 term once an expansion, beside the link
// it leaves, and takes it for every successor on either side: crossing into
// or out of type 1 counts the same whichever of the two links is given.
TEST(TurnCost, TypeOneTermsBesideEitherLink) {
  for (int kind = 0; kind < route::kPlanKinds; ++kind) {
    for (int typeA : {1, 2, 5}) {
      for (int typeB : {1, 2, 5}) {
        const Link a = MakeLink(8, 6, typeA), b = MakeLink(8, 6, typeB);
        const uint32_t crossing = kind <= 3 && (typeA == 1) != (typeB == 1) ? route::kTypeOneBoundary : 0;
        for (uint32_t turnFlags : {0u, route::kTurnBarred | route::kTurnNumbered}) {
          const uint32_t flagged = ((turnFlags & route::kTurnBarred) != 0 ? route::kBarredTurn : 0) +
                                   ((turnFlags & route::kTurnNumbered) != 0 ? route::kNumberedRoad : 0);
          const uint32_t expected = 70 + flagged + crossing;
          EXPECT_EQ(route::CommonTurnTerms(route::TypeOneTermsBeside(kind, a), b, 7, turnFlags), expected)
              << kind << " " << typeA << " " << typeB;
          EXPECT_EQ(route::CommonTurnTerms(route::TypeOneTermsBeside(kind, b), a, 7, turnFlags), expected)
              << kind << " " << typeA << " " << typeB;
          EXPECT_EQ(route::CommonTurnTerms(kind, a, b, 7, turnFlags), expected) << kind << " " << typeA << " " << typeB;
        }
      }
    }
  }
}

// Successors of minor sub-classes are left out only once every threshold of
// the level is passed; each case sits one step past or short of one of them.
TEST(Admission, MinorSuccessorsArePrunedOnlyWhereTheSearchHasSpreadFar) {
  RouteMesh large = MeshOf(std::vector<Link>(3000));
  RouteMesh small = MeshOf(std::vector<Link>(2999));
  RouteMesh extended = large;
  extended.extensions.resize(1);
  auto withSubClass = [](int sub) {
    Link l;
    l.classByte = static_cast<uint8_t>(0x30 | sub);
    return l;
  };
  struct Case {
    const char* what;
    const RouteMesh* mesh;
    route::SpreadState spread;  // level, kind, length, own pops, both pops, hand-overs
    int subClass;
    bool pruned;
  } cases[] = {
      {"level 0, every threshold passed", &large, {0, 0, 80001, 1000, 1000, 21}, 5, true},
      {"level 0, length at 8 km", &large, {0, 0, 80000, 1000, 1000, 21}, 5, false},
      {"level 0, 2,999 links", &small, {0, 0, 80001, 1000, 1000, 21}, 5, false},
      {"level 0, sub-class 4", &large, {0, 0, 80001, 1000, 1000, 21}, 4, false},
      {"level 0, 999 own pops", &large, {0, 0, 80001, 999, 5000, 21}, 5, false},
      {"level 0, 20 hand-overs", &large, {0, 0, 80001, 1000, 1000, 20}, 5, false},
      {"level 0 with extensions: beyond 6 km, any hand-overs", &extended, {0, 0, 60001, 1000, 1000, 0}, 5, true},
      {"level 0 with extensions: at 6 km", &extended, {0, 0, 60000, 1000, 1000, 0}, 5, false},
      {"level 1, every threshold passed", &small, {1, 0, 0, 0, 10000, 21}, 4, true},
      {"level 1, 9,999 pops", &small, {1, 0, 0, 0, 9999, 21}, 4, false},
      {"level 1, sub-class 3", &small, {1, 0, 0, 0, 10000, 21}, 3, false},
      {"level 1, 20 hand-overs", &small, {1, 0, 0, 0, 10000, 20}, 4, false},
      {"level 2, every threshold passed", &small, {2, 0, 0, 0, 16000, 0}, 2, true},
      {"level 2, 15,999 pops", &small, {2, 0, 0, 0, 15999, 0}, 2, false},
      {"level 2, sub-class 1", &small, {2, 0, 0, 0, 16000, 0}, 1, false},
      {"level 2, kind 2 keeps them", &small, {2, 2, 0, 0, 16000, 0}, 2, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(route::PrunedSuccessor(c.spread, *c.mesh, withSubClass(c.subClass)), c.pruned) << c.what;
  }
}

}  // namespace
