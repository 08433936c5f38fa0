// Memory running short under the natives of log/Log, called as an app calls
// them over one logging session: start with a configuration table made
// through libportable, user data with odd keys, a long line, the level, a
// report, its state, the facade's address, stop. Each native runs with its
// k-th block refused (operator new and the C allocator, one block and every
// block from it on; the JVM's own blocks are neither refused nor counted): it
// answers its failure value (start: -1) or nothing, with no Java exception
// pending, leaves nothing behind, and the next call succeeds.
#include <jni.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "failalloc/sweep.h"
#include "gtest/gtest.h"
#include "jvmhost/jvmhost.h"
#include "jvmhost/natives.h"
#include "jvmhost/sweep_call.h"
#include "platform/root_path.h"
#include "platform/root_testing.h"

namespace {

constexpr jint kLocalRefs = 16;
constexpr jint kSetUpLocalRefs = 64;
constexpr char kLibrary[] = "liblogreport.so";
constexpr char kCache[] = "/data/app/cache";
constexpr jint kError = 10, kDebug = 50;
constexpr int kReportWaitMs = 10000;

using Start = jint (*)(JNIEnv*, jclass, jobject);
using Plain = void (*)(JNIEnv*, jclass);
using PrintMessage = void (*)(JNIEnv*, jclass, jstring, jint, jint, jstring);
using SetLogLevel = void (*)(JNIEnv*, jclass, jint);
using IsReporting = jint (*)(JNIEnv*, jclass);
using SetUserData = void (*)(JNIEnv*, jclass, jobject);
using FacadePtr = jlong (*)(JNIEnv*, jclass);

template <typename F>
F Native(const char* name) {
  return jvmhost::Exported<F>(HANDSET_JVM_LIBRARY_PATH, kLibrary, std::string("Java_log_Log_") + name);
}

struct Host {
  platform::ScopedRoot root;
  JNIEnv* env = nullptr;
  jclass log = nullptr;  // global references
  jobject config = nullptr;
  jobject userData = nullptr;
  jstring file = nullptr;
  jstring message = nullptr;
  Start start = nullptr;
  Plain stop = nullptr;
  PrintMessage printMessage = nullptr;
  SetLogLevel setLogLevel = nullptr;
  Plain report = nullptr;
  IsReporting isReporting = nullptr;
  SetUserData setUserData = nullptr;
  FacadePtr facadePtr = nullptr;

  Host() : env(jvmhost::Env(HANDSET_JVM_CLASS_PATH, HANDSET_JVM_LIBRARY_PATH)) {
    jvmhost::LocalFrame frame(env, kSetUpLocalRefs);
    // Made through Java, so the libraries load as the app's do.
    jvmhost::NewGlobalObject(env, jvmhost::Class(env, "log/sweep/Libraries"), "loading liblogreport");
    start = Native<Start>("start");
    stop = Native<Plain>("stop");
    printMessage = Native<PrintMessage>("printMessage");
    setLogLevel = Native<SetLogLevel>("setLogLevel");
    report = Native<Plain>("report");
    isReporting = Native<IsReporting>("isReporting");
    setUserData = Native<SetUserData>("setUserData");
    facadePtr = Native<FacadePtr>("getNativeFacadePtr");
    log = jvmhost::GlobalClass(env, "log/Log");
    config = Table();
    SetBoolean(config, "file.enabled", true);
    SetString(config, "file.cache_directory", kCache);
    SetI64(config, "file.max_size", 1 << 20);
    SetI32(config, "global.log_level", kDebug);
    // No "report.cgi": a report fails at once (state 3).
    userData = Table();
    SetString(userData, "app.version", "1.2 beta");
    SetString(userData, "a/b c", std::string(100, 'v').c_str());
    file = static_cast<jstring>(env->NewGlobalRef(env->NewStringUTF("src/Player.java")));
    message = static_cast<jstring>(env->NewGlobalRef(env->NewStringUTF(("%s %n " + std::string(5000, 'm')).c_str())));
  }

  // A pi.ITable made through libportable, as a global reference.
  jobject Table() {
    jclass table = jvmhost::Class(env, "pi/ITable");
    jobject made = env->CallStaticObjectMethod(table, jvmhost::StaticMethod(env, table, "create", "()Lpi/ITable;"));
    jvmhost::ExpectNoException(env, "ITable.create");
    return env->NewGlobalRef(made);
  }
  void SetString(jobject table, const char* key, const char* value) {
    env->CallVoidMethod(table, Method("setString", "(Ljava/lang/String;Ljava/lang/String;)V"), env->NewStringUTF(key),
                        env->NewStringUTF(value));
    jvmhost::ExpectNoException(env, "ITable.setString");
  }
  void SetBoolean(jobject table, const char* key, bool value) {
    env->CallVoidMethod(table, Method("setBoolean", "(Ljava/lang/String;Z)V"), env->NewStringUTF(key),
                        value ? JNI_TRUE : JNI_FALSE);
    jvmhost::ExpectNoException(env, "ITable.setBoolean");
  }
  void SetI32(jobject table, const char* key, jint value) {
    env->CallVoidMethod(table, Method("setI32", "(Ljava/lang/String;I)V"), env->NewStringUTF(key), value);
    jvmhost::ExpectNoException(env, "ITable.setI32");
  }
  void SetI64(jobject table, const char* key, jlong value) {
    env->CallVoidMethod(table, Method("setI64", "(Ljava/lang/String;J)V"), env->NewStringUTF(key), value);
    jvmhost::ExpectNoException(env, "ITable.setI64");
  }
  jmethodID Method(const char* name, const char* signature) {
    return jvmhost::Method(env, jvmhost::Class(env, "pi/ITable"), name, signature);
  }

  bool Running() { return facadePtr(env, log) != 0; }
  // A running facade that takes lines (no report asked since its start).
  void Idle() {
    jvmhost::LocalFrame frame(env, kLocalRefs);
    if (Running() && isReporting(env, log) != 0) stop(env, log);
    if (!Running()) start(env, log, config);
  }
  void Stopped() {
    jvmhost::LocalFrame frame(env, kLocalRefs);
    stop(env, log);
  }
  // The report asked for has ended (sent or failed).
  void ReportEnded() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReportWaitMs);
    while (Running() && isReporting(env, log) == 1 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

Host& TheHost() {
  static Host* host = new Host();
  return *host;
}

failalloc::SweepCall Call(const std::string& name, std::function<void(Host&)> arrange,
                          std::function<bool(Host&)> call) {
  failalloc::SweepCall c = jvmhost::NativeSweepCall(name, TheHost, kLocalRefs, call);
  c.arrange = [arrange] { arrange(TheHost()); };
  return c;
}

const std::vector<failalloc::SweepCall>& Calls() {
  static const std::vector<failalloc::SweepCall> calls = [] {
    std::vector<failalloc::SweepCall> table = {
        Call("start", &Host::Stopped, [](Host& h) { return h.start(h.env, h.log, h.config) == 0; }),
        Call("setUserData", &Host::Idle,
             [](Host& h) {
               h.setUserData(h.env, h.log, h.userData);
               return true;
             }),
        Call("printMessage", &Host::Idle,
             [](Host& h) {
               h.printMessage(h.env, h.log, h.file, 88, kError, h.message);
               return true;
             }),
        Call("setLogLevel", &Host::Idle,
             [](Host& h) {
               h.setLogLevel(h.env, h.log, kDebug);
               return true;
             }),
        Call("report", &Host::Idle,
             [](Host& h) {
               h.report(h.env, h.log);
               return true;
             }),
        Call("isReporting", &Host::Idle, [](Host& h) { return h.isReporting(h.env, h.log) == 0; }),
        Call("getNativeFacadePtr", &Host::Idle, [](Host& h) { return h.facadePtr(h.env, h.log) != 0; }),
        Call("stop", &Host::Idle,
             [](Host& h) {
               h.stop(h.env, h.log);
               return true;
             }),
    };
    // What each call promised is there, looked at with the memory back.
    table[0].holds = [] { return TheHost().Running(); };
    table[0].restore = [] { TheHost().Stopped(); };
    // A report ends as sent or failed, never left in progress.
    table[4].holds = [] {
      Host& h = TheHost();
      h.ReportEnded();
      const int state = h.isReporting(h.env, h.log);
      return state == 2 || state == 3;
    };
    table[4].restore = [] { TheHost().ReportEnded(); };
    table[7].holds = [] { return !TheHost().Running(); };
    return table;
  }();
  return calls;
}

class LogNativesSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(LogNativesSweep, Call) {
  failalloc::SweepTablePart(Calls(), GetParam());
  TheHost().Stopped();
}
INSTANTIATE_TEST_SUITE_P(Parts, LogNativesSweep, ::testing::ValuesIn(failalloc::SweepParts(8)),
                         failalloc::SweepPartName);

}  // namespace
