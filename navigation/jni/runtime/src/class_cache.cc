// The load-time cache of the bridge's Java classes (see class_cache.h).
#include "guidejni/class_cache.h"

#include <cstdarg>
#include <cstdio>
#include <initializer_list>

namespace guidejni {
namespace {

// The server package as it opens an object type in a signature. It is a macro because neighbouring
// string literals are joined at compile time: "(I[" S "poi/QPoi;)V" becomes
// (I[Lcom/quorvel/zemo/navigation/server/poi/QPoi;)V. Each use must supply the class path and its
// closing semicolon. A letter S inside the quotes is still the JVM's code for short.
#define S "Lcom/quorvel/zemo/navigation/server/"
constexpr const char* kServerPackage = "com/quorvel/zemo/navigation/server/";
// Room for the longest class name of the table (the load hook allocates nothing).
constexpr size_t kClassNameSize = 128;

// One class of the table: its path under the server package, where it is
// kept, and the member taken with it ("<init>" for the constructor).
struct ClassRow {
  const char* path;
  // Index into ClassCache::classes. Rows whose result goes elsewhere hold kCount, which is one
  // past the array's end, so a row with Extra::kNone must not use it.
  JClass slot;
  // Null, like signature, in the rows that take fields; TakeRow lists those names itself.
  const char* member;
  // Must match the Java declaration exactly, or GetMethodID fails and the whole cache is dropped.
  const char* signature;
};

// A table row that takes more than a class with one method.
enum class Extra { kNone, kColorFormatOrdinal, kBitmapFields, kElementFields };
struct Row {
  ClassRow cls;
  Extra extra;
};

// Each JClass below kCount needs a row with Extra::kNone here, since a slot without one would keep
// a null class and method. The signature also decides how NewObjectV reads the arguments given to
// NewCached, so changing one means changing the calls that build that class. QBitmap and
// QCustomElement appear twice: once for the constructor and once for the field IDs, which stay
// valid because the first row's global reference keeps the class loaded.
constexpr Row kTable[] = {
    {{"QCoord", JClass::kQCoord, "<init>", "(II)V"}, Extra::kNone},
    {{"QRect", JClass::kQRect, "<init>", "(IIII)V"}, Extra::kNone},
    {{"QSize", JClass::kQSize, "<init>", "(II)V"}, Extra::kNone},
    {{"map/QBitmap", JClass::kQBitmap, "<init>", "(IIIIIII[B[B)V"}, Extra::kNone},
    {{"QVersion", JClass::kQVersion, "<init>", "(SSSSLjava/lang/String;)V"}, Extra::kNone},
    {{"poi/QPoiBlCallback", JClass::kQPoiBlCallback, "GetPoiDataFun", "(II)V"}, Extra::kNone},
    {{"guide/QSoundCallback", JClass::kQSoundCallback, "pSoundFun", "(Ljava/lang/String;I)V"}, Extra::kNone},
    {{"map/QGetElementCallBack", JClass::kQGetElementCallBack, "pfnGetElement", "([" S "map/QCustomElement;[I)V"}, Extra::kNone},
    {{"map/QMapView", JClass::kQMapView, "<init>", "(I" S "QCoord;IS" S "map/QBitmap;)V"}, Extra::kNone},
    {{"guide/QManeuverInfo", JClass::kQManeuverInfo, "<init>", "(IIIIII" S "QCoord;Ljava/lang/String;Ljava/lang/String;)V"}, Extra::kNone},
    {{"guide/QManeuverText", JClass::kQManeuverText, "<init>", "(IIIIIIIIIIISLjava/lang/String;)V"}, Extra::kNone},
    {{"guide/QManeuverTextList", JClass::kQManeuverTextList, "<init>", "(I[" S "guide/QManeuverText;)V"}, Extra::kNone},
    {{"poi/QPoiCategory", JClass::kQPoiCategory, "<init>", "(ISSLjava/lang/String;[" S "poi/QPoiCategory;)V"}, Extra::kNone},
    {{"poi/QPoiCategoryList", JClass::kQPoiCategoryList, "<init>", "(I[" S "poi/QPoiCategory;)V"}, Extra::kNone},
    {{"poi/QAdareaInfo", JClass::kQAdareaInfo, "<init>", "(ILjava/lang/String;)V"}, Extra::kNone},
    {{"poi/QAdareaInfoList", JClass::kQAdareaInfoList, "<init>", "(I[" S "poi/QAdareaInfo;)V"}, Extra::kNone},
    {{"poi/QAdarea", JClass::kQAdarea, "<init>", "(ILjava/lang/String;Ljava/lang/String;I[" S "poi/QAdarea;)V"}, Extra::kNone},
    {{"poi/QAdareaList", JClass::kQAdareaList, "<init>", "(I[" S "poi/QAdarea;)V"}, Extra::kNone},
    {{"poi/QAdareaInfoEx", JClass::kQAdareaInfoEx, "<init>", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I" S "QCoord;ZI)V"}, Extra::kNone},
    {{"map/QMapCenterInfo", JClass::kQMapCenterInfo, "<init>", "(" S "QCoord;III" S "QCoord;Ljava/lang/String;)V"}, Extra::kNone},
    {{"map/QCarInfo", JClass::kQCarInfo, "<init>", "(" S "QCoord;SSILjava/lang/String;)V"}, Extra::kNone},
    {{"map/QCarInfoEx", JClass::kQCarInfoEx, "<init>", "(" S "map/QCarInfo;ZI)V"}, Extra::kNone},
    {{"map/QPalette", JClass::kQPalette, "<init>", "(ILjava/lang/String;)V"}, Extra::kNone},
    {{"map/QPaletteList", JClass::kQPaletteList, "<init>", "(I[" S "map/QPalette;)V"}, Extra::kNone},
    {{"map/QPriorityCategory", JClass::kQPriorityCategory, "<init>", "(IIZLjava/lang/String;)V"}, Extra::kNone},
    {{"map/QPriorityCategoryList", JClass::kQPriorityCategoryList, "<init>", "(I[" S "map/QPriorityCategory;)V"}, Extra::kNone},
    {{"poi/QPoi", JClass::kQPoi, "<init>", "(" S "QCoord;IIIIIISSLjava/lang/String;Ljava/lang/String;Ljava/lang/String;IBBS)V"}, Extra::kNone},
    {{"poi/QPoiResult", JClass::kQPoiResult, "<init>", "(SSSS[" S "poi/QPoi;)V"}, Extra::kNone},
    {{"favorite/QFavoritePoi", JClass::kQFavoritePoi, "<init>", "(III" S "poi/QPoi;" S "QDate;" S "QTime;)V"}, Extra::kNone},
    {{"favorite/QFavoritePoiList", JClass::kQFavoritePoiList, "<init>", "(I[" S "favorite/QFavoritePoi;)V"}, Extra::kNone},
    {{"QDate", JClass::kQDate, "<init>", "(SBB)V"}, Extra::kNone},
    {{"QTime", JClass::kQTime, "<init>", "(BBB)V"}, Extra::kNone},
    {{"guide/QPathStatisticInfo", JClass::kQPathStatisticInfo, "<init>", "(IIIIIIIIIIIIIIIIIIIII)V"}, Extra::kNone},
    {{"guide/QPathStatisticList", JClass::kQPathStatisticList, "<init>", "(I[" S "guide/QPathStatisticInfo;)V"}, Extra::kNone},
    {{"demo/QDemoModelInfo", JClass::kQDemoModelInfo, "<init>", "(Ljava/lang/String;Ljava/lang/String;III)V"}, Extra::kNone},
    {{"demo/QDemoModelList", JClass::kQDemoModelList, "<init>", "(Ljava/lang/String;I[" S "demo/QDemoModelInfo;)V"}, Extra::kNone},
    {{"demo/QDemoJourneyInfo", JClass::kQDemoJourneyInfo, "<init>", "(Ljava/lang/String;I)V"}, Extra::kNone},
    {{"demo/QDemoJourneyList", JClass::kQDemoJourneyList, "<init>", "(I[" S "demo/QDemoJourneyInfo;)V"}, Extra::kNone},
    {{"guide/QGuideRoadInfo", JClass::kQGuideRoadInfo, "<init>", "(IIIIILjava/lang/String;Ljava/lang/String;IIIIIISII)V"}, Extra::kNone},
    {{"guide/QGuideRoadList", JClass::kQGuideRoadList, "<init>", "(I[" S "guide/QGuideRoadInfo;)V"}, Extra::kNone},
    {{"location/QGpsInfo", JClass::kQGpsInfo, "<init>", "(" S "QDate;" S "QTime;BBBBIII)V"}, Extra::kNone},
    {{"map/QCustomElement", JClass::kQCustomElement, "<init>", "(III)V"}, Extra::kNone},
    {{"location/QSatellite", JClass::kQSatellite, "<init>", "(IIIII)V"}, Extra::kNone},
    {{"location/QSatelliteInfo", JClass::kQSatelliteInfo, "<init>", "(I[" S "location/QSatellite;)V"}, Extra::kNone},
    {{"guide/QGuideRouteInfo", JClass::kQGuideRouteInfo, "<init>", "(IZ[" S "poi/QPoi;)V"}, Extra::kNone},
    {{"safe/QUserSafeInfo", JClass::kQUserSafeInfo, "<init>", "(III" S "QCoord;SSLjava/lang/String;" S "QDate;" S "QTime;)V"}, Extra::kNone},
    {{"safe/QUserSafeInfoList", JClass::kQUserSafeInfoList, "<init>", "(I[" S "safe/QUserSafeInfo;)V"}, Extra::kNone},
    {{"map/QMapViewInfo", JClass::kQMapViewInfo, "<init>", "(IIIIII" S "QCoord;)V"}, Extra::kNone},
    {{"guide/QServiceArea", JClass::kQServiceArea, "<init>", "(IIILjava/lang/String;)V"}, Extra::kNone},
    {{"guide/QHighWayManeuverInfo", JClass::kQHighWayManeuverInfo, "<init>", "(IIIIIIIILjava/lang/String;Ljava/lang/String;I[" S "guide/QServiceArea;)V"}, Extra::kNone},
    {{"guide/QRouteErrorInfo", JClass::kQRouteErrorInfo, "<init>", "(I[I)V"}, Extra::kNone},
    {{"guide/QGuideRouteCityInfo", JClass::kQGuideRouteCityInfo, "<init>", "(I[I)V"}, Extra::kNone},
    {{"poi/QCandidateChar", JClass::kQCandidateChar, "<init>", "(SSI)V"}, Extra::kNone},
    {{"poi/QCandidateWord", JClass::kQCandidateWord, "<init>", "(BBSLjava/lang/String;)V"}, Extra::kNone},
    {{"poi/QCandidateList", JClass::kQCandidateList, "<init>", "(SS[" S "poi/QCandidateChar;[" S "poi/QCandidateWord;B)V"}, Extra::kNone},
    {{"QDataDirInfo", JClass::kQDataDirInfo, "<init>", "(IILjava/lang/String;)V"}, Extra::kNone},
    {{"map/QColorFormat", JClass::kCount, "ordinal", "()I"}, Extra::kColorFormatOrdinal},
    {{"map/QBitmap", JClass::kCount, nullptr, nullptr}, Extra::kBitmapFields},
    {{"map/QCustomElement", JClass::kCount, nullptr, nullptr}, Extra::kElementFields},
    {{"map/QPointObject", JClass::kQPointObject, "<init>", "(IBB" S "QCoord;" S "QCoord;Ljava/lang/String;)V"}, Extra::kNone},
    {{"map/QLineObject", JClass::kQLineObject, "<init>", "(BBBI[" S "QCoord;)V"}, Extra::kNone},
    {{"map/QPathObject", JClass::kQPathObject, "<init>", "(I[" S "map/QPointObject;I[" S "map/QLineObject;" S "QCoord;II[" S "map/QLineObject;)V"}, Extra::kNone},
    {{"map/QZoomObject", JClass::kQZoomObject, "<init>", "(II[" S "map/QPointObject;I[" S "map/QLineObject;" S "map/QPathObject;" S "QCoord;I)V"}, Extra::kNone},
    {{"map/QMapViewObject", JClass::kQMapViewObject, "<init>", "(I[" S "map/QPointObject;I[" S "map/QLineObject;I[" S "map/QPathObject;" S "map/QCarInfo;)V"}, Extra::kNone},
    {{"guide/QGuideRoadNodeList", JClass::kQGuideRoadNodeList, "<init>", "(I[" S "QCoord;I)V"}, Extra::kNone},
    {{"guide/QCarParallelRoad", JClass::kQCarParallelRoad, "<init>", "(ILjava/lang/String;)V"}, Extra::kNone},
};
#undef S

// Null throughout until FillClassCache runs and again after a failed fill, so a null entry means
// not cached.
ClassCache g_cache;

struct FieldRow {
  jfieldID* id;
  const char* name;
  const char* signature;
};

// Drops the local class reference whatever happens.
class LocalClass {
 public:
  LocalClass(JNIEnv* env, const char* path) : env_(env) {
    char name[kClassNameSize];
    int length = std::snprintf(name, sizeof name, "%s%s", kServerPackage, path);
    // snprintf returns the length the full name needs, not what it wrote, so a result of 128 or
    // more means the name was cut and must not be looked up.
    if (length > 0 && static_cast<size_t>(length) < sizeof name) cls_ = env->FindClass(name);
  }
  ~LocalClass() {
    // The table has more rows than the 16 local references JNI promises room for, so each one is
    // given back before the next row. DeleteLocalRef is allowed while an exception is pending,
    // which is the case after a failed lookup.
    if (cls_) env_->DeleteLocalRef(cls_);
  }
  LocalClass(const LocalClass&) = delete;
  LocalClass& operator=(const LocalClass&) = delete;
  jclass get() const { return cls_; }

 private:
  JNIEnv* env_;
  jclass cls_ = nullptr;
};

// Looks the fields up in list order and writes each ID through its pointer into g_cache. IDs found
// before a failure stay there until DropCache resets it.
bool TakeFields(JNIEnv* env, jclass cls, std::initializer_list<FieldRow> fields) {
  for (const FieldRow& field : fields) {
    *field.id = env->GetFieldID(cls, field.name, field.signature);
    // A failed GetFieldID leaves an exception pending, and JNI forbids another lookup until it is
    // cleared.
    if (*field.id == nullptr) return false;
  }
  return true;
}

// Resolves one row and stores what it yields in g_cache. The other Extra cases return from inside
// the switch, having taken only IDs; kNone goes on to the code that keeps a class and its method.
bool TakeRow(JNIEnv* env, const Row& row) {
  LocalClass cls(env, row.cls.path);
  if (cls.get() == nullptr) return false;
  ClassCache& c = g_cache;
  switch (row.extra) {
    case Extra::kColorFormatOrdinal:
      c.colorFormatOrdinal = env->GetMethodID(cls.get(), row.cls.member, row.cls.signature);
      return c.colorFormatOrdinal != nullptr;
    case Extra::kBitmapFields:
      // The names must match the Java fields letter for letter, cbyPicth included.
      return TakeFields(env, cls.get(),
                        {{&c.bitmap.nID, "nID", "I"},
                         {&c.bitmap.cxWidth, "cxWidth", "I"},
                         {&c.bitmap.cyHeight, "cyHeight", "I"},
                         {&c.bitmap.cbxPitch, "cbxPitch", "I"},
                         {&c.bitmap.cbyPicth, "cbyPicth", "I"},
                         {&c.bitmap.cBPP, "cBPP", "I"},
                         {&c.bitmap.eFormat, "eFormat", "Lcom/quorvel/zemo/navigation/server/map/QColorFormat;"},
                         {&c.bitmap.pData, "pData", "[B"},
                         {&c.bitmap.pAlpha, "pAlpha", "[B"}});
    case Extra::kElementFields:
      return TakeFields(env, cls.get(),
                        {{&c.element.x, "x", "I"}, {&c.element.y, "y", "I"}, {&c.element.imageIndex, "imageIndex", "I"}});
    case Extra::kNone:
      break;
  }
  // Resolved before the global reference is made, so a missing method leaves nothing to release.
  jmethodID method = env->GetMethodID(cls.get(), row.cls.member, row.cls.signature);
  if (method == nullptr) return false;
  // The local reference is dropped when this function returns, while natives and callbacks on
  // other threads need the class later, so a global reference is required.
  auto global = static_cast<jclass>(env->NewGlobalRef(cls.get()));
  if (global == nullptr) return false;
  // Written only once both parts exist, so a slot is either empty or complete when DropCache walks
  // the array.
  c.classes[static_cast<int>(row.cls.slot)] = CachedClass{global, method};
  return true;
}

// Each step runs only if the one before it succeeded, because JNI lookups are not allowed with an
// exception pending. stringClass is set last, so a non-null value there proves both method IDs as
// well.
bool TakeString(JNIEnv* env) {
  jclass cls = env->FindClass("java/lang/String");
  if (cls == nullptr) return false;
  g_cache.stringGetBytes = env->GetMethodID(cls, "getBytes", "(Ljava/lang/String;)[B");
  g_cache.stringNew = g_cache.stringGetBytes ? env->GetMethodID(cls, "<init>", "([BLjava/lang/String;)V") : nullptr;
  g_cache.stringClass = g_cache.stringNew ? static_cast<jclass>(env->NewGlobalRef(cls)) : nullptr;
  env->DeleteLocalRef(cls);
  return g_cache.stringClass != nullptr;
}

bool TakeCharset(JNIEnv* env) {
  jstring local = env->NewStringUTF("GBK");
  if (local == nullptr) return false;
  // The global reference lets later conversions, on whatever thread, pass the same charset name
  // without making a new string.
  g_cache.gbk = static_cast<jstring>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return g_cache.gbk != nullptr;
}

// Releases every global reference of a cache that could not be completed.
void DropCache(JNIEnv* env) {
  for (CachedClass& cached : g_cache.classes) {
    if (cached.cls) env->DeleteGlobalRef(cached.cls);
  }
  if (g_cache.gbk) env->DeleteGlobalRef(g_cache.gbk);
  if (g_cache.stringClass) env->DeleteGlobalRef(g_cache.stringClass);
  // Clears the deleted references, the IDs and vm together, so nothing dangling stays readable
  // through Cache().
  g_cache = ClassCache{};
}

}  // namespace

const ClassCache& Cache() { return g_cache; }

const CachedClass& Cached(JClass which) { return g_cache.classes[static_cast<int>(which)]; }

// Takes the charset, then String, then the table from top to bottom; complete carries the outcome
// from step to step so that nothing is looked up after a failure.
bool FillClassCache(JavaVM* vm, JNIEnv* env) {
  g_cache.vm = vm;
  bool complete = TakeCharset(env);
  // java/lang/String is taken here rather than on first use, so callbacks on
  // other threads never race to write it.
  complete = complete && TakeString(env);
  for (const Row& row : kTable) {
    if (!complete) break;
    complete = TakeRow(env, row);
  }
  // DropCache makes only calls JNI allows with an exception pending, so the caller still finds the
  // original exception.
  if (!complete) DropCache(env);
  return complete;
}

// JNI forbids most calls while an exception is pending, so this has to run straight after a call
// that can throw, before the next one.
bool ClearedException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

// The arguments are untyped: their number, order and width must follow the row's signature.
// jshort, jbyte and jboolean arrive promoted to int, which NewObjectV expects; QDate's "(SBB)V"
// takes three such values. Not for the three callback classes, whose cached method is no
// constructor.
jobject NewCached(JNIEnv* env, JClass which, ...) {
  const CachedClass& cached = Cached(which);
  va_list args;
  va_start(args, which);
  jobject object = env->NewObjectV(cached.cls, cached.method, args);
  va_end(args);
  if (ClearedException(env)) return nullptr;
  return object;
}

jobjectArray NewCachedArray(JNIEnv* env, JClass which, jsize length) {
  // Refused before the JVM sees it. A length of 0 is valid and gives an empty array, not null.
  if (length < 0) return nullptr;
  jobjectArray array = env->NewObjectArray(length, Cached(which).cls, nullptr);
  if (ClearedException(env)) return nullptr;
  return array;
}

}  // namespace guidejni
