// Guidance information: the maneuvers ahead, the roads of the route,
// highway service areas, route statistics, errors and cities.
#include <jni.h>

#include <algorithm>

#include "exportguard/export_guard.h"
#include "guidejni/list_results.h"
#include "guidejni/middleware_calls.h"
#include "guidejni/middleware_lock.h"
#include "guidejni/native_results.h"
#include "guidejni/record_converters.h"

namespace {

using namespace guidejni;

// The middleware fills at most this many maneuvers, whatever room it is given.
constexpr int kMaxManeuvers = 3;

// Works on the middleware's own record for GetManeuverInfo and on entries of a local buffer for
// GetMultiManeuverInfo. The three LocalRefs are released on return, so converting several
// maneuvers does not pile up references.
jobject NewManeuver(JNIEnv* env, const tagQMANEUVERINFO& m) {
  LocalRef position(env, NewCoord(env, m.x, m.y));
  LocalRef road(env, FieldString(env, m.roadName));
  LocalRef next(env, FieldString(env, m.nextRoadName));
  return NewCached(env, JClass::kQManeuverInfo, m.key, m.type, m.roadLength, m.time, m.startDistance, m.statistic21,
                   position.get(), road.get(), next.get());
}

// The element maker that StoreList calls once per item of the maneuver text list. The text goes
// last, after the numbers.
jobject NewManeuverText(JNIEnv* env, const tagQMANEUVERTEXT& t) {
  LocalRef text(env, FieldString(env, t.text));
  return NewCached(env, JClass::kQManeuverText, t.key, t.type, t.distance, t.time, t.startDistance, t.trafficState,
                   t.maneuverCode, t.secondId, t.flag, t.further, t.roadId, jshort{t.attribute}, text.get());
}

jobject NewServiceArea(JNIEnv* env, const tagQSERVICEAREA& area) {
  LocalRef name(env, FieldString(env, area.name));
  return NewCached(env, JClass::kQServiceArea, area.field16, area.field17, area.field19, name.get());
}

// The numbers are nearly those of NewManeuverText, but the order differs: both names follow
// startDistance, and the end position goes as two separate numbers instead of a QCoord. The
// argument order must match the Java constructor.
jobject NewGuideRoad(JNIEnv* env, const tagQGUIDEROADINFO& r) {
  LocalRef road(env, FieldString(env, r.roadName));
  LocalRef next(env, FieldString(env, r.nextRoadName));
  return NewCached(env, JClass::kQGuideRoadInfo, r.key, r.type, r.length, r.time, r.startDistance, road.get(),
                   next.get(), r.trafficState, r.maneuverCode, r.secondId, r.flag, r.further, r.roadId,
                   jshort{r.attribute}, r.endX, r.endY);
}

// All 21 values are passed one by one, v[0] to v[20], so a change in their number has to be made
// here and in the Java constructor together.
jobject NewStatistic(JNIEnv* env, const tagQPATHSTATISTICINFO& s) {
  const int32_t* v = s.values;
  return NewCached(env, JClass::kQPathStatisticInfo, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9],
                   v[10], v[11], v[12], v[13], v[14], v[15], v[16], v[17], v[18], v[19], v[20]);
}

// One QCoord per node position; null without nodes.
jobjectArray NodePositions(JNIEnv* env, const tagQGUIDEROADNODELIST& list) {
  // The count is of nodes, not of numbers: points holds x and y in turn, twice count values in
  // all. Node 3 is read from points[6] and points[7].
  if (list.points == nullptr || list.count < 1) return nullptr;
  jobjectArray array = NewCachedArray(env, JClass::kQCoord, list.count);
  // The null test in the condition skips the loop when the array could not be made, and the null
  // is then returned as it is.
  for (int i = 0; array != nullptr && i < list.count; ++i) {
    // Released at the end of each turn, so a road with many nodes does not fill the table of local
    // references.
    LocalRef coord(env, NewCoord(env, list.points[2 * i], list.points[2 * i + 1]));
    // A half-filled array is never handed on: it is dropped, and the null answer makes
    // GetGuideRoadNodeList report kNoMemory through ArrayMissing.
    if (coord.get() == nullptr) {
      env->DeleteLocalRef(array);
      return nullptr;
    }
    env->SetObjectArrayElement(array, i, coord.get());
  }
  return array;
}

// (count, int[count]) of a cached class; nothing stored, and 0, for an empty
// list; nothing stored, and no memory, when Java cannot make the int array.
jint StoreIntList(JNIEnv* env, jint result, const tagQINTLIST* list, JClass cls, jobjectArray out) {
  // The list pointer is tested before its fields are read. An error status leaves by this same
  // return, unchanged.
  if (result != kMiddlewareOk || list == nullptr || list->count <= 0 || list->values == nullptr) return result;
  LocalRef values(env, env->NewIntArray(list->count));
  // ClearedException comes first so that it runs in every case; a pending Java exception would
  // make the JNI calls that follow invalid.
  if (ClearedException(env) || values.get() == nullptr) return kNoMemory;
  env->SetIntArrayRegion(static_cast<jintArray>(values.get()), 0, list->count, list->values);
  return StoreObject(env, out, NewCached(env, cls, list->count, values.get()));
}

}  // namespace

GUIDEJNI_NATIVE(native_1QZMID_1GetManeuverInfo)(JNIEnv* env, jclass, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQMANEUVERINFO* info = nullptr;
  jint result = QZMID_GetManeuverInfo(&info);
  // The record stays the middleware's, so it is converted under the lock. A success without a
  // record answers 0 and leaves out[0] as it was.
  if (result == kMiddlewareOk && info != nullptr) result = StoreObject(env, out, NewManeuver(env, *info));
  return result;
} EXPORT_GUARD(kNoMemory)

// The buffer has room for the capacity cut to 0..3; the count answered is cut to that room.
GUIDEJNI_NATIVE(native_1QZMID_1GetMultiManeuverInfo)(JNIEnv* env, jclass, jobjectArray out, jint capacity,
                                                      jboolean flag) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  // Always three zeroed entries, whatever the capacity, so the buffer is never smaller than the
  // room announced to the middleware.
  tagQMANEUVERINFO buffer[kMaxManeuvers] = {};
  // A capacity of 10 gives room for 3, and one of -2 gives 0.
  int room = std::clamp<jint>(capacity, 0, kMaxManeuvers);
  int count = 0;
  jint result = QZMID_GetMultiManeuverInfo(buffer, room, Flag(flag), &count);
  if (result != kMiddlewareOk) return result;
  // Keeps the loop inside the entries the middleware was allowed to fill: a count of 5 with room
  // for 2 becomes 2, and a negative count becomes 0.
  count = std::clamp(count, 0, room);
  // A count of 0 asks for an array of length 0, where StoreList would give Java a null array. It
  // is a plain reference, not a LocalRef, because StoreObject deletes the reference it is given.
  jobjectArray maneuvers = NewCachedArray(env, JClass::kQManeuverInfo, count);
  for (int i = 0; maneuvers != nullptr && i < count; ++i) {
    LocalRef element(env, NewManeuver(env, buffer[i]));
    env->SetObjectArrayElement(maneuvers, i, element.get());
  }
  // If the array could not be made, maneuvers is null here and StoreObject turns that into
  // kNoMemory.
  return StoreObject(env, out, maneuvers);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetManeuverTextList)(JNIEnv* env, jclass, jint value, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQMANEUVERTEXTLIST* list = nullptr;
  jint result = QZMID_GetManeuverTextList(value, &list);
  // An error status or a null list needs no test here: StoreList returns the status unchanged and
  // stores nothing. The lock is still held while it reads the items.
  return StoreList(env, result, list, JClass::kQManeuverTextList, JClass::kQManeuverText, NewManeuverText, out);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetHighwayManeuverInfo)(JNIEnv* env, jclass, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQHIGHWAYMANEUVERINFO* info = nullptr;
  jint result = QZMID_GetHighwayManeuverInfo(&info);
  if (result != kMiddlewareOk || info == nullptr) return result;
  const tagQHIGHWAYMANEUVERINFO& h = *info;
  LocalRef road(env, FieldString(env, h.roadName));
  LocalRef next(env, FieldString(env, h.nextRoadName));
  // The service areas are a list inside the record, so they get an array of their own before the
  // object around them can be built.
  LocalRef areas(env, NewArrayOf(env, JClass::kQServiceArea, h.serviceAreas, h.serviceAreaCount, NewServiceArea));
  // A highway without service areas passes with a null array and its count; only areas that exist
  // but could not be converted end the call, before anything is stored.
  if (ArrayMissing(h.serviceAreas, h.serviceAreaCount, areas.get())) return kNoMemory;
  return StoreObject(env, out,
                     NewCached(env, JClass::kQHighWayManeuverInfo, h.key, h.type, h.roadLength, h.time, h.tollField16,
                               h.tollField17, h.startDistance, h.statistic21, road.get(), next.get(),
                               h.serviceAreaCount, areas.get()));
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetGuideRoadList)(JNIEnv* env, jclass, jint value, jboolean flag, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQGUIDEROADLIST* list = nullptr;
  jint result = QZMID_GetGuideRoadList(value, Flag(flag), &list);
  return StoreList(env, result, list, JClass::kQGuideRoadList, JClass::kQGuideRoadInfo, NewGuideRoad, out);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetGuideRoadNodeList)(JNIEnv* env, jclass, jint value, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  // The record is local, but points leads into the middleware's memory, so NodePositions has to
  // copy the positions before the lock goes.
  tagQGUIDEROADNODELIST list{};
  jint result = QZMID_GetGuideRoadNodeList(value, &list);
  if (result != kMiddlewareOk) return result;
  LocalRef nodes(env, NodePositions(env, list));
  if (ArrayMissing(list.points, list.count, nodes.get())) return kNoMemory;
  // An empty node list is still delivered, with its count, a null array and currentRoad, unlike
  // the empty lists of StoreIntList, which store nothing.
  return StoreObject(env, out, NewCached(env, JClass::kQGuideRoadNodeList, list.count, nodes.get(), list.currentRoad));
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetPathStatisticInfo)(JNIEnv* env, jclass, jint value, jboolean flag,
                                                      jboolean multiple, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQPATHSTATISTICLIST* list = nullptr;
  // The answer is a list for either value of the flag named multiple, so Java gets a
  // QPathStatisticList even for a single entry.
  jint result = QZMID_GetPathStatisticInfo(value, Flag(flag), Flag(multiple), &list);
  return StoreList(env, result, list, JClass::kQPathStatisticList, JClass::kQPathStatisticInfo, NewStatistic, out);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetRouteErrorInfo)(JNIEnv* env, jclass, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQINTLIST* errors = nullptr;
  jint result = QZMID_GetRouteErrorInfo(&errors);
  // With no errors listed the answer is 0 and out[0] is left alone, so a caller that reuses its
  // array must clear the element first to notice an empty list.
  return StoreIntList(env, result, errors, JClass::kQRouteErrorInfo, out);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetGuideRouteCityInfo)(JNIEnv* env, jclass, jint route, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQINTLIST* cities = nullptr;
  jint result = QZMID_GetGuideRouteCityInfo(route, &cities);
  // The city codes go the same way as the route errors, differing only in the Java class, so an
  // empty list again answers 0 with nothing stored.
  return StoreIntList(env, result, cities, JClass::kQGuideRouteCityInfo, out);
} EXPORT_GUARD(kNoMemory)
