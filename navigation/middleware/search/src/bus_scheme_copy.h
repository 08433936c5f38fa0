// A deep copy of one bus transfer scheme the host decoded: its text, its
// segments and their stops, route points and walking points, owned here so
// that the host may free its own. Every count is bounded before it is used:
// a negative count or a null array counts as empty, and no list holds more
// than kMaxBusPieces entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "navi/bus_records.h"

namespace midsearch {

constexpr int32_t kMaxBusPieces = 0xffff;
constexpr size_t kMaxBusText = 4096;

class BusSchemeCopy {
 public:
  // Throws std::bad_alloc when memory runs out.
  explicit BusSchemeCopy(const BusTravelScheme& from);
  BusSchemeCopy(const BusSchemeCopy&) = delete;
  BusSchemeCopy& operator=(const BusSchemeCopy&) = delete;

  // The copy, its pointers into this object; counts as bounded.
  BusTravelScheme* scheme() { return &scheme_; }
  const BusTravelScheme& get() const { return scheme_; }

 private:
  BusTravelScheme scheme_;
  std::string text_;
  std::vector<BusSegment> segments_;
  std::vector<std::vector<BusStop>> stops_;
  std::vector<std::vector<int32_t>> routePoints_;
  std::vector<std::vector<int32_t>> walkPoints_;
  std::vector<int32_t> firstWalkPoints_;
};

// The segment count of a scheme: the signed low 16 bits, bounded.
int32_t BusSegmentCount(const BusTravelScheme& scheme);

}  // namespace midsearch
