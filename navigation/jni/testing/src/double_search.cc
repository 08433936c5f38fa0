// The double's search, favourite, safety point and area functions. Lists
// hold one item per canned text (or per canned number where items carry no
// text); item i takes its numbers from the canned numbers in order.
#include <cstring>
#include <vector>

#include "double_state.h"

using namespace guidejnitest;

namespace {

// The keyword goes through Field with its array size, so it is read as a fixed-width field and
// needs no terminator. The commas come from Join, the braces from here. The pointer is read
// unchecked, so callers must pass a record.
std::string Condition(const tagQSEARCHCONDITION* c) {
  return "{" + Join(c->searchType, c->category, c->radius, c->centerX, c->centerY, Field(c->keyword, sizeof c->keyword),
                    c->scope) +
         "}";
}

std::string SafeInfo(const tagQUSERSAFEINFO* i) {
  return "{" + Join(i->index, i->value, i->kind, i->x, i->y, i->firstShort, i->secondShort,
                    Field(i->name, sizeof i->name), i->year, i->month, i->day, i->hour, i->minute, i->second) +
         "}";
}

// A POI whose numbers and first text come from canned values: x, y = base, base + 1.
tagQPOI CannedPoi(int base, const std::string& text) {
  // Zero-initialising matters twice: every field not set here is logged or handed out as zero, and
  // the byte kept free by the copy below ends the text.
  tagQPOI poi{};
  poi.x = base;
  poi.y = base + 1;
  // Longer texts are cut to the field size less one, which leaves the last zero byte in place.
  std::memcpy(poi.firstText, text.data(), std::min(text.size(), sizeof poi.firstText - 1));
  return poi;
}

}  // namespace

int QZMID_InitSearchCondition(const tagQSEARCHCONDITION* c) { return Call("QZMID_InitSearchCondition", Condition(c)); }
int QZMID_StartSearchPOI(const tagQSEARCHCONDITION* c) { return Call("QZMID_StartSearchPOI", Condition(c)); }
int QZMID_AbortSearchPOI() { return Call("QZMID_AbortSearchPOI"); }
// Canned numbers: total, first, count, then x of each POI; texts: the POIs' first texts.
int QZMID_GetPOIResult(const tagQPOIREQUEST* request, tagQPOIRESULT** page) {
  // The page and its POIs are static because the caller gets only a pointer and must be able to
  // read them after the return. The next call rebuilds both, so an earlier page must not be used
  // after it.
  static std::vector<tagQPOI> pois;
  static tagQPOIRESULT canned;
  const std::string name = "QZMID_GetPOIResult";
  pois.clear();
  // POI i takes number 3 + i, after the three header numbers. With numbers 10, 1, 2, 500, 700 and
  // two texts, the POIs lie at 500, 501 and 700, 701; a missing number gives x = 0 and y = 1.
  for (size_t i = 0; i < Texts(name).size(); ++i) pois.push_back(CannedPoi(Value(name, 3 + i), Texts(name)[i]));
  // The header's count is number 2 and is not derived from the texts, so a test has to keep it in
  // step with the POIs it cans. The three numbers are narrowed to 16 bits.
  canned = {static_cast<int16_t>(Value(name, 0)), static_cast<int16_t>(Value(name, 1)),
            static_cast<int16_t>(Value(name, 2)), 0, pois.empty() ? nullptr : pois.data()};
  *page = &canned;
  return Call(name, request->first, request->count);
}
int QZMID_RequestNearestPOI(int x, int y) { return Call("QZMID_RequestNearestPOI", x, y); }
// The POI is written whatever result is canned, a failure included. With nothing canned it has x =
// 0, y = 1 and an empty text.
int QZMID_GetNearestPOI(tagQPOI* poi) {
  *poi = CannedPoi(Value("QZMID_GetNearestPOI", 0), Texts("QZMID_GetNearestPOI").empty() ? "" : Texts("QZMID_GetNearestPOI")[0]);
  return Call("QZMID_GetNearestPOI");
}
int QZMID_SearchAdareaInfo(const tagQSEARCHCONDITION* c, tagQADAREAINFOLIST** list) {
  static std::vector<tagQADAREAINFO> items;
  static tagQADAREAINFOLIST canned;
  const std::string name = "QZMID_SearchAdareaInfo";
  // Assigning fresh records, rather than resizing, clears what an earlier call left behind.
  items.assign(Texts(name).size(), tagQADAREAINFO{});
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].code = Value(name, i);
    // The whole array is offered to CopyText, so a name that fills it has no terminator and the
    // reader has to stop at the array's size.
    CopyText(name, i, items[i].name, sizeof items[i].name);
  }
  // Without canned texts the list itself is still handed out, with count 0 and a null item
  // pointer.
  canned = {static_cast<int32_t>(items.size()), items.empty() ? nullptr : items.data()};
  *list = &canned;
  return Call(name, Condition(c));
}
// Canned numbers: kind, then per entry its two (characters) or three (words) numbers.
int QZMID_GetCandidateList(const tagQCANDIDATECONDITION* c, tagQCANDIDATELIST** list) {
  static std::vector<tagQCANDIDATECHAR> characters;
  static std::vector<tagQCANDIDATEWORD> words;
  static tagQCANDIDATELIST canned;
  const std::string name = "QZMID_GetCandidateList";
  // The kind decides only which of the two arrays is handed out. Both are filled below from the
  // same numbers, each with its own stride, and the unused one holds meaningless values.
  auto kind = static_cast<uint8_t>(Value(name, 0));
  size_t count = Texts(name).size();
  characters.assign(count, tagQCANDIDATECHAR{});
  words.assign(count, tagQCANDIDATEWORD{});
  for (size_t i = 0; i < count; ++i) {
    // Two numbers per character, starting after the kind: entry 0 takes numbers 1 and 2, entry 1
    // takes 3 and 4.
    characters[i] = {static_cast<uint16_t>(Value(name, 1 + 2 * i)), static_cast<uint16_t>(Value(name, 2 + 2 * i)),
                     nullptr};
    // Three numbers per word: entry 0 takes numbers 1 to 3, entry 1 takes 4 to 6. The length is
    // the canned number, not the length of the text copied below, so a test can make them differ.
    words[i].length = static_cast<uint8_t>(Value(name, 1 + 3 * i));
    words[i].firstValue = static_cast<uint8_t>(Value(name, 2 + 3 * i));
    words[i].secondValue = static_cast<int16_t>(Value(name, 3 + 3 * i));
    CopyText(name, i, words[i].text, sizeof words[i].text);
  }
  // Kind 0 hands out the characters and every other kind the words. The cast gives both branches
  // the common type void*, and an empty list has a null pointer whatever the kind.
  void* entries = count == 0 ? nullptr : kind == 0 ? static_cast<void*>(characters.data()) : words.data();
  canned = {static_cast<int16_t>(count), 99, entries, kind};
  *list = &canned;
  return Call(name, static_cast<int>(c->type), Field(c->keyword, sizeof c->keyword));
}
// One top-level category per canned text, each with one sub-category named "sub".
int QZMID_GetPOICategoryList(int value, tagQPOICATEGORYLIST** list) {
  static std::vector<tagQPOICATEGORY> tops;
  // One static record serves as the sub-category of every top-level category, so a change made
  // through one of them shows in all.
  static tagQPOICATEGORY sub{};
  static tagQPOICATEGORYLIST canned;
  const std::string name = "QZMID_GetPOICategoryList";
  sub.code = 9;
  std::strcpy(sub.name, "sub");
  // The categories are rebuilt before their pointers are taken. The vector must not grow after the
  // list has been filled, or the pointer handed out would dangle.
  tops.assign(Texts(name).size(), tagQPOICATEGORY{});
  for (size_t i = 0; i < tops.size(); ++i) {
    tops[i].code = Value(name, i);
    tops[i].subCount = 1;
    tops[i].subs = &sub;
    CopyText(name, i, tops[i].name, sizeof tops[i].name);
  }
  canned = {static_cast<int32_t>(tops.size()), tops.empty() ? nullptr : tops.data()};
  *list = &canned;
  return Call(name, value);
}

// The POI is logged by content through Describe, not by address, so it must not be null.
int QZMID_AddFavorite(int group, int kind, const tagQPOI* poi) {
  return Call("QZMID_AddFavorite", group, kind, Describe(*poi));
}
int QZMID_EditFavorite(const tagQFAVORITEPOI* f) {
  return Call("QZMID_EditFavorite", f->index, f->category, f->kind, Describe(f->poi), f->date.year, f->date.month,
              f->date.day, f->time.hour, f->time.minute, f->time.second);
}
// The log holds the array in brackets and then the count again as an argument of its own.
int QZMID_DelFavorite(const int* indexes, int count) { return Call("QZMID_DelFavorite", Ints(indexes, count), count); }
int QZMID_ClearFavorite(int group) { return Call("QZMID_ClearFavorite", group); }
// Canned numbers per favourite: index, category, kind, poi x; texts: first texts.
int QZMID_GetFavoriteList(int group, tagQFAVORITELIST** list) {
  static std::vector<tagQFAVORITEPOI> items;
  static tagQFAVORITELIST canned;
  const std::string name = "QZMID_GetFavoriteList";
  items.assign(Texts(name).size(), tagQFAVORITEPOI{});
  for (size_t i = 0; i < items.size(); ++i) {
    // Four numbers per favourite: item 1 takes numbers 4 to 7. If those are 4, 5, 6, 200, it gets
    // index 4, category 5, kind 6 and a POI at 200, 201.
    items[i].index = Value(name, 4 * i);
    items[i].category = Value(name, 4 * i + 1);
    items[i].kind = Value(name, 4 * i + 2);
    items[i].poi = CannedPoi(Value(name, 4 * i + 3), Texts(name)[i]);
    // Date and time are the same for every favourite and cannot be canned; tests that compare them
    // depend on these literals.
    items[i].date = {2026, 12, 14};
    items[i].time = {7, 8, 9};
  }
  canned = {static_cast<int32_t>(items.size()), items.empty() ? nullptr : items.data()};
  *list = &canned;
  return Call(name, group);
}

int QZMID_AddUserSafeInfo(const tagQUSERSAFEINFO* info) { return Call("QZMID_AddUserSafeInfo", SafeInfo(info)); }
int QZMID_EditUserSafeInfo(const tagQUSERSAFEINFO* info) { return Call("QZMID_EditUserSafeInfo", SafeInfo(info)); }
int QZMID_DelUserSafeInfo(const int* indexes, int count) {
  return Call("QZMID_DelUserSafeInfo", Ints(indexes, count), count);
}
int QZMID_ClearUserSafeInfo(int kind) { return Call("QZMID_ClearUserSafeInfo", kind); }
// Canned numbers per point: index, kind; texts: names.
int QZMID_GetUserSafeInfoList(int kind, tagQUSERSAFEINFOLIST** list) {
  static std::vector<tagQUSERSAFEINFO> items;
  static tagQUSERSAFEINFOLIST canned;
  const std::string name = "QZMID_GetUserSafeInfoList";
  items.assign(Texts(name).size(), tagQUSERSAFEINFO{});
  for (size_t i = 0; i < items.size(); ++i) {
    // Two numbers per point, so point 1 takes numbers 2 and 3. Position, value and the rest of the
    // date and time stay zero from the assign above.
    items[i].index = Value(name, 2 * i);
    items[i].kind = Value(name, 2 * i + 1);
    items[i].year = 2026;
    // One byte is held back here, and as the record was just zeroed, even a name that is cut short
    // stays terminated.
    CopyText(name, i, items[i].name, sizeof items[i].name - 1);
  }
  canned = {static_cast<int32_t>(items.size()), items.empty() ? nullptr : items.data()};
  *list = &canned;
  return Call(name, kind);
}

namespace {
// A province (canned code 0) holding a city (code 1) holding a county (code 2);
// texts: their names.
tagQADAREALIST* CannedAreas(const std::string& name) {
  // Both area list functions share this one chain, so a call to either overwrites the list the
  // other handed out.
  static tagQADAREA areas[3];
  static tagQADAREALIST canned;
  for (size_t i = 0; i < 3; ++i) {
    areas[i] = tagQADAREA{};
    areas[i].code = Value(name, i);
    CopyText(name, i, areas[i].name, sizeof areas[i].name - 1);
    // The counts come out as 1, 1, 0 and end the chain at the county. Pointing at areas[i + 1]
    // before the next pass fills it is fine, since the array never moves.
    areas[i].subCount = i < 2 ? 1 : 0;
    areas[i].subs = i < 2 ? &areas[i + 1] : nullptr;
  }
  // Here the canned numbers, not the texts, decide whether the list is empty. A single number
  // already gives all three levels, with code 0 for those that have none.
  canned = {Values(name).empty() ? 0 : 1, Values(name).empty() ? nullptr : areas};
  return &canned;
}
}  // namespace

int QZMID_GetAdareaList(int code, tagQADAREALIST** list) {
  *list = CannedAreas("QZMID_GetAdareaList");
  return Call("QZMID_GetAdareaList", code);
}
int QZMID_GetAdareaWithDataList(int code, tagQADAREALIST** list) {
  *list = CannedAreas("QZMID_GetAdareaWithDataList");
  return Call("QZMID_GetAdareaWithDataList", code);
}
// Canned numbers: code, added value, x, y, status present, status; texts: the three names.
int QZMID_GetAdareaInfoEx(int code, tagQADAREAINFOEX* info) {
  const std::string name = "QZMID_GetAdareaInfoEx";
  // The caller's record is filled in place without being cleared first. Missing numbers are
  // written as 0, and a name that fills its array is left unterminated.
  info->code = Value(name, 0);
  CopyText(name, 0, info->provinceName, sizeof info->provinceName);
  CopyText(name, 1, info->cityName, sizeof info->cityName);
  CopyText(name, 2, info->districtName, sizeof info->districtName);
  info->addedInfo = Value(name, 1);
  info->x = Value(name, 2);
  info->y = Value(name, 3);
  info->statusPresent = Value(name, 4);
  info->dataStatus = Value(name, 5);
  return Call(name, code);
}
int QZMID_GetAdminCode(const tagQADMINCODEREQUEST* request, int* code) {
  // Without a canned number the caller's value stays as it was, unlike the functions below that
  // write 0 in that case.
  if (!Values("QZMID_GetAdminCode").empty()) *code = Values("QZMID_GetAdminCode")[0];
  return Call("QZMID_GetAdminCode", "{" + Join(request->kind, request->x, request->y) + "}");
}
// Canned number 0 is the converted code.
int QZMID_ConvAdaCode(int* local, int* raw, int direction) {
  // Logging comes first because both pointers are read as inputs and one is then overwritten. With
  // local 5, raw 0, direction 1 and canned number 77, the log shows (5,0,1) and raw becomes 77;
  // any other direction writes local instead.
  int result = Call("QZMID_ConvAdaCode", *local, *raw, direction);
  (direction == 1 ? *raw : *local) = Value("QZMID_ConvAdaCode", 0);
  return result;
}
int QZMID_SetCurAdarea(int type, int code) { return Call("QZMID_SetCurAdarea", type, code); }
int QZMID_SetAdareaDataStatus(int code, int flag) { return Call("QZMID_SetAdareaDataStatus", code, flag); }
int QZMID_GetAdareaDataFlag(const char* name, int value, int* flag) {
  *flag = Value("QZMID_GetAdareaDataFlag", 0);
  return Call("QZMID_GetAdareaDataFlag", name, value);
}
int QZMID_IsGlobalDataAvailable(const char* name, int* flag) {
  *flag = Value("QZMID_IsGlobalDataAvailable", 0);
  return Call("QZMID_IsGlobalDataAvailable", name);
}
int QZMID_GetCountryAreaCode(int first, int second, int* code) {
  *code = Value("QZMID_GetCountryAreaCode", 0);
  return Call("QZMID_GetCountryAreaCode", first, second);
}
// Writes one item per canned text up to the limit and answers the canned
// count (number 0) when one is set, else the items written.
int QZMID_GetAdareaDirList(const char* path, int value, tagQDATADIRINFO* items, int limit, int* count) {
  const std::string name = "QZMID_GetAdareaDirList";
  // With three texts and a limit of 2, two items are written. A canned number 0 of 3 then reports
  // more entries than fitted, while without one the count is 2.
  int written = std::min(static_cast<int>(Texts(name).size()), limit);
  for (int i = 0; i < written; ++i) {
    items[i].first = i;
    items[i].second = -i;
    // The last byte of each text is left as the caller had it, so a text that fills the rest is
    // terminated only if the caller cleared the items.
    CopyText(name, static_cast<size_t>(i), items[i].text, sizeof items[i].text - 1);
  }
  *count = Value(name, 0, written);
  return Call(name, path, value, limit);
}
