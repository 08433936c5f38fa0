// Positioning input and state, middleware parameters, coordinates and data
// versions.
#include <jni.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "exportguard/export_guard.h"
#include "guidejni/jni_text.h"
#include "guidejni/middleware_calls.h"
#include "guidejni/middleware_lock.h"
#include "guidejni/native_results.h"
#include "guidejni/record_converters.h"

namespace {

// Every fix the application hands over counts as valid.
constexpr char kFixValid = 'A';
constexpr int kLocDataSpeed = 19;
constexpr int kDispatchFailed = 0;   // and below
constexpr int kLocInfoAccepted = 1;
constexpr jint kMaxParamId = 0xFFFF;
// Upper limit for the samples copied from Java in SetGyroData; it must not exceed the samples
// array of tagQGYRODATA.
constexpr int kGyroSamples = 10;
// Directions of QZMID_CoordConvert: 0 screen to world, others world to screen.
constexpr jint kScreenToWorld = 0;

// Packs the low bytes of four values into one word, the first in the lowest byte: 1, 2, 3, 4 give
// 0x04030201. The mask removes the sign extension of a negative value, so -1 fills its own byte
// with 0xFF and leaves the others alone. The cast to unsigned comes before the shift, so that
// moving a byte into the top position stays well defined.
uint32_t PackBytes(jint first, jint second, jint third, jint fourth) {
  return (static_cast<uint32_t>(first) & 0xFFu) | (static_cast<uint32_t>(second) & 0xFFu) << 8 |
         (static_cast<uint32_t>(third) & 0xFFu) << 16 | (static_cast<uint32_t>(fourth) & 0xFFu) << 24;
}

// Java has no unsigned short, so parts above 32767 arrive negative. The cast restores them: -1
// becomes 65535, which matters if the middleware compares the parts as numbers. The other fields,
// among them the text, stay zero.
tagMEKVERSION VersionOf(jshort first, jshort second, jshort third, jshort fourth) {
  tagMEKVERSION version{};
  version.first = static_cast<uint16_t>(first);
  version.second = static_cast<uint16_t>(second);
  version.third = static_cast<uint16_t>(third);
  version.fourth = static_cast<uint16_t>(fourth);
  return version;
}

// Reverses VersionOf for the four parts, so 65535 reaches Java as -1 and the same bits come back
// when the application passes it in again. The text reference has to outlive the NewCached call
// that uses it, hence the named local.
jobject NewVersion(JNIEnv* env, const tagMEKVERSION& version) {
  guidejni::LocalRef text(env, guidejni::FieldString(env, version.text));
  return guidejni::NewCached(env, guidejni::JClass::kQVersion, static_cast<jshort>(version.first),
                             static_cast<jshort>(version.second), static_cast<jshort>(version.third),
                             static_cast<jshort>(version.fourth), text.get());
}

// The version of a file or data set named by its modified UTF-8 characters.
jint StoreVersion(JNIEnv* env, int (*query)(const char*, tagMEKVERSION*), jstring name, jobjectArray out) {
  // The caller holds the lock and has checked the out array.
  tagMEKVERSION version{};
  // The temporary UnicodeChars lives to the end of this full expression, so its characters are
  // valid during the query and gone afterwards. Keeping the pointer from get() for later use would
  // leave it dangling.
  jint result = query(guidejni::UnicodeChars(env, name).get(), &version);
  // The object is built after a successful query and its store decides the final result, so a
  // version that could not be created is not reported as success.
  if (result == guidejni::kMiddlewareOk) result = guidejni::StoreObject(env, out, NewVersion(env, version));
  return result;
}

// A parameter id is 16 bits wide: a wider one would name another parameter.
bool IsParamId(jint id) { return id >= 0 && id <= kMaxParamId; }

// A parameter's value as the registry reads and writes it: by the id, not
// by the Java type asked for (a text id writes a whole path into an int), so
// every get and set goes through a cleared buffer as wide as the widest value.
// Java's types take its first words.
struct ParamValue {
  // Without this check the division below would round down and leave the buffer shorter than the
  // widest value.
  static_assert(kMidParamValueMax % sizeof(int32_t) == 0, "the widest value is whole words");
  // The limit is in bytes and the array in words, hence the division. The initialiser gives each
  // new ParamValue zeros throughout.
  int32_t words[kMidParamValueMax / sizeof(int32_t)] = {};
};

// Reads into the caller's buffer and touches nothing when the id is refused. The callers hold the
// lock, as this helper does not take it. The range test has to come before the cast: cut to 16
// bits, an id of 70000 would read as 4464, a different parameter.
jint GetParam(jint id, ParamValue* value) {
  if (!IsParamId(id)) return guidejni::kBadArgument;
  return QZMID_GetParam(static_cast<MidParamId>(id), value->words);
}

// Writes the given words at the front of a zeroed buffer and passes the whole buffer on. For a
// size of 800 by 480 the words are 800, 480 and then zeros, so a parameter wider than the Java
// type gets zeros for its remainder, not stack content. The caller holds the lock.
jint SetParam(jint id, std::initializer_list<int32_t> words) {
  if (!IsParamId(id)) return guidejni::kBadArgument;
  ParamValue value;
  // The copy has no bound of its own. The longest list passed in is the four words of a rectangle;
  // a longer one would have to fit in ParamValue as well.
  std::copy(words.begin(), words.end(), value.words);
  return QZMID_SetParam(static_cast<MidParamId>(id), value.words);
}

using VersionCompare = int (*)(const tagMEKVERSION*, const tagMEKVERSION*, int*);

// Shared by both version comparisons, which differ in the middleware function passed as compare.
// The order is stored on success alone, so after a failure the Java array keeps what it held. The
// caller holds the lock and has checked out.
jint CompareVersions(JNIEnv* env, VersionCompare compare, const tagMEKVERSION& first, const tagMEKVERSION& second,
                     jintArray out) {
  int order = 0;
  jint result = compare(&first, &second, &order);
  if (result == guidejni::kMiddlewareOk) guidejni::StoreInt(env, out, order);
  return result;
}

}  // namespace

using namespace guidejni;

// Positioning input.
GUIDEJNI_NATIVE(native_1QZMID_1SetGpsInfo)(JNIEnv*, jclass, jint x, jint y, jbyte eastWest, jbyte northSouth,
                                            jbyte year, jbyte month, jbyte day, jbyte hour, jbyte minute,
                                            jbyte second, jbyte satellites, jbyte mode, jdouble speed,
                                            jdouble course, jdouble dilution, jdouble altitude) try {
  const MiddlewareLock lock;
  // Cleared first, so that fields without a Java argument go to the middleware as zero.
  tagQGPSDATA gps{};
  gps.x = x;
  gps.y = y;
  gps.status = kFixValid;
  gps.eastWest = static_cast<char>(eastWest);
  gps.northSouth = static_cast<char>(northSouth);
  // The date and time parts are Java bytes, with a range of -128 to 127, so a four-digit year
  // cannot come through here.
  gps.year = year;
  gps.month = month;
  gps.day = day;
  gps.hour = hour;
  gps.minute = minute;
  gps.second = second;
  gps.satellitesInUse = satellites;
  gps.mode = static_cast<char>(mode);
  gps.speed = speed;
  gps.course = course;
  gps.dilution = dilution;
  gps.altitude = altitude;
  return QZMID_SetGpsInfo(&gps);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1SetLocInfo)(JNIEnv*, jclass, jint value) try {
  const MiddlewareLock lock;
  // This middleware function answers 1 for success, unlike those whose code is compared with
  // kMiddlewareOk. The answer is translated here so that Java sees one convention; any other
  // number becomes kBridgeFailed.
  return QZMID_SetLocInfo(value) == kLocInfoAccepted ? kMiddlewareOk : kBridgeFailed;
} EXPORT_GUARD(kBridgeFailed)

GUIDEJNI_NATIVE(native_1QZMID_1DispatchGps)(JNIEnv*, jclass, jint value) try {
  const MiddlewareLock lock;
  // Here any positive answer counts as success, so 1 and 5 both become kMiddlewareOk, while 0 and
  // -1 become kBridgeFailed.
  return QZMID_DispatchGps(value) > kDispatchFailed ? kMiddlewareOk : kBridgeFailed;
} EXPORT_GUARD(kBridgeFailed)

GUIDEJNI_NATIVE(native_1QZMID_1LocResetGpsInfo)(JNIEnv*, jclass) try {
  const MiddlewareLock lock;
  // No result is taken from this call, so success is reported once it returns.
  QZMID_LocResetGpsInfo();
  return kMiddlewareOk;
} EXPORT_GUARD(kBridgeFailed)

GUIDEJNI_NATIVE(native_1QZMID_1SetPulseData)(JNIEnv*, jclass, jint first, jint second, jint pulse) try {
  const MiddlewareLock lock;
  // In the record the pulse comes first, although it is the last Java argument; it is also passed
  // beside the record. All three are ints, so a wrong order would not be noticed by the compiler.
  tagQPULSEDATA record{pulse, first, second};
  return QZMID_SetPulseData(&record, pulse);
} EXPORT_GUARD(kNoMemory)

// The record starts with the sample's tick, the value also handed beside it;
// samples the application does not give stay 0.
GUIDEJNI_NATIVE(native_1QZMID_1SetGyroData)(JNIEnv* env, jclass, jint first, jint second, jintArray samples, jint,
                                             jint tick) try {
  const MiddlewareLock lock;
  tagQGYRODATA record{};
  record.tick = tick;
  record.first = first;
  record.second = second;
  // A null array counts as no samples. Of 12 samples the first 10 are used, and of 4 all 4, which
  // leaves the last 6 at zero. Asking JNI for more than the array holds would raise an exception
  // and copy nothing.
  jsize given = samples != nullptr ? std::min<jsize>(env->GetArrayLength(samples), kGyroSamples) : 0;
  if (given > 0) env->GetIntArrayRegion(samples, 0, given, record.samples);
  return QZMID_SetGyroData(&record, tick);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1SetECompassData)(JNIEnv*, jclass, jint first, jint second, jint third) try {
  const MiddlewareLock lock;
  tagQECOMPASSDATA record{first, second, third};
  return QZMID_SetECompassData(&record);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1SetLocDataSPD)(JNIEnv*, jclass, jint first, jint, jint third) try {
  const MiddlewareLock lock;
  // The second Java argument is unnamed and dropped; the first and third become neighbours in the
  // block that is sent.
  int32_t speed[2] = {first, third};
  // The length is passed in bytes, 8 for the two words, and follows the array if its size changes.
  return QZMID_SetLocData(kLocDataSpeed, speed, sizeof speed);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1SetPositioningAccuracy)(JNIEnv*, jclass, jint a, jint b, jshort c, jshort d,
                                                        jshort e, jshort f, jshort g, jshort h, jint value) try {
  const MiddlewareLock lock;
  // The first four values form one word and the next four the other; anything above the low byte
  // of a value is lost, so 256 counts as 0.
  return QZMID_SetPositioningAccuracy(PackBytes(a, b, c, d), PackBytes(e, f, g, h), value);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_BOOLEAN_NATIVE(native_1QZMID_1LOC_1IsNeedUpdateMap)(JNIEnv*, jclass) try {
  const MiddlewareLock lock;
  // The Java result is a plain boolean with no room for an error code, so a guarded failure gives
  // the same answer as no update being needed.
  return JavaFlag(QZMID_LOC_IsNeedUpdateMap());
} EXPORT_GUARD(JNI_FALSE)

GUIDEJNI_NATIVE(native_1QZMID_1GetGpsInfo)(JNIEnv* env, jclass, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQGPSINFO info{};
  jint result = QZMID_GetGpsInfo(&info);
  if (result != kMiddlewareOk) return result;
  // Date and time are created first because the info object takes them as arguments. Both
  // references stay held until StoreObject has finished.
  LocalRef date(env, NewQDate(env, info.date));
  LocalRef time(env, NewQTime(env, info.time));
  return StoreObject(env, out,
              NewCached(env, JClass::kQGpsInfo, date.get(), time.get(), jbyte{info.valid}, jbyte{info.satellitesInUse},
                        jbyte{info.estimated}, jbyte{info.reserved}, info.speed, info.course, info.altitude));
} EXPORT_GUARD(kNoMemory)

// The capacity is cut to the Java array and the length the middleware
// answers to the capacity; the answer is the number of bytes copied.
// Without memory for the buffer nothing is copied and the answer is -1, so
// that the host never takes a failure for an empty log.
GUIDEJNI_NATIVE(native_1QZMID_1GetLocLogString)(JNIEnv* env, jclass, jbyteArray out, jint capacity) try {
  const MiddlewareLock lock;
  jsize available = out != nullptr ? env->GetArrayLength(out) : 0;
  // Clamping handles a negative capacity and a null array alike: both give 0. A capacity of 100
  // with an array of 64 bytes gives 64.
  int room = std::clamp<jint>(capacity, 0, available);
  // The extra byte keeps the buffer non-empty when room is 0, so data() is a real address, and
  // leaves a zero after the text if the middleware fills all of room.
  std::vector<char> buffer(static_cast<size_t>(room) + 1, '\0');
  // The answer is not trusted as a length: with room 64, an answer of 80 is cut to 64 and a
  // negative one becomes 0, so the copy stays within both the buffer and the Java array.
  int length = std::clamp(QZMID_GetLocLogString(buffer.data(), room), 0, room);
  if (length > 0) env->SetByteArrayRegion(out, 0, length, reinterpret_cast<const jbyte*>(buffer.data()));
  return length;
} EXPORT_GUARD(-1)

// Parameters.
GUIDEJNI_NATIVE(native_1QZMID_1Configs_1GetInt)(JNIEnv* env, jclass, jint id, jintArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  ParamValue value;
  jint result = GetParam(id, &value);
  // A parameter wider than one word gives its first word here and the rest is dropped.
  if (result == kMiddlewareOk) StoreInt(env, out, value.words[0]);
  return result;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1Configs_1GetBoolean)(JNIEnv* env, jclass, jint id, jbooleanArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  ParamValue value;
  jint result = GetParam(id, &value);
  // The whole first word is passed on as the flag; StoreFlag does the conversion to a Java
  // boolean.
  if (result == kMiddlewareOk) StoreFlag(env, out, value.words[0]);
  return result;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1Configs_1GetCoord)(JNIEnv* env, jclass, jint id, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  ParamValue value;
  jint result = GetParam(id, &value);
  // Words 0 and 1 are x and y, the same order in which PutCoord writes them.
  if (result == kMiddlewareOk) result = StoreObject(env, out, NewCoord(env, value.words[0], value.words[1]));
  return result;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1Configs_1GetSize)(JNIEnv* env, jclass, jint id, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  ParamValue value;
  jint result = GetParam(id, &value);
  if (result != kMiddlewareOk) return result;
  return StoreObject(env, out, NewCached(env, JClass::kQSize, value.words[0], value.words[1]));
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1Configs_1GetRect)(JNIEnv* env, jclass, jint id, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  ParamValue value;
  jint result = GetParam(id, &value);
  if (result != kMiddlewareOk) return result;
  // The four words keep the order left, top, right, bottom used by PutRect; a change to one of the
  // two must be made in the other.
  const int32_t* w = value.words;
  return StoreObject(env, out, NewCached(env, JClass::kQRect, w[0], w[1], w[2], w[3]));
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1Configs_1PutInt)(JNIEnv*, jclass, jint id, jint value) try {
  const MiddlewareLock lock;
  return SetParam(id, {value});
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1Configs_1PutBoolean)(JNIEnv*, jclass, jint id, jboolean value) try {
  const MiddlewareLock lock;
  // Flag gives an int, so the parameter is written as a full word and GetBoolean can read it back
  // from word 0.
  return SetParam(id, {Flag(value)});
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1Configs_1PutCoord)(JNIEnv*, jclass, jint id, jint x, jint y) try {
  const MiddlewareLock lock;
  return SetParam(id, {x, y});
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1Configs_1PutSize)(JNIEnv*, jclass, jint id, jint width, jint height) try {
  const MiddlewareLock lock;
  return SetParam(id, {width, height});
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1Configs_1PutRect)(JNIEnv*, jclass, jint id, jint left, jint top, jint right,
                                                  jint bottom) try {
  const MiddlewareLock lock;
  return SetParam(id, {left, top, right, bottom});
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1SaveUserConfig)(JNIEnv*, jclass) try {
  return Locked(QZMID_SaveUserConfig);
} EXPORT_GUARD(kNoMemory)

// Coordinates.
GUIDEJNI_NATIVE(native_1QZMID_1CoordConvert)(JNIEnv* env, jclass, jint direction, jint x, jint y, jobjectArray out,
                                              jint view) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQCOORD given{x, y};
  tagQCOORD converted{};
  // The second and third arguments have fixed roles, the screen point and the world point, and the
  // direction decides which is input. For direction 0 the given point goes second and the third is
  // filled; for any other value the given point goes third and the second is filled. Either way
  // converted holds the answer.
  jint result = direction == kScreenToWorld ? QZMID_CoordConvert(direction, &given, &converted, view)
                                            : QZMID_CoordConvert(direction, &converted, &given, view);
  if (result == kMiddlewareOk) result = StoreObject(env, out, NewCoord(env, converted.x, converted.y));
  return result;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1WGSToQZCoord)(JNIEnv* env, jclass, jint x, jint y, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQCOORD wgs{x, y};
  tagQCOORD position{};
  jint result = QZMID_WGSToQZCoord(&wgs, &position);
  // A failed conversion leaves the Java array alone, so zeros from the cleared position are never
  // handed over as a real place.
  if (result == kMiddlewareOk) result = StoreObject(env, out, NewCoord(env, position.x, position.y));
  return result;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1CalcDistance)(JNIEnv* env, jclass, jint x1, jint y1, jint x2, jint y2,
                                              jintArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  tagQCOORD first{x1, y1};
  tagQCOORD second{x2, y2};
  int distance = 0;
  jint result = QZMID_CalcDistance(&first, &second, &distance);
  // The distance is stored on success alone, so a 0 in the array is the middleware's own answer or
  // what the application had put there.
  if (result == kMiddlewareOk) StoreInt(env, out, distance);
  return result;
} EXPORT_GUARD(kNoMemory)

// Versions.
GUIDEJNI_NATIVE(native_1QZMID_1GetResourceVersion)(JNIEnv* env, jclass, jstring path, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  return StoreVersion(env, QZMID_GetResourceVersion, path, out);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1GetMapVersion)(JNIEnv* env, jclass, jstring data, jobjectArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  return StoreVersion(env, QZMID_GetMapVersion, data, out);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1EngineMapVerCompare)(JNIEnv* env, jclass, jshort a1, jshort a2, jshort a3, jshort a4,
                                                     jshort b1, jshort b2, jshort b3, jshort b4, jintArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  // Both versions are temporaries that live until CompareVersions returns, so the addresses it
  // passes on stay valid for the comparison. The first four shorts form the first version;
  // swapping the groups would swap the sides of the comparison.
  return CompareVersions(env, QZMID_EngineMapVerCompare, VersionOf(a1, a2, a3, a4), VersionOf(b1, b2, b3, b4), out);
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1MapMapVerCompare)(JNIEnv* env, jclass, jshort a1, jshort a2, jshort a3, jshort a4,
                                                  jshort b1, jshort b2, jshort b3, jshort b4, jintArray out) try {
  if (!HasRoom(env, out)) return kBadArgument;
  const MiddlewareLock lock;
  return CompareVersions(env, QZMID_MapMapVerCompare, VersionOf(a1, a2, a3, a4), VersionOf(b1, b2, b3, b4), out);
} EXPORT_GUARD(kNoMemory)
