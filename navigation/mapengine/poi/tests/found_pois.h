// The records POI searches hand to their callback, collected for the tests,
// and a data set of a test's own written and opened for it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/poi_data.h"
#include "modules/poi.h"

namespace poitest {

// What one search handed over: the records in their order, and how many
// calls of the callback (one a block) brought them.
struct FoundPois {
  std::vector<tagMEKPOI> records;
  int batches = 0;
};

// The callback takes no context: it appends to the collector SearchPois
// points it at for the length of one search.
inline FoundPois* g_foundPois = nullptr;

inline int32_t CollectPois(const tagMEKPOI* records, int32_t count) {
  ++g_foundPois->batches;
  g_foundPois->records.insert(g_foundPois->records.end(), records, records + count);
  return 0;
}

// MEK_SearchPOI's answer; *found holds what this search alone handed over.
inline int32_t SearchPois(const tagMEKSEARCHCOND& cond, FoundPois* found) {
  *found = FoundPois{};
  g_foundPois = found;
  const int32_t answer = MEK_SearchPOI(cond, CollectPois);
  g_foundPois = nullptr;
  return answer;
}

// A search of this kind near (x, y), within radius.
inline tagMEKSEARCHCOND NearPoint(int32_t kind, int32_t x, int32_t y, int32_t radius) {
  tagMEKSEARCHCOND cond{};
  cond.kind = kind;
  cond.radius = radius;
  cond.x = x;
  cond.y = y;
  return cond;
}

// Kind 4 around the point: every POI within radius that holds the keyword
// (the caller keeps its bytes alive).
inline tagMEKSEARCHCOND AroundPoint(int32_t x, int32_t y, int32_t radius, const char* keyword) {
  tagMEKSEARCHCOND cond = NearPoint(4, x, y, radius);
  cond.keyword = keyword;
  return cond;
}

// A category search (kind 1) of the city near the point, no keyword: every
// category within radius, the blocks nearest the point first.
inline tagMEKSEARCHCOND CategoryNear(int32_t adminCode, int32_t x, int32_t y, int32_t radius) {
  tagMEKSEARCHCOND cond = NearPoint(1, x, y, radius);
  cond.adminCode = adminCode;
  return cond;
}

// A test over a data set it writes itself: Open writes the set and answers
// POI_Init's result; the module is closed after the test.
class PoiOwnSetTest : public ::testing::Test {
 protected:
  void TearDown() override { POI_Uninit(); }
  int32_t Open(const mapwriter::PoiDataSet& set) {
    mapwriter::WritePoiData(root_, set);
    return POI_Init(root_.path().c_str(), nullptr, 0, 0, -1);
  }
  int32_t Search(const tagMEKSEARCHCOND& cond) { return SearchPois(cond, &found_); }

  mapwriter::DataRoot root_;
  FoundPois found_;
};

}  // namespace poitest
