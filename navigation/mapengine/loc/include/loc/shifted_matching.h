// Shifted matching (engine A's state 3): on a shielded road the GPS may run
// steadily beside the road (under an elevated road, between tall buildings).
// The car is then moved by the fixes' own displacement from an anchor on the
// road instead of being matched to where the fixes lie, and only the roads
// reachable along the shielded chain are candidates.
#pragma once

#include <cstdint>
#include <vector>

#include "loc/geometry.h"
#include "loc/road_table.h"

namespace loc {

class ShiftedMatching {
 public:
  static constexpr int kMaxKeys = 80;

  // How a listed road's neighbours are taken in when the list grows.
  enum KeyFlag : int8_t {
    kEndOfWalk = 0,       // a road off the chain: the walk stops here
    kExpandChain = 1,     // a shielded road: shielded neighbours 1, others 2
    kExpandOneMore = 2,   // a road beside the chain: shielded neighbours 1, others 0
  };

  // The last three fixes (records 0, 1, 2) and how many of them there are.
  struct Fixes {
    Point r0, r1, r2;
    int count;
  };

  // Starts over on the matched road: its key alone with flag 1, no offset.
  void Start(const RoadTable& table, int32_t matchedKey);
  // Grows the key list (below 80 keys) along the chain, then with the matched
  // road's own neighbours (flag 0).
  void Grow(const RoadTable& table, int32_t matchedKey);

  // The shifted position of record 0: the current (matched) position moved
  // by the fixes' displacement since the anchor. keepAnchor says whether the
  // anchor may stay though the car is more than 50 m from it (near the start
  // of the road).
  Point Shift(const Fixes& fixes, Point current, bool keepAnchor);

  // Remembers the road matched now; the one before it becomes the previous.
  void Remember(int32_t matchedKey);
  // Metres driven off shielded roads since the last one, with this step's;
  // a step on a shielded road clears them.
  double CountOffShielded(bool shielded, double metres);

  // Whether the list was started on the shielded roads the car is on; off
  // them it must start over.
  bool initialised() const { return initialised_; }
  void LeaveShieldedRoads() { initialised_ = false; }

  const std::vector<int32_t>& keys() const { return keys_; }
  const std::vector<int8_t>& flags() const { return flags_; }
  bool offsetValid() const { return offsetValid_; }
  void InvalidateOffset() { offsetValid_ = false; }
  int32_t rememberedKey() const { return rememberedKey_; }
  int32_t previousKey() const { return previousKey_; }

 private:
  bool Listed(int32_t key) const;
  void Add(int32_t key, int8_t flag);
  Point Rebase(const Fixes& fixes, Point current);

  std::vector<int32_t> keys_;
  std::vector<int8_t> flags_;
  int32_t rememberedKey_ = 0;
  int32_t previousKey_ = 0;
  double offShielded_ = 0;
  Point anchor_{};
  Point offset_{};
  Point reference_{};
  bool offsetValid_ = false;
  bool initialised_ = false;
};

}  // namespace loc
