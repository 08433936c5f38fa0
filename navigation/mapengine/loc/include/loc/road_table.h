// The positioning module's private copy of the roads around the car, built
// from a road packet (tagMEKMAPLINEPACKET): road records in packet order, one
// pool for their points and one for their names, and per road the list of
// roads that can follow it at its ends. Road indexes are valid until the next
// Build; road keys survive across packets and are what the engines keep.
#pragma once

#include <cstdint>
#include <vector>

#include "loc/geometry.h"
#include "navi/mek_map_records.h"

namespace loc {

enum RoadDirection : uint8_t { kTwoWay = 1, kOneWayForward = 2, kOneWayBackward = 3 };
constexpr uint8_t kRingForm = 4;            // roundabouts
constexpr uint8_t kShieldedStructure = 2;   // GPS is not trusted on these
constexpr uint8_t kDeliveredMark = 1;
constexpr uint8_t kGuideMark = 2;           // on the current guidance route

// Where a neighbour k meets road i (the road that owns the list).
enum ConnectionCode : int32_t {
  kFirstMeetsFirst = 1,  // k's first point, i's first point
  kLastMeetsFirst = 2,   // k's last point, i's first point
  kFirstMeetsLast = 3,   // k's first point, i's last point
  kLastMeetsLast = 4,    // k's last point, i's last point
};

struct Road {
  uint8_t mark;
  uint8_t direction;
  uint8_t roadClass;
  uint8_t form;
  uint8_t structure;
  uint8_t spare;
  uint16_t nameLength;
  int32_t key;
  int32_t pointCount;
  int32_t word1;  // copied from the packet, not read
  int32_t word2;
  int32_t meshNo;
  int32_t roadId;
  const Point* points;  // into the point pool
  const char* name;     // into the name pool, zero-terminated; null when unnamed
  int32_t firstConnection;  // index of the list's first entry, -1 when none
};

inline bool IsShielded(const Road& r) { return r.structure == kShieldedStructure; }

struct Connection {
  int32_t road;  // the neighbour's index
  int32_t code;  // ConnectionCode
  int32_t next;  // next entry of the same list, -1 at the end
};

class RoadTable {
 public:
  // A packet carries at most this many roads; more are not taken.
  static constexpr int32_t kMaxRoads = 2000;
  // Room of the point pool; points past it are not taken.
  static constexpr int32_t kMaxPoints = 100000;
  // End points whose coordinates both differ by at most this much meet.
  static constexpr int32_t kMeetUnits = 14;

  // Replaces the table with the packet's roads and their connections. An
  // absent packet or one of no roads leaves an empty table.
  void Build(const tagMEKMAPLINEPACKET* packet);
  void Free();

  int32_t count() const { return static_cast<int32_t>(roads_.size()); }
  const Road& road(int32_t i) const { return roads_[i]; }
  bool valid(int32_t i) const { return i >= 0 && i < count(); }
  const Connection& connection(int32_t entry) const { return connections_[entry]; }

  // Index of the road with this key, -1 for none or key 0. The last hit is
  // tried first, so the matched road is found at once.
  int32_t IndexOfKey(int32_t key) const;

  // The guide-road keys (sorted copy) and their marks on the table.
  void SetGuideKeys(int32_t count, const int32_t* keys);
  void ApplyMarks();
  bool marksApplied() const { return marksApplied_; }
  const std::vector<int32_t>& guideKeys() const { return guideKeys_; }

  // Up to 10 neighbours (indexes) reachable from a road; a two-way road gives
  // those at its first point with atStart, else those at its last point.
  int Successors(int32_t road, bool atStart, int32_t* out) const;
  // Entries in a road's list, counted up to 65.
  int ConnectionCount(int32_t road) const;
  // 0 when a car with this heading travels the road in its digitised
  // direction, 1 against it, -1 when that cannot be told.
  int TravelSense(int32_t heading, int32_t road) const;
  // Length along the road from q (on segment i) to its last point, or with
  // fromStart from its first point to q; 0 for a bad road or segment.
  int32_t RoadRemaining(int32_t road, int32_t segment, Point q, bool fromStart) const;

  // Visits the neighbours of road depth first up to maxDepth levels, at most
  // 64 entries, pre-order: visit(neighbour, depth, code) returns true to stop.
  // expand(neighbour) says whether the walk goes on below a neighbour.
  template <typename Visit, typename Expand>
  void WalkConnections(int32_t road, int maxDepth, Visit visit, Expand expand) const {
    int visited = 0;
    Walk(road, 1, maxDepth, &visited, visit, expand);
  }
  static constexpr int kWalkEntries = 64;

 private:
  template <typename Visit, typename Expand>
  bool Walk(int32_t road, int depth, int maxDepth, int* visited, Visit& visit, Expand& expand) const {
    for (int32_t e = roads_[road].firstConnection; e >= 0; e = connections_[e].next) {
      if (++*visited > kWalkEntries) return true;
      const Connection& c = connections_[e];
      if (visit(c.road, depth, c.code)) return true;
      if (depth < maxDepth && expand(c.road) && Walk(c.road, depth + 1, maxDepth, visited, visit, expand)) {
        return true;
      }
    }
    return false;
  }

  void CopyRoads(const tagMEKMAPLINEPACKET& packet, int32_t n);
  void Connect();

  std::vector<Road> roads_;
  std::vector<Point> points_;
  std::vector<char> names_;
  std::vector<Connection> connections_;
  std::vector<int32_t> guideKeys_;
  bool marksApplied_ = false;
  mutable int32_t lastFound_ = 0;
};

}  // namespace loc
