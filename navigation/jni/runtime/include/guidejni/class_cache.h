// The Java classes, constructors, methods and fields the bridge uses, looked
// up once when the library loads and kept for the life of the process. The
// constructor signatures are the layouts of the objects Java receives.
//
// Written only by FillClassCache (from JNI_OnLoad, before any native runs),
// read by every native and callback afterwards without a lock.
#pragma once

#include <jni.h>

namespace guidejni {

// The cached classes of package com/quorvel/zemo/navigation/server, in the
// order they are looked up. Each has a global class reference and either its
// constructor or (the three callback classes) the method the bridge calls.
enum class JClass : int {
  kQCoord, kQRect, kQSize, kQBitmap, kQVersion,
  kQPoiBlCallback, kQSoundCallback, kQGetElementCallBack,
  kQMapView, kQManeuverInfo, kQManeuverText, kQManeuverTextList,
  kQPoiCategory, kQPoiCategoryList, kQAdareaInfo, kQAdareaInfoList, kQAdarea, kQAdareaList, kQAdareaInfoEx,
  kQMapCenterInfo, kQCarInfo, kQCarInfoEx, kQPalette, kQPaletteList, kQPriorityCategory, kQPriorityCategoryList,
  kQPoi, kQPoiResult, kQFavoritePoi, kQFavoritePoiList, kQDate, kQTime,
  kQPathStatisticInfo, kQPathStatisticList, kQDemoModelInfo, kQDemoModelList, kQDemoJourneyInfo, kQDemoJourneyList,
  kQGuideRoadInfo, kQGuideRoadList, kQGpsInfo, kQCustomElement, kQSatellite, kQSatelliteInfo, kQGuideRouteInfo,
  kQUserSafeInfo, kQUserSafeInfoList, kQMapViewInfo, kQServiceArea, kQHighWayManeuverInfo, kQRouteErrorInfo,
  kQGuideRouteCityInfo, kQCandidateChar, kQCandidateWord, kQCandidateList, kQDataDirInfo,
  kQPointObject, kQLineObject, kQPathObject, kQZoomObject, kQMapViewObject, kQGuideRoadNodeList,
  kQCarParallelRoad,
  kCount
};

struct CachedClass {
  jclass cls = nullptr;       // global reference
  jmethodID method = nullptr;  // the constructor, or the callback method
};

// Field IDs of map/QBitmap, read from the application's custom element images.
struct BitmapFields {
  jfieldID nID, cxWidth, cyHeight, cbxPitch, cbyPicth, cBPP, eFormat, pData, pAlpha;
};

// Field IDs of map/QCustomElement.
struct ElementFields {
  jfieldID x, y, imageIndex;
};

struct ClassCache {
  JavaVM* vm = nullptr;
  jstring gbk = nullptr;  // global reference to "GBK", the charset of every text
  CachedClass classes[static_cast<int>(JClass::kCount)];
  jmethodID colorFormatOrdinal = nullptr;  // QColorFormat.ordinal()
  BitmapFields bitmap{};
  ElementFields element{};
  // java/lang/String: getBytes(String), its class and the (byte[], String) constructor.
  jclass stringClass = nullptr;
  jmethodID stringGetBytes = nullptr;
  jmethodID stringNew = nullptr;
};

const ClassCache& Cache();

// Fills the cache in table order. Stops at the first class, method or field
// that is missing: the JVM's exception stays pending, every global reference
// taken so far is released and the result is false.
bool FillClassCache(JavaVM* vm, JNIEnv* env);

const CachedClass& Cached(JClass which);

// A new local object of a cached class through its cached constructor; null
// (with the exception cleared) when Java could not make it.
jobject NewCached(JNIEnv* env, JClass which, ...);

// A new local array of a cached class with every element null; null when the
// length is below 0 or Java could not make it.
jobjectArray NewCachedArray(JNIEnv* env, JClass which, jsize length);

// True, and the exception cleared, when a JNI call left one pending.
bool ClearedException(JNIEnv* env);

}  // namespace guidejni
