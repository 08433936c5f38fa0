// Roads running beside the matched road close to the car (a main road and its
// auxiliary road, two carriageways), listed after every engine step that moved
// the position so the user can switch to one. Two listed roads of one name are
// told apart by a main/auxiliary suffix chosen by road class.
#pragma once

#include <cstdint>
#include <vector>

#include "loc/candidates.h"
#include "loc/road_table.h"
#include "loc/text_log.h"
#include "navi/mek_loc_records.h"

namespace loc {

// Engine A's match state in which no list is made.
constexpr int32_t kEngineAStateNoParallels = 3;

struct ParallelContext {
  int32_t matchedKey;      // 0 = not matched
  Point current;
  int32_t heading;
  int32_t engineAState;
  bool englishNames;       // the engine's text mode: "(main)"/"(asst)", else the GBK suffixes
};

class ParallelRoads {
 public:
  static constexpr int kMaxEntries = 10;

  // Rebuilds the list from scratch, logging each entry as "@PAR". Runs a
  // candidate search of its own in candidates.
  void Update(const RoadTable& table, CandidateList& candidates, const ParallelContext& context, TextLog& log);
  // Copies the first min(count, list size) entries; their number.
  int Get(tagMEKPARALLELROAD* out, int count) const;

  int count() const { return static_cast<int>(entries_.size()); }
  const tagMEKPARALLELROAD& entry(int i) const { return entries_[i].record; }

 private:
  struct Entry {
    tagMEKPARALLELROAD record;
    int32_t road;  // table index
  };
  void Collect(const RoadTable& table, const CandidateList& candidates, const ParallelContext& context,
               int32_t matched, int32_t roadDirection);
  void DropContinuations(const RoadTable& table);
  void NamePairs(const RoadTable& table, bool english);

  std::vector<Entry> entries_;
};

// The engine's text mode as the POI module reports it (parameter 34); a POI
// module that never started counts as the default GBK texts.
bool EnglishRoadNames();

}  // namespace loc
