// Route natives: journey points, route calculation, the set of guide
// routes, route files, guidance and spoken guidance, and the route and
// model demonstrations.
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

// Used both for the room demanded of Java arrays and as the number of records read from the
// middleware's array, so the two cannot drift apart.
constexpr int kJourneyPoints = 7;
constexpr int kCarPositionFromParameters = 0;
constexpr int kCarPositionSameForAll = 1;
// Room the bridge gives the middleware for guide route handles: the largest
// list the map engine's own callers ask for, more than the middleware keeps.
constexpr int kGuideRouteRoom = 260;

using JourneyPointsCall = int (*)(tagQPOI**);

// Converts the seven journey points into out[0..6]; out has room for them.
jint StoreJourneyPoints(JNIEnv* env, JourneyPointsCall call, jobjectArray out) {
  // The middleware hands out a pointer to its own records, so the caller must hold the lock until
  // the last point has been converted.
  tagQPOI* points = nullptr;
  jint result = call(&points);
  // Success with a null pointer returns kMiddlewareOk with nothing stored, so the Java array then
  // keeps its old elements.
  if (result != kMiddlewareOk || points == nullptr) return result;
  for (int i = 0; i < kJourneyPoints && result == kMiddlewareOk; ++i) {
    // StoreElement gives back each point's reference at once, so the loop holds no growing set of
    // them. A point that cannot be created gives kNoMemory and ends the loop; if that happens at
    // index 3, elements 0 to 2 are already replaced.
    result = StoreElement(env, out, i, NewQPoi(env, points[i]));
  }
  return result;
}

// Converts one demonstration model. It has the converter shape NewArrayOf expects, taking the
// environment and one record, and is used that way for the models in a group.
jobject NewModel(JNIEnv* env, const tagQMODELDEMO& model) {
  LocalRef name(env, FieldString(env, model.name));
  LocalRef grid(env, FieldString(env, model.gridCode));
  return NewCached(env, JClass::kQDemoModelInfo, name.get(), grid.get(), model.scaleLevel, model.secondValue,
                   model.thirdValue);
}

jobject NewModelGroup(JNIEnv* env, const tagQDEMOMODELGROUP& group) {
  LocalRef name(env, FieldString(env, group.name));
  LocalRef models(env, NewArrayOf(env, JClass::kQDemoModelInfo, group.models, group.modelCount, NewModel));
  // An array that could not be built makes the whole group fail: the null returned here becomes
  // kNoMemory in StoreElement, so Java does not receive a group whose count promises models it
  // lacks.
  if (ArrayMissing(group.models, group.modelCount, models.get())) return nullptr;
  return NewCached(env, JClass::kQDemoModelList, name.get(), group.modelCount, models.get());
}

}  // namespace

// Journey points, route calculation and guide routes.
GUIDEJNI_NATIVE(native_1QZMID_1AddJourneyPoint)(JNIEnv* env, jclass, jint slot, jint x, jint y, jint field3,
                                                 jint field4, jint field5, jint matchInfo, jint field7, jint field8,
                                                 jshort field9, jshort field10, jstring firstText,
                                                 jstring secondText, jstring thirdText, jint field14, jbyte field15,
                                                 jbyte field16, jshort field17) try {
  const MiddlewareLock lock;
  tagQPOI poi{};
  // The record is filled as for the map's place natives, in the order of the Java signature. The
  // slot stays outside the record and goes to the middleware as its own argument, with no range
  // check here.
  FillQPoi(env, &poi, x, y, field3, field4, field5, matchInfo, field7, field8, field9, field10, firstText, secondText,
           thirdText, field14, field15, field16, field17);
  return QZMID_AddJourneyPoint(slot, &poi);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1DelJourneyPoint)(JNIEnv*, jclass, jint slot) try {
  return Locked(QZMID_DelJourneyPoint, slot);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1ClearJourneyPoint)(JNIEnv*, jclass) try {
  return Locked(QZMID_ClearJourneyPoint);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1GetCurrentJourneyPoint)(JNIEnv* env, jclass, jobjectArray out) try {
  // Room for all seven points is demanded up front, because StoreElement does not check the length
  // itself. An array of 6 is refused before the middleware is asked.
  if (!HasRoom(env, out, kJourneyPoints)) return kBadArgument;
  const MiddlewareLock lock;
  return StoreJourneyPoints(env, QZMID_GetCurrentJourneyPoint, out);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1GetJourneyPoint)(JNIEnv* env, jclass, jobjectArray out) try {
  if (!HasRoom(env, out, kJourneyPoints)) return kBadArgument;
  const MiddlewareLock lock;
  return StoreJourneyPoints(env, QZMID_GetJourneyPoint, out);
} EXPORT_GUARD(kNoMemory)

// The second value reaches Java whatever the result.
GUIDEJNI_NATIVE(native_1QZMID_1StartRouteCalculation)(JNIEnv* env, jclass, jboolean flag, jintArray firstOut,
                                                       jintArray secondOut, jint value) try {
  // Both arrays are checked before the call, so a refused request does not start a calculation
  // whose results could not be delivered.
  if (!HasRoom(env, firstOut) || !HasRoom(env, secondOut)) return kBadArgument;
  const MiddlewareLock lock;
  int first = 0;
  int second = 0;
  jint result = QZMID_StartRouteCalculation(Flag(flag), &first, &second, value);
  // The first value is written on success alone; after a failure its array keeps the old content,
  // although the second array has been overwritten.
  if (result == kMiddlewareOk) StoreInt(env, firstOut, first);
  StoreInt(env, secondOut, second);
  return result;
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1RouteRecalculate)(JNIEnv* env, jclass, jintArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  int value = 0;
  jint result = QZMID_RouteRecalculate(&value);
  // After a failure the Java array is untouched, so the application must test the result before
  // using the value.
  if (result == kMiddlewareOk) StoreInt(env, out, value);
  return result;
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1AbortRouteCalculation)(JNIEnv*, jclass) try {
  return Locked(QZMID_AbortRouteCalculation);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1BindRoad)(JNIEnv*, jclass) try { return Locked(QZMID_BindRoad); } EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1SelectRoute)(JNIEnv*, jclass, jint kind) try {
  return Locked(QZMID_SelectRoute, kind);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1SelectGuideRoute)(JNIEnv*, jclass, jint route) try {
  return Locked(QZMID_SelectGuideRoute, route);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1AddGuideRoute)(JNIEnv*, jclass, jint route) try {
  return Locked(QZMID_AddGuideRoute, route);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1DelGuideRoute)(JNIEnv*, jclass, jint route) try {
  return Locked(QZMID_DelGuideRoute, route);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1RemoveGuideRoute)(JNIEnv*, jclass, jint route) try {
  return Locked(QZMID_RemoveGuideRoute, route);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1ClearGuideRoute)(JNIEnv*, jclass) try {
  return Locked(QZMID_ClearGuideRoute);
} EXPORT_GUARD(kNoMemory)

// A capacity below 0 or past the routes array (a null array has none) is
// refused unasked. The middleware is asked with room for more routes than
// it keeps (or the capacity, when larger), so a list longer than the
// capacity is seen: it answers kBadArgument with no handle copied. The count
// reaches Java whatever the middleware answers. Without memory for the
// buffer the middleware is not asked and nothing is written.
GUIDEJNI_NATIVE(native_1QZMID_1GetGuideRouteList)(JNIEnv* env, jclass, jintArray routesOut, jint capacity,
                                                   jintArray countOut) try {
  // The tests run from left to right: a negative capacity is caught before it can reach HasRoom as
  // an element count, and a capacity of 0 needs no routes array at all.
  if (!HasRoom(env, countOut) || capacity < 0 || (capacity > 0 && !HasRoom(env, routesOut, capacity))) {
    return kBadArgument;
  }
  const MiddlewareLock lock;
  // A capacity of 5 still asks with room for 260, while a capacity of 300 asks with 300.
  int room = std::max<jint>(capacity, kGuideRouteRoom);
  // If this allocation throws, the lock's destructor runs during unwinding, before the guard's
  // handler is entered, so the mutex is not left held.
  std::vector<int> routes(static_cast<size_t>(room), 0);
  int count = 0;
  jint result = QZMID_GetGuideRouteList(routes.data(), room, &count);
  // The reported count is limited to the buffer, since it is used below as a number of elements to
  // read from it.
  count = std::clamp(count, 0, room);
  StoreInt(env, countOut, count);
  if (result != kMiddlewareOk) return result;
  // With capacity 5 and 8 routes, the count array already holds 8 at this point, so the
  // application can come back with a larger array. No partial list is copied.
  if (count > capacity) return kBadArgument;
  // The earlier checks guarantee that count is no more than capacity, and that the routes array
  // holds at least capacity elements. With count 0 the array may be null and is not touched.
  if (count > 0) env->SetIntArrayRegion(routesOut, 0, count, routes.data());
  return kMiddlewareOk;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetGuideRouteInfo)(JNIEnv* env, jclass, jint route, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQGUIDEROUTEINFO info{};
  jint result = QZMID_GetGuideRouteInfo(route, &info);
  // The record's points are not looked at after a failure, as the middleware may not have filled
  // them.
  if (result != kMiddlewareOk) return result;
  LocalRef points(env, NewArrayOf(env, JClass::kQPoi, info.journeyPoints, kJourneyPoints, NewQPoi));
  // Without this test an allocation failure would give Java a route object with no points and a
  // result that says success.
  if (ArrayMissing(info.journeyPoints, kJourneyPoints, points.get())) return kNoMemory;
  // points is still owned by its LocalRef while the new object takes it; the new object itself
  // passes to StoreObject, which deletes that reference.
  return StoreObject(env, out,
                     NewCached(env, JClass::kQGuideRouteInfo, info.value1, JavaFlag(info.value2), points.get()));
} EXPORT_GUARD(kNoMemory)

// The last four ints have no field in the record.
GUIDEJNI_NATIVE(native_1QZMID_1AddDetourRoad)(JNIEnv* env, jclass, jint index, jint roadId, jint roadValue, jint x,
                                               jint y, jint type, jint, jint, jint, jint, jstring name) try {
  const MiddlewareLock lock;
  // Cleared before filling, so that the name field is all zeros and fields without an argument are
  // defined.
  tagQDETOURROAD detour{};
  detour.index = index;
  detour.roadId = roadId;
  detour.roadValue = roadValue;
  detour.x = x;
  detour.y = y;
  detour.type = type;
  // The limit is one byte less than the field, so the last byte keeps the zero from the
  // initialiser and the name stays terminated even when it is cut.
  CopyToField(env, name, detour.name, sizeof detour.name - 1);
  return QZMID_AddDetourRoad(&detour);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1LoadGuideRoute)(JNIEnv* env, jclass, jstring path) try {
  const MiddlewareLock lock;
  // Declared after the lock and therefore destroyed before it: the path's characters outlive the
  // call, and are given back while the lock is still held.
  const UnicodeChars chars(env, path);
  // The second argument is optional output or context that the application is not offered, so null
  // is passed.
  return QZMID_LoadGuideRoute(chars.get(), nullptr);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1SaveGuideRoute)(JNIEnv* env, jclass, jint route, jstring path, jboolean flag) try {
  const MiddlewareLock lock;
  const UnicodeChars chars(env, path);
  // The route comes before the path, and the Java boolean is turned into an int by Flag.
  return QZMID_SaveGuideRoute(route, chars.get(), Flag(flag));
} EXPORT_GUARD(kNoMemory)

// Guidance.
GUIDEJNI_NATIVE(native_1QZMID_1StartGuide)(JNIEnv*, jclass, jint route) try {
  return Locked(QZMID_StartGuide, route);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1StopGuide)(JNIEnv*, jclass) try {
  return Locked(QZMID_StopGuide);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1GuideTheRoute)(JNIEnv*, jclass, jint route) try {
  return Locked(QZMID_GuideTheRoute, route);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1StartGuidance)(JNIEnv*, jclass) try {
  return Locked(QZMID_StartGuidance);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1StopGuidance)(JNIEnv*, jclass) try {
  return Locked(QZMID_StopGuidance);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_BOOLEAN_NATIVE(native_1QZMID_1CheckDeviate)(JNIEnv*, jclass) try {
  const MiddlewareLock lock;
  // A guarded failure also answers false, so the application cannot tell it from a car that has
  // not left the route.
  return JavaFlag(QZMID_CheckDeviate());
} EXPORT_GUARD(JNI_FALSE)
GUIDEJNI_NATIVE(native_1QZMID_1GetGuideFlags)(JNIEnv* env, jclass, jintArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  int flags = 0;
  jint result = QZMID_GetGuideFlags(&flags);
  // The flags are passed on as one undivided int; splitting them is left to the application.
  if (result == kMiddlewareOk) StoreInt(env, out, flags);
  return result;
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1GetLastMissedWaypoint)(JNIEnv* env, jclass, jintArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  int waypoint = 0;
  jint result = QZMID_GetLastMissedWaypoint(&waypoint);
  // A failing call leaves the array as it was, so a stale number there is not a newly missed
  // waypoint.
  if (result == kMiddlewareOk) StoreInt(env, out, waypoint);
  return result;
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1RepeatNaviSound)(JNIEnv*, jclass) try {
  return Locked(QZMID_RepeatNaviSound);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1SpeakNaviSound)(JNIEnv*, jclass) try {
  return Locked(QZMID_SpeakNaviSound);
} EXPORT_GUARD(kNoMemory)

// Demonstrations.
GUIDEJNI_NATIVE(native_1QZMID_1StartDemo)(JNIEnv*, jclass) try {
  return Locked(QZMID_StartDemo);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1StopDemo)(JNIEnv*, jclass) try { return Locked(QZMID_StopDemo); } EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1ContinueDemo)(JNIEnv*, jclass, jint value) try {
  return Locked(QZMID_ContinueDemo, value);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1Demoing)(JNIEnv*, jclass, jint step) try {
  return Locked(QZMID_Demoing, step);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1StopRouteDemo)(JNIEnv*, jclass) try {
  return Locked(QZMID_StopRouteDemo);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1LoadDemoJourney)(JNIEnv*, jclass, jint row) try {
  return Locked(QZMID_LoadDemoJourney, row);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetDemoJourneyList)(JNIEnv* env, jclass, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQDEMOJOURNEYLIST* list = nullptr;
  jint result = QZMID_GetDemoJourneyList(&list);
  // The journey records are converted while the lock is still held, since they belong to the
  // middleware. Result and pointer go in together, so a failed query is dealt with inside
  // StoreList.
  return StoreList(env, result, list, JClass::kQDemoJourneyList, JClass::kQDemoJourneyInfo,
                   [](JNIEnv* e, const tagQDEMOJOURNEY& journey) {
                     // The name's reference ends with each journey, so its lifetime does not
                     // depend on the length of the list.
                     LocalRef name(e, FieldString(e, journey.name));
                     return NewCached(e, JClass::kQDemoJourneyInfo, name.get(), journey.value);
                   },
                   out);
} EXPORT_GUARD(kNoMemory)

// Texts are cut to their fields on a character boundary.
GUIDEJNI_NATIVE(native_1QZMID_1StartModelDemo)(JNIEnv* env, jclass, jstring name, jstring gridCode, jint scaleLevel,
                                                jint secondValue, jint thirdValue) try {
  const MiddlewareLock lock;
  // The cleared record provides the terminators for both texts, as each copy below stops one byte
  // short of its field.
  tagQMODELDEMO model{};
  CopyToField(env, name, model.name, sizeof model.name - 1);
  // The limit is taken from the grid code's own field, not from the name's; the two may differ in
  // size.
  CopyToField(env, gridCode, model.gridCode, sizeof model.gridCode - 1);
  model.scaleLevel = scaleLevel;
  model.secondValue = secondValue;
  model.thirdValue = thirdValue;
  return QZMID_StartModelDemo(&model);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1StopModelDemo)(JNIEnv*, jclass) try {
  const MiddlewareLock lock;
  // The result is kept before the car position is touched, because it is the one the application
  // gets; the answers of the two calls below are ignored.
  jint result = QZMID_StopModelDemo();
  // The order of these two calls matters: the last one decides the mode that stays in force, the
  // one taken from the parameters. The lock covers all three calls, so no other native that takes
  // it can run between them.
  QZMID_SetCarPosition(kCarPositionSameForAll);
  QZMID_SetCarPosition(kCarPositionFromParameters);
  return result;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1ModelDemoing)(JNIEnv*, jclass) try {
  return Locked(QZMID_ModelDemoing);
} EXPORT_GUARD(kNoMemory)

// Every group goes into groups[0..]; an array shorter than the group count
// answers kBadArgument with no group stored and the group count written, so
// the application can make room. A mistyped array keeps the groups stored
// before the refused one and gets the number stored.
GUIDEJNI_NATIVE(native_1QZMID_1GetDemoModelList)(JNIEnv* env, jclass, jobjectArray groupsOut, jintArray countOut) try {
  // Both arrays are needed, the second because the count is the way to learn how many groups were
  // stored or how much room is missing.
  if (!HasRoom(env, groupsOut) || !HasRoom(env, countOut)) return kBadArgument;
  const MiddlewareLock lock;
  tagQDEMOMODELGROUP* groups = nullptr;
  int count = 0;
  jint result = QZMID_GetDemoModelList(&groups, &count);
  if (result != kMiddlewareOk) return result;
  // A null pointer counts as no groups whatever the count says, and a negative count becomes 0;
  // the loop below then does not run and 0 is written.
  count = groups == nullptr ? 0 : std::max(count, 0);
  // With 4 groups and an array of 2, the count array receives 4 and no element of the groups array
  // changes.
  if (count > env->GetArrayLength(groupsOut)) {
    StoreInt(env, countOut, count);
    return kBadArgument;
  }
  int stored = 0;
  while (stored < count && result == kMiddlewareOk) {
    // The index is the number stored so far, so the groups fill the array from 0 without gaps.
    // StoreElement releases each group's reference before the next one is built.
    result = StoreElement(env, groupsOut, stored, NewModelGroup(env, groups[stored]));
    // Counting after the check leaves a refused group out: if the third of 4 fails, stored stays
    // at 2.
    if (result == kMiddlewareOk) ++stored;
  }
  // Written on both ways out of the loop, so after a failure the application knows how many
  // leading elements are new.
  StoreInt(env, countOut, stored);
  return result;
} EXPORT_GUARD(kNoMemory)
