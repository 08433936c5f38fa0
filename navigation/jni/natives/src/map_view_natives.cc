// Map view natives: views and frames, moving, zooming, rotating and tilting,
// modes and settings, centring on places and the car on the map. Each
// forwards to one middleware function and returns its result.
#include <jni.h>

#include <cstdint>

#include "clamp/clamp.h"
#include "exportguard/export_guard.h"
#include "guidejni/jni_text.h"
#include "guidejni/list_results.h"
#include "guidejni/middleware_calls.h"
#include "guidejni/middleware_lock.h"
#include "guidejni/native_results.h"
#include "guidejni/record_converters.h"

namespace {
// Grid code texts: 24 bytes and the terminator.
constexpr int kGridCodeSize = 25;

// The application gives a view's screen area as width, height and top: the
// area starts at the left edge.
tagQRECT ScreenArea(jint width, jint height, jint top) {
  // The sum is formed in 64 bits because top plus height can pass the int range. With top 100 and
  // height 480 the bottom is 580; with top 2147483647 and height 10 the wide sum is 2147483657,
  // which is brought back to 2147483647 instead of wrapping to a negative bottom. The right edge
  // is the width itself, since left is 0.
  return tagQRECT{0, top, width, clamp::Saturate<int32_t>(static_cast<int64_t>(top) + height)};
}
}  // namespace

using namespace guidejni;

// Views and frames.
GUIDEJNI_NATIVE(native_1QZMID_1CreateView)(JNIEnv*, jclass) try {
  // The argument is fixed at 0, so the application has no say in it.
  return Locked(QZMID_CreateView, 0);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1DestroyView)(JNIEnv*, jclass) try {
  return Locked(QZMID_DestroyView);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1ShowMapView)(JNIEnv*, jclass, jint viewType, jint width, jint height, jint top) try {
  const MiddlewareLock lock;
  // The middleware takes the rectangle by pointer, so it is built as a local that lives until the
  // call has returned.
  tagQRECT area = ScreenArea(width, height, top);
  return QZMID_ShowMapView(viewType, &area);
} EXPORT_GUARD(kNoMemory)
// The middleware takes one flag; the application's second int has no use there.
GUIDEJNI_NATIVE(native_1QZMID_1ResetMapView)(JNIEnv*, jclass, jint flag, jint) try {
  return Locked(QZMID_ResetMapView, flag);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1PreDrawMapView)(JNIEnv*, jclass, jint view) try {
  return Locked(QZMID_PreDrawMapView, view);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1DrawMapView)(JNIEnv*, jclass, jint view) try {
  return Locked(QZMID_DrawMapView, view);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1PreDrawMap)(JNIEnv*, jclass, jint view) try {
  return Locked(QZMID_PreDrawMap, view);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1DrawMap)(JNIEnv*, jclass, jint view) try {
  return Locked(QZMID_DrawMap, view);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1GetMapViewHandle)(JNIEnv* env, jclass, jint viewType, jintArray out) try {
  // The array is checked before the lock is taken: the check needs nothing from the middleware, so
  // a refused call neither waits for another thread nor asks for a handle it could not hand over.
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  int handle = 0;
  jint result = QZMID_GetMapViewHandle(viewType, &handle);
  // Java's array keeps its old content when the middleware refuses, unlike GetMapMode and
  // GetMapScaleLevel below, which write in both cases. Callers must look at the result before
  // reading the handle.
  if (result == kMiddlewareOk) StoreInt(env, out, handle);
  return result;
} EXPORT_GUARD(kNoMemory)

// Moving, zooming, rotating and tilting.
GUIDEJNI_NATIVE(native_1QZMID_1MoveMapView)(JNIEnv*, jclass, jint kind, jint dx, jint dy, jint view) try {
  const MiddlewareLock lock;
  // The record is filled by position, so the order kind, dx, dy must follow the fields of
  // tagQMOVEMAP; all three are ints and a swap would still compile.
  tagQMOVEMAP move{kind, dx, dy};
  return QZMID_MoveMapView(&move, view);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1MoveMap)(JNIEnv*, jclass, jint kind, jint dx, jint dy) try {
  const MiddlewareLock lock;
  // Same record as for MoveMapView, but this call names no view.
  tagQMOVEMAP move{kind, dx, dy};
  return QZMID_MoveMap(&move);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1MoveMapByGeoCoord)(JNIEnv*, jclass, jint x, jint y) try {
  const MiddlewareLock lock;
  return QZMID_MoveMapByGeoCoord(x, y);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1GoToCCP)(JNIEnv*, jclass) try { return Locked(QZMID_GoToCCP); } EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1GoToCCPMapView)(JNIEnv*, jclass, jint view) try {
  return Locked(QZMID_GoToCCPMapView, view);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1MapViewZoomTo)(JNIEnv*, jclass, jint view, jint level, jint animated) try {
  const MiddlewareLock lock;
  // animated is an int on the Java side and goes through unchanged, whereas the jboolean arguments
  // of other natives pass through Flag first.
  return QZMID_MapViewZoomTo(view, level, animated);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1MapViewZoomInEx)(JNIEnv*, jclass, jint view, jint resume) try {
  const MiddlewareLock lock;
  return QZMID_MapViewZoomInEx(view, resume);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1MapViewZoomOutEx)(JNIEnv*, jclass, jint view, jint resume) try {
  const MiddlewareLock lock;
  return QZMID_MapViewZoomOutEx(view, resume);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1ZoomTo)(JNIEnv*, jclass, jint level) try {
  return Locked(QZMID_ZoomTo, level);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1ZoomIn)(JNIEnv*, jclass, jint resume) try {
  return Locked(QZMID_ZoomIn, resume);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1ZoomOut)(JNIEnv*, jclass, jint resume) try {
  return Locked(QZMID_ZoomOut, resume);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1RotateMapView)(JNIEnv*, jclass, jint view, jint angle, jboolean absolute) try {
  const MiddlewareLock lock;
  // Flag turns the jboolean into the int the middleware expects; view and angle go through with no
  // range check here, so refusing a bad one is left to the middleware.
  return QZMID_RotateMapView(view, angle, Flag(absolute));
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1RotateMap)(JNIEnv*, jclass, jint delta) try {
  return Locked(QZMID_RotateMap, delta);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1AdjustMapViewElevationEx)(JNIEnv*, jclass, jint view, jint angle,
                                                        jboolean absolute) try {
  const MiddlewareLock lock;
  return QZMID_AdjustMapViewElevationEx(view, angle, Flag(absolute));
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1AdjustMapElevation)(JNIEnv*, jclass, jint step) try {
  const MiddlewareLock lock;
  return QZMID_AdjustMapElevation(step);
} EXPORT_GUARD(kNoMemory)

// Modes and settings.
GUIDEJNI_NATIVE(native_1QZMID_1SetMapViewMode)(JNIEnv*, jclass, jint view, jint direction, jint mode) try {
  const MiddlewareLock lock;
  // The three ints share one type, so the compiler cannot catch a changed order: view, then
  // direction, then mode.
  return QZMID_SetMapViewMode(view, direction, mode);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1SetViewMode)(JNIEnv*, jclass, jint mode) try {
  return Locked(QZMID_SetViewMode, mode);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1ToNextViewMode)(JNIEnv*, jclass, jint value) try {
  return Locked(QZMID_ToNextViewMode, value);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1SetMapMode)(JNIEnv*, jclass, jint mode) try {
  return Locked(QZMID_SetMapMode, mode);
} EXPORT_GUARD(kNoMemory)
// The value reaches Java whatever the result (0 when the middleware wrote none).
GUIDEJNI_NATIVE(native_1QZMID_1GetMapMode)(JNIEnv* env, jclass, jintArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  // The start value matters here, because it is stored below even when the call fails; without it
  // Java would receive an indeterminate number.
  int mode = 0;
  jint result = QZMID_GetMapMode(&mode);
  // The store comes before the result is looked at and does not change it, so a failing call still
  // returns the middleware's own code.
  StoreInt(env, out, mode);
  return result;
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1SetMapScaleLevel)(JNIEnv*, jclass, jint level) try {
  return Locked(QZMID_SetMapScaleLevel, level);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1GetMapScaleLevel)(JNIEnv* env, jclass, jintArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  int level = 0;
  jint result = QZMID_GetMapScaleLevel(&level);
  // Stored without a test of the result, as in GetMapMode; after a failure the number in the array
  // must not be taken for a real level.
  StoreInt(env, out, level);
  return result;
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1SetShowPOIName)(JNIEnv*, jclass, jboolean show) try {
  const MiddlewareLock lock;
  return QZMID_SetShowPOIName(Flag(show));
} EXPORT_GUARD(kNoMemory)
// A count beyond the array (a null array has none) is refused as the
// middleware refuses a null array with a count; a negative count reaches the
// middleware, which refuses it.
GUIDEJNI_NATIVE(native_1QZMID_1SetPriorityCategory)(JNIEnv* env, jclass, jintArray categories, jint count) try {
  // With an array of 3, a count of 3 passes and a count of 4 is refused. The test count > 0 lets 0
  // through even with a null array, as there is then nothing to read.
  if (count > 0 && !HasRoom(env, categories, count)) return kBadArgument;
  // The Java array is copied into native memory before the middleware is called. For a zero or
  // negative count the vector is empty, and the array is not read.
  std::vector<jint> ints = IntsFromJava(env, categories, count);
  // count is passed as the application gave it, not as the vector's size, so a negative one
  // arrives unchanged. IntsOrEmpty supplies a non-null pointer even for an empty vector, whose own
  // data() may be null.
  return Locked(QZMID_SetPriorityCategory, IntsOrEmpty(ints), count);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1GetPriorityCategoryList)(JNIEnv* env, jclass, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  // The lock must span the conversion as well as the query: the list pointer comes from the
  // middleware, and its records are still being read while the Java objects are built.
  const MiddlewareLock lock;
  tagQPRIORITYCATEGORYLIST* list = nullptr;
  jint result = QZMID_GetPriorityCategoryList(&list);
  // StoreList is handed the result together with the pointer, so this native has no failure branch
  // of its own. The lambda converts one record and is given the environment as an argument, so it
  // captures nothing.
  return StoreList(env, result, list, JClass::kQPriorityCategoryList, JClass::kQPriorityCategory,
                   [](JNIEnv* e, const tagQPRIORITYCATEGORY& item) {
                     // The text has to exist before the object that takes it. Holding it in a
                     // LocalRef scoped to the lambda keeps references from piling up over a long
                     // list.
                     LocalRef name(e, FieldString(e, item.name));
                     return NewCached(e, JClass::kQPriorityCategory, item.index, item.bit, JavaFlag(item.selected),
                                      name.get());
                   },
                   out);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1GetPaletteList)(JNIEnv* env, jclass, jboolean flag, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQPALETTELIST* list = nullptr;
  // The pointer starts as null and is filled by the call; as with the category list, it is read
  // under the same hold of the lock.
  jint result = QZMID_GetPaletteList(Flag(flag), &list);
  return StoreList(env, result, list, JClass::kQPaletteList, JClass::kQPalette,
                   [](JNIEnv* e, const tagQPALETTE& item) {
                     // Scoped to one palette, for the same reason as the category names above.
                     LocalRef name(e, FieldString(e, item.name));
                     return NewCached(e, JClass::kQPalette, item.id, name.get());
                   },
                   out);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1ViewCross)(JNIEnv*, jclass, jint index) try {
  return Locked(QZMID_ViewCross, index);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1CloseZoomView)(JNIEnv*, jclass) try {
  return Locked(QZMID_CloseZoomView);
} EXPORT_GUARD(kNoMemory)

// Centring on places. Only the move is asked for (highlight 0).
GUIDEJNI_NATIVE(native_1QZMID_1ViewPOI)(JNIEnv* env, jclass, jint x, jint y, jint field3, jint field4, jint field5,
                                         jint matchInfo, jint field7, jint field8, jshort field9, jshort field10,
                                         jstring firstText, jstring secondText, jstring thirdText, jint field14,
                                         jbyte field15, jbyte field16, jshort field17) try {
  const MiddlewareLock lock;
  // The record is cleared first, so that whatever FillQPoi leaves alone reaches the middleware as
  // zero rather than stack content.
  tagQPOI poi{};
  // The values are passed in the order of the Java signature. Many neighbours are ints or shorts,
  // so an exchanged pair would compile without a warning; change this list and the signature
  // together.
  FillQPoi(env, &poi, x, y, field3, field4, field5, matchInfo, field7, field8, field9, field10, firstText, secondText,
           thirdText, field14, field15, field16, field17);
  return QZMID_ViewPOI(&poi, 0);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1MapViewPOI)(JNIEnv* env, jclass, jint x, jint y, jint field3, jint field4,
                                            jint field5, jint matchInfo, jint field7, jint field8, jshort field9,
                                            jshort field10, jstring firstText, jstring secondText,
                                            jstring thirdText, jint field14, jbyte field15, jbyte field16,
                                            jshort field17) try {
  const MiddlewareLock lock;
  tagQPOI poi{};
  // The argument order matches native_1QZMID_1ViewPOI; the two natives differ in the middleware
  // function they end in, so a change to the record has to be made in both.
  FillQPoi(env, &poi, x, y, field3, field4, field5, matchInfo, field7, field8, field9, field10, firstText, secondText,
           thirdText, field14, field15, field16, field17);
  return QZMID_MapViewPOI(&poi, 0);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1ViewSP)(JNIEnv* env, jclass, jstring gridCode) try {
  const MiddlewareLock lock;
  // This is the bridge's own helper giving char text, not the JNIEnv function of the same name,
  // which gives 16-bit jchar units.
  char* code = GetStringChars(env, gridCode);
  jint result = QZMID_ViewSP(code, 0);
  // The characters must stay valid until the middleware has returned, so they are released after
  // the call, and the result waits in a local. An early return between the two would skip the
  // release.
  ReleaseStringChars(env, gridCode, code);
  return result;
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1MapViewSP)(JNIEnv* env, jclass, jstring gridCode) try {
  const MiddlewareLock lock;
  // Taken and given back as in ViewSP: each path out of this native has to pass the release below.
  char* code = GetStringChars(env, gridCode);
  jint result = QZMID_MapViewSP(code, 0);
  ReleaseStringChars(env, gridCode, code);
  return result;
} EXPORT_GUARD(kNoMemory)
// The text reaches Java whatever the result (empty when the conversion failed).
GUIDEJNI_NATIVE(native_1QZMID_1GeoCoordToSP)(JNIEnv* env, jclass, jint x, jint y, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQCOORD position{x, y};
  // Clearing the buffer makes it an empty text from the start, which is what Java receives if the
  // middleware fails without writing.
  char text[kGridCodeSize] = {};
  // The size handed over includes the terminator, so a code of 24 bytes fits exactly in the 25.
  jint result = QZMID_GeoCoordToSP(&position, text, kGridCodeSize);
  jint stored = StoreObject(env, out, FieldString(env, text));
  // The middleware's failure outranks the store's. If the conversion works but the text cannot be
  // created or stored, the answer is the store's code; kMiddlewareOk therefore means that both
  // steps worked.
  return result != kMiddlewareOk ? result : stored;
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1SPToGeoCoord)(JNIEnv* env, jclass, jstring gridCode, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  char* code = GetStringChars(env, gridCode);
  tagQCOORD position{};
  jint result = QZMID_SPToGeoCoord(code, &position);
  // The text is no longer needed once the position is known, so it is released whether or not the
  // conversion worked, and before any Java object is created.
  ReleaseStringChars(env, gridCode, code);
  // The object is created for a good position alone. StoreObject replaces the result, so a failed
  // creation is reported as kNoMemory and not as success.
  if (result == kMiddlewareOk) result = StoreObject(env, out, NewCoord(env, position.x, position.y));
  return result;
} EXPORT_GUARD(kNoMemory)

// The car on the map.
GUIDEJNI_NATIVE(native_1QZMID_1AdjustCar)(JNIEnv*, jclass, jint x, jint y, jint heading) try {
  const MiddlewareLock lock;
  // Position and heading go through as given, with no conversion or range check in the bridge.
  return QZMID_AdjustCar(x, y, heading);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1ChangeCarRoad)(JNIEnv*, jclass, jint road) try {
  return Locked(QZMID_ChangeCarRoad, road);
} EXPORT_GUARD(kNoMemory)
GUIDEJNI_NATIVE(native_1QZMID_1SetCarPosition)(JNIEnv*, jclass, jint mode) try {
  return Locked(QZMID_SetCarPosition, mode);
} EXPORT_GUARD(kNoMemory)
