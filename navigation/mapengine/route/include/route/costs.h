// Route costs and admission: the integer cost of a link (its length in 0.1 m
// times a factor by plan kind, class, width, type and flags, plus fixed
// amounts), of a transition between two links, and which successors a search
// element may take.
#pragma once

#include <cstddef>
#include <cstdint>

#include "route/network.h"

namespace route {

constexpr int kPlanKinds = 5;  // kinds 0-4 search; kind 5 goes straight
constexpr int kStraightKind = 5;

// Cost constants.
constexpr uint32_t kRekeyDistance = 10000;
constexpr uint32_t kAvoidEntry = 3000000;
constexpr uint32_t kBarredTurn = 10000000;
constexpr uint32_t kFarLength = 50000;
constexpr uint32_t kTurnCheck = 1000;
constexpr uint32_t kClassStep = 5000;
constexpr uint32_t kFlagTEntry = 50000;
constexpr uint32_t kMarkedLink[kLevelCount] = {50000, 150000, 250000};
constexpr uint32_t kMarkedAreaEntry = 1000000;
constexpr uint32_t kTypeOneBoundary = 75000;
constexpr uint32_t kNumberedRoad = 1000000;
constexpr uint32_t kTrafficAmount = 50000;

// Avoid flags (parameter 37) and the used-avoid bits.
constexpr uint32_t kAvoidClassZero = 0x10;
constexpr uint32_t kAvoidFlagT = 0x20;
constexpr uint32_t kUsedMarkedLink = 0x40;
constexpr uint32_t kAvoidMask = 0x3F;

// Link flag byte (avoid marks, closures).
constexpr uint8_t kMarkOne = 0x01, kMarkTwo = 0x02, kClosed = 0x04;

// Turn flags of a transition.
constexpr uint32_t kTurnBarred = 1, kTurnNumbered = 2, kTurnCheckNode = 4, kTurnNodeFlagT = 8;

// What the costs read of the plan: the kind and the parameters.
struct CostSettings {
  int kind = 0;
  uint32_t avoidFlags = 0;       // parameter 37, low six bits
  bool traffic = false;          // parameter 46
  uint32_t trafficKinds = 15;    // parameter 47
  bool reroute = false;          // option bit 0
  int32_t rerouteUnit = 10;      // parameter 59
  bool hasAvoidEntries = false;  // the request named avoid records
};

struct LinkRef {
  const RouteMesh* mesh;
  uint32_t position;
  const Link& link() const { return mesh->LinkAt(position); }
};

// Whether link costs follow the traffic module's live states (asked on every
// costing).
inline bool CostsFollowTraffic(const CostSettings& s) { return s.traffic && (s.trafficKinds >> s.kind & 1) != 0; }

// Cost of a whole link at the level; the flags it gathers are ORed into *flags.
uint32_t LinkCost(const CostSettings& s, LinkRef l, int level, uint32_t* flags);
// Whether LinkCost under these settings is a link's plain cost (that of
// CostSettings with the same kind and nothing else set) for every link
// without avoid marks: no avoid flags, no re-route, no live traffic.
inline bool PlainLinkCosts(const CostSettings& s) { return s.avoidFlags == 0 && !s.reroute && !CostsFollowTraffic(s); }
// The same taken over a part of the link (length in 0.1 m); the fixed
// amounts count whole.
uint32_t LinkCostOver(const CostSettings& s, LinkRef l, int level, uint32_t length, uint32_t* flags);
// The factor a seeded part of a link is charged: the table factor and the
// class and width terms, without the later amounts.
double SeedFactor(const CostSettings& s, LinkRef l, int level);

// A transition from `left` to `entered` in travel order.
struct Transition {
  const Link* left;
  const Link* entered;
  bool forward = true;      // the forward side moves from left to entered
  uint32_t elementCost = 0;
  int angle = 0;            // 0-359
  uint32_t junctionValue = 0;
  uint32_t turnFlags = 0;
  bool sameLink = false;    // back onto the same link in the same mesh
};
uint32_t TurnCost(const CostSettings& s, const Transition& t, uint32_t* flags);

// The type-1 term of a turn between one given link and any other (the term
// does not depend on which of the two comes first): kinds 0-3 count
// crossing into or out of type 1. Held as plain values, not as an array
// indexed by the other link's type: the search copies the terms into its
// record of an expansion, and a wide copy of an array just written element
// by element stalls until the writes are done.
struct TypeOneTerms {
  uint32_t amount = 0;         // counted when exactly one of the two links is of type 1
  bool besideTypeOne = false;  // the given link is of type 1
};
inline TypeOneTerms TypeOneTermsBeside(int kind, const Link& link) {
  return TypeOneTerms{kind <= 3 ? kTypeOneBoundary : 0, link.Type() == 1};
}
// The terms of TurnCost every plan kind counts, from the link left to the
// link entered in travel order: the junction pair's value (units of 10), a
// barred turn, a numbered road entered and, kinds 0-3, crossing into or out
// of type 1. typeOne: the terms beside one of the two links; other: the
// other link.
inline uint32_t CommonTurnTerms(const TypeOneTerms& typeOne, const Link& other, uint32_t junctionValue,
                                uint32_t turnFlags) {
  uint32_t cost = junctionValue * 10;
  if (turnFlags & kTurnBarred) cost += kBarredTurn;
  if (turnFlags & kTurnNumbered) cost += kNumberedRoad;
  return cost + ((other.Type() == 1) != typeOne.besideTypeOne ? typeOne.amount : 0);
}
inline uint32_t CommonTurnTerms(int kind, const Link& from, const Link& to, uint32_t junctionValue,
                                uint32_t turnFlags) {
  return CommonTurnTerms(TypeOneTermsBeside(kind, from), to, junctionValue, turnFlags);
}
// Whether TurnCost counts nothing beyond CommonTurnTerms (and so needs
// neither the turn's angle nor the element's cost): kinds 3 and 4 with no
// avoid flags, no avoid records and no re-route.
inline bool OnlyCommonTurnTerms(const CostSettings& s) {
  return s.kind >= 3 && s.avoidFlags == 0 && !s.hasAvoidEntries && !s.reroute;
}

// The avoided-type bit of a link (0 when its type is not avoided).
uint32_t AvoidTypeBit(const CostSettings& s, const Link& link);

// How far a side has spread when it expands an element.
struct SpreadState {
  int level = 0;
  int kind = 0;
  uint32_t length = 0;     // the element's accumulated length, 0.1 m
  uint32_t ownPops = 0;    // the element's side, this level
  uint32_t bothPops = 0;   // both sides, this level
  size_t handOvers = 0;    // the element's side's hand-over entries
};
// Successors of a sub-class above the answer are left out once the search
// has spread far: in a level-0 mesh of 3,000 links and more far from the
// side's origin, and at levels 1 and 2 after many pops of both sides. The
// answer is kNothingPruned until then.
constexpr int kNothingPruned = 15;
// Thresholds of the pruning: beyond farLength (level 0 only), more pops than
// `pops` (own side at level 0, both sides above), more hand-over entries of
// the side than `handOvers` (where it counts), and a successor sub-class
// above `subClass`.
struct Pruning {
  uint32_t farLength;
  uint32_t pops;
  size_t handOvers;
  bool countsHandOvers;
  int subClass;
};
constexpr size_t kLargeMeshLinks = 3000;
constexpr Pruning kPlainMeshPruning{80000, 999, 20, true, 4};
constexpr Pruning kExtendedMeshPruning{60000, 999, 0, false, 4};
constexpr Pruning kLevelOnePruning{0, 9999, 20, true, 3};
constexpr Pruning kLevelTwoPruning{0, 15999, 0, false, 1};
constexpr int kKindKeepingMinorLevelTwoRoads = 2;
// Inline: the search asks on every expansion, mostly of a small level-0 mesh.
inline int PrunedAboveSubClass(const SpreadState& spread, const RouteMesh& mesh) {
  if (spread.level == 0) {
    if (mesh.links.size() < kLargeMeshLinks) return kNothingPruned;
    const Pruning& p = mesh.HasExtensions() ? kExtendedMeshPruning : kPlainMeshPruning;
    const bool far = spread.length > p.farLength && spread.ownPops > p.pops &&
                     (!p.countsHandOvers || spread.handOvers > p.handOvers);
    return far ? p.subClass : kNothingPruned;
  }
  const Pruning& p = spread.level == 1 ? kLevelOnePruning : kLevelTwoPruning;
  if (spread.bothPops <= p.pops) return kNothingPruned;
  if (p.countsHandOvers && spread.handOvers <= p.handOvers) return kNothingPruned;
  return spread.level == 1 || spread.kind != kKindKeepingMinorLevelTwoRoads ? p.subClass : kNothingPruned;
}
inline bool PrunedSuccessor(const SpreadState& spread, const RouteMesh& mesh, const Link& successor) {
  return successor.SubClass() > PrunedAboveSubClass(spread, mesh);
}

// Table B turn amount for an angle 0-360.
uint32_t TurnAngleAmount(int angle);

}  // namespace route
