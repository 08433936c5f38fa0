// POI search, input suggestions and categories, favourites, user safety
// points and the administrative area catalogue.
#include <jni.h>

#include <algorithm>
#include <vector>

#include "exportguard/export_guard.h"
#include "guidejni/jni_text.h"
#include "guidejni/list_results.h"
#include "guidejni/middleware_calls.h"
#include "guidejni/middleware_lock.h"
#include "guidejni/native_results.h"
#include "guidejni/record_converters.h"

namespace {

using namespace guidejni;

// Compared with the kind argument of GetAdminCode, where it selects the request that carries a
// country code instead of a position.
constexpr jint kAdminByCountry = 0;
// The one direction in ConvAdaCode that reads the raw array and writes the local one; other values
// swap the two arrays.
constexpr jbyte kRawToLocal = 0;
// These two values are matched against the kind of a candidate list and decide which record type
// its untyped entries are read as.
constexpr int kCandidateCharacters = 0;
constexpr int kCandidateWords = 1;
// Room for every folder the engine lists (up to four for each of 50 areas,
// twice that for the split code), passed on as the limit.
constexpr int kDataDirRoom = 400;

// The natives hand the middleware one index: a larger count would make it
// read indexes that were never given.
constexpr int kOneIndex = 1;
// Caps from above only: a count of 5 becomes 1, while 0 stays 0. The cap must match the size of
// the one-element arrays in DelFavorite and DelUserSafeInfo.
int IndexCount(jint count) { return std::min<jint>(count, kOneIndex); }

// InitSearchCondition, StartSearchPOI and SearchAdareaInfo all build their condition here, so the
// same Java arguments mean the same search in each. A change to the argument order affects all
// three.
tagQSEARCHCONDITION SearchCondition(JNIEnv* env, jint type, jint category, jint radius, jint x, jint y,
                                    jstring keyword, jint scope) {
  // Zeroed first, so a field that FillSearchCondition does not set reaches the middleware as 0 and
  // not as stack content.
  tagQSEARCHCONDITION condition{};
  FillSearchCondition(&condition, env, type, category, radius, x, y, keyword, scope);
  return condition;
}

// Converter for one element of the favourites list; GetFavoriteList hands it to StoreList. The
// nested POI, date and time are built first because the Java constructor takes them as arguments,
// in the order given here.
jobject NewFavorite(JNIEnv* env, const tagQFAVORITEPOI& favorite) {
  LocalRef poi(env, NewQPoi(env, favorite.poi));
  LocalRef date(env, NewQDate(env, favorite.date));
  LocalRef time(env, NewQTime(env, favorite.time));
  return NewCached(env, JClass::kQFavoritePoi, favorite.index, favorite.category, favorite.kind, poi.get(),
                   date.get(), time.get());
}

// The cast to jshort keeps the low 16 bits, so a character above 0x7FFF arrives in Java as a
// negative short: 0x9F99 becomes -24679. Converting it back to a Java char restores the code.
jobject NewCandidateChar(JNIEnv* env, const tagQCANDIDATECHAR& entry) {
  // The entry's third word is the engine's text pointer here, which Java cannot use.
  return NewCached(env, JClass::kQCandidateChar, static_cast<jshort>(entry.character), static_cast<jshort>(entry.zero),
                   jint{0});
}

// Length and first value are cut to a signed byte, so 200 would arrive as -56. The second value
// uses braces instead of a cast, which compile only while the field fits a jshort without
// narrowing.
jobject NewCandidateWord(JNIEnv* env, const tagQCANDIDATEWORD& entry) {
  LocalRef text(env, FieldString(env, entry.text));
  return NewCached(env, JClass::kQCandidateWord, static_cast<jbyte>(entry.length),
                   static_cast<jbyte>(entry.firstValue), jshort{entry.secondValue}, text.get());
}

// An area list (QAdareaList) converted to the depth areaType allows.
jint StoreAreaList(JNIEnv* env, jint result, jint code, const tagQADAREALIST* list, jint areaType, jobjectArray out) {
  // A failed result goes back unchanged. Success with a null list also returns here, so the caller
  // then sees kMiddlewareOk with its out array untouched.
  if (result != kMiddlewareOk || list == nullptr) return result;
  // An empty list gets no array at all: Java receives a list object with count 0 and a null array.
  LocalRef areas(env, list->count > 0 ? NewCachedArray(env, JClass::kQAdarea, list->count) : nullptr);
  // The fill also runs for an empty list, with a null array, and has to report success there for
  // the list object to be stored. The queried code goes along next to areaType, which limits the
  // depth.
  if (!FillQAdareas(env, code, areas.array(), list->items, list->count, areaType)) return kNoMemory;
  return StoreObject(env, out, NewCached(env, JClass::kQAdareaList, list->count, areas.get()));
}

}  // namespace

// POI search.
GUIDEJNI_NATIVE(native_1QZMID_1InitSearchCondition)(JNIEnv* env, jclass, jint type, jint category, jint radius,
                                                     jint x, jint y, jstring keyword, jint scope) try {
  // Taken before the condition is built, and as the first local it is destroyed last, so it covers
  // both the conversion and the call. If the body throws, the locals are unwound before the
  // handler in EXPORT_GUARD runs.
  const MiddlewareLock lock;
  tagQSEARCHCONDITION condition = SearchCondition(env, type, category, radius, x, y, keyword, scope);
  return QZMID_InitSearchCondition(&condition);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1StartSearchPOI)(JNIEnv* env, jclass, jint type, jint category, jint radius, jint x,
                                                jint y, jstring keyword, jint scope) try {
  const MiddlewareLock lock;
  // The condition is built afresh from the arguments; nothing is kept on this side from an earlier
  // InitSearchCondition call.
  tagQSEARCHCONDITION condition = SearchCondition(env, type, category, radius, x, y, keyword, scope);
  return QZMID_StartSearchPOI(&condition);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1AbortSearchPOI)(JNIEnv*, jclass) try {
  return Locked(QZMID_AbortSearchPOI);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetPOIResult)(JNIEnv* env, jclass, jshort first, jshort count, jobjectArray out) try {
  // Checked before the lock and the call, so a request whose result could not be delivered never
  // reaches the middleware.
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQPOIREQUEST request{first, count};
  // The middleware supplies the page and this function only receives a pointer to it. The
  // conversion to Java objects therefore has to finish while the lock is still held.
  tagQPOIRESULT* page = nullptr;
  jint result = QZMID_GetPOIResult(&request, &page);
  if (result != kMiddlewareOk || page == nullptr) return result;
  LocalRef pois(env, NewArrayOf(env, JClass::kQPoi, page->pois, page->count, NewQPoi));
  // A null array alone does not prove a failure. The source pointer and count are passed too, so
  // that a page without POIs can be told from an array that could not be created.
  if (ArrayMissing(page->pois, page->count, pois.get())) return kNoMemory;
  // The braces reject narrowing at compile time: if one of these fields were widened to int, the
  // build would fail instead of silently cutting the value.
  return StoreObject(env, out, NewCached(env, JClass::kQPoiResult, jshort{page->total}, jshort{page->first},
                                         jshort{page->count}, jshort{page->reserved}, pois.get()));
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1RequestNearestPOI)(JNIEnv*, jclass, jint x, jint y) try {
  const MiddlewareLock lock;
  // Returns just the status of the request; there is no out array here. The POI itself is fetched
  // through the separate GetNearestPOI native.
  return QZMID_RequestNearestPOI(x, y);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetNearestPOI)(JNIEnv* env, jclass, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  // Here the caller owns the record and the middleware fills it in, unlike the list calls, which
  // hand back a pointer.
  tagQPOI poi{};
  jint result = QZMID_GetNearestPOI(&poi);
  // Converted on success only, so a failure leaves the out array as it was. On success the result
  // becomes that of storing the object, which can itself fail.
  if (result == kMiddlewareOk) result = StoreObject(env, out, NewQPoi(env, poi));
  return result;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1SearchAdareaInfo)(JNIEnv* env, jclass, jint type, jint category, jint radius, jint x,
                                                  jint y, jstring keyword, jint scope, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQSEARCHCONDITION condition = SearchCondition(env, type, category, radius, x, y, keyword, scope);
  tagQADAREAINFOLIST* list = nullptr;
  jint result = QZMID_SearchAdareaInfo(&condition, &list);
  // The result is passed on unchecked together with the list pointer, so StoreList has to deal
  // with a failed call or a null list.
  return StoreList(env, result, list, JClass::kQAdareaInfoList, JClass::kQAdareaInfo,
                   [](JNIEnv* e, const tagQADAREAINFO& item) {
                     LocalRef name(e, FieldString(e, item.name));
                     return NewCached(e, JClass::kQAdareaInfo, item.code, name.get());
                   },
                   out);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetCandidateList)(JNIEnv* env, jclass, jint type, jstring keyword,
                                                  jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQCANDIDATECONDITION condition{};
  FillCandidateCondition(&condition, env, type, keyword);
  tagQCANDIDATELIST* list = nullptr;
  jint result = QZMID_GetCandidateList(&condition, &list);
  if (result != kMiddlewareOk || list == nullptr) return result;
  // Read as unsigned, so a stored short of -25536 stands for 40000 entries. Without the cast the
  // sign would carry over into the array length.
  int count = static_cast<uint16_t>(list->count);
  // The entries pointer has no type of its own, so the kind must be tested before the cast. At
  // most one of the two arrays is built; the other stays null and is passed to Java that way.
  LocalRef characters(env, list->kind == kCandidateCharacters
                               ? NewArrayOf(env, JClass::kQCandidateChar,
                                            static_cast<const tagQCANDIDATECHAR*>(list->entries), count,
                                            NewCandidateChar)
                               : nullptr);
  LocalRef words(env, list->kind == kCandidateWords
                          ? NewArrayOf(env, JClass::kQCandidateWord,
                                       static_cast<const tagQCANDIDATEWORD*>(list->entries), count, NewCandidateWord)
                          : nullptr);
  // A list of any other kind is not an error: it goes to Java with its counts and kind but with
  // both arrays null. Without this test, its missing array could be taken for a lack of memory.
  bool listed = list->kind == kCandidateCharacters || list->kind == kCandidateWords;
  jobject entries = list->kind == kCandidateCharacters ? characters.get() : words.get();
  if (listed && ArrayMissing(list->entries, count, entries)) return kNoMemory;
  // The count goes out as the signed short it is stored as, not as the widened value used above,
  // so 40000 entries show as -25536 here while the array length gives the real number.
  return StoreObject(env, out, NewCached(env, JClass::kQCandidateList, jshort{list->count}, jshort{list->total},
                                         characters.get(), words.get(), static_cast<jbyte>(list->kind)));
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetPOICategoryList)(JNIEnv* env, jclass, jint value, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQPOICATEGORYLIST* list = nullptr;
  jint result = QZMID_GetPOICategoryList(value, &list);
  if (result != kMiddlewareOk || list == nullptr) return result;
  // As with the area lists, an empty category list reaches Java as count 0 with a null array.
  LocalRef categories(env, list->count > 0 ? NewCachedArray(env, JClass::kQPoiCategory, list->count) : nullptr);
  if (!FillQPoiCategories(env, categories.array(), list->items, list->count)) return kNoMemory;
  return StoreObject(env, out, NewCached(env, JClass::kQPoiCategoryList, list->count, categories.get()));
} EXPORT_GUARD(kNoMemory)

// Favourites.
GUIDEJNI_NATIVE(native_1QZMID_1AddFavorite)(JNIEnv* env, jclass, jint group, jint kind, jint x, jint y, jint field3,
                                             jint field4, jint field5, jint matchInfo, jint field7, jint field8,
                                             jshort field9, jshort field10, jstring firstText, jstring secondText,
                                             jstring thirdText, jint field14, jbyte field15, jbyte field16,
                                             jshort field17) try {
  const MiddlewareLock lock;
  // Only the POI is described here. Group and kind travel as separate arguments, and no index,
  // date or time is passed, in contrast to EditFavorite.
  tagQPOI poi{};
  FillQPoi(env, &poi, x, y, field3, field4, field5, matchInfo, field7, field8, field9, field10, firstText, secondText,
           thirdText, field14, field15, field16, field17);
  return QZMID_AddFavorite(group, kind, &poi);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1EditFavorite)(JNIEnv* env, jclass, jint index, jint category, jint kind, jint x,
                                              jint y, jint field3, jint field4, jint field5, jint matchInfo,
                                              jint field7, jint field8, jshort field9, jshort field10,
                                              jstring firstText, jstring secondText, jstring thirdText, jint field14,
                                              jbyte field15, jbyte field16, jshort field17, jbyte year, jbyte month,
                                              jbyte day, jbyte hour, jbyte minute, jbyte second) try {
  const MiddlewareLock lock;
  // The record is built from the arguments alone and nothing is read from the stored favourite, so
  // the caller has to supply the unchanged fields as well.
  tagQFAVORITEPOI favorite{};
  favorite.index = index;
  favorite.category = category;
  favorite.kind = kind;
  FillQPoi(env, &favorite.poi, x, y, field3, field4, field5, matchInfo, field7, field8, field9, field10, firstText,
           secondText, thirdText, field14, field15, field16, field17);
  // The year is a jbyte, at most 127, so a full year such as 2014 does not fit. The safety point
  // natives take the year as a jshort instead.
  FillQDate(&favorite.date, year, month, day);
  FillQTime(&favorite.time, hour, minute, second);
  return QZMID_EditFavorite(&favorite);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1DelFavorite)(JNIEnv*, jclass, jint index, jint count) try {
  const MiddlewareLock lock;
  // The array holds the single index Java gave. With a count of 3 the middleware is still told 1,
  // so it reads no further than this element.
  int indexes[kOneIndex] = {index};
  return QZMID_DelFavorite(indexes, IndexCount(count));
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1ClearFavorite)(JNIEnv*, jclass, jint group) try {
  // The function is passed here, not called; Locked makes the call and hands the group on as its
  // argument.
  return Locked(QZMID_ClearFavorite, group);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetFavoriteList)(JNIEnv* env, jclass, jint group, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQFAVORITELIST* list = nullptr;
  jint result = QZMID_GetFavoriteList(group, &list);
  return StoreList(env, result, list, JClass::kQFavoritePoiList, JClass::kQFavoritePoi, NewFavorite, out);
} EXPORT_GUARD(kNoMemory)

// User safety points.
GUIDEJNI_NATIVE(native_1QZMID_1AddUserSafeInfo)(JNIEnv* env, jclass, jint index, jint value, jint kind, jint x,
                                                 jint y, jshort firstShort, jshort secondShort, jstring name,
                                                 jshort year, jbyte month, jbyte day, jbyte hour, jbyte minute,
                                                 jbyte second) try {
  const MiddlewareLock lock;
  tagQUSERSAFEINFO info{};
  // AddUserSafeInfo and EditUserSafeInfo fill the record with the same arguments, index included,
  // and differ only in the middleware function called. A field added to one must be added to the
  // other.
  FillQUserSafeInfo(env, &info, index, value, kind, x, y, firstShort, secondShort, name, year, month, day, hour,
                    minute, second);
  return QZMID_AddUserSafeInfo(&info);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1EditUserSafeInfo)(JNIEnv* env, jclass, jint index, jint value, jint kind, jint x,
                                                  jint y, jshort firstShort, jshort secondShort, jstring name,
                                                  jshort year, jbyte month, jbyte day, jbyte hour, jbyte minute,
                                                  jbyte second) try {
  const MiddlewareLock lock;
  tagQUSERSAFEINFO info{};
  FillQUserSafeInfo(env, &info, index, value, kind, x, y, firstShort, secondShort, name, year, month, day, hour,
                    minute, second);
  return QZMID_EditUserSafeInfo(&info);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1DelUserSafeInfo)(JNIEnv*, jclass, jint index, jint count) try {
  const MiddlewareLock lock;
  // Works like DelFavorite: one index in the array, and the count capped to match it.
  int indexes[kOneIndex] = {index};
  return QZMID_DelUserSafeInfo(indexes, IndexCount(count));
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1ClearUserSafeInfo)(JNIEnv*, jclass, jint kind) try {
  return Locked(QZMID_ClearUserSafeInfo, kind);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetUserSafeInfoList)(JNIEnv* env, jclass, jint kind, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQUSERSAFEINFOLIST* list = nullptr;
  jint result = QZMID_GetUserSafeInfoList(kind, &list);
  return StoreList(env, result, list, JClass::kQUserSafeInfoList, JClass::kQUserSafeInfo, NewQUserSafeInfo, out);
} EXPORT_GUARD(kNoMemory)

// Administrative areas and data.
GUIDEJNI_NATIVE(native_1QZMID_1GetAdareaListLimited)(JNIEnv* env, jclass, jint code, jobjectArray out,
                                                      jint areaType) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQADAREALIST* list = nullptr;
  jint result = QZMID_GetAdareaList(code, &list);
  // areaType plays no part in the query: the middleware is asked for the same list as in
  // GetAdareaList, and the limit applies when the list is converted.
  return StoreAreaList(env, result, code, list, areaType, out);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetAdareaList)(JNIEnv* env, jclass, jint code, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQADAREALIST* list = nullptr;
  jint result = QZMID_GetAdareaList(code, &list);
  // Equivalent to GetAdareaListLimited called with kQAdareaCitySubAreas as the area type.
  return StoreAreaList(env, result, code, list, kQAdareaCitySubAreas, out);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetAdareaWithDataList)(JNIEnv* env, jclass, jint code, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQADAREALIST* list = nullptr;
  // Differs from GetAdareaList in the middleware query alone; the list type, the depth and the
  // handling of empty or failed lists are shared through StoreAreaList.
  jint result = QZMID_GetAdareaWithDataList(code, &list);
  return StoreAreaList(env, result, code, list, kQAdareaCitySubAreas, out);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetAdareaInfoEx)(JNIEnv* env, jclass, jint code, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQADAREAINFOEX info{};
  jint result = QZMID_GetAdareaInfoEx(code, &info);
  // Returns before any Java object is created, so a failed query costs no allocations and leaves
  // the out array alone.
  if (result != kMiddlewareOk) return result;
  LocalRef province(env, FieldString(env, info.provinceName));
  LocalRef city(env, FieldString(env, info.cityName));
  LocalRef district(env, FieldString(env, info.districtName));
  LocalRef position(env, NewCoord(env, info.x, info.y));
  return StoreObject(env, out,
                     NewCached(env, JClass::kQAdareaInfoEx, info.code, province.get(), city.get(), district.get(),
                               info.addedInfo, position.get(), JavaFlag(info.statusPresent), info.dataStatus));
} EXPORT_GUARD(kNoMemory)

// The code reaches Java whatever the result (0 when none was found).
GUIDEJNI_NATIVE(native_1QZMID_1GetAdminCode)(JNIEnv* env, jclass, jint kind, jint x, jint y, jint countryCode,
                                              jintArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  // The last two members hold either a country code and 0, or a position. Kind 0 with country code
  // 5 gives {0, 5, 0} and ignores x and y; kind 2 at x 10, y 20 gives {2, 10, 20} and ignores the
  // country code.
  tagQADMINCODEREQUEST request = kind == kAdminByCountry ? tagQADMINCODEREQUEST{kAdminByCountry, countryCode, 0}
                                                         : tagQADMINCODEREQUEST{kind, x, y};
  // The start value matters because the code is stored even after a failure: if the middleware
  // writes nothing, Java gets 0.
  int code = 0;
  jint result = QZMID_GetAdminCode(&request, &code);
  StoreInt(env, out, code);
  return result;
} EXPORT_GUARD(kNoMemory)

// Direction 0 converts the raw code (second array) into the local one (first
// array); 1 the local into the raw; any other converts from a raw code of 0
// and writes that 0 back. Arrays without element 0 are refused unasked.
GUIDEJNI_NATIVE(native_1QZMID_1ConvAdaCode)(JNIEnv* env, jclass, jintArray localCode, jintArray rawCode,
                                             jbyte direction) try {
  const MiddlewareLock lock;
  int local = 0;
  int raw = 0;
  // Receives the old first element of the output array. The value is dropped; the read serves to
  // find out whether the array has an element to write to.
  int unused = 0;
  bool fromRaw = direction == kRawToLocal;
  jintArray input = fromRaw ? rawCode : localCode;
  jintArray output = fromRaw ? localCode : rawCode;
  // Both arrays are tested before the conversion, so a missing output is noticed before the
  // middleware is asked. For direction 1 with a local code of 7, local becomes 7, raw stays 0 and
  // the middleware fills in raw.
  if (!ReadFirstInt(env, input, fromRaw ? &raw : &local) || !ReadFirstInt(env, output, &unused)) return kBadArgument;
  jint result = QZMID_ConvAdaCode(&local, &raw, direction);
  // Written on success only, so a failed conversion leaves the output array with its old value.
  // The input array is never written.
  if (result == kMiddlewareOk) StoreInt(env, output, fromRaw ? local : raw);
  return result;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1SetCurAdarea)(JNIEnv*, jclass, jint type, jint code) try {
  const MiddlewareLock lock;
  return QZMID_SetCurAdarea(type, code);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1SetAdareaDataStatus)(JNIEnv*, jclass, jint code, jboolean flag) try {
  const MiddlewareLock lock;
  return QZMID_SetAdareaDataStatus(code, Flag(flag));
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetAdareaDataFlag)(JNIEnv* env, jclass, jstring name, jint value,
                                                   jbooleanArray out) try {
  // The refusal comes before the name is taken, so there is nothing to release on this path.
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  char* text = GetStringChars(env, name);
  int flag = 0;
  jint result = QZMID_GetAdareaDataFlag(text, value, &flag);
  // The text has to stay valid until the middleware call returns, and nothing returns early
  // between taking and releasing it. A new return placed in between would need its own release.
  ReleaseStringChars(env, name, text);
  if (result == kMiddlewareOk) StoreFlag(env, out, flag);
  return result;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1IsGlobalDataAvailable)(JNIEnv* env, jclass, jstring name, jbooleanArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  char* text = GetStringChars(env, name);
  int flag = 0;
  jint result = QZMID_IsGlobalDataAvailable(text, &flag);
  ReleaseStringChars(env, name, text);
  // The flag starts at 0 but reaches Java only on success; after a failure the caller's array
  // keeps what it held, so the result must be checked first.
  if (result == kMiddlewareOk) StoreFlag(env, out, flag);
  return result;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetCountryAreaCode)(JNIEnv* env, jclass, jint first, jint second, jintArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  int code = 0;
  jint result = QZMID_GetCountryAreaCode(first, second, &code);
  // Unlike GetAdminCode, the code is stored only when the call succeeds.
  if (result == kMiddlewareOk) StoreInt(env, out, code);
  return result;
} EXPORT_GUARD(kNoMemory)

// The middleware is told the engine's full room (400 items) whatever the
// application says; the count reaches Java whatever the result; an
// array shorter than the count answers kBadArgument with no item stored,
// so the application can make room. The items are allocated
// before the text is taken, so running out of memory leaves nothing taken.
GUIDEJNI_NATIVE(native_1QZMID_1GetAdareaDirList)(JNIEnv* env, jclass, jstring path, jint value, jobjectArray out,
                                                  jint, jintArray countOut) try {
  // Both arrays are required, so even a caller that only wants the count must pass an out array
  // that has room.
  if (!HasRoom(env, out) || !HasRoom(env, countOut)) return kBadArgument;
  // Allocated before the lock is taken, so other callers do not wait for it. The vector zeroes its
  // items, so one the middleware leaves alone reads as zeros.
  std::vector<tagQDATADIRINFO> items(kDataDirRoom);
  const MiddlewareLock lock;
  char* text = GetStringChars(env, path);
  int count = 0;
  jint result = QZMID_GetAdareaDirList(text, value, items.data(), kDataDirRoom, &count);
  ReleaseStringChars(env, path, text);
  // Keeps the loop below inside the vector whatever the middleware reports: 450 becomes 400 and -1
  // becomes 0.
  count = std::clamp(count, 0, kDataDirRoom);
  // Stored before the two checks that can return. With 120 folders and an out array of 50, Java
  // reads 120 here, gets kBadArgument and can call again with a larger array.
  StoreInt(env, countOut, count);
  if (result != kMiddlewareOk) return result;
  if (count > env->GetArrayLength(out)) return kBadArgument;
  // Stops at the first item that cannot be stored and returns that error; the items already stored
  // stay in the array.
  for (int i = 0; i < count && result == kMiddlewareOk; ++i) {
    const tagQDATADIRINFO& dir = items[static_cast<size_t>(i)];
    // Scoped to one pass of the loop, so the name references do not pile up over as many as 400
    // items.
    LocalRef name(env, FieldString(env, dir.text));
    result = StoreElement(env, out, i, NewCached(env, JClass::kQDataDirInfo, dir.first, dir.second, name.get()));
  }
  return result;
} EXPORT_GUARD(kNoMemory)
