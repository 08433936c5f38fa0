/*
 * Prices links and the turns between them for the route search. A link costs its length times a
 * factor, made of a base by plan kind and class plus further terms, and then fixed amounts that do
 * not grow with length. Base gathers the terms that whole links and seeded parts share; SeedFactor
 * stops there, while LinkCostOver goes on with avoid settings, traffic and marks. TurnCost prices
 * the step from one link to the next on its own. Flags are only ORed into the caller's word, so
 * they gather along a path.
 */
#include "route/costs.h"

#include <algorithm>

#include "modules/rtic.h"

namespace route {
namespace {

// Table A: base factor by plan kind and class.
constexpr double kBase[kPlanKinds][16] = {
    {0.9, 1.05, 1.5, 2, 2.5, 3, 1, 1.4, 2.2, 2.5, 1.5, 1.5, 1.3, 0.8, 0.75, 0.8},
    {0.8, 1.05, 1.4, 2, 2.5, 3, 0.9, 1.4, 2.2, 2.5, 1.5, 1.5, 1, 0.75, 0.7, 0.7},
    {0.9, 1.05, 1.5, 2, 2.5, 3, 1, 1.4, 2.2, 2.5, 1.5, 1.5, 1.3, 0.8, 0.75, 0.8},
    {1.01, 1.02, 1.02, 1.1, 1.3, 1.3, 1, 1.06, 1.1, 1.3, 1.3, 1.3, 1, 1, 1, 1},
    {50, 1, 1, 1, 1, 1, 50, 1, 1, 1, 50, 50, 1, 50, 50, 50},
};

// Table C: width term by plan kind, width group and class.
constexpr double kWidth[kPlanKinds][6][16] = {
    {{0.2, 0.4, 0.5, 0.2, 0.9, 0.2, 0.2, 0.2, 0.2, 0.8, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2},
     {0.1, 0.2, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0, -0.2, 0, 0, 0, 0, 0, 0, 0},
     {-0.02, -0.05, -0.2, -0.5, -0.5, -0.5, -0.01, -0.1, -0.25, -0.1, -0.05, -0.05, -0.05, 0, 0, 0},
     {-0.04, -0.1, -0.45, -0.7, -0.9, -1, -0.02, -0.2, -0.5, -0.2, -0.2, -0.2, -0.2, 0, 0, 0},
     {-0.06, -0.15, -0.55, -0.9, -1.3, -1.5, -0.03, -0.35, -0.7, -0.3, -0.35, -0.35, -0.35, 0, 0, 0}},
    {{0.2, 0.4, 0.5, 0.2, 0.9, 0.2, 0.2, 0.2, 0.2, 0.8, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2},
     {0.1, 0.2, 0.2, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0, -0.2, 0, 0, 0, 0, 0, 0, 0},
     {-0.03, -0.05, -0.2, -0.5, -0.1, -0.15, -0.01, -0.1, -0.25, -0.1, -0.05, -0.05, -0.05, 0, 0, 0},
     {-0.06, -0.1, -0.35, -0.7, -0.2, -0.3, -0.02, -0.2, -0.5, -0.2, -0.2, -0.2, -0.2, 0, 0, 0},
     {-0.09, -0.15, -0.4, -0.9, -0.3, -0.5, -0.03, -0.35, -0.7, -0.3, -0.35, -0.35, -0.35, 0, 0, 0}},
    {{0.2, 0.4, 0.5, 0.2, 0.9, 0.2, 0.2, 0.2, 0.2, 0.8, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2},
     {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0, -0.2, 0, 0, 0, 0, 0, 0, 0},
     {-0.02, -0.05, -0.2, -0.5, -0.5, -0.5, -0.01, -0.1, -0.25, -0.1, -0.05, -0.05, -0.05, 0, 0, 0},
     {-0.04, -0.1, -0.45, -0.7, -0.9, -1, -0.02, -0.2, -0.5, -0.2, -0.2, -0.2, -0.2, 0, 0, 0},
     {-0.06, -0.15, -0.55, -0.9, -1.3, -1.5, -0.03, -0.35, -0.7, -0.3, -0.35, -0.35, -0.35, 0, 0, 0}},
    {{0.2, 0.2, 0.2, 0.2, 0.1, 0.2, 0.2, 0.2, 0.15, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2},
     {0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0, 0.01, 0.01, 0.01, 0.01, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0, -0.02, 0, 0, 0, 0, 0, 0, 0},
     {0, -0.01, -0.01, -0.04, -0.2, -0.01, -0.01, -0.02, -0.05, -0.01, -0.01, -0.01, -0.01, 0, 0, 0},
     {-0.01, -0.02, -0.02, -0.08, -0.26, -0.02, -0.02, -0.04, -0.08, -0.02, -0.02, -0.02, -0.02, 0, 0, 0},
     {-0.03, -0.03, -0.03, -0.11, -0.31, -0.03, -0.03, -0.07, -0.11, -0.03, -0.03, -0.03, -0.03, 0, 0, 0}},
    {{0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2},
     {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {-0.02, -0.1, -0.1, -0.1, -0.1, -0.1, -0.01, -0.1, -0.1, -0.1, -0.1, -0.1, -0.1, 0, 0, 0},
     {-0.04, -0.15, -0.15, -0.15, -0.15, -0.15, -0.02, -0.15, -0.15, -0.15, -0.15, -0.15, -0.15, 0, 0, 0},
     {-0.06, -0.2, -0.2, -0.2, -0.2, -0.2, -0.03, -0.2, -0.2, -0.2, -0.2, -0.2, -0.2, 0, 0, 0}},
};

// Table K: short-ramp term by plan kind.
constexpr double kShortRamp[kPlanKinds] = {4, 4, 10, 0.5, 0};

// Table B: turn amount by angle step, right side (0-179) and left (180-359).
constexpr uint32_t kTurnRight[12] = {0, 0, 400, 750, 1100, 1450, 1800, 2200, 2600, 3050, 3600, 4000};
constexpr uint32_t kTurnLeft[12] = {0, 0, 600, 1350, 2100, 2850, 3600, 3800, 3900, 4000, 4000, 4000};

constexpr int kRampClass = 8, kCountedAsClass = 1, kRampSubType = 7;
constexpr uint32_t kShortRampLength = 20000, kBusyMeshLinks = 700;
constexpr double kTypeOneTerm = 1.5, kTypeOneTermKind2 = 2.2, kTypeTwoClassZero = 0.18, kSubTypeTerm = 0.1;
constexpr double kAvoidTerm = 2.0, kFlagTTerm = 3.0, kFlagTTermPlain = 0.07, kTrafficSlowTerm = 0.4;
constexpr int kTrafficSlow = 3, kTrafficJam = 4, kTrafficStopped = 5;

// What Base hands on: roadClass picks the column of table A and may differ from the link's own
// class, and term is added to that base before the length is multiplied in.
struct BaseTerms {
  int roadClass;
  double term;
  bool classZeroPath;
};

// Steps shared by whole links and seeded parts: the kind's class and the
// width, type and sub-type terms; typeOneKind2 is kind 2's type-1 term
// (a seeded part takes the 1.5 of kinds 0-1 there too). A seeded part keeps
// the sub-type terms of these steps, so it costs as the same stretch of a
// whole link before the later amounts.
BaseTerms Base(const CostSettings& s, LinkRef l, int level, double typeOneKind2) {
  const Link& link = l.link();
  int c = link.RoadClass();
  const int k = s.kind;
  // Kind 4 leaves before the type, width and ramp terms. A class-6 link with a route number is
  // read as class 1, so its base falls from 50 to 1: a length of 100 costs 100 instead of 5000.
  if (k == 4) {
    if (c == 6 && link.routeNumber != 0) c = kCountedAsClass;
    return {c, 0.0, c == 0};
  }
  // The type-1 term replaces the width and sub-type terms instead of adding to them; kind 3 gets 0
  // here.
  if (link.Type() == 1) return {c, k == 2 ? typeOneKind2 : k < 2 ? kTypeOneTerm : 0.0, c == 0};
  // Three width steps make a group and the last group is open: width 7 gives group 2, and 15 or
  // more gives group 5, the last row of table C.
  const int group = std::min(link.Width() / 3, 5);
  double t = kWidth[k][group][c];
  if (c == kRampClass) {
    // Only the narrowest ramps on level 0 get this. For kind 2 the factor becomes 2.2 + 0.2 + 10 =
    // 12.4, so a length of 1000 costs about 12400 instead of 2400.
    if (group == 0 && level == 0 && link.length < kShortRampLength &&
        (l.mesh->links.size() > kBusyMeshLinks || s.reroute)) {
      t += kShortRamp[k];
    }
    if (link.SubType() == kRampSubType) t += kSubTypeTerm;
    return {c, t, false};
  }
  if (c == 0 && link.SubType() > 1) t += kSubTypeTerm;
  return {c, t, c == 0};
}

}  // namespace

// Gives a factor per unit of length, not a cost. Avoid settings, traffic and marks are left out.
double SeedFactor(const CostSettings& s, LinkRef l, int level) {
  const BaseTerms b = Base(s, l, level, kTypeOneTerm);
  return kBase[s.kind][b.roadClass] + b.term;
}

uint32_t LinkCost(const CostSettings& s, LinkRef l, int level, uint32_t* flags) {
  return LinkCostOver(s, l, level, l.link().length, flags);
}

// The length may be only a part of the link, as in the level change. The short-ramp test in Base
// still reads the whole link's length, so a part keeps the whole link's factor, while the fixed
// traffic and mark amounts are added in full however short the part is.
uint32_t LinkCostOver(const CostSettings& s, LinkRef l, int level, uint32_t length, uint32_t* flags) {
  const Link& link = l.link();
  BaseTerms b = Base(s, l, level, kTypeOneTermKind2);
  uint32_t f = 0;
  if (b.classZeroPath) {
    if (s.kind <= 1 && link.Type() == 2) b.term += kTypeTwoClassZero;
    // Avoiding makes the link dearer but does not bar it: for kind 0 the base 0.9 becomes 2.9, and
    // the flag records that the path used such a link.
    if (s.avoidFlags & kAvoidClassZero) {
      b.term += kAvoidTerm;
      f |= kAvoidClassZero;
    }
  }
  if (link.FlagT()) {
    if (s.avoidFlags & kAvoidFlagT) {
      b.term += kFlagTTerm;
      f |= kAvoidFlagT;
    } else if (s.kind == 2) {
      b.term += kFlagTTerm;
    } else if (s.kind <= 1) {
      b.term += kFlagTTermPlain;
    }
  }
  uint32_t extra = 0;
  const uint8_t linkFlags = link.avoidMarks;
  // Amounts in extra stay outside the factor, so a short closed link costs as much more as a long
  // one. A link both closed and jammed takes the amount twice.
  if (CostsFollowTraffic(s)) {
    if (linkFlags & kClosed) extra += kTrafficAmount;
    int32_t state = 0;
    // The state counts only when the call returns 1. Slow traffic raises the factor and so grows
    // with length; a jam or a stop adds the fixed amount.
    if (RTIC_GetLinkTrafficState(level, l.mesh->mesh, static_cast<int32_t>(l.position), &state) == 1) {
      if (state == kTrafficSlow) b.term += kTrafficSlowTerm;
      if (state == kTrafficJam || state == kTrafficStopped) extra += kTrafficAmount;
    }
  }
  // The product is cut to a whole number before the fixed amounts are added: 333 at factor 1.05 is
  // 349.65 and counts as 349.
  uint32_t cost = static_cast<uint32_t>(length * (kBase[s.kind][b.roadClass] + b.term)) + extra;
  if (linkFlags & kMarkOne) {
    cost += kMarkedLink[level];
    f |= kUsedMarkedLink;
  }
  *flags |= f;
  return cost;
}

// Types 1 to 4 map to bits 0 to 3, so type 3 tests the value 4. The result is the bit itself,
// which lets TurnCost compare two links and report it as a flag.
uint32_t AvoidTypeBit(const CostSettings& s, const Link& link) {
  const int type = link.Type();
  if (type < 1 || type > 4) return 0;
  return s.avoidFlags & (1u << (type - 1));
}

// Both tables step by 15 degrees away from straight on: 50 is step 3 on the right and costs 750,
// while 310 is also step 3, on the left, and costs 1350.
uint32_t TurnAngleAmount(int angle) {
  if (angle <= 0 || angle >= 360) return kTurnRight[0];
  if (angle < 180) return kTurnRight[angle / 15];
  // The formula below would give step 12 here, one past the end of the table.
  if (angle == 180) return kTurnLeft[11];
  return kTurnLeft[(360 - angle) / 15];
}

uint32_t TurnCost(const CostSettings& s, const Transition& t, uint32_t* flags) {
  // Travel order: the forward side moves from left to entered, the backward
  // side the other way.
  const Link& from = t.forward ? *t.left : *t.entered;
  const Link& to = t.forward ? *t.entered : *t.left;
  const int k = s.kind;
  const int fc = from.RoadClass(), tc = to.RoadClass();
  // True only on crossing over, so going on along such links is not charged again.
  const bool entersFlagT = to.FlagT() && !from.FlagT();
  uint32_t cost = CommonTurnTerms(k, from, to, t.junctionValue, t.turnFlags);
  if (k <= 2) {
    // Charged in this direction only: a step from classes 1-5 or 7-11 to class 0, 6 or 12 and
    // above.
    if (fc >= 1 && fc <= 11 && fc != 6 && (tc == 0 || tc == 6 || tc >= 12)) cost += kClassStep;
    if (k == 2 && entersFlagT && !(s.avoidFlags & kAvoidFlagT)) cost += kFlagTEntry;
    if ((t.turnFlags & kTurnCheckNode) && (t.angle < 45 || t.angle > 164)) cost += kTurnCheck;
    if (t.entered->RoadClass() > 0) cost += TurnAngleAmount(t.angle);
    if (t.sameLink) cost += t.entered->Width() < 3 ? 50000 : 8000;
  }
  if (s.avoidFlags != 0) {
    uint32_t f = 0;
    // A left link in an extension keeps its own type: going on along an
    // avoided type is not entering it again.
    const uint32_t avoidBit = AvoidTypeBit(s, to);
    if (avoidBit != 0 && AvoidTypeBit(s, from) != avoidBit) {
      cost += kAvoidEntry;
      f |= avoidBit;
    }
    // Takes over from the kind-2 charge above, which is skipped when this avoid bit is set.
    if (entersFlagT && (s.avoidFlags & kAvoidFlagT)) cost += 3 * kFlagTEntry;
    if ((s.avoidFlags & kAvoidClassZero) && tc == 0 && fc != 0) {
      cost += kAvoidEntry;
      f |= kAvoidClassZero;
    }
    if ((t.turnFlags & kTurnNodeFlagT) && (s.avoidFlags & kAvoidFlagT)) {
      cost += kAvoidEntry;
      f |= kAvoidFlagT;
    }
    *flags |= f;
  }
  // Makes turning back dearer on a reroute. The forward side pays at once, the backward side only
  // when elementCost is above 70000.
  if (s.reroute && (t.forward || t.elementCost > 70000) && t.angle >= 160 && t.angle <= 230) {
    cost += static_cast<uint32_t>(s.rerouteUnit) * 10;
  }
  // Paid on the way in only; a path that starts among marked links or goes on through them pays
  // nothing here.
  if (s.hasAvoidEntries && (to.avoidMarks & kMarkTwo) && !(from.avoidMarks & kMarkTwo)) cost += kMarkedAreaEntry;
  return cost;
}

}  // namespace route
