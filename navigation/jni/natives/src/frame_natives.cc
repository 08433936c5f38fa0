// Map frames, images and map objects: composite records of the map view
// services turned into Java objects.
#include <jni.h>

#include <cstdint>

#include "exportguard/export_guard.h"
#include "guidejni/middleware_calls.h"
#include "guidejni/middleware_lock.h"
#include "guidejni/native_results.h"
#include "guidejni/record_converters.h"

namespace {

using namespace guidejni;

// The same number as kBridgeFailed, but here it is a middleware status that still comes with
// usable positions.
constexpr jint kNoCentreDetail = -1;
constexpr jint kNoDistance = -1;
// Above any image the middleware hands out; a larger one is taken as damaged.
constexpr int64_t kMaxImageBytes = 64LL << 20;

// Shared by GetCarInfo, GetCarInfoEx and GetPathView, each of which calls it with the lock held.
// The braces around the jshort arguments make the compiler reject a field that could be narrowed,
// where a cast would cut it silently.
jobject NewCarInfo(JNIEnv* env, const tagQCARINFO& car) {
  LocalRef position(env, NewCoord(env, car.x, car.y));
  LocalRef road(env, FieldString(env, car.roadName));
  return NewCached(env, JClass::kQCarInfo, position.get(), jshort{car.direction}, jshort{car.second}, car.roadId,
                   road.get());
}

// The pixel bytes of an image (cyHeight x cbyPicth); null without pixels or
// with a size that is negative or out of all proportion.
jbyteArray PixelBytes(JNIEnv* env, const tagQBITMAP& image) {
  // One factor is widened first so that the product is formed in 64 bits. A height of 1080 with a
  // cbyPicth of 7680 gives 8,294,400 bytes and passes; 70000 by 70000 gives 4,900,000,000, which
  // would not fit 32 bits, and is refused by the limit.
  int64_t size = static_cast<int64_t>(image.cyHeight) * image.cbyPicth;
  // The limit of 67,108,864 bytes also guarantees that the casts to jsize below lose nothing.
  if (image.pData == nullptr || size <= 0 || size > kMaxImageBytes) return nullptr;
  jbyteArray bytes = env->NewByteArray(static_cast<jsize>(size));
  if (ClearedException(env) || bytes == nullptr) return nullptr;
  // Java gets its own copy, because the pixels belong to the middleware and may change once the
  // caller gives up the lock.
  env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(size), reinterpret_cast<const jbyte*>(image.pData));
  return bytes;
}

jobject NewBitmap(JNIEnv* env, const tagQBITMAP& image) {
  // PixelBytes may answer null; the QBitmap is then still built, with its sizes and a null pixel
  // array.
  LocalRef pixels(env, PixelBytes(env, image));
  return NewCached(env, JClass::kQBitmap, image.nID, image.cxWidth, image.cyHeight, image.cbxPitch, image.cbyPicth,
                   image.cBPP, image.format, pixels.get(), nullptr);
}

// A null answer can mean an empty list or an array that could not be made. The callers tell the
// two apart by passing the same points and count to ArrayMissing.
jobjectArray PointObjects(JNIEnv* env, const tagQPOINTOBJECT* points, int count) {
  return NewArrayOf(env, JClass::kQPointObject, points, count, NewPoiObject);
}

jobjectArray LineObjects(JNIEnv* env, const tagQLINEOBJECT* lines, int count) {
  return NewArrayOf(env, JClass::kQLineObject, lines, count, NewLineObject);
}

}  // namespace

GUIDEJNI_NATIVE(native_1QZMID_1GetMapView)(JNIEnv* env, jclass, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQMAPVIEW view{};
  jint result = QZMID_GetMapView(&view);
  if (result != kMiddlewareOk) return result;
  // The seven frame values take the constructor places that nID to format have in NewBitmap, f[0]
  // first and f[6] last. The view carries no pixels, so the pixel argument is null.
  const int32_t* f = view.frame;
  LocalRef frame(env, NewCached(env, JClass::kQBitmap, f[0], f[1], f[2], f[3], f[4], f[5], f[6], nullptr, nullptr));
  LocalRef position(env, NewCoord(env, view.x, view.y));
  return StoreObject(env, out, NewCached(env, JClass::kQMapView, view.value, position.get(), view.scaleLevel,
                                         jshort{view.word}, frame.get()));
} EXPORT_GUARD(kNoMemory)

// Without details for the centre (-1) Java still gets both positions.
GUIDEJNI_NATIVE(native_1QZMID_1GetMapViewCenterInfo)(JNIEnv* env, jclass, jint view, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQMAPCENTERINFO info{};
  jint result = QZMID_GetMapViewCenterInfo(view, &info);
  if (result != kMiddlewareOk && result != kNoCentreDetail) return result;
  // For -1 only the two positions are taken from the record; the three values go to Java as 0 and
  // the name as null, so nothing the middleware did not vouch for is shown.
  bool detailed = result == kMiddlewareOk;
  LocalRef position(env, NewCoord(env, info.x, info.y));
  LocalRef second(env, NewCoord(env, info.secondX, info.secondY));
  LocalRef name(env, detailed ? FieldString(env, info.name) : nullptr);
  jint stored = StoreObject(env, out, NewCached(env, JClass::kQMapCenterInfo, position.get(),
                                               detailed ? info.values[0] : 0, detailed ? info.values[1] : 0,
                                               detailed ? info.values[2] : 0, second.get(), name.get()));
  // A status of -1 is passed on although out[0] has been offered an object, so a Java caller must
  // not take every nonzero answer as an empty out[0]. The outcome of the store is answered only
  // for a detailed result.
  return detailed ? stored : result;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetCarInfo)(JNIEnv* env, jclass, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQCARINFO car{};
  jint result = QZMID_GetCarInfo(&car);
  if (result == kMiddlewareOk) result = StoreObject(env, out, NewCarInfo(env, car));
  return result;
} EXPORT_GUARD(kNoMemory)

// Built whatever the result; the value is -1 when the middleware failed.
GUIDEJNI_NATIVE(native_1QZMID_1GetCarInfoEx)(JNIEnv* env, jclass, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  // Zeroed because the record is converted even after a failure: fields the middleware did not
  // fill reach Java as 0 and the flag as false.
  tagQCARINFOEX info{};
  jint result = QZMID_GetCarInfoEx(&info);
  LocalRef car(env, NewCarInfo(env, info.car));
  jint stored = StoreObject(env, out, NewCached(env, JClass::kQCarInfoEx, car.get(), JavaFlag(info.flag),
                                               result == kMiddlewareOk ? info.value : kNoDistance));
  // The middleware's error wins over an error of the store, which is seen only when the query
  // itself succeeded.
  return result != kMiddlewareOk ? result : stored;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetCarImage)(JNIEnv* env, jclass, jint carType, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQBITMAP image{};
  jint result = QZMID_GetCarImage(carType, &image, nullptr);
  // The record is local but its pData points at the middleware's pixels, so the conversion has to
  // finish before the lock is released.
  if (result == kMiddlewareOk) result = StoreObject(env, out, NewBitmap(env, image));
  return result;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetTurnIcon)(JNIEnv* env, jclass, jint icon, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQBITMAP* image = nullptr;
  jint result = QZMID_GetTurnIcon(icon, 0, &image);
  // Here the whole record belongs to the middleware, not just its pixels. A success with a null
  // image is passed on as it is, with out[0] left untouched.
  if (result == kMiddlewareOk && image != nullptr) result = StoreObject(env, out, NewBitmap(env, *image));
  return result;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetMapObjectInfo)(JNIEnv* env, jclass, jint view, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQMAPOBJECTINFO info{};
  jint result = QZMID_GetMapObjectInfo(view, &info);
  if (result != kMiddlewareOk) return result;
  LocalRef position(env, NewCoord(env, info.x, info.y));
  // The six values go to the constructor in record order with the position last; a change to
  // either side must keep the two in step.
  const int32_t* v = info.values;
  return StoreObject(env, out,
                     NewCached(env, JClass::kQMapViewInfo, v[0], v[1], v[2], v[3], v[4], v[5], position.get()));
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetRoadInfo)(JNIEnv* env, jclass, jobjectArray out, jint x, jint y, jint value) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQPOI poi{};
  jint result = QZMID_GetRoadInfo(&poi, x, y, value);
  if (result == kMiddlewareOk) result = StoreObject(env, out, NewQPoi(env, poi));
  return result;
} EXPORT_GUARD(kNoMemory)

// The engine's two further arguments of the query are left at 0.
GUIDEJNI_NATIVE(native_1QZMID_1GetCarParallelRoads)(JNIEnv* env, jclass, jobjectArray out, jintArray countOut) try {
  // Both arrays are checked before the query, so the list cannot be delivered and its count then
  // be lost for want of room.
  if (!HasRoom(env, out) || !HasRoom(env, countOut)) return kBadArgument;
  const MiddlewareLock lock;
  tagQPARALLELROAD* items = nullptr;
  int count = 0;
  jint result = QZMID_GetCarParallelRoads(&items, &count, 0, 0);
  if (result != kMiddlewareOk) return result;
  // Without parallel roads out[0] keeps its former content and only the count is written, so Java
  // has to read the count before the list.
  if (count > 0) {
    // The count is positive here, so a null array cannot stand for an empty list, and
    // StoreObject's kNoMemory answer for null is enough without ArrayMissing.
    result = StoreObject(env, out, NewArrayOf(env, JClass::kQCarParallelRoad, items, count,
                                              [](JNIEnv* e, const tagQPARALLELROAD& road) {
                                                LocalRef name(e, FieldString(e, road.roadName));
                                                return NewCached(e, JClass::kQCarParallelRoad, road.roadId, name.get());
                                              }));
    if (result != kMiddlewareOk) return result;
  }
  // Written last: when the list could not be stored, countOut still holds its old value.
  StoreInt(env, countOut, count);
  return result;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetZoomViewObject)(JNIEnv* env, jclass, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQZOOMVIEW* zoom = nullptr;
  jint result = QZMID_GetZoomViewObject(&zoom);
  if (result != kMiddlewareOk || zoom == nullptr) return result;
  LocalRef points(env, PointObjects(env, zoom->points, zoom->pointCount));
  LocalRef lines(env, LineObjects(env, zoom->lines, zoom->lineCount));
  LocalRef path(env, NewPathObject(env, zoom->path));
  // The path is required, while the arrays may be null if their lists are empty. A pointCount of 0
  // with null points goes on; a pointCount of 5 with null points means the array could not be
  // made. Leaving here stores nothing, and the LocalRefs release what was built.
  if (path.get() == nullptr || ArrayMissing(zoom->points, zoom->pointCount, points.get()) ||
      ArrayMissing(zoom->lines, zoom->lineCount, lines.get())) {
    return kNoMemory;
  }
  LocalRef position(env, NewCoord(env, zoom->x, zoom->y));
  return StoreObject(env, out, NewCached(env, JClass::kQZoomObject, zoom->value, zoom->pointCount, points.get(),
                                         zoom->lineCount, lines.get(), path.get(), position.get(), zoom->secondValue));
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetPathView)(JNIEnv* env, jclass, jint first, jint second, jint mode, jint fourth,
                                             jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQPATHVIEW* view = nullptr;
  // The view and the arrays it points to stay the middleware's, so the lock is held until the
  // points, lines, paths and car have all been converted.
  jint result = QZMID_GetPathView(first, second, mode, fourth, &view);
  if (result != kMiddlewareOk || view == nullptr) return result;
  LocalRef points(env, PointObjects(env, view->points, view->pointCount));
  LocalRef lines(env, LineObjects(env, view->lines, view->lineCount));
  // Unlike the zoom view, which has exactly one path, this view has a list of them, so no paths is
  // a valid answer and only ArrayMissing decides about failure.
  LocalRef paths(env, NewArrayOf(env, JClass::kQPathObject, view->paths, view->pathCount, NewPathObject));
  if (ArrayMissing(view->points, view->pointCount, points.get()) ||
      ArrayMissing(view->lines, view->lineCount, lines.get()) ||
      ArrayMissing(view->paths, view->pathCount, paths.get())) {
    return kNoMemory;
  }
  LocalRef car(env, NewCarInfo(env, view->car));
  // Each count goes just before its array, as the middleware reported it; an empty list reaches
  // Java as its count with a null array.
  return StoreObject(env, out, NewCached(env, JClass::kQMapViewObject, view->pointCount, points.get(), view->lineCount,
                                         lines.get(), view->pathCount, paths.get(), car.get()));
} EXPORT_GUARD(kNoMemory)
