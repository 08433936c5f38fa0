// Traffic natives: the codec builds the traffic service's request paths and
// parses the answers the application fetched; the middleware configures the
// service and shows the parsed traffic. Nothing here touches the network,
// and nothing here logs: the logon path carries the account's password.
#include <jni.h>

#include <cstring>
#include <vector>

#include "exportguard/export_guard.h"
#include "guidejni/jni_text.h"
#include "guidejni/middleware_calls.h"
#include "guidejni/middleware_lock.h"
#include "guidejni/native_results.h"
#include "guidejni/record_converters.h"
#include "guidenet/rt_traffic.h"

namespace {

constexpr int kCodecOk = 1;
// Paths and host texts of the traffic service, terminator included.
constexpr size_t kTrafficTextSize = 260;

// The first 32 bytes of a configured text (fewer when it ends sooner).
void CopyConfigured(char (&field)[RT_LOGON_FIELD_SIZE], const char* text) {
  if (text != nullptr) std::memcpy(field, text, strnlen(text, sizeof field));
}

// The logon fields as configured, the sid replaced by the application's when
// it gives one (cut to the field on a character boundary).
RTLogonInfo LogonFields(JNIEnv* env, jstring sid) {
  char* address = nullptr;
  uint16_t port = 0;
  char* provider = nullptr;
  char* userId = nullptr;
  char* configuredSid = nullptr;
  char* password = nullptr;
  QZMID_TMC_GetConfig(&address, &port, &provider, &userId, &configuredSid, &password);
  RTLogonInfo info{};
  CopyConfigured(info.provider, provider);
  CopyConfigured(info.userId, userId);
  CopyConfigured(info.password, password);
  char* given = sid != nullptr ? guidejni::GetStringChars(env, sid) : nullptr;
  if (given != nullptr) {
    std::memcpy(info.sid, given, guidejni::GbkPrefixLength(given, std::strlen(given), sizeof info.sid));
    guidejni::ReleaseStringChars(env, sid, given);
  } else {
    CopyConfigured(info.sid, configuredSid);
  }
  return info;
}

// Stores a NUL-terminated path built by the codec into out[0].
// False when out refused the text (an array of another class).
bool StorePath(JNIEnv* env, jobjectArray out, const char* path, size_t size) {
  return guidejni::StoreObject(env, out, guidejni::FieldJString(env, path, size)) == guidejni::kMiddlewareOk;
}

jint CodecResult(int result) { return result == kCodecOk ? guidejni::kMiddlewareOk : guidejni::kBridgeFailed; }

}  // namespace

using namespace guidejni;

GUIDEJNI_NATIVE(native_1QZMID_1TMC_1Prepare)(JNIEnv*, jclass) try {
  const MiddlewareLock lock;
  RT_HttpParse_Init();
  return kMiddlewareOk;
} EXPORT_GUARD(kBridgeFailed)

GUIDEJNI_NATIVE(native_1QZMID_1TMC_1Release)(JNIEnv*, jclass) try {
  const MiddlewareLock lock;
  RT_HttpParse_Release();
  return kMiddlewareOk;
} EXPORT_GUARD(kBridgeFailed)

GUIDEJNI_NATIVE(native_1QZMID_1TMC_1GetLoginSubUrl)(JNIEnv* env, jclass, jobjectArray out, jstring sid) try {
  if (!HasRoom(env, out)) return kBridgeFailed;
  const MiddlewareLock lock;
  RTLogonInfo info = LogonFields(env, sid);
  char path[RT_LOGON_URL_SIZE] = {};
  int result = RT_HttpLogon_CombURL(info, path);
  explicit_bzero(&info, sizeof info);
  bool stored = result == kCodecOk && StorePath(env, out, path, sizeof path);
  explicit_bzero(path, sizeof path);
  return stored ? kMiddlewareOk : kBridgeFailed;
} EXPORT_GUARD(kBridgeFailed)

// A length beyond the array (or negative) is refused: the codec would read past the answer.
// Without memory for the copy the answer is not parsed (-1).
GUIDEJNI_NATIVE(native_1QZMID_1TMC_1CheckLoginData)(JNIEnv* env, jclass, jbyteArray data, jint length) try {
  const MiddlewareLock lock;
  std::vector<uint8_t> answer;
  if (!BytesFromJava(env, data, length, &answer)) return kBridgeFailed;
  return CodecResult(RT_HttpLogon_Parse(answer.data(), length));
} EXPORT_GUARD(kBridgeFailed)

GUIDEJNI_NATIVE(native_1QZMID_1TMC_1GetDownloadSubUrl)(JNIEnv* env, jclass, jint adminCode, jint restart,
                                                        jobjectArray out) try {
  if (!HasRoom(env, out)) return kBridgeFailed;
  const MiddlewareLock lock;
  char path[kTrafficTextSize] = {};
  int result = RT_HttpGetRTData_CombURL(adminCode, restart == 0 ? 1 : 0, path);
  return result == kCodecOk && StorePath(env, out, path, sizeof path) ? kMiddlewareOk : kBridgeFailed;
} EXPORT_GUARD(kBridgeFailed)

GUIDEJNI_NATIVE(native_1QZMID_1TMC_1ParseDownloadedData)(JNIEnv* env, jclass, jbyteArray data, jint length) try {
  const MiddlewareLock lock;
  std::vector<uint8_t> answer;
  if (!BytesFromJava(env, data, length, &answer)) return kBridgeFailed;
  return CodecResult(RT_HttpRoadInfo_Parse(answer.data(), static_cast<uint32_t>(length)));
} EXPORT_GUARD(kBridgeFailed)

GUIDEJNI_NATIVE(native_1QZMID_1TMC_1Update)(JNIEnv*, jclass) try {
  const MiddlewareLock lock;
  TrafficContent* content = nullptr;
  int count = RT_HttpGetRoadInfo(&content);
  return QZMID_TMC_Update(content, count);
} EXPORT_GUARD(kNoMemory)

// The host and port reach Java whatever the result (empty and 0 when the middleware has none).
GUIDEJNI_NATIVE(native_1QZMID_1TMC_1GetURL)(JNIEnv* env, jclass, jobjectArray urlOut, jintArray portOut) try {
  if (!HasRoom(env, urlOut) || !HasRoom(env, portOut)) return kBridgeFailed;
  const MiddlewareLock lock;
  char host[kTrafficTextSize] = {};
  int port = 0;
  QZMID_TMC_GetURL(host, &port);
  if (!StorePath(env, urlOut, host, sizeof host)) return kBridgeFailed;
  StoreInt(env, portOut, port);
  return kMiddlewareOk;
} EXPORT_GUARD(kBridgeFailed)

GUIDEJNI_NATIVE(native_1QZMID_1TMC_1GetFrequency)(JNIEnv* env, jclass, jintArray out) try {
  if (!HasRoom(env, out)) return kBridgeFailed;
  const MiddlewareLock lock;
  StoreInt(env, out, QZMID_TMC_GetFrequency());
  return kMiddlewareOk;
} EXPORT_GUARD(kBridgeFailed)

// The city goes back whatever the result; an array without element 0 is refused.
GUIDEJNI_NATIVE(native_1QZMID_1TMC_1SelectCity)(JNIEnv* env, jclass, jintArray city) try {
  const MiddlewareLock lock;
  int value = 0;
  if (!ReadFirstInt(env, city, &value)) return kBadArgument;
  jint result = QZMID_TMC_SelectCity(&value);
  StoreInt(env, city, value);
  return result;
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_BOOLEAN_NATIVE(native_1QZMID_1TMC_1IsShow)(JNIEnv*, jclass) try {
  const MiddlewareLock lock;
  return JavaFlag(QZMID_TMC_IsShow());
} EXPORT_GUARD(JNI_FALSE)
GUIDEJNI_BOOLEAN_NATIVE(native_1QZMID_1TMC_1IsSupport)(JNIEnv*, jclass) try {
  const MiddlewareLock lock;
  return JavaFlag(QZMID_TMC_IsSupport());
} EXPORT_GUARD(JNI_FALSE)
GUIDEJNI_NATIVE(native_1QZMID_1TMC_1Close)(JNIEnv*, jclass) try {
  return Locked(QZMID_TMC_Close);
} EXPORT_GUARD(kNoMemory)

// A count below 0 or past the array (a null array has none) is refused
// unasked, the filter unchanged; otherwise the middleware's answer.
// Without memory for the copy the filter is not changed (kNoMemory).
GUIDEJNI_NATIVE(native_1QZMID_1FilterTMCEvent)(JNIEnv* env, jclass, jintArray eventTypes, jint count,
                                                jboolean flag) try {
  if (count < 0 || (count > 0 && !HasRoom(env, eventTypes, count))) return kBadArgument;
  const MiddlewareLock lock;
  std::vector<jint> types = IntsFromJava(env, eventTypes, count);
  return QZMID_FilterTMCEvent(IntsOrEmpty(types), count, Flag(flag));
} EXPORT_GUARD(kNoMemory)

GUIDEJNI_NATIVE(native_1QZMID_1ViewTmc)(JNIEnv*, jclass, jint index) try {
  return Locked(QZMID_ViewTmc, index);
} EXPORT_GUARD(kNoMemory)
