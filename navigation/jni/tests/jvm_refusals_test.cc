// The bridge where the JVM refuses: no environment for a callback's thread,
// no room for its local frame, no room in Java's heap for what a native
// makes. The JVM is the stand-in of stand_in_jvm.h; what the middleware
// hands over comes through a link seam where the city cannot give it.
#include <jni.h>
#include <pthread.h>
#include <stdlib.h>

#include <cerrno>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "city_root.h"
#include "gtest/gtest.h"
#include "guidejni/callbacks.h"
#include "guidejni/class_cache.h"
#include "guidejni/native_results.h"
#include "guidejni/record_converters.h"
#include "guidejni/ui_config.h"
#include "mapwriter/ui_config_file.h"
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"
#include "stand_in_jvm.h"
#include "ui_config_root.h"

// The link seam (-Wl,--wrap in tests/CMakeLists.txt): the bridge's calls of
// these reach the __wrap_ functions below, which answer as the real ones
// unless a test armed them.
extern "C" {
int __real_pthread_setspecific(pthread_key_t key, const void* value);
int __real_QZMID_GetGuideRoadNodeList(int route, tagQGUIDEROADNODELIST* list);
int __real_QZMID_GetRouteErrorInfo(tagQINTLIST** errors);
int __real_QZMID_GetZoomViewObject(tagQZOOMVIEW** zoom);
int __real_QZMID_GetPathView(int32_t route, int32_t source, int kind, int value, tagQPATHVIEW** view);
}

namespace {
thread_local bool t_refuseThreadKey = false;          // the next key set on this thread fails
const tagQGUIDEROADNODELIST* g_nodeList = nullptr;    // the middleware's node list, when set
tagQINTLIST* g_routeErrors = nullptr;                 // the middleware's route errors, when set
tagQZOOMVIEW* g_zoomView = nullptr;                   // the middleware's zoom view, when set
tagQPATHVIEW* g_pathView = nullptr;                   // the middleware's path view, when set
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


extern "C" int __wrap_QZMID_GetZoomViewObject(tagQZOOMVIEW** zoom) {
  if (g_zoomView == nullptr) return __real_QZMID_GetZoomViewObject(zoom);
  *zoom = g_zoomView;
  return 0;
}

extern "C" int __wrap_QZMID_GetPathView(int32_t route, int32_t source, int kind, int value, tagQPATHVIEW** view) {
  if (g_pathView == nullptr) return __real_QZMID_GetPathView(route, source, kind, value, view);
  *view = g_pathView;
  return 0;
}

namespace {

using namespace guidejnitest;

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
class JvmAnswersTest : public StandInTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(guidejni::FillClassCache(&g_vm, &g_env)); }
  void SetUp() override {
    StandInTest::SetUp();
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
    StandInTest::TearDown();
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
  mapwriter::UiConfigFile file;
  file.first = {1, 2};
  file.items = {{'a', 'b'}, {'c'}};
  const guidejnitest::UiConfigRoot root(file);
  g_java.path = guidejnitest::UiConfigRoot::kPath;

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

// A line whose point Java cannot make is not made: its points array
// released, the exception cleared.
TEST_F(JvmAnswersTest, LineWithoutRoomForAPoint) {
  static FakeArray points{{}, 3};
  static int coordsMade = 0;
  static int pointsReleased = 0;
  coordsMade = pointsReleased = 0;
  functions_.NewObjectArray = [](JNIEnv*, jsize, jclass, jobject) { return reinterpret_cast<jobjectArray>(&points); };
  functions_.NewObjectV = [](JNIEnv*, jclass, jmethodID, va_list) -> jobject {
    g_jvm.calledPending |= g_jvm.pending;
    if (++coordsMade < 2) return Dummy();
    g_jvm.pending = true;  // the JVM's OutOfMemoryError
    return nullptr;
  };
  functions_.SetObjectArrayElement = [](JNIEnv*, jobjectArray, jsize, jobject) {
    g_jvm.calledPending |= g_jvm.pending;
  };
  functions_.DeleteLocalRef = [](JNIEnv*, jobject object) {
    if (object == reinterpret_cast<jobject>(&points)) ++pointsReleased;
  };
  int32_t xy[] = {1, 2, 3, 4, 5, 6};
  tagQLINEOBJECT line{};
  line.pointCount = 3;
  line.points = xy;
  EXPECT_EQ(guidejni::NewLineObject(env(), line), nullptr);
  EXPECT_EQ(coordsMade, 2);
  EXPECT_EQ(pointsReleased, 1);
}

// An area whose sub-area array Java cannot make fails the whole list, so no
// area goes out with its sub-areas missing.
TEST_F(JvmAnswersTest, AreaWithoutRoomForItsSubAreas) {
  static FakeArray text = Bytes(256);
  static int stored = 0;
  stored = 0;
  functions_.NewByteArray = [](JNIEnv*, jsize) { return ByteArray(text); };
  functions_.NewObjectV = [](JNIEnv*, jclass, jmethodID, va_list) {
    g_jvm.calledPending |= g_jvm.pending;
    return Dummy();
  };
  functions_.NewObjectArray = [](JNIEnv*, jsize, jclass, jobject) -> jobjectArray {
    g_jvm.pending = true;  // the JVM's OutOfMemoryError
    return nullptr;
  };
  functions_.SetObjectArrayElement = [](JNIEnv*, jobjectArray, jsize, jobject) { ++stored; };
  tagQADAREA district{110101, "district", "", 0, nullptr};
  tagQADAREA city{110100, "city", "", 1, &district};
  constexpr int kEveryLevel = 99;  // not one of the listed depths: every level has its sub-areas
  EXPECT_FALSE(guidejni::FillQAdareas(env(), 0, reinterpret_cast<jobjectArray>(Dummy()), &city, 1, kEveryLevel));
  EXPECT_EQ(stored, 0);
}

// The natives check their out array before they ask; the store itself
// still refuses an array without room, releasing the object it was given.
TEST_F(JvmAnswersTest, StoreWithoutRoomReleasesTheObject) {
  static int released = 0;
  released = 0;
  functions_.DeleteLocalRef = [](JNIEnv*, jobject object) {
    if (object == Dummy()) ++released;
  };
  functions_.SetObjectArrayElement = [](JNIEnv*, jobjectArray, jsize, jobject) { g_jvm.calledPending = true; };
  FakeArray empty{{}, 0};
  EXPECT_EQ(guidejni::StoreObject(env(), nullptr, Dummy()), 1);
  EXPECT_EQ(guidejni::StoreObject(env(), reinterpret_cast<jobjectArray>(&empty), Dummy()), 1);
  EXPECT_EQ(released, 2);
}

// A zoom view or a path view whose point objects Java cannot make: no view
// delivered, no memory answered, the exception cleared.
TEST_F(JvmAnswersTest, ViewsWithoutRoomForTheirPoints) {
  static int stored = 0;
  stored = 0;
  functions_.NewObjectArray = [](JNIEnv*, jsize, jclass, jobject) -> jobjectArray {
    g_jvm.calledPending |= g_jvm.pending;
    g_jvm.pending = true;  // the JVM's OutOfMemoryError
    return nullptr;
  };
  functions_.NewObjectV = [](JNIEnv*, jclass, jmethodID, va_list) {
    g_jvm.calledPending |= g_jvm.pending;
    return Dummy();
  };
  functions_.SetObjectArrayElement = [](JNIEnv*, jobjectArray, jsize, jobject) { ++stored; };
  tagQPOINTOBJECT point{};
  tagQZOOMVIEW zoom{};
  zoom.pointCount = 1;
  zoom.points = &point;
  tagQPATHVIEW path{};
  path.pointCount = 1;
  path.points = &point;
  FakeArray out{{}, 1};
  auto array = reinterpret_cast<jobjectArray>(&out);

  g_zoomView = &zoom;
  EXPECT_EQ(NATIVE(native_1QZMID_1GetZoomViewObject)(env(), nullptr, array), 2);
  g_zoomView = nullptr;
  g_pathView = &path;
  EXPECT_EQ(NATIVE(native_1QZMID_1GetPathView)(env(), nullptr, 0, 0, 0, 0, array), 2);
  g_pathView = nullptr;
  EXPECT_EQ(stored, 0);
}

}  // namespace
