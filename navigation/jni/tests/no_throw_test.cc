// The bridge when memory runs out: every allocation of this program goes
// through an allocator that a test makes refuse one block (std::bad_alloc).
// The natives and the element callback that copy Java arrays, a file or the
// middleware's answers, and a native that only forwards to the middleware,
// then answer their failure value: no exception leaves them, what they hold
// is released and nothing is written back to Java. The JVM is the stand-in
// of stand_in_jvm.h.
#include <jni.h>
#include <stdlib.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "city_root.h"
#include "gtest/gtest.h"
#include "guidejni/callbacks.h"
#include "guidejni/class_cache.h"
#include "guidejni/record_converters.h"
#include "guidejni/ui_config.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/ui_config_file.h"
#include "failalloc/failalloc.h"
#include "stand_in_jvm.h"
#include "ui_config_root.h"

namespace {

using namespace guidejnitest;
using NoThrowTest = StandInTest;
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
    failalloc::Refuse(0);
    jint answer = c.call();
    ASSERT_TRUE(failalloc::Stop()) << "no allocation was refused";
    EXPECT_EQ(answer, c.failure);
    EXPECT_EQ(g_java.arrayWrites, 0);
  }
}

// The UI configuration loader refused each of its allocations in turn: -1
// with the path released, or the whole load where the refusal is gone round
// (the property stand-in answers its default, as for the unset key here), then
// the file's header word once nothing is refused.
TEST_F(NoThrowTest, UiConfigLoadFailsAtEveryAllocation) {
  mapwriter::UiConfigFile file;
  file.headerWord = 0x1234;
  file.first = {1, 2, 3, 250};
  file.items = {{'a', 'b'}, {'c'}};
  const guidejnitest::UiConfigRoot root(file);
  g_java.path = guidejnitest::UiConfigRoot::kPath;

  int refused = 0;
  for (long n = 0;; ++n) {
    failalloc::Refuse(n);
    jint answer = NATIVE(native_1UI_1LoadQZConfig)(env(), nullptr, static_cast<jstring>(Dummy()), nullptr, nullptr);
    bool failed = failalloc::Stop();
    EXPECT_EQ(g_java.stringsHeld, 0) << "allocation " << n;
    if (!failed) {
      EXPECT_EQ(answer, 0x1234);
      break;
    }
    EXPECT_TRUE(answer == -1 || answer == 0x1234) << "allocation " << n << " answered " << answer;
    if (answer == -1) ++refused;
  }
  EXPECT_GE(refused, 3) << "the path, the file and the blocks are allocated";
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
  failalloc::Refuse(0);
  jint answer = NATIVE(native_1QZMID_1DrawMap)(env(), nullptr, kMainFrame);
  ASSERT_TRUE(failalloc::Stop()) << "the frame allocated nothing";
  EXPECT_NE(answer, 0);
  EXPECT_EQ(NATIVE(native_1QZMID_1Cleanup)(env(), nullptr), 0);
}

// The load hook takes its classes without allocating anything.
TEST_F(NoThrowTest, LoadHookAllocatesNothing) {
  long before = failalloc::AllocationCount();
  EXPECT_EQ(JNI_OnLoad(&g_vm, nullptr), JNI_VERSION_1_6);
  EXPECT_EQ(failalloc::AllocationCount(), before);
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
    failalloc::Refuse(n);
    guidejni::GetElementCallback(&elements, &count);
    bool failed = failalloc::Stop();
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

}  // namespace
