// Start, stop, parameters, version and record changes of the user POI store.
// Every change is made on disk first and in memory only when the write went
// through; the file is replaced whole each time (WriteWholeFile), so a
// failed or killed write leaves the last saved file as it was.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "comm/guarded.h"
#include "comm/paths.h"
#include "modules/ugc.h"
#include "ownedpath/ownedpath.h"
#include "ugc/ugc_state.h"

namespace ugc {
namespace {

// Keeps the whole store in one object that UGC_Init builds and UGC_Release drops; the other calls
// fetch it through State() and answer their failure value when it is null. A change copies the
// record list, alters the copy and hands it to SaveRecords, which swaps it in after the write.
// Listing calls fill the shared output vector and hand out a pointer into it, so a list lasts only
// until the next listing or search refills it, or the module stops.
std::unique_ptr<UgcState> g_state;

// Longest folder accepted, before UGC_Init adds a separator.
constexpr size_t kMaxFolder = 258;
constexpr int32_t kResultsParam = 0;
constexpr int32_t kRecordsParam = 1;
constexpr const char* kFileName = "ugcpoi.dat";
constexpr mode_t kFileMode = S_IRUSR | S_IWUSR;

// Read through the same walk as the saves: a link planted as the file is
// not followed.
void Load(UgcState* s) {
  s->records.clear();
  std::vector<uint8_t> data;
  UgcFile parsed;
  // The size of a full file, 116 + 512 x 556 = 284788 bytes; the parser keeps no record beyond
  // that.
  const size_t limit = kRecordsStart + kMaxRecords * kRecordBytes;
  s->filePresent = ownedpath::ReadStart(FilePlace(*s), limit, &data);
  if (!s->filePresent) return;
  if (!ParseUgcFile(data.data(), data.size(), &parsed)) {
    s->filePresent = false;  // damaged: the next change writes it whole
    return;
  }
  s->version = std::move(parsed.version);
  s->records = std::move(parsed.records);
}

// Finds deleted records too, since they stay in the store until a merge or a clear. The pointer
// goes into s->records and is void once that vector is swapped or grows.
tagMEKUGCPOI* Find(UgcState* s, int32_t id) {
  auto found = std::find_if(s->records.begin(), s->records.end(), [&](const tagMEKUGCPOI& r) { return r.id == id; });
  return found == s->records.end() ? nullptr : &*found;
}

// Saves the store with records in place of its own; memory takes them only
// when the file did.
int SaveRecords(UgcState* s, std::vector<tagMEKUGCPOI> records) {
  if (WriteWholeFile(s, s->version, records) == 0) return 0;
  // A swap allocates nothing, so it cannot fail after the file has changed; the old records are
  // freed with the parameter.
  records.swap(s->records);
  return 1;
}

// stored must point into s->records: its offset there picks the same place in the copy.
int WriteChanged(UgcState* s, tagMEKUGCPOI* stored, const tagMEKUGCPOI& changed) {
  std::vector<tagMEKUGCPOI> records = s->records;
  records[size_t(stored - s->records.data())] = changed;
  return SaveRecords(s, std::move(records));
}

}  // namespace

UgcState* State() { return g_state.get(); }

ownedpath::Place FilePlace(const UgcState& s) { return {s.folder, kFileName}; }

int WriteWholeFile(UgcState* s, const std::string& version, const std::vector<tagMEKUGCPOI>& records) {
  const std::vector<uint8_t> data = BuildUgcFile(version, records);
  if (!ownedpath::Replace(FilePlace(*s), data.data(), data.size(), kFileMode, false)) return 0;
  // Set here as well, because a first save creates the file that Load did not find.
  s->filePresent = true;
  return 1;
}

}  // namespace ugc

using ugc::g_state;

int UGC_Init(const char* userFolder) {
  // The old store goes first, so a refused or failed start leaves the module stopped, not running
  // on the former folder.
  g_state.reset();
  if (userFolder == nullptr || std::strlen(userFolder) > ugc::kMaxFolder) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    auto s = std::make_unique<ugc::UgcState>();
    s->folder = userFolder;
    const char separator = COMM_GetPathSeparator(userFolder);
    if (s->folder.empty() || s->folder.back() != separator) s->folder += separator;
    // A missing or damaged file is no failure: the store starts empty and the call still answers
    // 1.
    ugc::Load(s.get());
    g_state = std::move(s);
    return 1;
  });
}

void UGC_Release() { g_state.reset(); }

int UGC_HasFile() {
  const ugc::UgcState* s = ugc::State();
  if (s == nullptr) return 0;
  if (s->filePresent) return 1;
  // Load also clears filePresent for a file it could not parse, so the disk is asked again; a
  // damaged file that opens counts as present.
  return ownedpath::OpenFile(ugc::FilePlace(*s), O_RDONLY, 0, false).ok() ? 1 : 0;
}

int UGC_SetParam(int32_t id, int32_t value) {
  ugc::UgcState* s = ugc::State();
  // Both limits run from 1 to 512. Lowering one drops no stored records; it only bears on later
  // additions, merges and result lists.
  if (s == nullptr || value < 1 || value > int32_t(ugc::kMaxRecords)) return 0;
  if (id == ugc::kResultsParam) s->maxResults = value;
  else if (id == ugc::kRecordsParam) s->maxRecords = value;
  else return 0;
  return 1;
}

int32_t UGC_GetParam(int32_t id) {
  const ugc::UgcState* s = ugc::State();
  if (s == nullptr) return -1;
  return id == ugc::kResultsParam ? s->maxResults : id == ugc::kRecordsParam ? s->maxRecords : -1;
}

int UGC_SetDataVersion(const char* text) {
  ugc::UgcState* s = ugc::State();
  if (s == nullptr || text == nullptr) return 0;
  // Looks at 32 bytes at most: 31 characters pass, while 32 or more give 32 and are refused, which
  // leaves room for the closing zero in the file's field.
  const size_t length = strnlen(text, ugc::kVersionBytes);
  if (length < 1 || length >= ugc::kVersionBytes) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    std::string version(text, length);
    if (ugc::WriteWholeFile(s, version, s->records) == 0) return 0;
    s->version.swap(version);
    return 1;
  });
}

int UGC_GetDataVersion(char* text) {
  const ugc::UgcState* s = ugc::State();
  if (s == nullptr || text == nullptr) return 0;
  // The caller's buffer needs 32 bytes, for up to 31 characters and the zero. Before any version
  // is known it gets an empty string.
  std::memcpy(text, s->version.c_str(), s->version.size() + 1);
  return 1;
}

int UGC_AddPOI(tagMEKUGCPOI poi) {
  ugc::UgcState* s = ugc::State();
  // Records waiting as deleted still count towards the limit and still hold their ids, so an id
  // can't be added again until a merge or clear removes it.
  if (s == nullptr || s->records.size() >= size_t(s->maxRecords) || ugc::Find(s, poi.id) != nullptr) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    poi.syncStatus = ugc::kAdded;
    std::vector<tagMEKUGCPOI> records = s->records;
    records.push_back(poi);
    // Room for the new record's mark first: after the save nothing may fail.
    if (!s->marked.empty()) s->marked.reserve(s->marked.size() + 1);
    if (ugc::SaveRecords(s, std::move(records)) == 0) return 0;
    // An empty list of marks means no merge is pending; otherwise it must keep one entry per
    // record, and the new one starts unmarked.
    if (!s->marked.empty()) s->marked.push_back(false);
    return 1;
  });
}

int UGC_UpdatePOI(tagMEKUGCPOI poi) {
  ugc::UgcState* s = ugc::State();
  tagMEKUGCPOI* stored = s == nullptr ? nullptr : ugc::Find(s, poi.id);
  if (stored == nullptr) return 0;
  // A record the server has not seen stays kAdded however often it is edited, so the upload still
  // offers it as new.
  poi.syncStatus = stored->syncStatus == ugc::kAdded ? ugc::kAdded : ugc::kChanged;
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return ugc::WriteChanged(s, stored, poi); });
}

int UGC_DeletePOI(tagMEKUGCPOI poi) {
  ugc::UgcState* s = ugc::State();
  tagMEKUGCPOI* stored = s == nullptr ? nullptr : ugc::Find(s, poi.id);
  if (stored == nullptr) return 0;
  // The record stays, with the caller's fields and this status, so that UGC_GetUploadPOI can still
  // report the deletion.
  poi.syncStatus = ugc::kDeleted;
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return ugc::WriteChanged(s, stored, poi); });
}

int UGC_ClearAllPOI() {
  ugc::UgcState* s = ugc::State();
  if (s == nullptr) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    // Writes a file with no records but the same version; the file itself is not removed.
    if (ugc::SaveRecords(s, {}) == 0) return 0;
    s->marked.clear();
    return 1;
  });
}

int UGC_GetAllPOI(tagMEKUGCPOI** list, int32_t* count) {
  ugc::UgcState* s = ugc::State();
  if (s == nullptr || list == nullptr || count == nullptr) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    s->output.clear();
    for (const tagMEKUGCPOI& r : s->records)
      if (r.syncStatus != ugc::kDeleted) s->output.push_back(r);
    *list = s->output.empty() ? nullptr : s->output.data();
    *count = int32_t(s->output.size());
    return 1;
  });
}

int32_t UGC_GetUploadPOI(tagMEKUGCPOI** list) {
  ugc::UgcState* s = ugc::State();
  if (s == nullptr) return -1;
  if (list == nullptr) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    s->output.clear();
    // Deleted records are included here, unlike in UGC_GetAllPOI, because the server has to learn
    // of them.
    for (const tagMEKUGCPOI& r : s->records)
      if (r.syncStatus != ugc::kInStep) s->output.push_back(r);
    *list = s->output.empty() ? nullptr : s->output.data();
    return int32_t(s->output.size());
  });
}
