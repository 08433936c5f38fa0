// The user POI lists, searches and edits.
#include <vector>

#include "exportguard/export_guard.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midsys.h"
#include "guidemid/midugc.h"
#include "mapengine/mapengine_ugc.h"
#include "search_results.h"

using namespace midsearch;

namespace {

// Lists, searches and edits the user's own POIs through the engine, converting between engine and
// bridge records. The upload list and the search both keep a copy of the engine's records in the
// shared state's last, each replacing the one before. A found record's index is its place in that
// copy, and editing and deleting turn the index back into the engine's id through it. So an edit
// or delete has to follow the search whose indexes it uses, with no upload list or new search in
// between.
constexpr int kUnknownKind = 9;
constexpr int32_t kAreaKind = 0;
constexpr int32_t kAroundKind = 3;
constexpr int32_t kEngineAroundKind = 4;
constexpr uint8_t kAdded = 1;
constexpr uint8_t kEdited = 2;
constexpr int32_t kLastType = 2;
constexpr int32_t kYearBase = 2000;

// areas and found own MidSys arrays and are released by FreeAreas and FreeFound; upload lends its
// data to the caller until QZMID_GetAllUPOI runs again or the clean-up.
struct UgcState {
  // A copy of the engine's last list: the engine's own may change under
  // the deletes that name its records.
  std::vector<tagMEKUGCPOI> last;
  tagQADAREALIST areas{0, nullptr};
  std::vector<tagQUPOIUPLOAD> upload;
  tagQUPOILIST found{0, nullptr};
};
UgcState& Ugc() {
  static UgcState state;
  return state;
}

void KeepLast(const tagMEKUGCPOI* records, int32_t count) {
  std::vector<tagMEKUGCPOI>& last = Ugc().last;
  // A null list or a count below 1 gives assign a range of length 0 and leaves last empty, which
  // the callers report as a failure.
  last.assign(records, records + (records != nullptr && count > 0 ? count : 0));
}

void FreeAreas() {
  UgcState& s = Ugc();
  MidSys_Free(s.areas.items);
  s.areas = {0, nullptr};
}

void FreeFound() {
  UgcState& s = Ugc();
  MidSys_Free(s.found.items);
  s.found = {0, nullptr};
}

uint8_t TypeByte(int32_t type) { return type >= 0 && type <= kLastType ? static_cast<uint8_t>(type) : 0; }

// The engine's time stamp with the full year, into a bridge record.
template <typename Record>
void CopyTime(const tagMEKUGCPOI& from, Record* to) {
  // The engine keeps the year as a number from 2000: 24 becomes 2024.
  to->year = static_cast<int16_t>(kYearBase + from.year);
  to->month = static_cast<int8_t>(from.month);
  to->day = static_cast<int8_t>(from.day);
  to->hour = static_cast<int8_t>(from.hour);
  to->minute = static_cast<int8_t>(from.minute);
  to->second = static_cast<int8_t>(from.second);
}

// The five texts in the engine's order, each cut to its target where a GBK
// character ends.
template <typename From, typename To>
void CopyTexts(const From& from, To* to) {
  // text1 is not copied here: the engine's field for it is called name, so each caller copies it
  // separately.
  CopyBoundedGbkText(to->text2, from.text2);
  CopyBoundedGbkText(to->text3, from.text3);
  CopyBoundedGbkText(to->text4, from.text4);
  CopyBoundedGbkText(to->text5, from.text5);
}

// The engine's record of the bridge's, texts cut to the engine's fields.
tagMEKUGCPOI EngineRecord(const tagQUPOI& from, int32_t id, uint8_t state) {
  tagMEKUGCPOI to{};
  to.id = id;
  // The stamp is the present local time, not the one in the bridge record, so an edit renews it.
  MidDateTime now{};
  MidSys_GetLocalDateTime(&now);
  to.year = static_cast<uint8_t>(now.year - kYearBase);
  to.month = now.month;
  to.day = now.day;
  to.hour = now.hour;
  to.minute = now.minute;
  to.second = now.second;
  to.syncStatus = state;
  to.type = TypeByte(from.type);
  to.areaCode = from.valueA;
  to.category = static_cast<uint32_t>(from.valueB);
  to.x = from.valueC;
  to.y = from.valueD;
  CopyBoundedGbkText(to.name, from.text1);
  CopyTexts(from, &to);
  return to;
}

void FillFound(const tagMEKUGCPOI& from, int32_t index, tagQUPOI* to) {
  to->index = index;
  CopyTime(from, to);
  to->valueA = from.areaCode;
  to->valueB = static_cast<int32_t>(from.category);
  to->valueC = from.x;
  to->valueD = from.y;
  // A type above 2 is not passed on; the target keeps the zero it was allocated with, in line with
  // TypeByte.
  if (from.type <= kLastType) to->type = from.type;
  CopyBoundedGbkText(to->text1, from.name);
  CopyTexts(from, to);
}

void FillUpload(const tagMEKUGCPOI& from, tagQUPOIUPLOAD* to) {
  to->id = from.id;
  CopyTime(from, to);
  to->valueA = from.areaCode;
  to->state = from.syncStatus;
  to->type = from.type;
  to->valueB = static_cast<int32_t>(from.category);
  to->valueC = from.x;
  to->valueD = from.y;
  CopyBoundedGbkText(to->text1, from.name);
  CopyTexts(from, to);
}

// The reverse of FillUpload. Time, state and type are kept as they came, whereas EngineRecord
// stamps the present time, takes its state from the caller and limits the type.
tagMEKUGCPOI Downloaded(const tagQUPOIUPLOAD& from) {
  tagMEKUGCPOI to{};
  to.id = from.id;
  to.year = static_cast<uint8_t>(from.year - kYearBase);  // the low 8 bits
  to.month = static_cast<uint8_t>(from.month);
  to.day = static_cast<uint8_t>(from.day);
  to.hour = static_cast<uint8_t>(from.hour);
  to.minute = static_cast<uint8_t>(from.minute);
  to.second = static_cast<uint8_t>(from.second);
  to.areaCode = from.valueA;
  to.syncStatus = from.state;
  to.type = from.type;
  to.category = static_cast<uint32_t>(from.valueB);
  to.x = from.valueC;
  to.y = from.valueD;
  CopyBoundedGbkText(to.name, from.text1);
  CopyTexts(from, &to);
  return to;
}

}  // namespace

int QZMID_GetResetUPOI() try { return kEngineFailed; } EXPORT_GUARD(kEngineFailed)

int QZMID_GetUPOIAdareaList(tagQADAREALIST** list) try {
  if (list == nullptr) return kBadArgument;
  FreeAreas();
  tagMEKUGCAREA* areas = nullptr;
  int32_t count = 0;
  if (MEK_UGC_GetAdareaList(&areas, &count) != 1) return kEngineFailed;
  if (areas == nullptr || count < 1) return kNothing;
  auto* items = static_cast<tagQADAREA*>(MidSys_Calloc(count, sizeof(tagQADAREA)));
  if (items == nullptr) return kNoMemory;
  for (int32_t i = 0; i < count; ++i) {
    items[i].code = areas[i].code;
    CopyBoundedGbkText(items[i].name, areas[i].name);
  }
  Ugc().areas = {count, items};
  *list = &Ugc().areas;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetAllUPOI(tagQUPOIUPLOAD** records, int* count) try {
  if (records == nullptr || count == nullptr) return kBadArgument;
  UgcState& s = Ugc();
  s.upload.clear();
  tagMEKUGCPOI* list = nullptr;
  const int32_t n = MEK_UGC_GetUploadPOI(&list);
  KeepLast(list, n);
  // A count of 0 and a negative one end alike here, as KeepLast leaves nothing in either case.
  if (s.last.empty()) return kEngineFailed;
  s.upload.resize(s.last.size());
  for (size_t i = 0; i < s.last.size(); ++i) FillUpload(s.last[i], &s.upload[i]);
  *records = s.upload.data();
  *count = static_cast<int>(s.upload.size());
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_SetAllUPOI(const tagQUPOIUPLOAD* records, int count) try {
  // A null array is refused only with a count above 0; a call with no records still reaches the
  // engine.
  if (count < 0 || (records == nullptr && count > 0)) return kBadArgument;
  std::vector<tagMEKUGCPOI> engine;
  engine.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) engine.push_back(Downloaded(records[i]));
  return MEK_UGC_SaveDownloadPOI(engine.data(), count) == 1 ? kOk : kEngineFailed;
} EXPORT_GUARD(kNoMemory)

int QZMID_UgcCheckDownLoad(const int32_t* serverIds, int count, int, int) try {
  const int32_t missing = MEK_UGC_CheckDownload(serverIds, count);
  // Only the sign counts: 0 missing is kOk, 5 missing gives 1, and a negative answer is a failure.
  return missing == 0 ? kOk : (missing > 0 ? 1 : kEngineFailed);
} EXPORT_GUARD(kEngineFailed)

int QZMID_SearchUPOI(const tagQUPOICONDITION* condition, tagQUPOILIST** result) try {
  if (result == nullptr) return kBadArgument;
  FreeFound();
  tagMEKUGCPOI* list = nullptr;
  int32_t count = 0;
  if (condition != nullptr) {
    int32_t kind = condition->kind;
    // The bridge's 3 is the engine's 4, while 0 is the same on both sides; other kinds are refused
    // before the engine is asked.
    if (kind == kAroundKind) {
      kind = kEngineAroundKind;
    } else if (kind != kAreaKind) {
      return kUnknownKind;
    }
    char keyword[kKeywordLimit + 1];
    CopyBoundedGbkText(keyword, condition->keyword);
    const int32_t* v = condition->values;
    const int32_t found = MEK_UGC_SearchPOI(kind, v[0], static_cast<uint32_t>(v[1]), v[2], v[3], v[4],
                                            keyword[0] != '\0' ? keyword : nullptr, &list, &count);
    if (found < 0) return kEngineFailed;
    if (found == 0) return kNothing;
  } else if (MEK_UGC_GetAllPOI(&list, &count) != 1) {
    return kEngineFailed;
  }
  // A search that returned above leaves the earlier copy and its indexes in place. From here on,
  // index i of the new result means last[i].
  KeepLast(list, count);
  UgcState& s = Ugc();
  if (s.last.empty()) return kEngineFailed;
  const auto n = static_cast<int32_t>(s.last.size());
  auto* items = static_cast<tagQUPOI*>(MidSys_Calloc(n, sizeof(tagQUPOI)));
  if (items == nullptr) return kNoMemory;
  for (int32_t i = 0; i < n; ++i) FillFound(s.last[static_cast<size_t>(i)], i, &items[i]);
  s.found = {n, items};
  *result = &s.found;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_ClearUPOI(int, int, int, int) try {
  return MEK_UGC_ClearAllPOI() == 1 ? kOk : kEngineFailed;
} EXPORT_GUARD(kNoMemory)

int QZMID_AddUPOI(const tagQUPOI* poi) try {
  if (poi == nullptr) return kBadArgument;
  // A new record is not in the kept copy, so its id is made here from the clock and the time,
  // combined by XOR.
  const auto id = static_cast<int32_t>(static_cast<uint32_t>(MidSys_Clock()) ^ static_cast<uint32_t>(MidSys_Time()));
  return MEK_UGC_AddPOI(EngineRecord(*poi, id, kAdded)) == 1 ? kOk : kEngineFailed;
} EXPORT_GUARD(kNoMemory)

int QZMID_EditUPOI(const tagQUPOI* poi) try {
  if (poi == nullptr) return kBadArgument;
  const std::vector<tagMEKUGCPOI>& last = Ugc().last;
  if (poi->index < 0 || static_cast<size_t>(poi->index) >= last.size()) return kBadArgument;
  // Only the id comes from the kept copy. The place, type and texts are the caller's, so a text
  // left empty there is sent as empty.
  const int32_t id = last[static_cast<size_t>(poi->index)].id;
  return MEK_UGC_UpdatePOI(EngineRecord(*poi, id, kEdited)) == 1 ? kOk : kEngineFailed;
} EXPORT_GUARD(kNoMemory)

int QZMID_DelUPOI(const int* indexes, int count) try {
  if (indexes == nullptr || count <= 0) return kBadArgument;
  const std::vector<tagMEKUGCPOI>& last = Ugc().last;
  bool deleted = false;
  for (int i = 0; i < count; ++i) {
    if (indexes[i] < 0 || static_cast<size_t>(indexes[i]) >= last.size()) continue;
    // last does not shrink with the deletes, so later indexes still name the same records. One
    // success is enough: {0, 99} with 3 records deletes the first, skips 99 and gives kOk.
    deleted |= MEK_UGC_DeletePOI(last[static_cast<size_t>(indexes[i])]) == 1;
  }
  return deleted ? kOk : kEngineFailed;
} EXPORT_GUARD(kNoMemory)

void MidUgc_Cleanup(void) {
  FreeAreas();
  FreeFound();
  UgcState& s = Ugc();
  s.upload.clear();
  // With last empty, edits are refused and deletes match nothing until a new list is fetched.
  s.last.clear();
}
