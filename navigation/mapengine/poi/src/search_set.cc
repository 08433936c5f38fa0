// Selection and record building per data set.
#include "poi/search_set.h"

namespace poi {

int SearchSet::SelectNames(int32_t code) const {
  return user_ ? POI_SelectUserArea(code, kModeNames) : POI_SelectArea(code, kModeNames);
}

void SearchSet::BuildRecords(int keywordLength, int count, bool sameScoreTwins) const {
  // A loaded user block takes the block rule. The main data holds no block
  // here: each of its entries forgets one a block-wise walk left.
  const bool block = data_.loadedBlockAreaPois >= 0;
  if (user_ && block)
    POI_BuildUserBlockResultRecords(keywordLength, count);
  else if (user_)
    POI_BuildUserResultRecords(keywordLength, count);
  else if (sameScoreTwins)
    BuildMainRecords(keywordLength, count, true);
  else
    POI_BuildResultRecords(keywordLength, count);
}

void DeliverCandidates(const SearchSet& set, const SearchRequest& r, int keywordLength, size_t count,
                       const RecordAdjust& adjust) {
  set.main().resultCount = 0;
  set.BuildRecords(keywordLength, static_cast<int>(count));
  HandOutBatch(set.main(), r, adjust);
}

}  // namespace poi
