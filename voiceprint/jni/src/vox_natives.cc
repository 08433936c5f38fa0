// The natives of com.vocrest.vox.Vox: one engine and one instance for the
// process, driven with fixed settings, the user files under the working
// folder and timing lines in its logs. Meant to be called from one thread;
// each native holds one process-wide lock for its whole run, so that two
// threads calling at once take turns instead of using an instance or engine
// the other has just released.
// Every export is a function-try-block closed by EXPORT_GUARD: no C++
// exception reaches the VM, and the guard's failure path only logs, so no JNI
// call is made with an exception pending.
#include <android/log.h>
#include <jni.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "exportguard/export_guard.h"
#include "host_callbacks.h"
#include "user_files.h"
#include "voxprint/audio_front.h"
#include "voxprint/vox_engine.h"

#define VOX_EXPORT extern "C" __attribute__((visibility("default")))

// The globals the natives keep, exported as the library has them.
extern "C" {

__attribute__((visibility("default"))) char g_pLogRoot[voxfiles::kRootCapacity];
__attribute__((visibility("default"))) char g_Name[voxfiles::kNameCapacity];
__attribute__((visibility("default"))) char g_PassWord[voxfiles::kPhraseCapacity];
__attribute__((visibility("default"))) EvpEngine* g_pVoxEngine;
__attribute__((visibility("default"))) EvpInstance* g_hVoxInst;
__attribute__((visibility("default"))) const uint8_t* g_pSpkrModel;
__attribute__((visibility("default"))) int32_t g_nModelSize;
__attribute__((visibility("default"))) int32_t g_nSpkrSize = -1;
__attribute__((visibility("default"))) int32_t g_nMaxScore;
__attribute__((visibility("default"))) int32_t g_RunStatus;
__attribute__((visibility("default"))) EvpResultRecord g_tVoxResult;
__attribute__((visibility("default"))) int32_t g_pwdID;
// The last path the natives built, cut to fit, and the last time text.
__attribute__((visibility("default"))) char g_pTempDir[256];
__attribute__((visibility("default"))) char g_Time[30];

// "<tag> <text> act=<a> ret=<b>" at debug priority under "<VOXjni>".
__attribute__((visibility("default"))) void JniLog(const char* tag, const char* text, int32_t a, int32_t b) try {
  char line[256];
  std::snprintf(line, sizeof line, "%s %s act=%d ret=%d", tag ? tag : "", text ? text : "", a, b);
  __android_log_write(ANDROID_LOG_DEBUG, "<VOXjni>", line);
} EXPORT_GUARD_VOID()
}

namespace {

constexpr int32_t kSetUserCount = 1001;
constexpr int32_t kSetRoot = 1002;
constexpr int32_t kSetPassPhrase = 1003;
constexpr int32_t kGateParamId = 9;
constexpr int32_t kPhraseLength = 64;
constexpr int32_t kUnscored = INT32_MIN;
constexpr int32_t kSaveStepLimit = 16;  // enrol steps VoxSaveModel tries for a model
constexpr int32_t kWriteFailed = -1;
constexpr int32_t kUnknownCount = -1;  // the speaker count could not be read: never a count
constexpr char kNoModelLabel[] = "vocrest";
constexpr char kResultClass[] = "com/vocrest/speech/engines/processor/vox/result/VoxResult";

enum RunStatus : int32_t { kRanEnrol = 0, kRanIdentify = 1 };

struct Timing {
  timeval start{}, end{};
  int64_t accumulated = 0;  // us of the steps since the last start or end of data
};
Timing g_timing;

voxfiles::WorkFolder Work() { return voxfiles::WorkFolder(g_pLogRoot); }

void Error(const char* tag, int32_t code) { __android_log_print(ANDROID_LOG_ERROR, tag, "<err><ret = %d>", code); }

// "%Y-%m-%d %H:%M:%S.<microseconds>", kept in g_Time as well.
std::string TimeText(const timeval& t) {
  tm local{};
  const time_t seconds = t.tv_sec;
  localtime_r(&seconds, &local);
  const size_t length = std::strftime(g_Time, sizeof g_Time, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(g_Time + length, sizeof g_Time - length, ".%06d", static_cast<int>(t.tv_usec % 1000000));
  return g_Time;
}

// Keeps a built path in g_pTempDir (cut to fit) and hands it back whole.
std::string KeepPath(std::string path) {
  std::snprintf(g_pTempDir, sizeof g_pTempDir, "%s", path.c_str());
  return path;
}

// The current user's record. A missing file and one that holds no record
// are told apart in the log.
bool ReadCurrentUser(voxfiles::UserRecord* user) {
  const voxfiles::WorkFolder work = Work();
  const std::string path = KeepPath(work.File("user") + "/" + g_Name);
  if (!voxfiles::ValidUserName(g_Name) || access(path.c_str(), F_OK) != 0) {
    __android_log_print(ANDROID_LOG_ERROR, "VOXjni", "open userlist.cfg error!");
    return false;
  }
  if (!work.ReadUser(g_Name, user)) {
    __android_log_print(ANDROID_LOG_ERROR, "VOXjni", "read userlist.cfg error!");
    return false;
  }
  __android_log_print(ANDROID_LOG_INFO, "VOXjni", "Identy dir: %s Name: %s g_Name:%s", user->modelPath.c_str(),
                      user->name.c_str(), g_Name);
  return true;
}

// A name read from a user's record becomes the current name.
void SetCurrentName(const std::string& name) {
  if (name.size() >= sizeof g_Name) return;
  std::memset(g_Name, 0, sizeof g_Name);
  std::memcpy(g_Name, name.data(), name.size());
}

int64_t Elapsed(const timeval& a, const timeval& b) {
  return (int64_t{b.tv_sec} - a.tv_sec) * 1000000 + (int64_t{b.tv_usec} - a.tv_usec);
}

void Begin() { gettimeofday(&g_timing.start, nullptr); }
int64_t Finish() {
  gettimeofday(&g_timing.end, nullptr);
  return Elapsed(g_timing.start, g_timing.end);
}

// One step's line in use_time.log: "<what> ret=<code> start: <time> end:
// <time> time elapse: <us> us \n".
void StepLine(const char* what, int32_t code, int64_t us) {
  char line[256];
  std::snprintf(line, sizeof line, "%s ret=%d start: %s end: %s time elapse: %lld us \n", what, code,
                TimeText(g_timing.start).c_str(), TimeText(g_timing.end).c_str(), static_cast<long long>(us));
  Work().AppendText("use_time.log", line);
}

// The lines that close a run in use_time.log; each has its own spacing.
enum class Closing { kModelBuilt, kScored, kDataEnded };

void ClosingLine(Closing which, int32_t code, int64_t us) {
  const std::string start = TimeText(g_timing.start), end = TimeText(g_timing.end);
  const long long elapsed = us;
  char line[256];
  switch (which) {
    case Closing::kModelBuilt:
      std::snprintf(line, sizeof line, "enrollstep ret=vxErr_Done start: %s end: %s time elapse: %lld us \n\n",
                    start.c_str(), end.c_str(), elapsed);
      break;
    case Closing::kScored:
      std::snprintf(line, sizeof line, "identifystep ret=vxErr_Done start : %s end : %s time elapse: %lld us \n\n",
                    start.c_str(), end.c_str(), elapsed);
      break;
    case Closing::kDataEnded:
      std::snprintf(line, sizeof line, "end data ret=%d start : %s end : %s time elapse: %lld us \n\n", code,
                    start.c_str(), end.c_str(), elapsed);
      break;
  }
  Work().AppendText("use_time.log", line);
}

void InitLine(const char* what, int64_t us) {
  char line[256];
  std::snprintf(line, sizeof line, "%s Start: %s  End: %s Elapse: %lld (us) %f(ms)\n", what,
                TimeText(g_timing.start).c_str(), TimeText(g_timing.end).c_str(), static_cast<long long>(us),
                static_cast<double>(us) / 1000.0);
  Work().AppendText("init_time.log", line);
}

// Java text as bytes; false when it does not fit `capacity` with its terminator.
bool CopyJavaText(JNIEnv* env, jstring text, char* out, size_t capacity) {
  std::memset(out, 0, capacity);
  if (!text) return false;
  const char* chars = env->GetStringUTFChars(text, nullptr);
  if (!chars) return false;
  const size_t length = std::strlen(chars);
  const bool fits = length < capacity;
  if (fits) std::memcpy(out, chars, length);
  env->ReleaseStringUTFChars(text, chars);
  return fits;
}

// A Java String from bytes read back from files, decoded as UTF-8.
jstring NewJavaString(JNIEnv* env, const std::string& bytes) {
  jbyteArray array = env->NewByteArray(static_cast<jsize>(bytes.size()));
  if (!array) return nullptr;
  env->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<const jbyte*>(bytes.data()));
  jclass stringClass = env->FindClass("java/lang/String");
  if (!stringClass) return nullptr;
  jmethodID make = env->GetMethodID(stringClass, "<init>", "([BLjava/lang/String;)V");
  jstring charset = env->NewStringUTF("utf-8");
  jstring result = make && charset ? static_cast<jstring>(env->NewObject(stringClass, make, array, charset)) : nullptr;
  env->DeleteLocalRef(charset);
  env->DeleteLocalRef(stringClass);
  env->DeleteLocalRef(array);
  return result;
}

std::vector<int32_t> NativeParams() {
  std::vector<int32_t> p(kVxParamWords, 0);
  p[1] = 50, p[2] = 16000, p[3] = 5, p[6] = 10, p[8] = 4096, p[9] = -8192, p[15] = 1, p[16] = 1000, p[17] = 5000;
  p[18] = 5, p[20] = 3276, p[21] = 2457, p[22] = 1638;
  return p;
}

std::string ModelStamp() {
  const time_t now = std::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%4d-%02d-%02d-%02d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return stamp;
}

// Repeats the enrol step until the model is built: 18, or the first answer
// that is neither 0 nor 18 (10 when no model comes within the limit).
int32_t BuildModel() {
  for (int32_t step = 0; step < kSaveStepLimit; ++step) {
    const int32_t code = VoxEnrollStep(g_hVoxInst, g_PassWord, kPhraseLength, &g_pSpkrModel, &g_nModelSize);
    JniLog("SaveMode", "enroll step", step, code);
    if (code != kVxOk) return code;
  }
  return kVxWrongState;
}

// Destroys the instance, and with it the model the last enrol step handed
// out; the engine's code (3 without an instance).
int32_t ReleaseInstance() {
  const int32_t code = VoxDestroy(g_hVoxInst);
  g_hVoxInst = nullptr;
  g_pSpkrModel = nullptr;
  g_nModelSize = 0;
  return code;
}

// Releases the engine, its instance first: the instance reads the engine's
// resources. The engine's code (3 without an engine).
int32_t ReleaseEngine() {
  if (g_hVoxInst) ReleaseInstance();
  const int32_t code = VoxUninit(g_pVoxEngine);
  g_pVoxEngine = nullptr;
  return code;
}

// Held by every native of Vox for its whole run (no native calls another).
std::mutex g_nativesLock;
using NativeTurn = std::lock_guard<std::mutex>;

}  // namespace

VOX_EXPORT jint JNI_OnLoad(JavaVM*, void*) try { return JNI_VERSION_1_4; } EXPORT_GUARD(JNI_ERR)
VOX_EXPORT void JNI_OnUnload(JavaVM*, void*) try {} EXPORT_GUARD_VOID()

VOX_EXPORT jint Java_com_vocrest_vox_Vox_VoxReadResCopy(JNIEnv* env, jobject, jbyteArray ubm, jint ubmLength,
                                                        jbyteArray hmm, jint hmmLength) try {
  const NativeTurn turn(g_nativesLock);
  auto copy = [env](jbyteArray array, jint length) {
    std::vector<uint8_t> out;
    if (!array || length <= 0) return out;
    out.resize(static_cast<size_t>(std::min(length, env->GetArrayLength(array))));
    env->GetByteArrayRegion(array, 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(out.data()));
    return out;
  };
  std::vector<uint8_t> background = copy(ubm, ubmLength), phrase = copy(hmm, hmmLength);
  __android_log_print(ANDROID_LOG_INFO, "Java_com_vocrest_vox_Vox_VoxReadResCopy", "buff1 buff2 len=%zu %zu",
                      background.size(), phrase.size());
  voxhost::SetResources(std::move(background), std::move(phrase));
  return 0;
} EXPORT_GUARD(kVxNoMemory)

VOX_EXPORT jint Java_com_vocrest_vox_Vox_VoxInit(JNIEnv*, jobject) try {
  const NativeTurn turn(g_nativesLock);
  VxInitRecord init{};
  init.recordSize = sizeof init;
  init.checksumSwitch = -1;
  init.alloc = CBRealloc;
  init.free = CBFree;
  init.open = CBOpenFile;
  init.close = CBCloseFile;
  init.read = CBReadFile;
  init.write = CBWriteFile;
  init.message = CBMsgProc;
  if (g_pLogRoot[0]) {
    Work().Prepare();
    voxhost::SetLogRoot(g_pLogRoot);
  }
  __android_log_print(ANDROID_LOG_INFO, "<VOX:in->Init>", "<>");
  if (g_pVoxEngine) ReleaseEngine();  // a second init replaces the engine
  const std::vector<int32_t> params = NativeParams();
  Begin();
  const int32_t code = VoxInit(&g_pVoxEngine, &init, params.data());
  InitLine("VoxInit", Finish());
  if (code != kVxOk) Error("<Vox:Init>", code);
  return code;
} EXPORT_GUARD(kVxNoMemory)

VOX_EXPORT jint Java_com_vocrest_vox_Vox_VoxUninit(JNIEnv*, jobject) try {
  const NativeTurn turn(g_nativesLock);
  __android_log_print(ANDROID_LOG_INFO, "<VOX:in-Uninit>", "<>");
  const int32_t code = ReleaseEngine();
  if (code != kVxOk) Error("<VOX:Uninit>", code);
  return 0;
} EXPORT_GUARD(kVxNoMemory)

VOX_EXPORT jint Java_com_vocrest_vox_Vox_VoxCreate(JNIEnv*, jobject) try {
  const NativeTurn turn(g_nativesLock);
  __android_log_print(ANDROID_LOG_INFO, "<VOX:in-create>", "<>");
  if (g_hVoxInst) ReleaseInstance();  // a second create replaces the instance
  Begin();
  int32_t code = VoxCreate(g_pVoxEngine, &g_hVoxInst, nullptr, 0, nullptr);
  InitLine("VoxCreate", Finish());
  if (code != kVxOk) {
    Error("<VOX:Create>", code);
    return code;
  }
  return VoxSetParam(g_hVoxInst, kGateParamId, 0);
} EXPORT_GUARD(kVxNoMemory)

VOX_EXPORT jint Java_com_vocrest_vox_Vox_VoxDestroy(JNIEnv*, jobject) try {
  const NativeTurn turn(g_nativesLock);
  const int32_t code = ReleaseInstance();
  if (code != kVxOk) Error("<VOX:Destroy>", code);
  return code;
} EXPORT_GUARD(kVxNoMemory)

VOX_EXPORT jint Java_com_vocrest_vox_Vox_VoxSetParam(JNIEnv*, jobject, jint id, jint value) try {
  const NativeTurn turn(g_nativesLock);
  if (id == kSetUserCount) {
    if (value == 0 && Work().ResetUsers()) g_nSpkrSize = 0;
  } else if (id == kSetPassPhrase) {
    g_pwdID = value;
  } else {
    VoxSetParam(g_hVoxInst, id, value);
  }
  return 0;
} EXPORT_GUARD(kVxNoMemory)

// Texts longer than their buffers, a root that is no absolute path and pass
// phrases with control bytes are refused (3) and leave the buffer empty.
VOX_EXPORT jint Java_com_vocrest_vox_Vox_VoxSetParamStr(JNIEnv* env, jobject, jint id, jstring value) try {
  const NativeTurn turn(g_nativesLock);
  if (id == kSetRoot) {
    const bool ok = CopyJavaText(env, value, g_pLogRoot, sizeof g_pLogRoot) && g_pLogRoot[0] == '/';
    if (!ok) g_pLogRoot[0] = '\0';
    __android_log_print(ANDROID_LOG_INFO, "VOXjni", "SetSdcardRoot %s", g_pLogRoot);
    return ok ? 0 : kVxBadArgument;
  }
  if (id == kSetPassPhrase) {
    const bool ok = CopyJavaText(env, value, g_PassWord, sizeof g_PassWord) && voxfiles::ValidPassPhrase(g_PassWord);
    if (!ok) std::memset(g_PassWord, 0, sizeof g_PassWord);
    return ok ? 0 : kVxBadArgument;
  }
  return 0;
} EXPORT_GUARD(kVxNoMemory)

VOX_EXPORT jint Java_com_vocrest_vox_Vox_GetParamValue(JNIEnv* env, jobject, jint id, jintArray out) try {
  const NativeTurn turn(g_nativesLock);
  int32_t value = 0;
  if (VoxGetParam(g_hVoxInst, id, &value) == kVxOk && out && env->GetArrayLength(out) > 0) {
    const jint v = value;
    env->SetIntArrayRegion(out, 0, 1, &v);
  }
  return 0;
} EXPORT_GUARD(kVxNoMemory)

VOX_EXPORT jint Java_com_vocrest_vox_Vox_VoxStart(JNIEnv*, jobject) try {
  const NativeTurn turn(g_nativesLock);
  g_timing.accumulated = 0;
  Begin();
  const int32_t code = VoxStart(g_hVoxInst);
  const int64_t us = Finish();
  if (code != kVxOk) Error("<VOX:Start>", code);
  char line[1400];
  std::snprintf(line, sizeof line, "VoxStart ret=%d start: %s end: %s time elapse: %lld us  user name:%s\n", code,
                TimeText(g_timing.start).c_str(), TimeText(g_timing.end).c_str(), static_cast<long long>(us), g_Name);
  Work().AppendText("use_time.log", line);
  return code;
} EXPORT_GUARD(kVxNoMemory)

// `count` samples, at most half the array's bytes, little-endian.
VOX_EXPORT jint Java_com_vocrest_vox_Vox_VoxAppendData(JNIEnv* env, jobject, jbyteArray data, jint count,
                                                       jintArray status) try {
  const NativeTurn turn(g_nativesLock);
  if (!data || !status || env->GetArrayLength(status) < 1 || count < 0) return kVxBadArgument;
  const jsize bytes = env->GetArrayLength(data);
  const jint samples = std::min(count, bytes / 2);
  std::vector<uint8_t> raw(static_cast<size_t>(samples) * 2);
  env->GetByteArrayRegion(data, 0, static_cast<jsize>(raw.size()), reinterpret_cast<jbyte*>(raw.data()));
  std::vector<int16_t> pcm(static_cast<size_t>(samples));
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
  jint word = 0;
  env->GetIntArrayRegion(status, 0, 1, &word);
  int32_t statusWord = word;
  const int32_t code = VoxAppendData(g_hVoxInst, pcm.data(), samples, &statusWord);
  word = statusWord;
  env->SetIntArrayRegion(status, 0, 1, &word);
  if (statusWord == kEvpSpeechEnded) __android_log_print(ANDROID_LOG_INFO, "VOX_Jni", "Notify Send Audio End!");
  if (code != kVxOk) Error("<VOXjni:AppendData>", code);
  return code;
} EXPORT_GUARD(kVxNoMemory)

VOX_EXPORT jint Java_com_vocrest_vox_Vox_VoxEnrollStep(JNIEnv*, jobject) try {
  const NativeTurn turn(g_nativesLock);
  g_RunStatus = kRanEnrol;
  Begin();
  const int32_t code = VoxEnrollStep(g_hVoxInst, g_PassWord, kPhraseLength, &g_pSpkrModel, &g_nModelSize);
  const int64_t us = Finish();
  if (code == kEvpModelDone || code == kEvpNeedMore || code == kEvpSetComplete) {
    g_timing.accumulated += us;
    StepLine("enrollstep", code, us);
  } else if (code != kVxOk) {
    Error("<VOXjni:EnrollStep>", code);
  }
  return code;
} EXPORT_GUARD(kVxNoMemory)

// The verify step with a label in place of a model: it processes audio while
// the data runs and answers 6 once it has ended (scoring is VoxGetResult's).
VOX_EXPORT jint Java_com_vocrest_vox_Vox_VoxIdentifyStep(JNIEnv*, jobject) try {
  const NativeTurn turn(g_nativesLock);
  g_RunStatus = kRanIdentify;
  uint8_t label[sizeof kNoModelLabel];
  std::memcpy(label, kNoModelLabel, sizeof label);
  Begin();
  const int32_t code = EvpVerifyStep(g_hVoxInst, g_PassWord, kPhraseLength, label, sizeof label, &g_tVoxResult);
  const int64_t us = Finish();
  if (code == kEvpModelDone || code == kEvpNeedMore || code == kEvpSetComplete) {
    g_timing.accumulated += us;
    StepLine("identifystep", code, us);
  }
  return g_hVoxInst ? code : kVxBadArgument;
} EXPORT_GUARD(kVxNoMemory)

VOX_EXPORT jint Java_com_vocrest_vox_Vox_VoxEndData(JNIEnv*, jobject) try {
  const NativeTurn turn(g_nativesLock);
  Begin();
  const int32_t code = VoxEndData(g_hVoxInst);
  const int64_t us = Finish();
  if (code != kVxOk) {
    Error("<VOXjni:EndData>", code);
    return code;
  }
  char line[512];
  if (g_RunStatus == kRanEnrol) {
    std::snprintf(line, sizeof line, "enrollstep over time elapse: %lld us  avg: %lld\n\n",
                  static_cast<long long>(g_timing.accumulated), static_cast<long long>(g_timing.accumulated / 5));
  } else {
    std::snprintf(line, sizeof line, "identify step over time elapse: %lld us\n\n",
                  static_cast<long long>(g_timing.accumulated));
  }
  Work().AppendText("use_time.log", line);
  ClosingLine(Closing::kDataEnded, code, us);
  g_timing.accumulated = 0;
  return code;
} EXPORT_GUARD(kVxNoMemory)

VOX_EXPORT jint Java_com_vocrest_vox_Vox_VoxSetCurName(JNIEnv* env, jobject, jstring name) try {
  const NativeTurn turn(g_nativesLock);
  const bool ok = CopyJavaText(env, name, g_Name, sizeof g_Name) && voxfiles::ValidUserName(g_Name);
  if (!ok) std::memset(g_Name, 0, sizeof g_Name);
  __android_log_print(ANDROID_LOG_INFO, "VOXjni", "SetCurName pName: %s %zu", g_Name, std::strlen(g_Name));
  return ok ? 0 : kVxBadArgument;
} EXPORT_GUARD(kVxNoMemory)

VOX_EXPORT jstring Java_com_vocrest_vox_Vox_GetPassWord(JNIEnv* env, jobject) try {
  const NativeTurn turn(g_nativesLock);
  std::memset(g_PassWord, 0, sizeof g_PassWord);
  voxfiles::UserRecord user;
  if (!ReadCurrentUser(&user)) return nullptr;
  SetCurrentName(user.name);
  std::memcpy(g_PassWord, user.passPhrase.data(), user.passPhrase.size());
  return NewJavaString(env, user.passPhrase);
} EXPORT_GUARD(nullptr)

// -1 when the count cannot be read, memory running short among the causes.
VOX_EXPORT jint Java_com_vocrest_vox_Vox_VoxGetSpkCnt(JNIEnv*, jobject) try {
  const NativeTurn turn(g_nativesLock);
  if (g_nSpkrSize != -1) return g_nSpkrSize;
  const int32_t count = Work().ReadCount();
  if (count < 0) {
    __android_log_print(ANDROID_LOG_ERROR, "getSpkCnt", "err: %s", Work().File("usernum.cfg").c_str());
    return kUnknownCount;
  }
  g_nSpkrSize = count;
  JniLog("getSpkCnt", "Count:", 0, count);
  return count;
} EXPORT_GUARD(kUnknownCount)

// Builds the model, then writes it and the user's records; nothing is
// written unless the model was built and the user's name can be a file name.
VOX_EXPORT jint Java_com_vocrest_vox_Vox_VoxSaveModel(JNIEnv*, jobject) try {
  const NativeTurn turn(g_nativesLock);
  if (!voxfiles::ValidUserName(g_Name) || !g_pLogRoot[0]) return kVxBadArgument;
  Begin();
  const int32_t code = BuildModel();
  const int64_t us = Finish();
  if (code != kEvpModelDone) return code;
  ClosingLine(Closing::kModelBuilt, code, us);
  const voxfiles::WorkFolder work = Work();
  const voxfiles::SavedModel saved = work.SaveModel(ModelStamp(), g_pSpkrModel, static_cast<size_t>(g_nModelSize));
  const std::string path = KeepPath(saved.path);
  // A file made but not written whole (removed) fails the save; one that
  // could not be made leaves the model built with no file. Either way
  // nothing else is written.
  if (path.empty() && saved.made) return kWriteFailed;
  if (path.empty()) {
    __android_log_print(ANDROID_LOG_ERROR, "VOXjni", "Save model --- create model file error!");
    return kEvpModelDone;
  }
  __android_log_print(ANDROID_LOG_INFO, "VOXjni", "save model over!");
  const voxfiles::UserRecord user{path, g_Name, g_PassWord};
  if (g_nSpkrSize == -1) g_nSpkrSize = std::max(0, work.ReadCount());
  if (!work.WriteUser(user) || !work.AppendUser(user) || !work.WriteCount(g_nSpkrSize + 1)) return kWriteFailed;
  ++g_nSpkrSize;
  return kEvpModelDone;
} EXPORT_GUARD(kVxNoMemory)

namespace {

// Scores the current user's model into g_nMaxScore, taking the user's name
// when scored. Memory running short leaves the user unscored: the result is
// still made.
void ScoreCurrentUser() try {
  voxfiles::UserRecord user;
  const voxfiles::WorkFolder work = Work();
  if (!ReadCurrentUser(&user)) return;
  std::memset(g_PassWord, 0, sizeof g_PassWord);
  std::memcpy(g_PassWord, user.passPhrase.data(), user.passPhrase.size());
  std::vector<uint8_t> model;
  if (!work.ReadModel(user.modelPath, &model)) {
    __android_log_print(ANDROID_LOG_ERROR, "VOXjni", "Read spk Model err! pData = vxNull");
    return;
  }
  Begin();
  const int32_t code = EvpVerifyStep(g_hVoxInst, g_PassWord, kPhraseLength, model.data(), model.size(), &g_tVoxResult);
  const int64_t us = Finish();
  if (code != kEvpModelDone) {
    __android_log_print(ANDROID_LOG_INFO, "VOXjni", "VOXIdentify not ok! %d", code);
    return;
  }
  ClosingLine(Closing::kScored, code, us);
  const EvpResultEntry& entry = g_tVoxResult.entry[0];
  __android_log_print(ANDROID_LOG_INFO, "voxjni", " decision: %d Score: %d", entry.decision, entry.score);
  if (entry.score > g_nMaxScore) {
    g_nMaxScore = entry.score;
    SetCurrentName(user.name);
  }
} catch (...) {
  g_nMaxScore = kUnscored;
  exportguard::ReportEscape(EXPORT_GUARD_TAG, __func__);
}

}  // namespace

VOX_EXPORT jobject Java_com_vocrest_vox_Vox_VoxGetResult(JNIEnv* env, jobject) try {
  const NativeTurn turn(g_nativesLock);
  jclass resultClass = env->FindClass(kResultClass);
  if (!resultClass) return nullptr;
  jmethodID make = env->GetMethodID(resultClass, "<init>", "(ILjava/lang/String;)V");
  if (!make) return nullptr;
  g_nMaxScore = kUnscored;
  ScoreCurrentUser();
  jstring name = NewJavaString(env, g_Name);
  jobject result = name ? env->NewObject(resultClass, make, static_cast<jint>(g_nMaxScore), name) : nullptr;
  __android_log_print(ANDROID_LOG_INFO, "VOX_Jni", "Maxscore: %d  Name: %s", g_nMaxScore, g_Name);
  env->DeleteLocalRef(name);
  env->DeleteLocalRef(resultClass);
  return result;
} EXPORT_GUARD(nullptr)

VOX_EXPORT jint Java_com_vocrest_vox_Vox_GetArr(JNIEnv* env, jobject, jbyteArray bytes, jintArray ints) try {
  const NativeTurn turn(g_nativesLock);
  if (bytes && env->GetArrayLength(bytes) > 5) {
    const jbyte te[] = {'t', 'e'};
    env->SetByteArrayRegion(bytes, 4, 2, te);
  }
  if (ints && env->GetArrayLength(ints) > 1) {
    const jint five = 5;
    env->SetIntArrayRegion(ints, 1, 1, &five);
  }
  return 0;
} EXPORT_GUARD(kVxNoMemory)
