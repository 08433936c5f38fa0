// Converters between the arguments of the natives and the bridge records of
// navi/bridge_records.h, and from records to the Java result objects of the
// class cache. Texts are cut to their fields on a GBK character boundary; a
// null Java string leaves an empty text. Every converter from a record
// returns a new local reference (null when Java could not make the object)
// and deletes the local references of the objects it passed into it.
#pragma once

#include <jni.h>

#include "guidejni/class_cache.h"
#include "guidejni/jni_text.h"
#include "navi/bridge_records.h"

namespace guidejni {

// Deletes a local reference when it goes out of scope.
class LocalRef {
 public:
  LocalRef(JNIEnv* env, jobject object) : env_(env), object_(object) {}
  ~LocalRef() {
    if (object_) env_->DeleteLocalRef(object_);
  }
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;
  jobject get() const { return object_; }
  jobjectArray array() const { return static_cast<jobjectArray>(object_); }

 private:
  JNIEnv* env_;
  jobject object_;
};

// A new array of `count` objects of a cached class made by make(env,
// items[i]), each element's reference deleted once stored; null for null
// items or a count below 1, and null when Java could not make the array or
// one of its elements (ArrayMissing tells the two apart).
template <typename Item, typename Make>
jobjectArray NewArrayOf(JNIEnv* env, JClass cls, const Item* items, int count, Make make) {
  if (items == nullptr || count < 1) return nullptr;
  jobjectArray array = NewCachedArray(env, cls, count);
  for (int i = 0; array != nullptr && i < count; ++i) {
    LocalRef element(env, make(env, items[i]));
    if (element.get() != nullptr) env->SetObjectArrayElement(array, i, element.get());
    if (element.get() == nullptr || ClearedException(env)) {
      env->DeleteLocalRef(array);
      array = nullptr;
    }
  }
  return array;
}

// True when there were items to convert and no array holds them: Java had no
// memory for the array or one of its elements.
inline bool ArrayMissing(const void* items, int count, jobject array) {
  return items != nullptr && count >= 1 && array == nullptr;
}

// A record's text field as a Java string (the text ends at the field's end at the latest).
template <size_t N>
jstring FieldString(JNIEnv* env, const char (&field)[N]) {
  return FieldJString(env, field, N);
}

jobject NewCoord(JNIEnv* env, jint x, jint y);

// Bytes each text may take before its terminator.
inline constexpr size_t kPoiNameBytes = 128;       // first and second POI text
inline constexpr size_t kPoiThirdTextBytes = 64;   // the middleware reads 65 of the 66
inline constexpr size_t kSearchKeywordBytes = 65;  // as the middleware has always been sent it
inline constexpr size_t kCandidateKeywordBytes = sizeof(tagQCANDIDATECONDITION::keyword) - 1;
inline constexpr size_t kSafetyNameBytes = sizeof(tagQUSERSAFEINFO::name) - 1;

void FillQDate(tagQDATE* record, jint year, jint month, jint day);
void FillQTime(tagQTIME* record, jint hour, jint minute, jint second);

// Every field is written; the record is not cleared first.
void FillQPoi(JNIEnv* env, tagQPOI* record, jint x, jint y, jint field3, jint field4, jint field5, jint matchInfo,
              jint field7, jint field8, jshort field9, jshort field10, jstring firstText, jstring secondText,
              jstring thirdText, jint field14, jbyte field15, jbyte field16, jshort field17);

// Callers clear the record first.
void FillSearchCondition(tagQSEARCHCONDITION* record, JNIEnv* env, jint searchType, jint category, jint radius,
                         jint centerX, jint centerY, jstring keyword, jint scope);
void FillCandidateCondition(tagQCANDIDATECONDITION* record, JNIEnv* env, jint type, jstring keyword);
void FillQUserSafeInfo(JNIEnv* env, tagQUSERSAFEINFO* record, jint index, jint value, jint kind, jint x, jint y,
                       jshort firstShort, jshort secondShort, jstring name, jint year, jint month, jint day,
                       jint hour, jint minute, jint second);

jobject NewQDate(JNIEnv* env, const tagQDATE& date);
jobject NewQTime(JNIEnv* env, const tagQTIME& time);
jobject NewQPoi(JNIEnv* env, const tagQPOI& poi);
jobject NewQUserSafeInfo(JNIEnv* env, const tagQUSERSAFEINFO& info);

// Writes QPoiCategory objects for records [0, count) into array[0, count),
// each with a new sub-array filled the same way when it has sub-categories.
// True when every object was made (and at once for null records or a count
// below 1); false for a null array with records to write or when Java could
// not make an object or a sub-array.
bool FillQPoiCategories(JNIEnv* env, jobjectArray array, const tagQPOICATEGORY* categories, int count);

// Writes QAdarea objects for records [0, count) into array[0, count); an area
// gets a sub-array only when it has sub-areas, its code differs from
// parentCode and areaType lets its level have them (tagQADAREATYPE). Answers
// as FillQPoiCategories.
bool FillQAdareas(JNIEnv* env, int parentCode, jobjectArray array, const tagQADAREA* areas, int count,
                  int areaType);

jobject NewPoiObject(JNIEnv* env, const tagQPOINTOBJECT& point);
jobject NewLineObject(JNIEnv* env, const tagQLINEOBJECT& line);
jobject NewPathObject(JNIEnv* env, const tagQPATHOBJECT& path);

}  // namespace guidejni
