// The candidate overflow rule and the finish the cores share.
#include "comm/geometry.h"
#include "poi/search_cores.h"

namespace poi {

bool CandidateList::Offer(const Candidate& c, bool tight) {
  if (full_ && !tight) return true;
  s_.candidates[size_++] = c;
  if (size_ < kSearchCandidates) return true;
  if (full_) return false;
  SortCandidatesDown(s_.candidates.data(), 0, size_ - 1);
  size_ = kSearchResults;
  full_ = true;
  return true;
}

void CandidateList::Settle() {
  if ((!full_ && size_ > 1) || (full_ && size_ != kSearchResults)) SortCandidatesDown(s_.candidates.data(), 0, size_ - 1);
  if (size_ > kSearchResults) size_ = kSearchResults;
}

std::vector<uint16_t> NameNumbersAt(const PoiIndexState& s, size_t offset, size_t n) {
  std::vector<uint16_t> out;
  if (offset > s.names.size() || 2 * n > s.names.size() - offset) return out;
  out.resize(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint16_t>(s.names[offset + 2 * i] | s.names[offset + 2 * i + 1] << 8);
  return out;
}

void DeliverCandidates(PoiIndexState& s, const SearchRequest& r, int keywordLength, size_t count) {
  s.resultCount = 0;
  POI_BuildResultRecords(keywordLength, static_cast<int>(count));
  if (s.stop == 1 || s.resultCount == 0) return;
  if (r.hasPoint())
    for (int32_t k = 0; k < s.resultCount; ++k) {
      tagMEKPOI& p = s.results[static_cast<size_t>(k)];
      p.distance = COMM_CalcDistance(r.x, r.y, p.x, p.y);
    }
  if (r.result) r.result(s.results.data(), s.resultCount);
}

}  // namespace poi
