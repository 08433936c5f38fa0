// The server's list merged into the user POI store.
#include <algorithm>
#include <map>

#include "comm/guarded.h"
#include "modules/ugc.h"
#include "ugc/ugc_state.h"

// Merges in two calls that share the marked flags, one per record. UGC_CheckDownload flags the
// local records whose ids the server's list lacks and answers how many of those were added here,
// or -1 on refusal. UGC_SaveDownloadPOI then overwrites, appends and drops flagged records on
// copies, saves them, and only then changes the store. Without a check first no record is flagged,
// so none is dropped.
int32_t UGC_CheckDownload(const int32_t* serverIds, int32_t length) {
  ugc::UgcState* s = ugc::State();
  if (s == nullptr || serverIds == nullptr || length < 0 || length > int32_t(ugc::kMaxRecords) ||
      length > s->maxRecords)
    return -1;
  return COMM_Guarded(kNoMemoryCode, -1, [&] {
    const std::vector<int32_t> ids(serverIds, serverIds + length);
    s->marked.assign(s->records.size(), false);
    int32_t addedHere = 0;
    for (size_t i = 0; i < s->records.size(); ++i) {
      if (std::find(ids.begin(), ids.end(), s->records[i].id) != ids.end()) continue;
      s->marked[i] = true;
      if (s->records[i].syncStatus == ugc::kAdded) ++addedHere;
    }
    return addedHere;
  });
}

int UGC_SaveDownloadPOI(const tagMEKUGCPOI* serverRecords, int32_t length) {
  ugc::UgcState* s = ugc::State();
  if (s == nullptr || length < 0 || (serverRecords == nullptr && length > 0)) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    std::vector<tagMEKUGCPOI> records = s->records;
    std::vector<bool> marked = s->marked;
    marked.resize(records.size(), false);
    std::vector<tagMEKUGCPOI> appended;
    for (int32_t i = 0; i < length; ++i) {
      const tagMEKUGCPOI& server = serverRecords[i];
      auto local = std::find_if(records.begin(), records.end(), [&](const tagMEKUGCPOI& r) { return r.id == server.id; });
      if (local != records.end()) {
        *local = server;
        marked[size_t(local - records.begin())] = false;  // the server has it: kept
      } else {
        appended.push_back(server);
      }
    }
    const size_t removed = size_t(std::count(marked.begin(), marked.end(), true));
    // Removals count before the limit is applied: with a limit of 200, 198 records, 5 new ones and
    // 3 flagged make exactly 200 and pass.
    if (records.size() + appended.size() - removed > size_t(s->maxRecords)) return 0;
    // Runs backwards, so an erase moves only records whose flags were already looked at.
    for (size_t i = records.size(); i-- > 0;)
      if (marked[i]) records.erase(records.begin() + long(i));
    records.insert(records.end(), appended.begin(), appended.end());
    for (tagMEKUGCPOI& r : records) r.syncStatus = ugc::kInStep;
    if (ugc::WriteWholeFile(s, s->version, records) == 0) return 0;  // memory stays as the file is
    records.swap(s->records);
    // The flags went by the old positions and would name the wrong records now.
    s->marked.clear();
    return 1;
  });
}
