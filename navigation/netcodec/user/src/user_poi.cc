// The online POI search: signed requests on "/ws/mapapi/poi/search/" and
// "/ws/mapapi/poi/deepinfo/", the search answer ("ats": "total",
// "suggestion", "poi_list", "road_list", "roadinter_list") and the deep
// information answer ("ats" or "auth": "suggestion", "deepinfo"). The
// suggestion store is process-wide; callers serialise.
#include <cstdlib>
#include <cstring>

#include "clamp/clamp.h"
#include "exportguard/export_guard.h"
#include "guidenet/qznet.h"
#include "guidenet/user_poi.h"
#include "user_rules.h"

namespace {

// Shared by the three search requests, which the service can tell apart by query_type: TQUERY for
// words, RQBXY around a position and IDQ for an id.
constexpr const char kSearchPath[] = "/ws/mapapi/poi/search/";
constexpr int kKeywordCityMax = 50;
// The keyword search allows a city text of 50, the around and id searches only 10.
constexpr int kPoiCityMax = 10;
constexpr int kPoiWordsMax = 100;
constexpr int kFieldMax = 32;
constexpr int kPoiIdMax = 50;
constexpr size_t kCollectedMessageMax = 255;

// Owns the suggestions of the last answer that carried any. QZ_GetPoiSuggestion hands out this
// very array, so a pointer obtained there dies with the next Clear, which comes with the next
// suggestion read or with QZ_Free_PoiResult.
struct SuggestionStore {
  int count = 0;
  PoiSuggestion* records = nullptr;

  void Clear() {
    qznet_free(records);
    records = nullptr;
    count = 0;
  }
};
SuggestionStore g_suggestions;



// "&data_type" with the names of the set bits joined by '+'; nothing without one.
size_t DataType(char* output, int32_t flags) {
  constexpr struct {
    int32_t bit;
    const char* name;
  } kTypes[] = {{POI_DATA_POI, "POI"}, {POI_DATA_ROAD, "ROAD"}, {POI_DATA_CROSSING, "ROADINTER"}};
  // The order of the table is the order of the names. All three bits give "POI+ROAD+ROADINTER", 18
  // characters and a terminator, which fits the 32; a further name has to fit as well, since
  // strcat checks nothing.
  char text[32] = "";
  for (const auto& type : kTypes) {
    if ((flags & type.bit) == 0) continue;
    if (text[0] != '\0') std::strcat(text, "+");
    std::strcat(text, type.name);
  }
  return user::Pair(output, "&data_type", text, static_cast<int>(sizeof text));
}

// Appends the text to the collected text, ';'-separated; false (the collected
// text left as it was) without memory.
bool Append(char** collected, const char* text) {
  const size_t length = std::strlen(text);
  const size_t held = *collected != nullptr ? std::strlen(*collected) : 0;
  // The two extra bytes are for the separator and the terminator: "ab" with "cde" added asks for 2
  // + 3 + 2 = 7 bytes and becomes "ab;cde". If realloc fails, the old block stays valid and
  // *collected still points to it.
  auto* grown = static_cast<char*>(qznet_realloc(*collected, held + length + 2));
  if (grown == nullptr) return false;
  if (held > 0) grown[held] = ';';
  // A missing or empty collected text gets no separator, so the result never starts with ';' on
  // that account.
  const size_t at = held > 0 ? held + 1 : 0;
  std::memcpy(grown + at, text, length + 1);
  *collected = grown;
  return true;
}

// The suggestions of the answer, kept for QZ_GetPoiSuggestion, and its
// messages added to *collected (when not null); false (no suggestion kept, no
// message added) without memory for them or a field of theirs.
bool ReadSuggestion(PtxElement* suggestion, char** collected) {
  // The previous suggestions go first, whatever comes of this element. One without regions
  // therefore leaves the store empty and still counts as read.
  g_suggestions.Clear();
  int index = 0;
  PtxElement* regions = nullptr;
  while (PtxElement* e = PtxEnumElements(suggestion, &index)) {
    if (vas::Named(e, "regions")) {
      regions = e;
      break;
    }
  }
  if (regions == nullptr) return true;
  auto* records = static_cast<PoiSuggestion*>(vas::ListArray(regions, sizeof(PoiSuggestion)));
  // Null is a failure only if there were entries to make room for; an empty regions element is
  // fine and leaves the store empty.
  if (records == nullptr) return regions->nodeCount <= 0;
  g_suggestions.records = records;
  // Counts entries, not suggestions: record i belongs to entry i, and a message leaves its slot
  // unfilled. An item, a message and an item give a count of 3 with nothing read into record 1, so
  // users of the array must expect such gaps.
  g_suggestions.count = regions->nodeCount;
  // The answer's messages, added to *collected only when all are read.
  char* messages = nullptr;
  bool gathered = true;
  const qz::FieldMemoryWatch watch;
  for (int i = 0; i < regions->nodeCount; ++i) {
    if (PtxElement* item = vas::ElementNamed(&regions->nodes[i], "item")) {
      PoiSuggestion& record = records[i];
      int child = 0;
      while (PtxElement* e = PtxEnumElements(item, &child)) {
        if (vas::Named(e, "citycode")) vas::Copied(e, record.citycode);
        else if (vas::Named(e, "adcode")) vas::Copied(e, record.adcode);
        else if (vas::Named(e, "ename")) vas::Copied(e, record.ename);
        else if (vas::Named(e, "name")) vas::Gbk(e, record.name);
        else if (vas::Named(e, "total"))
          record.total = clamp::TruncateNanLowest<int32_t>(vas::DecimalFloat(e));
      }
    } else if (PtxElement* message = vas::ElementNamed(&regions->nodes[i], "message")) {
      // Search answers come with a null `collected`; their message entries are skipped and
      // `messages` stays null.
      if (collected == nullptr) continue;
      char text[kCollectedMessageMax + 1] = "";
      vas::Gbk(message, text);
      // Once an Append has failed, gathered stays false, even if later messages are added without
      // trouble.
      gathered = Append(&messages, text) && gathered;
    }
  }
  // The order of the conditions matters. Adding to *collected comes last, in a single Append,
  // after the records and messages are known to be complete, so a failure leaves the caller's text
  // unchanged. Having no messages counts as success.
  const bool whole = gathered && !watch.ranOut() && (messages == nullptr || Append(collected, messages));
  // Append copies the text, so this block is released whether or not the copy was made.
  qznet_free(messages);
  if (whole) return true;
  g_suggestions.Clear();
  return false;
}

// Nothing read here is memory the record owns, which is why FreeOwned does nothing for an
// OnlinePoi. A field filled by vas::OwnedGbk would need its free there. Of deepinfo only the first
// character is kept.
void ReadPoi(PtxElement* item, OnlinePoi* poi) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (vas::Named(e, "id")) vas::Copied(e, poi->id);
    else if (vas::Named(e, "typecode")) vas::Copied(e, poi->typecode);
    else if (vas::Named(e, "citycode")) vas::Copied(e, poi->citycode);
    else if (vas::Named(e, "name")) vas::Gbk(e, poi->name);
    else if (vas::Named(e, "address")) vas::Gbk(e, poi->address);
    else if (vas::Named(e, "tel")) vas::Gbk(e, poi->tel);
    else if (vas::Named(e, "type")) vas::Gbk(e, poi->type);
    else if (vas::Named(e, "longitude")) poi->longitude = vas::Degrees(e);
    else if (vas::Named(e, "latitude")) poi->latitude = vas::Degrees(e);
    else if (vas::Named(e, "distance"))
      poi->distance = clamp::TruncateNanLowest<int32_t>(vas::DecimalFloat(e));
    else if (vas::Named(e, "weight"))
      poi->weight = clamp::TruncateNanLowest<int32_t>(vas::DecimalFloat(e));
    else if (vas::Named(e, "deepinfo")) poi->deepinfo = user::FirstCharacter(e);
  }
}

// The name is allocated separately and belongs to the record, so a road array must be released
// through FreeList and not by freeing the block alone. The same goes for the name of a crossing.
void ReadRoad(PtxElement* item, OnlineRoad* road) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (vas::Named(e, "citycode")) vas::Copied(e, road->citycode);
    else if (vas::Named(e, "level")) vas::Copied(e, road->level);
    else if (vas::Named(e, "name")) vas::Own(&road->name, vas::OwnedGbk(e));
    else if (vas::Named(e, "id")) vas::Gbk(e, road->id);
    else if (vas::Named(e, "width"))
      road->width = clamp::TruncateNanLowest<int32_t>(vas::DecimalFloat(e));
  }
}

void ReadCrossing(PtxElement* item, OnlineCrossing* crossing) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (vas::Named(e, "citycode")) vas::Copied(e, crossing->citycode);
    else if (vas::Named(e, "name")) vas::Own(&crossing->name, vas::OwnedGbk(e));
    else if (vas::Named(e, "longitude")) crossing->longitude = vas::Degrees(e);
    else if (vas::Named(e, "latitude")) crossing->latitude = vas::Degrees(e);
    else if (vas::Named(e, "id")) {
      vas::Gbk(e, crossing->id);
      // "<first road>-<second road>"
      if (const char* dash = std::strchr(crossing->id, '-')) {
        // Splits at the first dash: "A1-B2" gives first = 2, road1 "A1" and road2 "B2", while
        // "A-B-C" gives "A" and "B-C". An id without a dash leaves both roads as they were.
        const size_t first = static_cast<size_t>(dash - crossing->id);
        std::memcpy(crossing->road1, crossing->id, first);
        crossing->road1[first] = '\0';
        std::strcpy(crossing->road2, dash + 1);
      }
    }
  }
}

// The texts a record of a search list owns.
void FreeOwned(OnlinePoi*) {}
void FreeOwned(OnlineRoad* road) { qznet_free(road->name); }
void FreeOwned(OnlineCrossing* crossing) { qznet_free(crossing->name); }

template <typename Record>
void FreeList(Record* records, int32_t count) {
  // The count must be the number of records filled, as each one's owned text is freed before the
  // array goes. A null array skips the loop whatever the count says.
  for (int i = 0; records != nullptr && i < count; ++i) FreeOwned(&records[i]);
  qznet_free(records);
}

// One list slot of the result and whether this answer has filled it yet.
template <typename Record>
struct ListSlot {
  Record** records;
  int32_t* count;
  bool filled = false;
};

// One record per entry of the list, filled from its elements in order; false
// without memory for the list or a record's field. A list named again in the
// same answer (the reader makes a list left open and started again a
// sibling) replaces the one read before, which is freed; the slot's value
// before the answer is the caller's and is not touched.
template <typename Record, typename Read>
bool ReadList(PtxElement* list, ListSlot<Record>* slot, Read read) {
  // An empty list is no failure and replaces nothing: a list of the same name read earlier in this
  // answer stays in the result.
  if (list->nodeCount <= 0) return true;
  auto* array = static_cast<Record*>(vas::ListArray(list, sizeof(Record)));
  if (array == nullptr) return false;
  int filled = 0;
  int index = 0;
  const qz::FieldMemoryWatch watch;
  while (PtxElement* item = PtxEnumElements(list, &index)) read(item, &array[filled++]);
  // Records read before the memory ran out may already own names, so they go through FreeList. The
  // slot has not been touched yet.
  if (watch.ranOut()) {
    FreeList(array, filled);
    return false;
  }
  // Must run before the slot is overwritten. If a road_list of 3 is followed by one of 2, the 3
  // names and their array are freed and the result ends with 2 roads. On the first list `filled`
  // is false and the caller's old pointer is left alone.
  if (slot->filled) FreeList(*slot->records, *slot->count);
  *slot->records = array;
  *slot->count = filled;
  slot->filled = true;
  return true;
}

// Frees what this answer filled into the slot.
template <typename Record>
void Drop(ListSlot<Record>* slot) {
  // Leaves the freed pointers in the result; the caller has to overwrite them, as ReadSearch does
  // right after its three calls.
  if (slot->filled) FreeList(*slot->records, *slot->count);
}

// The slots point into *result, so lists appear there while the answer is still being read; the
// copy taken at the start is what makes this reversible. The children may come in any order,
// unknown ones are passed over, and a list the answer does not name keeps what the caller had in
// the result.
int ReadSearch(PtxElement* ats, PoiSearchResult* result) {
  ListSlot<OnlinePoi> pois{&result->pois, &result->poiCount};
  ListSlot<OnlineRoad> roads{&result->roads, &result->roadCount};
  ListSlot<OnlineCrossing> crossings{&result->crossings, &result->crossingCount};
  const PoiSearchResult callers = *result;  // what a failed answer leaves
  const qz::FieldMemoryWatch watch;          // the total's read
  int index = 0;
  while (PtxElement* e = PtxEnumElements(ats, &index)) {
    bool read = true;
    if (vas::Named(e, "total")) result->total = user::CountOf(e);
    else if (vas::Named(e, "suggestion")) read = ReadSuggestion(e, nullptr);
    else if (vas::Named(e, "poi_list")) read = ReadList(e, &pois, ReadPoi);
    else if (vas::Named(e, "road_list")) read = ReadList(e, &roads, ReadRoad);
    else if (vas::Named(e, "roadinter_list")) read = ReadList(e, &crossings, ReadCrossing);
    // The lists are freed through the pointers in *result, so the three drops have to come before
    // the caller's values are put back. If the places were read and the roads then fail, the new
    // place array is freed and the caller's old pointers return.
    if (!read || watch.ranOut()) {  // none of the answer's lists is handed out
      Drop(&pois);
      Drop(&roads);
      Drop(&crossings);
      *result = callers;
      return QZ_NO_CONTENT;
    }
  }
  return QZ_OK;
}

// Grows the entry array by one; the new entry, null without memory.
PoiDeepInfoEntry* AddEntry(PoiDeepInfoEntry** entries, int* count) {
  // If this fails, *entries and *count still describe the entries added so far, so the caller can
  // free them. On success the array may have moved, and pointers to earlier entries must not be
  // kept.
  auto* grown = static_cast<PoiDeepInfoEntry*>(
      qznet_realloc(*entries, (static_cast<size_t>(*count) + 1) * sizeof(PoiDeepInfoEntry)));
  if (grown == nullptr) return nullptr;
  *entries = grown;
  // With two entries present, the array grows to three, the new one is index 2 and the count
  // becomes 3. Its zeroing matters because the freeing loop passes `value` to qznet_free even if
  // it was never read.
  PoiDeepInfoEntry* entry = &grown[(*count)++];
  std::memset(entry, 0, sizeof *entry);
  return entry;
}

// Cuts a name that is too long to the field's size less one and always terminates it.
void NameEntry(PoiDeepInfoEntry* entry, const char* name) {
  const size_t length = strnlen(name, sizeof entry->name - 1);
  std::memcpy(entry->name, name, length);
  entry->name[length] = '\0';
}

// The child at `at` when it is an element of that name.
PtxElement* ChildNamed(PtxElement* element, int at, const char* name) {
  // Both position and name have to match, so a child of the right name at another index is not
  // found.
  return at < element->nodeCount ? vas::ElementNamed(&element->nodes[at], name) : nullptr;
}

// false without memory for an entry or its fields.
bool ReadDeepInfo(PtxElement* deepinfo, PoiDeepInfoEntry** entries, int* count) {
  const qz::FieldMemoryWatch watch;
  int index = 0;
  while (PtxElement* a = PtxEnumElements(deepinfo, &index)) {
    // An attribute holds its caption at index 0 and its content at index 1, so anything with fewer
    // than two children cannot carry a value.
    if (a->nodeCount < 2 || a->name == nullptr) continue;
    PtxElement* caption = ChildNamed(a, 0, "Attr_Caption");
    // The simple form: a Text_Value at index 1 gives one entry, named after the attribute's own
    // element. A missing caption leaves the caption empty and does not drop the entry.
    if (PtxElement* value = ChildNamed(a, 1, "Text_Value")) {
      PoiDeepInfoEntry* entry = AddEntry(entries, count);
      if (entry == nullptr) return false;
      NameEntry(entry, a->name);
      if (caption != nullptr) vas::Gbk(caption, entry->caption);
      entry->value = vas::OwnedGbk(value);
      continue;
    }
    if (a->nodes[1].kind != PTX_NODE_ELEMENT) continue;
    auto* group = static_cast<PtxElement*>(a->nodes[1].data);
    // Otherwise index 1 is a group whose members each give an entry. With one member, the entry
    // takes the group's name and the attribute's caption; with several, each takes its own name
    // and its own caption. Two members thus give two entries that can be told apart.
    const bool single = group->nodeCount == 1;
    int member = 0;
    while (PtxElement* c = PtxEnumElements(group, &member)) {
      if (c->nodeCount < 1 || c->nodes[0].kind != PTX_NODE_ELEMENT) continue;
      PoiDeepInfoEntry* entry = AddEntry(entries, count);
      if (entry == nullptr) return false;
      const char* name = single ? group->name : c->name;
      NameEntry(entry, name != nullptr ? name : "");
      PtxElement* own = single ? caption : ChildNamed(c, 0, "Attr_Caption");
      if (own != nullptr) vas::Gbk(own, entry->caption);
      // A member without a Text_Value at index 1 still gets its entry, with a null value that
      // readers of the array must allow for.
      if (PtxElement* value = ChildNamed(c, 1, "Text_Value")) entry->value = vas::OwnedGbk(value);
    }
  }
  // Entries made before a failure stay in the array; QZ_PoiDeepInfoParse frees them.
  return !watch.ranOut();
}

}  // namespace

extern "C" {

int QZ_SearchWithKeyword_CombStr(PoiKeywordSearchRequest request) try {
  char* out = request.buffer;
  // Either keywords or a category is enough; the request is refused only when both are empty.
  if (out == nullptr || (request.keywords[0] == '\0' && request.category[0] == '\0')) return 0;
  size_t at = static_cast<size_t>(QZ_CombineParamString(kSearchPath, user::CommonParam(request)));
  at += user::Pair(out + at, "&query_type", "TQUERY", kFieldMax);
  at += user::Encoded(out + at, "city", request.city, kKeywordCityMax);
  at += user::Encoded(out + at, "keywords", request.keywords, kPoiWordsMax);
  at += user::Encoded(out + at, "category", request.category, kPoiWordsMax);
  at += user::Pair(out + at, "&field", request.field, kFieldMax);
  at += user::Pair(out + at, "&qii", "false", kFieldMax);
  at += vas::PositiveNumber(out + at, "&pagesize", request.pagesize);
  at += vas::PositiveNumber(out + at, "&pagenum", request.pagenum);
  at += DataType(out + at, request.dataType);
  // Signs the texts as the caller gave them, keywords before category and under the same bound as
  // in the query. The signature is added after the other parameters.
  at += user::Signature().Add(request.keywords, kPoiWordsMax).Add(request.category, kPoiWordsMax).AppendTo(out + at);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_AroundOfLatlng_CombStr(PoiAroundSearchRequest request) try {
  char* out = request.buffer;
  // Zero and negative coordinates are refused, so 0 serves as "not set".
  if (out == nullptr || request.longitude < 1 || request.latitude < 1) return 0;
  char longitude[32];
  char latitude[32];
  // Formatted once, so that the query and the signature below use the same digits.
  vas::FormatDegrees(request.longitude, longitude);
  vas::FormatDegrees(request.latitude, latitude);
  size_t at = static_cast<size_t>(QZ_CombineParamString(kSearchPath, user::CommonParam(request)));
  at += user::Pair(out + at, "&query_type", "RQBXY", kFieldMax);
  at += user::Encoded(out + at, "city", request.city, kPoiCityMax);
  at += user::Pair(out + at, "&longitude", longitude, static_cast<int>(sizeof longitude));
  at += user::Pair(out + at, "&latitude", latitude, static_cast<int>(sizeof latitude));
  at += user::Encoded(out + at, "category", request.category, kPoiWordsMax);
  at += user::Encoded(out + at, "keywords", request.keywords, kPoiWordsMax);
  at += vas::PositiveNumber(out + at, "&range", request.range);
  at += vas::PositiveNumber(out + at, "&pagesize", request.pagesize);
  at += vas::PositiveNumber(out + at, "&pagenum", request.pagenum);
  at += DataType(out + at, request.dataType);
  at += user::Number(out + at, "&sort_rule", request.sortRule);
  // The order of signing is not the order of the query: keywords come before category here and
  // after it above. Keep both as they are when a parameter is added.
  at += user::Signature()
            .Add(longitude, sizeof longitude)
            .Add(latitude, sizeof latitude)
            .Add(request.keywords, kPoiWordsMax)
            .Add(request.category, kPoiWordsMax)
            .AppendTo(out + at);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_SearchWithID_CombStr(PoiIdSearchRequest request) try {
  char* out = request.buffer;
  if (out == nullptr || request.id[0] == '\0') return 0;
  size_t at = static_cast<size_t>(QZ_CombineParamString(kSearchPath, user::CommonParam(request)));
  at += user::Pair(out + at, "&query_type", "IDQ", kFieldMax);
  at += user::Encoded(out + at, "city", request.city, kPoiCityMax);
  at += user::Pair(out + at, "&id", request.id, kPoiIdMax);
  // The id alone is signed, here and in the deep information request; the city is not part of the
  // signature.
  at += user::Signature().Add(request.id, kPoiIdMax).AppendTo(out + at);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_PoiDeepInfo_Comstr(PoiDeepInfoRequest request) try {
  char* out = request.buffer;
  if (out == nullptr || request.id[0] == '\0') return 0;
  size_t at = static_cast<size_t>(QZ_CombineParamString("/ws/mapapi/poi/deepinfo/", user::CommonParam(request)));
  at += user::Pair(out + at, "&id", request.id, kPoiIdMax);
  at += user::Signature().Add(request.id, kPoiIdMax).AppendTo(out + at);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_PoiSearch_Parse(const char* answer, int length, PoiSearchResult* result, void* /*unused*/, char* message) try {
  if (result == nullptr) return QZ_NO_ANSWER;  // nothing to hand the places through
  vas::Answer parsed(answer, length, "ats", message, vas::Rules::kSigned);
  if (parsed.root() == nullptr) return parsed.status();
  if (parsed.readOn()) return ReadSearch(parsed.root(), result);
  // A "false" answer can still carry suggestions. They are put into the store for
  // QZ_GetPoiSuggestion, *result stays untouched, and the caller gets the answer's status unless
  // memory runs out.
  if (std::strcmp(parsed.result(), "false") == 0) {
    int index = 0;
    while (PtxElement* e = PtxEnumElements(parsed.root(), &index)) {
      if (vas::Named(e, "suggestion") && !ReadSuggestion(e, nullptr)) return QZ_NO_CONTENT;
    }
  }
  return parsed.status();
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_PoiDeepInfoParse(const char* answer, int length, PoiDeepInfoEntry** entries, int* count, char** collected,
                        char* message) try {
  // Nothing to hand the records through: answered like no answer.
  if (entries == nullptr || count == nullptr) return QZ_NO_ANSWER;
  vas::Answer parsed(answer, length, "ats", message, vas::Rules::kSignedOrAuth);
  // On this return *entries, *count and the collected text are unchanged; the first two are set
  // only once the whole answer has been read.
  if (parsed.root() == nullptr || !parsed.readOn()) return parsed.status();
  PoiDeepInfoEntry* read = nullptr;
  int readCount = 0;
  // A failed answer leaves the caller's collected text as it was.
  const bool hadText = collected != nullptr && *collected != nullptr;
  const size_t held = hadText ? std::strlen(*collected) : 0;
  int index = 0;
  while (PtxElement* e = PtxEnumElements(parsed.root(), &index)) {
    // Without a place for messages, a suggestion element is passed over entirely, and the store
    // keeps what an earlier answer left in it.
    const bool suggestion = vas::Named(e, "suggestion") && collected != nullptr;
    if ((suggestion && !ReadSuggestion(e, collected)) ||
        (!suggestion && vas::Named(e, "deepinfo") && !ReadDeepInfo(e, &read, &readCount))) {
      // The third argument is null because the collected text is restored separately below.
      QZ_Free_PoiDeepInfo(read, readCount, nullptr);
      // Append only adds at the end, so cutting at the old length brings the text back: "abc"
      // grown to "abc;note" is cut at 3. The block itself may have moved, which is why the cut
      // goes through *collected.
      if (hadText) (*collected)[held] = '\0';
      // The caller had no text, so whatever is there now came from this answer and is freed.
      if (!hadText && collected != nullptr) {
        qznet_free(*collected);
        *collected = nullptr;
      }
      return QZ_NO_CONTENT;
    }
  }
  *entries = read;
  *count = readCount;
  return QZ_OK;
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_GetPoiSuggestion(PoiSuggestion** array, int* count) try {
  // The array stays the store's property: the caller reads it, must not free it, and must copy
  // what it needs before the next search or QZ_Free_PoiResult. Without suggestions neither output
  // is written.
  if (array == nullptr || count == nullptr || g_suggestions.count <= 0 || g_suggestions.records == nullptr) return 0;
  *array = g_suggestions.records;
  *count = g_suggestions.count;
  return 1;
} EXPORT_GUARD(0)

int QZ_Free_PoiResult(PoiSearchResult* result, char* text) try {
  if (result != nullptr) {
    FreeList(result->pois, result->poiCount);
    FreeList(result->roads, result->roadCount);
    FreeList(result->crossings, result->crossingCount);
    // Zeroed so that the caller's struct keeps no freed pointers or stale counts.
    std::memset(result, 0, sizeof *result);
  }
  qznet_free(text);
  // Runs even when the result is null, so any call to this function also ends the life of an array
  // got from QZ_GetPoiSuggestion.
  g_suggestions.Clear();
  return 0;
} EXPORT_GUARD(-1)

void* QZ_FreePoiList(void* first, void* second) try {
  // Frees the two blocks only. Names owned by road or crossing records are released by
  // QZ_Free_PoiResult.
  qznet_free(first);
  qznet_free(second);
  return nullptr;
} EXPORT_GUARD(nullptr)

int QZ_Free_PoiDeepInfo(PoiDeepInfoEntry* entries, int count, char* text) try {
  // The values are allocated one by one and have to go before the array that points to them. The
  // count must be the one handed out with the entries.
  for (int i = 0; entries != nullptr && i < count; ++i) qznet_free(entries[i].value);
  qznet_free(entries);
  qznet_free(text);
  return 0;
} EXPORT_GUARD(-1)

}  // extern "C"
