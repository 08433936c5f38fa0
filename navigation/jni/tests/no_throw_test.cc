// The bridge when memory runs out: every allocation of this program goes
// through an allocator that a test makes refuse one block (std::bad_alloc).
// The natives and the element callback that copy Java arrays, a file or the
// middleware's answers, and a native that only forwards to the middleware,
// then answer their failure value: no exception leaves them, what they hold
// is released and nothing is written back to Java. The same when the JVM
// refuses: no environment for a callback's thread, no local frame, no room
// in Java's heap.
// The JNI environment is a small stand-in over plain arrays, so the
// natives are called as the JVM calls them, without a JVM.
#include <jni.h>
#include <pthread.h>
#include <stdlib.h>

#include <cerrno>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "city_root.h"
#include "gtest/gtest.h"
#include "guidejni/callbacks.h"
#include "guidejni/class_cache.h"
#include "guidejni/record_converters.h"
#include "guidejni/ui_config.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/ui_config_file.h"
#include "mektest/failing_allocator.h"
#include "navi/bridge_requests.h"
#include "platform/root_path.h"

#define NATIVE(name) Java_com_quorvel_zemo_navigation_engine_NativeGuideJni_##name
extern "C" {
jint NATIVE(native_1QZMID_1SetPriorityCategory)(JNIEnv*, jclass, jintArray, jint);
jint NATIVE(native_1QZMID_1FilterTMCEvent)(JNIEnv*, jclass, jintArray, jint, jboolean);
jint NATIVE(native_1QZMID_1TMC_1CheckLoginData)(JNIEnv*, jclass, jbyteArray, jint);
jint NATIVE(native_1QZMID_1TMC_1ParseDownloadedData)(JNIEnv*, jclass, jbyteArray, jint);
jint NATIVE(native_1QZMID_1GetLocLogString)(JNIEnv*, jclass, jbyteArray, jint);
jint NATIVE(native_1QZMID_1GetGuideRouteList)(JNIEnv*, jclass, jintArray, jint, jintArray);
jint NATIVE(native_1QZMID_1GetAdareaDirList)(JNIEnv*, jclass, jstring, jint, jobjectArray, jint, jintArray);
jint NATIVE(native_1UI_1LoadQZConfig)(JNIEnv*, jclass, jstring, jobject, jobject);
jint NATIVE(native_1QZMID_1Startup)(JNIEnv*, jclass, jobject, jstring);
jint NATIVE(native_1QZMID_1Cleanup)(JNIEnv*, jclass);
jint NATIVE(native_1QZMID_1PreDrawMap)(JNIEnv*, jclass, jint);
jint NATIVE(native_1QZMID_1DrawMap)(JNIEnv*, jclass, jint);
jint NATIVE(native_1QZMID_1MoveMapByGeoCoord)(JNIEnv*, jclass, jint, jint);
jint NATIVE(native_1QZMID_1GetCarImage)(JNIEnv*, jclass, jint, jobjectArray);
jint NATIVE(native_1QZMID_1GetGuideRoadNodeList)(JNIEnv*, jclass, jint, jobjectArray);
jint NATIVE(native_1QZMID_1GetRouteErrorInfo)(JNIEnv*, jclass, jobjectArray);
jint JNI_OnLoad(JavaVM*, void*);

// The link seam (-Wl,--wrap in tests/CMakeLists.txt): the bridge's calls of
// these reach the __wrap_ functions below, which answer as the real ones
// unless a test armed them.
int __real_pthread_setspecific(pthread_key_t key, const void* value);
int __real_QZMID_GetGuideRoadNodeList(int route, tagQGUIDEROADNODELIST* list);
int __real_QZMID_GetRouteErrorInfo(tagQINTLIST** errors);
}

namespace {
thread_local bool t_refuseThreadKey = false;          // the next key set on this thread fails
const tagQGUIDEROADNODELIST* g_nodeList = nullptr;    // the middleware's node list, when set
tagQINTLIST* g_routeErrors = nullptr;                 // the middleware's route errors, when set
}  // namespace

extern "C" int __wrap_pthread_setspecific(pthread_key_t key, const void* value) {
  if (t_refuseThreadKey) {
    t_refuseThreadKey = false;
    return ENOMEM;
  }
  return __real_pthread_setspecific(key, value);
}

extern "C" int __wrap_QZMID_GetGuideRoadNodeList(int route, tagQGUIDEROADNODELIST* list) {
  if (g_nodeList == nullptr) return __real_QZMID_GetGuideRoadNodeList(route, list);
  *list = *g_nodeList;
  return 0;
}

extern "C" int __wrap_QZMID_GetRouteErrorInfo(tagQINTLIST** errors) {
  if (g_routeErrors == nullptr) return __real_QZMID_GetRouteErrorInfo(errors);
  *errors = g_routeErrors;
  return 0;
}

namespace {

// A Java array of the stand-in: its elements as plain bytes.
struct FakeArray {
  std::vector<uint8_t> bytes;
  jsize length;
};
FakeArray* Array(jobject object) { return reinterpret_cast<FakeArray*>(object); }

// What the Java side saw.
struct JavaSide {
  int stringsHeld = 0;  // modified UTF-8 characters not released
  int framesPushed = 0;
  int arrayWrites = 0;
  const char* path = "";
};
JavaSide g_java;

jobject g_object;  // a non-null handle for classes, objects and strings
jobject Dummy() { return reinterpret_cast<jobject>(&g_object); }

JNINativeInterface_ FakeFunctions() {
  JNINativeInterface_ f{};
  f.GetArrayLength = [](JNIEnv*, jarray a) { return Array(a)->length; };
  f.GetIntArrayRegion = [](JNIEnv*, jintArray a, jsize start, jsize n, jint* out) {
    std::memcpy(out, Array(a)->bytes.data() + static_cast<size_t>(start) * sizeof(jint), static_cast<size_t>(n) * sizeof(jint));
  };
  f.SetIntArrayRegion = [](JNIEnv*, jintArray a, jsize start, jsize n, const jint* in) {
    ++g_java.arrayWrites;
    std::memcpy(Array(a)->bytes.data() + static_cast<size_t>(start) * sizeof(jint), in, static_cast<size_t>(n) * sizeof(jint));
  };
  f.GetByteArrayRegion = [](JNIEnv*, jbyteArray a, jsize start, jsize n, jbyte* out) {
    std::memcpy(out, Array(a)->bytes.data() + start, static_cast<size_t>(n));
  };
  f.SetByteArrayRegion = [](JNIEnv*, jbyteArray a, jsize start, jsize n, const jbyte* in) {
    ++g_java.arrayWrites;
    std::memcpy(Array(a)->bytes.data() + start, in, static_cast<size_t>(n));
  };
  f.ExceptionCheck = [](JNIEnv*) -> jboolean { return JNI_FALSE; };
  f.GetStringUTFChars = [](JNIEnv*, jstring, jboolean*) {
    ++g_java.stringsHeld;
    return g_java.path;
  };
  f.ReleaseStringUTFChars = [](JNIEnv*, jstring, const char*) { --g_java.stringsHeld; };
  // The class cache and the element callback: every lookup finds something.
  f.FindClass = [](JNIEnv*, const char*) { return static_cast<jclass>(Dummy()); };
  f.GetMethodID = [](JNIEnv*, jclass, const char*, const char*) { return reinterpret_cast<jmethodID>(&g_object); };
  f.GetFieldID = [](JNIEnv*, jclass, const char*, const char*) { return reinterpret_cast<jfieldID>(&g_object); };
  f.NewStringUTF = [](JNIEnv*, const char*) { return static_cast<jstring>(Dummy()); };
  f.NewGlobalRef = [](JNIEnv*, jobject object) { return object; };
  f.DeleteGlobalRef = [](JNIEnv*, jobject) {};
  f.DeleteLocalRef = [](JNIEnv*, jobject) {};
  f.PushLocalFrame = [](JNIEnv*, jint) -> jint {
    ++g_java.framesPushed;
    return JNI_OK;
  };
  f.PopLocalFrame = [](JNIEnv*, jobject) -> jobject {
    --g_java.framesPushed;
    return nullptr;
  };
  f.CallVoidMethodV = [](JNIEnv*, jobject, jmethodID, va_list) {};
  f.CallIntMethodV = [](JNIEnv*, jobject, jmethodID, va_list) -> jint { return 0; };
  return f;
}

const JNINativeInterface_ kFunctions = FakeFunctions();
JNIEnv g_env{&kFunctions};

JNIInvokeInterface_ FakeInvoke() {
  JNIInvokeInterface_ f{};
  f.GetEnv = [](JavaVM*, void** env, jint) -> jint {
    *env = &g_env;
    return JNI_OK;
  };
  return f;
}
const JNIInvokeInterface_ kInvoke = FakeInvoke();
JavaVM g_vm{&kInvoke};

FakeArray Ints(jsize n) { return FakeArray{std::vector<uint8_t>(static_cast<size_t>(n) * sizeof(jint), 7), n}; }
FakeArray Bytes(jsize n) { return FakeArray{std::vector<uint8_t>(static_cast<size_t>(n), 'x'), n}; }
jintArray IntArray(FakeArray& a) { return reinterpret_cast<jintArray>(&a); }
jbyteArray ByteArray(FakeArray& a) { return reinterpret_cast<jbyteArray>(&a); }

class NoThrowTest : public ::testing::Test {
 protected:
  void SetUp() override { g_java = JavaSide{}; }
  void TearDown() override {
    mektest::StopFailing();
    EXPECT_EQ(g_java.stringsHeld, 0) << "characters taken and never released";
  }
  JNIEnv* env() { return &g_env; }
};

// Natives whose first allocation is the bridge's own copy: with it refused
// the native answers its failure value, asks the middleware nothing and
// writes nothing back.
TEST_F(NoThrowTest, NativesAnswerTheirFailureValue) {
  FakeArray ints = Ints(4);
  FakeArray bytes = Bytes(64);
  FakeArray count = Ints(1);
  FakeArray dirs{{}, 1};  // an Object[1]; the native stores nothing into it here
  struct Case {
    const char* native;
    jint failure;
    std::function<jint()> call;
  };
  const Case cases[] = {
      {"SetPriorityCategory", 2, [&] { return NATIVE(native_1QZMID_1SetPriorityCategory)(env(), nullptr, IntArray(ints), 4); }},
      {"FilterTMCEvent", 2, [&] { return NATIVE(native_1QZMID_1FilterTMCEvent)(env(), nullptr, IntArray(ints), 4, JNI_TRUE); }},
      {"TMC_CheckLoginData", -1, [&] { return NATIVE(native_1QZMID_1TMC_1CheckLoginData)(env(), nullptr, ByteArray(bytes), 64); }},
      {"TMC_ParseDownloadedData", -1,
       [&] { return NATIVE(native_1QZMID_1TMC_1ParseDownloadedData)(env(), nullptr, ByteArray(bytes), 64); }},
      {"GetLocLogString", -1, [&] { return NATIVE(native_1QZMID_1GetLocLogString)(env(), nullptr, ByteArray(bytes), 64); }},
      {"GetGuideRouteList", 2,
       [&] { return NATIVE(native_1QZMID_1GetGuideRouteList)(env(), nullptr, IntArray(ints), 4, IntArray(count)); }},
      {"GetAdareaDirList", 2,
       [&] {
         return NATIVE(native_1QZMID_1GetAdareaDirList)(env(), nullptr, nullptr, 0, reinterpret_cast<jobjectArray>(&dirs),
                                                        0, IntArray(count));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.native);
    g_java = JavaSide{};
    mektest::FailAllocation(0);
    jint answer = c.call();
    ASSERT_TRUE(mektest::StopFailing()) << "no allocation was refused";
    EXPECT_EQ(answer, c.failure);
    EXPECT_EQ(g_java.arrayWrites, 0);
  }
}

// The UI configuration loader refused each of its allocations in turn: -1
// every time with the path released, then the file's header word once
// nothing is refused.
TEST_F(NoThrowTest, UiConfigLoadFailsAtEveryAllocation) {
  char rootTemplate[] = "/tmp/guidejni_no_throw_XXXXXX";
  ASSERT_NE(mkdtemp(rootTemplate), nullptr);
  const std::string root = rootTemplate;
  std::filesystem::create_directories(root + "/data");
  mapwriter::UiConfigFile file;
  file.headerWord = 0x1234;
  file.first = {1, 2, 3, 250};
  file.items = {{'a', 'b'}, {'c'}};
  const guidejni::UiConfigKey& key = guidejni::kDefaultUiConfigKey;
  std::vector<uint8_t> data = mapwriter::UiConfigFileBytes(file, key.units, key.countOffset);
  std::ofstream(root + "/data/ui.cfg", std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  const char* oldRoot = getenv(platform::kRootEnv);
  const std::string savedRoot = oldRoot != nullptr ? oldRoot : "";
  setenv(platform::kRootEnv, root.c_str(), 1);
  g_java.path = "/data/ui.cfg";

  int refused = 0;
  for (long n = 0;; ++n) {
    mektest::FailAllocation(n);
    jint answer = NATIVE(native_1UI_1LoadQZConfig)(env(), nullptr, static_cast<jstring>(Dummy()), nullptr, nullptr);
    bool failed = mektest::StopFailing();
    EXPECT_EQ(g_java.stringsHeld, 0) << "allocation " << n;
    if (!failed) {
      EXPECT_EQ(answer, 0x1234);
      break;
    }
    EXPECT_EQ(answer, -1) << "allocation " << n;
    ++refused;
  }
  EXPECT_GE(refused, 3) << "the path, the file and the blocks are allocated";

  if (oldRoot != nullptr) {
    setenv(platform::kRootEnv, savedRoot.c_str(), 1);
  } else {
    unsetenv(platform::kRootEnv);
  }
  std::filesystem::remove_all(root);
}

// A native that only forwards to the middleware: the main frame over the
// city's POIs drawn with the middleware's first allocation refused answers
// a failure value rather than letting the exception through the JVM's
// frames.
TEST_F(NoThrowTest, ForwardingNativeAnswersWhenTheMiddlewareRunsOut) {
  constexpr jint kMainFrame = 0;
  std::unique_ptr<guidejnitest::CityRoot> city = guidejnitest::WriteCityRoot("127.0.0.1:9");
  g_java.path = guidejnitest::kCityBase;
  ASSERT_EQ(NATIVE(native_1QZMID_1Startup)(env(), nullptr, nullptr, static_cast<jstring>(Dummy())), 0);
  const std::array<int32_t, 2> centre = guidejnitest::PoiCentre();
  ASSERT_EQ(NATIVE(native_1QZMID_1MoveMapByGeoCoord)(env(), nullptr, centre[0], centre[1]), 0);
  ASSERT_EQ(NATIVE(native_1QZMID_1PreDrawMap)(env(), nullptr, kMainFrame), 0);
  mektest::FailAllocation(0);
  jint answer = NATIVE(native_1QZMID_1DrawMap)(env(), nullptr, kMainFrame);
  ASSERT_TRUE(mektest::StopFailing()) << "the frame allocated nothing";
  EXPECT_NE(answer, 0);
  EXPECT_EQ(NATIVE(native_1QZMID_1Cleanup)(env(), nullptr), 0);
}

// The load hook takes its classes without allocating anything.
TEST_F(NoThrowTest, LoadHookAllocatesNothing) {
  long before = mektest::AllocationCount();
  EXPECT_EQ(JNI_OnLoad(&g_vm, nullptr), JNI_VERSION_1_6);
  EXPECT_EQ(mektest::AllocationCount(), before);
}

// The element callback copies the application's elements and pictures; with
// any of those copies refused it leaves the middleware's outputs as they
// were, its local frame popped, and the records of the last call valid.
class ElementCallbackTest : public NoThrowTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(guidejni::FillClassCache(&g_vm, &g_env)); }
  void SetUp() override {
    NoThrowTest::SetUp();
    // One element naming image 0 (every int field reads 0), whose format,
    // pixels and alpha plane are the 64-byte array (every object field).
    g_env.functions = &functions_;
    functions_.GetIntField = [](JNIEnv*, jobject, jfieldID) -> jint { return 0; };
    functions_.GetObjectField = [](JNIEnv*, jobject, jfieldID) { return reinterpret_cast<jobject>(&Picture()); };
    functions_.GetObjectArrayElement = [](JNIEnv*, jobjectArray, jsize) { return Dummy(); };
    guidejni::SetElementObject(env(), Dummy());
    guidejni::SetElementLists(env(), reinterpret_cast<jobjectArray>(&list_), 1, reinterpret_cast<jobjectArray>(&list_), 1);
  }
  void TearDown() override {
    guidejni::SetElementObject(env(), nullptr);
    guidejni::SetElementLists(env(), nullptr, 0, nullptr, 0);
    g_env.functions = &kFunctions;
    EXPECT_EQ(g_java.framesPushed, 0) << "a local frame left pushed";
    NoThrowTest::TearDown();
  }
  static FakeArray& Picture() {
    static FakeArray picture = Bytes(64);
    return picture;
  }

  JNINativeInterface_ functions_ = kFunctions;
  FakeArray list_{{}, 1};
};

TEST_F(ElementCallbackTest, RefusedCopiesLeaveTheOutputsAsTheyWere) {
  tagQCUSTOMELEMENT* last = nullptr;
  int32_t lastCount = 0;
  guidejni::GetElementCallback(&last, &lastCount);
  ASSERT_EQ(lastCount, 1);
  ASSERT_NE(last, nullptr);

  int refused = 0;
  for (long n = 0;; ++n) {
    tagQCUSTOMELEMENT* elements = nullptr;
    int32_t count = -5;
    mektest::FailAllocation(n);
    guidejni::GetElementCallback(&elements, &count);
    bool failed = mektest::StopFailing();
    if (!failed) {
      EXPECT_EQ(count, 1);
      break;
    }
    ++refused;
    EXPECT_EQ(elements, nullptr) << "allocation " << n;
    EXPECT_EQ(count, -5) << "allocation " << n;
    EXPECT_EQ(last->x, 0) << "the last call's records were freed";  // read under ASan
  }
  EXPECT_GE(refused, 2) << "the element and image records are allocated";
}

// An exception raised while the elements are read (an element's field
// throwing) leaves the outputs as they were and the last call's records valid.
TEST_F(ElementCallbackTest, ExceptionWhileReadingKeepsTheLastRecords) {
  tagQCUSTOMELEMENT* last = nullptr;
  int32_t lastCount = 0;
  guidejni::GetElementCallback(&last, &lastCount);
  ASSERT_EQ(lastCount, 1);
  ASSERT_NE(last, nullptr);

  static bool pending = false;
  functions_.GetIntField = [](JNIEnv*, jobject, jfieldID) -> jint {
    pending = true;
    return 0;
  };
  functions_.ExceptionCheck = [](JNIEnv*) -> jboolean { return pending ? JNI_TRUE : JNI_FALSE; };
  functions_.ExceptionDescribe = [](JNIEnv*) {};
  functions_.ExceptionClear = [](JNIEnv*) { pending = false; };
  tagQCUSTOMELEMENT* elements = nullptr;
  int32_t count = -5;
  guidejni::GetElementCallback(&elements, &count);
  EXPECT_FALSE(pending) << "the exception was left pending";
  EXPECT_EQ(elements, nullptr);
  EXPECT_EQ(count, -5);
  EXPECT_EQ(last->x, 0) << "the last call's records were freed";  // read under ASan
}

// A converter that cannot make a nested array makes no object at all, so the
// native answers no memory instead of storing a record with the array lost.
class NestedArrayTest : public NoThrowTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(guidejni::FillClassCache(&g_vm, &g_env)); }
  void SetUp() override {
    NoThrowTest::SetUp();
    g_env.functions = &functions_;
    // Java has room for every object and for arrays of up to kRoom elements.
    functions_.NewObjectV = [](JNIEnv*, jclass, jmethodID, va_list) { return Dummy(); };
    functions_.NewObjectArray = [](JNIEnv*, jsize length, jclass, jobject) {
      return length <= kRoom ? reinterpret_cast<jobjectArray>(Dummy()) : nullptr;
    };
    functions_.SetObjectArrayElement = [](JNIEnv*, jobjectArray, jsize, jobject) {};
  }
  void TearDown() override {
    g_env.functions = &kFunctions;
    NoThrowTest::TearDown();
  }
  static constexpr jsize kRoom = 2;
  JNINativeInterface_ functions_ = kFunctions;
};

TEST_F(NestedArrayTest, PathWithoutRoomForANestedArrayIsNotMade) {
  std::array<int32_t, 2 * (kRoom + 1)> many{};
  tagQLINEOBJECT shortLine{};
  shortLine.pointCount = 1;
  shortLine.points = many.data();
  tagQLINEOBJECT longLine = shortLine;
  longLine.pointCount = kRoom + 1;
  std::array<tagQLINEOBJECT, kRoom + 1> lines{shortLine, shortLine, shortLine};
  std::array<tagQPOINTOBJECT, kRoom + 1> points{};

  tagQPATHOBJECT fits{};
  fits.lineCount = 1;
  fits.lines = &shortLine;
  ASSERT_NE(guidejni::NewPathObject(env(), fits), nullptr) << "everything fits";

  struct Case {
    const char* what;
    tagQPATHOBJECT path;
  };
  tagQPATHOBJECT linePoints = fits;
  linePoints.lines = &longLine;
  tagQPATHOBJECT manyLines = fits;
  manyLines.lineCount = kRoom + 1;
  manyLines.lines = lines.data();
  tagQPATHOBJECT manyPoints = fits;
  manyPoints.pointCount = kRoom + 1;
  manyPoints.points = points.data();
  tagQPATHOBJECT secondLines = fits;
  secondLines.secondLineCount = 1;
  secondLines.secondLines = &longLine;
  for (const Case& c : {Case{"a line's points", linePoints}, Case{"the lines", manyLines},
                        Case{"the point objects", manyPoints}, Case{"a second line's points", secondLines}}) {
    EXPECT_EQ(guidejni::NewPathObject(env(), c.path), nullptr) << "no room for " << c.what;
  }
}

// The area folders of the split code: the engine lists them from both of its
// halves, here 101 folders (the 100 areas and one area's 3D objects), more
// than the application's array of 100 holds: the native answers 1 with the
// whole count written and stores nothing, never 0 with folders dropped.
TEST_F(NestedArrayTest, MoreAreaFoldersThanTheArrayAreRefused) {
  char rootTemplate[] = "/tmp/guidejni_area_dirs_XXXXXX";
  ASSERT_NE(mkdtemp(rootTemplate), nullptr);
  const std::string root = std::string(rootTemplate) + "/";
  constexpr int kAreasEach = 50;  // an area and its 49 neighbours
  std::vector<mapwriter::AreaIndexRecord> records;
  for (int half = 0; half < 2; ++half) {
    mapwriter::AreaIndexRecord own{half == 0 ? "a5001" : "a5002", false, {}};
    for (int i = 1; i < kAreasEach; ++i) own.links.push_back(2 + half * (kAreasEach - 1) + (i - 1));
    records.push_back(own);
  }
  for (int i = 0; i < 2 * (kAreasEach - 1); ++i) records.push_back({"n" + std::to_string(1000 + i), false, {}});
  std::filesystem::create_directories(root + "/dbdata/idx");
  std::filesystem::create_directories(root + "/res/res3d/n1000");
  std::vector<uint8_t> index = mapwriter::BuildAreaIndex(records);
  std::ofstream(root + "/dbdata/idx/areaidx.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(index.data()), static_cast<std::streamsize>(index.size()));
  std::ofstream(root + "/res/res3d/n1000/3dobject.dat") << "x";

  static FakeArray path;
  path = FakeArray{std::vector<uint8_t>(root.begin(), root.end()), static_cast<jsize>(root.size())};
  functions_.CallObjectMethodV = [](JNIEnv*, jobject, jmethodID, va_list) { return reinterpret_cast<jobject>(&path); };
  // Room for a folder's text, should one be converted.
  functions_.NewByteArray = [](JNIEnv*, jsize) {
    static FakeArray text = Bytes(256);
    return ByteArray(text);
  };
  static int stored = 0;
  stored = 0;
  functions_.SetObjectArrayElement = [](JNIEnv*, jobjectArray, jsize, jobject) { ++stored; };
  FakeArray dirs{{}, 100};
  FakeArray count = Ints(1);
  jint answer = NATIVE(native_1QZMID_1GetAdareaDirList)(env(), nullptr, static_cast<jstring>(Dummy()), 500000,
                                                         reinterpret_cast<jobjectArray>(&dirs), 100, IntArray(count));
  jint written = 0;
  std::memcpy(&written, count.bytes.data(), sizeof written);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(written, 2 * kAreasEach + 1) << "every folder counted";
  EXPECT_EQ(stored, 0);
  std::filesystem::remove_all(root);
}

// What the JVM answers a thread that wants an environment, and what the
// callbacks did with it.
struct JvmAnswers {
  jint getEnv = JNI_OK;
  jint attach = JNI_OK;
  jint pushFrame = JNI_OK;
  int attaches = 0;
  int detaches = 0;
  int javaCalls = 0;
  bool pending = false;         // an exception pending on the stand-in
  bool calledPending = false;   // a JNI call made with one pending
};
JvmAnswers g_jvm;

// The bridge where the JVM refuses: no environment, no local frame, no room
// in Java's heap. Every JNI call made with an exception pending is noted.
class JvmAnswersTest : public NoThrowTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(guidejni::FillClassCache(&g_vm, &g_env)); }
  void SetUp() override {
    NoThrowTest::SetUp();
    g_jvm = JvmAnswers{};
    invoke_.GetEnv = [](JavaVM*, void** env, jint) -> jint {
      *env = g_jvm.getEnv == JNI_OK ? &g_env : nullptr;
      return g_jvm.getEnv;
    };
    invoke_.AttachCurrentThread = [](JavaVM*, void** env, void*) -> jint {
      ++g_jvm.attaches;
      *env = g_jvm.attach == JNI_OK ? &g_env : nullptr;
      return g_jvm.attach;
    };
    invoke_.DetachCurrentThread = [](JavaVM*) -> jint {
      ++g_jvm.detaches;
      return JNI_OK;
    };
    functions_.PushLocalFrame = [](JNIEnv*, jint) -> jint {
      if (g_jvm.pushFrame != JNI_OK) {
        g_jvm.pending = true;  // the JVM's OutOfMemoryError
        return g_jvm.pushFrame;
      }
      ++g_java.framesPushed;
      return JNI_OK;
    };
    functions_.ExceptionCheck = [](JNIEnv*) -> jboolean { return g_jvm.pending ? JNI_TRUE : JNI_FALSE; };
    functions_.ExceptionClear = [](JNIEnv*) { g_jvm.pending = false; };
    functions_.CallVoidMethodV = [](JNIEnv*, jobject, jmethodID, va_list) {
      g_jvm.calledPending |= g_jvm.pending;
      ++g_jvm.javaCalls;
    };
    g_vm.functions = &invoke_;
    g_env.functions = &functions_;
    guidejni::SetSoundObject(env(), Dummy());
  }
  void TearDown() override {
    guidejni::SetSoundObject(env(), nullptr);
    g_vm.functions = &kInvoke;
    g_env.functions = &kFunctions;
    EXPECT_EQ(g_java.framesPushed, 0) << "a local frame left pushed";
    EXPECT_FALSE(g_jvm.pending) << "an exception left pending";
    EXPECT_FALSE(g_jvm.calledPending) << "Java called with an exception pending";
    NoThrowTest::TearDown();
  }

  JNIInvokeInterface_ invoke_ = kInvoke;
  JNINativeInterface_ functions_ = kFunctions;
};

// A callback on a thread the JVM gives no environment (a version it does not
// know, an attach refused) or no room for the callback's local frame calls no
// Java and leaves no exception pending and no frame pushed; a thread the
// callback attached is detached as it ends.
TEST_F(JvmAnswersTest, NoEnvironmentNoJavaCall) {
  struct Case {
    const char* what;
    jint getEnv;
    jint attach;
    jint pushFrame;
    int attaches;
    int javaCalls;
    int detaches;  // at the thread's end, or at once when the key is refused
    bool refuseKey = false;
  };
  const Case cases[] = {
      {"the thread's own environment", JNI_OK, JNI_OK, JNI_OK, 0, 1, 0},
      {"a version the JVM does not know", JNI_EVERSION, JNI_OK, JNI_OK, 0, 0, 0},
      {"a native thread attached", JNI_EDETACHED, JNI_OK, JNI_OK, 1, 1, 1},
      {"the attach refused", JNI_EDETACHED, JNI_ERR, JNI_OK, 1, 0, 0},
      {"no room for the local frame", JNI_OK, JNI_OK, JNI_ENOMEM, 0, 0, 0},
      {"no key to detach it at its end", JNI_EDETACHED, JNI_OK, JNI_OK, 1, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_jvm = JvmAnswers{};
    g_jvm.getEnv = c.getEnv;
    g_jvm.attach = c.attach;
    g_jvm.pushFrame = c.pushFrame;
    std::thread caller([&c] {
      t_refuseThreadKey = c.refuseKey;
      guidejni::SoundFunCallback(nullptr, tagQSPEACHTEXT{});
      t_refuseThreadKey = false;
    });
    caller.join();
    EXPECT_EQ(g_jvm.attaches, c.attaches);
    EXPECT_EQ(g_jvm.javaCalls, c.javaCalls);
    EXPECT_EQ(g_jvm.detaches, c.detaches);
    EXPECT_FALSE(g_jvm.pending);
    EXPECT_EQ(g_java.framesPushed, 0);
  }
}

// A picture whose pixel array Java cannot make: the exception is cleared
// before anything else is asked of Java, and the picture is delivered
// without pixels (the car's pictures of the writer's city).
TEST_F(JvmAnswersTest, PictureWithoutRoomForItsPixels) {
  std::unique_ptr<guidejnitest::CityRoot> city = guidejnitest::WriteCityRoot("127.0.0.1:9");
  g_java.path = guidejnitest::kCityBase;
  ASSERT_EQ(NATIVE(native_1QZMID_1Startup)(env(), nullptr, nullptr, static_cast<jstring>(Dummy())), 0);
  static int pixelArrays = 0;
  static int stored = 0;
  pixelArrays = 0;
  stored = 0;
  functions_.NewByteArray = [](JNIEnv*, jsize) -> jbyteArray {
    g_jvm.calledPending |= g_jvm.pending;
    ++pixelArrays;
    g_jvm.pending = true;  // the JVM's OutOfMemoryError
    return nullptr;
  };
  functions_.NewObjectV = [](JNIEnv*, jclass, jmethodID, va_list) {
    g_jvm.calledPending |= g_jvm.pending;
    return Dummy();
  };
  functions_.SetObjectArrayElement = [](JNIEnv*, jobjectArray, jsize, jobject) {
    g_jvm.calledPending |= g_jvm.pending;
    ++stored;
  };
  FakeArray out{{}, 1};
  EXPECT_EQ(NATIVE(native_1QZMID_1GetCarImage)(env(), nullptr, 0, reinterpret_cast<jobjectArray>(&out)), 0);
  EXPECT_EQ(pixelArrays, 1) << "the car's picture has pixels";
  EXPECT_EQ(stored, 1) << "the picture is delivered without them";
  EXPECT_EQ(NATIVE(native_1QZMID_1Cleanup)(env(), nullptr), 0);
}

// A configuration item whose wrapper Java cannot make (its bytes made): the
// items stop there with the bytes' reference released, the wrapper's list is
// not stored, and the load answers -1 with the JVM's exception left for Java.
TEST_F(JvmAnswersTest, ItemWithoutRoomForItsWrapper) {
  char rootTemplate[] = "/tmp/guidejni_jvm_answers_XXXXXX";
  ASSERT_NE(mkdtemp(rootTemplate), nullptr);
  const std::string root = rootTemplate;
  std::filesystem::create_directories(root + "/data");
  mapwriter::UiConfigFile file;
  file.first = {1, 2};
  file.items = {{'a', 'b'}, {'c'}};
  const guidejni::UiConfigKey& key = guidejni::kDefaultUiConfigKey;
  std::vector<uint8_t> data = mapwriter::UiConfigFileBytes(file, key.units, key.countOffset);
  std::ofstream(root + "/data/ui.cfg", std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  const char* oldRoot = getenv(platform::kRootEnv);
  const std::string savedRoot = oldRoot != nullptr ? oldRoot : "";
  setenv(platform::kRootEnv, root.c_str(), 1);
  g_java.path = "/data/ui.cfg";

  static FakeArray firstBlock = Ints(2);
  static FakeArray itemBytes = Bytes(2);
  static int byteArraysMade = 0;
  static int byteArraysReleased = 0;
  static int fieldsStored = 0;
  byteArraysMade = byteArraysReleased = fieldsStored = 0;
  functions_.GetObjectClass = [](JNIEnv*, jobject) { return static_cast<jclass>(Dummy()); };
  functions_.NewIntArray = [](JNIEnv*, jsize) { return IntArray(firstBlock); };
  functions_.NewObjectArray = [](JNIEnv*, jsize, jclass, jobject) { return reinterpret_cast<jobjectArray>(Dummy()); };
  functions_.NewByteArray = [](JNIEnv*, jsize) {
    g_jvm.calledPending |= g_jvm.pending;
    ++byteArraysMade;
    return ByteArray(itemBytes);
  };
  functions_.DeleteLocalRef = [](JNIEnv*, jobject object) {
    if (object == reinterpret_cast<jobject>(&itemBytes)) ++byteArraysReleased;
  };
  functions_.NewObjectV = [](JNIEnv*, jclass, jmethodID, va_list) -> jobject {
    g_jvm.calledPending |= g_jvm.pending;
    g_jvm.pending = true;  // the JVM's OutOfMemoryError
    return nullptr;
  };
  functions_.SetObjectField = [](JNIEnv*, jobject, jfieldID, jobject) {
    g_jvm.calledPending |= g_jvm.pending;
    ++fieldsStored;
  };
  functions_.SetObjectArrayElement = [](JNIEnv*, jobjectArray, jsize, jobject) { g_jvm.calledPending = true; };

  jint answer = NATIVE(native_1UI_1LoadQZConfig)(env(), nullptr, static_cast<jstring>(Dummy()), Dummy(), Dummy());
  EXPECT_EQ(answer, -1);
  EXPECT_TRUE(g_jvm.pending) << "the OutOfMemoryError is Java's";
  g_jvm.pending = false;
  EXPECT_EQ(byteArraysMade, 1) << "the first item stops the items";
  EXPECT_EQ(byteArraysReleased, 1);
  EXPECT_EQ(fieldsStored, 1) << "the first block only, not the items' list";

  if (oldRoot != nullptr) {
    setenv(platform::kRootEnv, savedRoot.c_str(), 1);
  } else {
    unsetenv(platform::kRootEnv);
  }
  std::filesystem::remove_all(root);
}

// A road node list with a point Java cannot make: no list at all, the array
// made so far released, the exception cleared, and no memory answered.
TEST_F(JvmAnswersTest, NodeListWithoutRoomForAPoint) {
  int32_t points[] = {1, 2, 3, 4, 5, 6};
  const tagQGUIDEROADNODELIST nodes{3, points, 1};
  g_nodeList = &nodes;
  static int coordsMade = 0;
  static int arraysReleased = 0;
  static int stored = 0;
  static FakeArray array{{}, 3};
  coordsMade = arraysReleased = stored = 0;
  functions_.NewObjectArray = [](JNIEnv*, jsize, jclass, jobject) { return reinterpret_cast<jobjectArray>(&array); };
  functions_.NewObjectV = [](JNIEnv*, jclass, jmethodID, va_list) -> jobject {
    g_jvm.calledPending |= g_jvm.pending;
    if (++coordsMade < 2) return Dummy();
    g_jvm.pending = true;  // the JVM's OutOfMemoryError
    return nullptr;
  };
  functions_.SetObjectArrayElement = [](JNIEnv*, jobjectArray a, jsize, jobject) {
    g_jvm.calledPending |= g_jvm.pending;
    if (a != reinterpret_cast<jobjectArray>(&array)) ++stored;
  };
  functions_.DeleteLocalRef = [](JNIEnv*, jobject object) {
    if (object == reinterpret_cast<jobject>(&array)) ++arraysReleased;
  };
  FakeArray out{{}, 1};
  EXPECT_EQ(NATIVE(native_1QZMID_1GetGuideRoadNodeList)(env(), nullptr, 0, reinterpret_cast<jobjectArray>(&out)), 2);
  g_nodeList = nullptr;
  EXPECT_EQ(coordsMade, 2) << "stopped at the point Java could not make";
  EXPECT_EQ(arraysReleased, 1);
  EXPECT_EQ(stored, 0) << "no list delivered";
}

// Route errors whose int array Java cannot make: nothing stored, the
// exception cleared, no memory answered.
TEST_F(JvmAnswersTest, RouteErrorsWithoutRoomForTheirArray) {
  int32_t codes[] = {110000, 310000};
  tagQINTLIST errors{2, codes};
  g_routeErrors = &errors;
  static int stored = 0;
  stored = 0;
  functions_.NewIntArray = [](JNIEnv*, jsize) -> jintArray {
    g_jvm.calledPending |= g_jvm.pending;
    g_jvm.pending = true;  // the JVM's OutOfMemoryError
    return nullptr;
  };
  functions_.NewObjectV = [](JNIEnv*, jclass, jmethodID, va_list) {
    g_jvm.calledPending = true;  // nothing may be made
    return Dummy();
  };
  functions_.SetObjectArrayElement = [](JNIEnv*, jobjectArray, jsize, jobject) { ++stored; };
  FakeArray out{{}, 1};
  EXPECT_EQ(NATIVE(native_1QZMID_1GetRouteErrorInfo)(env(), nullptr, reinterpret_cast<jobjectArray>(&out)), 2);
  g_routeErrors = nullptr;
  EXPECT_EQ(stored, 0);
}

}  // namespace
