/*
 * Copies Java arguments into fixed-size middleware records and builds Java objects from such
 * records. Nested data is built from the inside out: coordinates, texts and sub-arrays are made
 * first, handed to the constructor of the object that holds them, and their local references are
 * dropped when their LocalRef leaves scope. Category and area trees are walked by recursion into
 * arrays the caller supplies, while lines and paths allocate their own. The only state is what the
 * arguments carry, so a failure travels up as null or false.
 */
#include "guidejni/record_converters.h"

#include "guidejni/class_cache.h"
#include "guidejni/jni_text.h"

namespace guidejni {
namespace {

// Area codes are told apart by their trailing digits: 440000 divides by 10000 and is a province,
// 440300 divides only by 100 and is a city, and 440305 divides by neither. Code 0 counts as a
// province.
constexpr int kProvinceDivisor = 10000;
constexpr int kCityDivisor = 100;

bool IsProvince(int code) { return code % kProvinceDivisor == 0; }
// A province code divides by 100 as well, so it has to be ruled out explicitly.
bool IsCity(int code) { return code % kCityDivisor == 0 && !IsProvince(code); }

// Decides from the code alone whether an area may be expanded. For 440300, kQAdareaProvinces says
// yes, kQAdareaCities says no and kQAdareaCitySubAreas says yes; for 440305 the last one says no.
// An unlisted areaType expands every level.
bool LevelHasSubAreas(int code, int areaType) {
  switch (areaType) {
    case kQAdareaProvinces:
      return !IsProvince(code);
    case kQAdareaCities:
      return !IsCity(code);
    case kQAdareaCitySubAreas:
      return code % kCityDivisor == 0;
    default:
      return true;
  }
}

}  // namespace

jobject NewCoord(JNIEnv* env, jint x, jint y) { return NewCached(env, JClass::kQCoord, x, y); }

// Values are cut to the width of the field without a range check: a month of 300 would be stored
// as 44.
void FillQDate(tagQDATE* record, jint year, jint month, jint day) {
  record->year = static_cast<int16_t>(year);
  record->month = static_cast<int8_t>(month);
  record->day = static_cast<int8_t>(day);
}

void FillQTime(tagQTIME* record, jint hour, jint minute, jint second) {
  record->hour = static_cast<int8_t>(hour);
  record->minute = static_cast<int8_t>(minute);
  record->second = static_cast<int8_t>(second);
}

void FillQPoi(JNIEnv* env, tagQPOI* record, jint x, jint y, jint field3, jint field4, jint field5, jint matchInfo,
              jint field7, jint field8, jshort field9, jshort field10, jstring firstText, jstring secondText,
              jstring thirdText, jint field14, jbyte field15, jbyte field16, jshort field17) {
  record->x = x;
  record->y = y;
  record->field3 = field3;
  record->field4 = field4;
  record->field5 = field5;
  record->matchInfo = matchInfo;
  record->field7 = field7;
  record->field8 = field8;
  record->field9 = field9;
  record->field10 = field10;
  // The limit counts bytes, not characters. After 127 single-byte characters a two-byte GBK
  // character no longer fits in 128, so the text ends at 127 bytes rather than with half a
  // character.
  CopyToField(env, firstText, record->firstText, kPoiNameBytes);
  CopyToField(env, secondText, record->secondText, kPoiNameBytes);
  CopyToField(env, thirdText, record->thirdText, kPoiThirdTextBytes);
  record->field14 = field14;
  record->field15 = field15;
  record->field16 = field16;
  record->field17 = field17;
}

void FillSearchCondition(tagQSEARCHCONDITION* record, JNIEnv* env, jint searchType, jint category, jint radius,
                         jint centerX, jint centerY, jstring keyword, jint scope) {
  record->searchType = searchType;
  record->category = category;
  record->radius = radius;
  record->centerX = centerX;
  record->centerY = centerY;
  CopyToField(env, keyword, record->keyword, kSearchKeywordBytes);
  record->scope = scope;
}

void FillCandidateCondition(tagQCANDIDATECONDITION* record, JNIEnv* env, jint type, jstring keyword) {
  // The field is unsigned, so a type of -1 is stored as 4294967295.
  record->type = static_cast<uint32_t>(type);
  CopyToField(env, keyword, record->keyword, kCandidateKeywordBytes);
}

void FillQUserSafeInfo(JNIEnv* env, tagQUSERSAFEINFO* record, jint index, jint value, jint kind, jint x, jint y,
                       jshort firstShort, jshort secondShort, jstring name, jint year, jint month, jint day,
                       jint hour, jint minute, jint second) {
  record->index = index;
  record->value = value;
  record->kind = kind;
  record->x = x;
  record->y = y;
  record->firstShort = firstShort;
  record->secondShort = secondShort;
  CopyToField(env, name, record->name, kSafetyNameBytes);
  record->year = static_cast<int16_t>(year);
  record->month = static_cast<int8_t>(month);
  record->day = static_cast<int8_t>(day);
  record->hour = static_cast<int8_t>(hour);
  record->minute = static_cast<int8_t>(minute);
  record->second = static_cast<int8_t>(second);
}

jobject NewQDate(JNIEnv* env, const tagQDATE& date) {
  // The braces reject narrowing, so a record field made wider later fails to compile here instead
  // of being cut silently.
  return NewCached(env, JClass::kQDate, jshort{date.year}, jbyte{date.month}, jbyte{date.day});
}

jobject NewQTime(JNIEnv* env, const tagQTIME& time) {
  return NewCached(env, JClass::kQTime, jbyte{time.hour}, jbyte{time.minute}, jbyte{time.second});
}

// The record's x and y become one coordinate object, so the 17 values FillQPoi takes return to
// Java as 16 arguments.
jobject NewQPoi(JNIEnv* env, const tagQPOI& poi) {
  LocalRef coord(env, NewCoord(env, poi.x, poi.y));
  LocalRef first(env, FieldString(env, poi.firstText));
  LocalRef second(env, FieldString(env, poi.secondText));
  LocalRef third(env, FieldString(env, poi.thirdText));
  return NewCached(env, JClass::kQPoi, coord.get(), poi.field3, poi.field4, poi.field5, poi.matchInfo, poi.field7,
                   poi.field8, jshort{poi.field9}, jshort{poi.field10}, first.get(), second.get(), third.get(),
                   poi.field14, jbyte{poi.field15}, jbyte{poi.field16}, jshort{poi.field17});
}

jobject NewQUserSafeInfo(JNIEnv* env, const tagQUSERSAFEINFO& info) {
  LocalRef coord(env, NewCoord(env, info.x, info.y));
  LocalRef name(env, FieldString(env, info.name));
  // The record holds date and time as six separate fields. They are regrouped so that NewQDate and
  // NewQTime can be reused, which relies on both structs declaring their members in this order.
  tagQDATE date{info.year, info.month, info.day};
  tagQTIME time{info.hour, info.minute, info.second};
  LocalRef javaDate(env, NewQDate(env, date));
  LocalRef javaTime(env, NewQTime(env, time));
  return NewCached(env, JClass::kQUserSafeInfo, info.index, info.value, info.kind, coord.get(),
                   jshort{info.firstShort}, jshort{info.secondShort}, name.get(), javaDate.get(), javaTime.get());
}

// Stops at the first failure. Elements stored before it stay in the array, so after false the
// caller holds a partly filled array.
bool FillQPoiCategories(JNIEnv* env, jobjectArray array, const tagQPOICATEGORY* categories, int count) {
  if (categories == nullptr || count < 1) return true;
  if (array == nullptr) return false;
  for (int i = 0; i < count; ++i) {
    const tagQPOICATEGORY& category = categories[i];
    LocalRef name(env, FieldString(env, category.name));
    // Without sub-categories this stays null and the recursive call below returns true at once. If
    // the array could not be made, that call sees null with records to write and returns false.
    LocalRef subs(env, category.subCount >= 1 ? NewCachedArray(env, JClass::kQPoiCategory, category.subCount) : nullptr);
    if (!FillQPoiCategories(env, static_cast<jobjectArray>(subs.get()), category.subs, category.subCount)) return false;
    // Made after its sub-array is filled. The references are released at the end of each pass, so
    // the number held here grows with the depth of the tree and not with its width.
    LocalRef element(env, NewCached(env, JClass::kQPoiCategory, category.code, jshort{category.subCount},
                                 jshort{category.word}, name.get(), subs.get()));
    if (element.get() == nullptr) return false;
    env->SetObjectArrayElement(array, i, element.get());
  }
  return true;
}

bool FillQAdareas(JNIEnv* env, int parentCode, jobjectArray array, const tagQADAREA* areas, int count,
                  int areaType) {
  if (areas == nullptr || count < 1) return true;
  if (array == nullptr) return false;
  for (int i = 0; i < count; ++i) {
    const tagQADAREA& area = areas[i];
    LocalRef name(env, FieldString(env, area.name));
    LocalRef second(env, FieldString(env, area.secondText));
    // An entry that repeats its parent's code is not expanded, which stops an area listed among
    // its own sub-areas from being descended into again.
    bool withSubs = area.subCount > 0 && area.code != parentCode && LevelHasSubAreas(area.code, areaType);
    LocalRef subs(env, withSubs ? NewCachedArray(env, JClass::kQAdarea, area.subCount) : nullptr);
    // This area's code becomes parentCode for the level below.
    if (withSubs && !FillQAdareas(env, area.code, static_cast<jobjectArray>(subs.get()), area.subs, area.subCount,
                                  areaType)) {
      return false;
    }
    // The count is passed on even when the sub-areas are withheld: 440300 with 9 sub-areas under
    // kQAdareaCities reaches Java as 9 with a null array.
    LocalRef element(env, NewCached(env, JClass::kQAdarea, area.code, name.get(), second.get(), area.subCount,
                                 subs.get()));
    if (element.get() == nullptr) return false;
    env->SetObjectArrayElement(array, i, element.get());
  }
  return true;
}

jobject NewPoiObject(JNIEnv* env, const tagQPOINTOBJECT& point) {
  LocalRef first(env, NewCoord(env, point.firstX, point.firstY));
  LocalRef second(env, NewCoord(env, point.secondX, point.secondY));
  LocalRef label(env, FieldString(env, point.label));
  return NewCached(env, JClass::kQPointObject, point.value, jbyte{point.attr1}, jbyte{point.attr2}, first.get(),
                   second.get(), label.get());
}

jobject NewLineObject(JNIEnv* env, const tagQLINEOBJECT& line) {
  jobjectArray points = nullptr;
  if (line.points != nullptr && line.pointCount >= 1) {
    points = NewCachedArray(env, JClass::kQCoord, line.pointCount);
    for (int i = 0; points != nullptr && i < line.pointCount; ++i) {
      // Points lie flat as x, y pairs: point 3 is read from elements 6 and 7, so the record must
      // hold twice pointCount values.
      LocalRef coord(env, NewCoord(env, line.points[2 * i], line.points[2 * i + 1]));
      if (coord.get() == nullptr) {
        // No LocalRef owns the array until the loop is done, so this early return has to delete it
        // by hand.
        env->DeleteLocalRef(points);
        return nullptr;
      }
      env->SetObjectArrayElement(points, i, coord.get());
    }
    // Fails the whole line, so Java does not get a point count whose array could not be made. A
    // line without points skips this and is built with a null array.
    if (points == nullptr) return nullptr;
  }
  LocalRef pointArray(env, points);
  return NewCached(env, JClass::kQLineObject, jbyte{line.attr1}, jbyte{line.attr2}, jbyte{line.attr3},
                   line.pointCount, pointArray.get());
}

jobject NewPathObject(JNIEnv* env, const tagQPATHOBJECT& path) {
  LocalRef points(env, NewArrayOf(env, JClass::kQPointObject, path.points, path.pointCount, NewPoiObject));
  LocalRef lines(env, NewArrayOf(env, JClass::kQLineObject, path.lines, path.lineCount, NewLineObject));
  LocalRef position(env, NewCoord(env, path.x, path.y));
  LocalRef secondLines(env, NewArrayOf(env, JClass::kQLineObject, path.secondLines, path.secondLineCount, NewLineObject));
  // A null array is accepted when the record had nothing to convert. If items were lost, the path
  // is dropped, and the LocalRefs release whatever was already built.
  if (ArrayMissing(path.points, path.pointCount, points.get()) || ArrayMissing(path.lines, path.lineCount, lines.get()) ||
      ArrayMissing(path.secondLines, path.secondLineCount, secondLines.get())) {
    return nullptr;
  }
  return NewCached(env, JClass::kQPathObject, path.pointCount, points.get(), path.lineCount, lines.get(),
                   position.get(), path.value, path.secondLineCount, secondLines.get());
}

}  // namespace guidejni
