// The scans that decode name after name (English names and addresses, GBK
// addresses, the searches around a point, the next characters of a city
// whose names stay on disk, the next letters of English names) allocate no
// more for a city with more names: one search over a block of N more names
// makes as many allocations as over twice as many.
#include <gtest/gtest.h>

#include <string>

#include "mapengine/mapengine_poi.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_data.h"
#include "failalloc/failalloc.h"
#include "modules/poi.h"
#include "poi/poi_state.h"
#include "poi/search_set.h"

namespace {

constexpr int kFewFillers = 150;
// The second block's base point, where the searches around a point look.
constexpr int32_t kPointX = 121600000, kPointY = 31220000;
constexpr int32_t kRadius = 20000;

int32_t Ignore(const tagMEKPOI*, int32_t) { return 0; }

// The synthetic city with fillers added to its second block: names and
// addresses that hold none of the keywords below, except that with
// postings every filler's name begins with the next-character keyword.
void WriteCity(const mapwriter::DataRoot& root, int fillers, bool postings) {
  mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
  mapwriter::PoiBlock& block = set.areas[0].blocks[1];
  const mapwriter::PoiEntry model = block.pois.front();
  for (int i = 0; i < fillers; ++i) {
    mapwriter::PoiEntry e = model;
    e.name = std::string(postings ? "南京" : "") + "西天园大楼新天地";
    e.address = "新天地广场";
    e.dx = static_cast<int16_t>(i % 40);
    e.dy = static_cast<int16_t>(i / 40);
    block.pois.push_back(e);
  }
  set.areas[0].postings = postings;
  mapwriter::WritePoiData(root, set);
}

struct Scan {
  const char* what;
  int32_t kind;
  const char* keyword;
  bool english;        // the single-byte coding
  bool postings;       // names on disk
  bool around;         // around the point
  bool nextChars;      // the next-character list in place of a search
  int32_t keywordType = 0;
  bool fillersMatch = false;  // the fillers' names hold the keyword
};

// The allocations of one call on a freshly opened data set, and what it answered.
long CountCall(const mapwriter::DataRoot& root, const Scan& c, int32_t* answer) {
  POI_Uninit();
  EXPECT_EQ(POI_Init(root.path().c_str(), nullptr, 0, 0, -1), 1);
  if (c.english) {
    EXPECT_EQ(POI_SetParam(34, 1), 1);
  }
  const std::string keyword = c.english ? std::string(c.keyword) : mapwriter::Gbk(c.keyword);
  tagMEKSEARCHCOND cond{};
  cond.kind = c.kind;
  cond.adminCode = 310100;
  cond.keyword = keyword.c_str();
  cond.range = c.keywordType;
  if (c.around) {
    cond.x = kPointX;
    cond.y = kPointY;
    cond.radius = kRadius;
  }
  int32_t count = 0;
  const tagMEKNEXTCHAR* list = nullptr;
  // No export reaches the next letters of English names: the user data's run
  // calls them.
  poi::SearchRequest letters;
  letters.admin = cond.adminCode;
  letters.keyword = keyword;
  const long before = failalloc::AllocationCount();
  if (!c.nextChars)
    *answer = MEK_SearchPOI(cond, Ignore);
  else if (c.english)
    *answer = poi::NextLettersOfNamesEn(poi::SearchSet::Main(*poi::PoiIndex()), letters);
  else
    *answer = MEK_GetNextCharSet(cond, &count, &list);
  return failalloc::AllocationCount() - before;
}

TEST(ScanAllocations, DoNotGrowWithTheNamesScanned) {
  const Scan scans[] = {
      {"English names", 0, "gas", true, false, false, false},
      {"English addresses", 5, "kou", true, false, false, false},
      {"addresses", 5, "东口", false, false, false, false},
      {"address initials", 5, "DK", false, false, false, false, 2},
      {"around a point by name", 4, "淮海路", false, false, true, false},
      {"around a point by English name", 4, "gas", true, false, true, false},
      {"around a point by address", 10, "东口", false, false, true, false},
      {"around a point, names on disk", 4, "淮海路", false, true, true, false},
      {"next characters from postings", 0, "南京", false, true, false, true, 0, true},
      {"next letters of English names", 0, "GAS", true, false, false, true},
  };
  const mapwriter::DataRoot few, more, fewOnDisk, moreOnDisk;
  WriteCity(few, kFewFillers, false);
  WriteCity(more, 2 * kFewFillers, false);
  WriteCity(fewOnDisk, kFewFillers, true);
  WriteCity(moreOnDisk, 2 * kFewFillers, true);
  for (const Scan& c : scans) {
    SCOPED_TRACE(c.what);
    int32_t fewAnswer = 0, moreAnswer = 0;
    const long fewAllocations = CountCall(c.postings ? fewOnDisk : few, c, &fewAnswer);
    const long moreAllocations = CountCall(c.postings ? moreOnDisk : more, c, &moreAnswer);
    ASSERT_GT(fewAnswer, 0);
    EXPECT_EQ(moreAnswer, c.fillersMatch ? fewAnswer + kFewFillers : fewAnswer);
    EXPECT_EQ(moreAllocations, fewAllocations);
  }
  POI_Uninit();
}

}  // namespace
