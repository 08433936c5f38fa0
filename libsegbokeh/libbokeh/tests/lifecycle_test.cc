// Engine set-up, release by mode and the small accessors.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <thread>
#include <vector>

#include "depthfixtures/DepthFixtures.h"
#include "libbokeh/CObjectBokeh.h"
#include "platform/log_capture.h"
#include "platform/root_testing.h"

namespace {

using depthfixtures::RawDepth;

// The defaults put the object and the disc at fixed fractions of the size. At 640 x 360 the
// rectangle starts at (213, 90) and measures 213 x 180, and the disc is centred at (320, 180),
// well inside it.
RawDepth Scene(depthfixtures::Size size, int nearValue = 600) {
  const depthfixtures::Rect object{size.width / 3, size.height / 4, size.width / 3, size.height / 2};
  RawDepth depth = depthfixtures::TwoPlanes(size, 200, nearValue, object);
  // The radius multiplies before it divides, since 85 / 1000 alone would be 0 in integers; 360
  // rows give 30. The disc's value, nearValue + 12, marks which photo a depth came from: 612, 462
  // and 412 in the tests below.
  depthfixtures::FillDisc(depth, size.width / 2, size.height / 2, size.height * 85 / 1000, nearValue + 12);
  return depth;
}

// Expects 8-bit images of one channel, because it compares width bytes per row. Rows are stepped
// by each image's own widthStep, so padding at the row ends is neither compared nor assumed equal.
bool SameImage(const IplImage* a, const IplImage* b) {
  if (a->width != b->width || a->height != b->height) return false;
  for (int y = 0; y < a->height; ++y) {
    if (memcmp(a->imageData + y * a->widthStep, b->imageData + y * b->widthStep, a->width) != 0) return false;
  }
  return true;
}

// Gives the engine the layers and cached images a render would leave.
void FakeRender(CObjectBokeh& engine, CvSize size) {
  // The pointers are overwritten without a release, so the layers and the cached images must be
  // null on entry or the old ones leak. The loop takes each pointer by reference to store into the
  // engine's array.
  for (auto*& layer : engine.mLayers) layer = cvCreateImage(size, IPL_DEPTH_8U, 3);
  engine.mCachedDepthImg = cvCreateImage(size, IPL_DEPTH_8U, 1);
  engine.mCachedSrcImg = cvCreateImage(size, IPL_DEPTH_8U, 3);
  engine.mCachedCurveImg = cvCreateImage(size, IPL_DEPTH_8U, 1);
  // The strength map survives a MEMREL_LAYERS release, so a second call may find one already there
  // and must keep it.
  if (!engine.mStrengthMapImg) engine.mStrengthMapImg = cvCreateImage(size, IPL_DEPTH_8U, 1);
  engine.mInited = true;
}

TEST(Lifecycle, ConstructorDefaults) {
  CObjectBokeh engine;
  EXPECT_EQ(engine.mDepthImg, nullptr);
  EXPECT_EQ(engine.mObjMaskImg, nullptr);
  EXPECT_EQ(engine.mLayerCount, 4);
  EXPECT_TRUE(engine.mObjRangeCheck);
  EXPECT_TRUE(engine.mObjDetection);
  EXPECT_FALSE(engine.mInited);
  EXPECT_EQ(engine.mDetectedBokehType, 10);
  EXPECT_FLOAT_EQ(engine.getFarStrengthRatio(), 1.0f);
  EXPECT_STREQ(engine.mVersion, "Bokeh -ver 7.1.v \n");
}

TEST(Lifecycle, UnknownModeGivesNull) {
  RawDepth depth = Scene(depthfixtures::k360);
  CObjectBokeh engine;
  CvSize size{0, 0};
  // Any 32-bit word may come from a caller.
  for (int32_t word : {3, 9, -1}) {
    DM_MODE_t mode = static_cast<DM_MODE_t>(word);
    // The mode is passed by address and may be rewritten, which is why it is built anew for each
    // word. Streaming the word names the failing case in the report.
    EXPECT_EQ(engine.InitBokehEngine(nullptr, depth.data(), depth.data(), &size, &mode, MEMREL_ALL, false), nullptr)
        << word;
    EXPECT_EQ(engine.mDepthImg, nullptr);
  }
  // So may a release mode it does not name (it releases the layers).
  engine.ReleaseMemoryCommon(static_cast<MEMREL_MODE_t>(7));
}

// One row of the mode table: the first three fields are the input, the rest is what the engine
// must report back. The mode is an in-out argument, hence modeAfter.
struct ModeCase {
  DM_MODE_t mode;
  bool keepFull;
  depthfixtures::Size raw;
  int width;
  int height;
  DM_MODE_t modeAfter;
};

class InitModes : public testing::TestWithParam<ModeCase> {};

TEST_P(InitModes, WorkingSizeAndProcessedDepth) {
  const ModeCase& c = GetParam();
  RawDepth depth = Scene(c.raw);
  CObjectBokeh engine;
  CvSize size{0, 0};
  // A local copy, because the parameter is const and the engine writes the mode it settled on
  // through the pointer.
  DM_MODE_t mode = c.mode;
  IplImage* image = engine.InitBokehEngine(nullptr, depth.data(), depth.data(), &size, &mode, MEMREL_ALL, c.keepFull);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(size.width, c.width);
  EXPECT_EQ(size.height, c.height);
  EXPECT_EQ(mode, c.modeAfter);
  EXPECT_EQ(image->width, c.width);
  ASSERT_NE(engine.mDepthImg, nullptr);
  EXPECT_NE(engine.mDepthImg, image);  // the caller's copy
  // Equal pixels in separate images: the caller can release its copy below while the engine keeps
  // its own.
  EXPECT_TRUE(SameImage(image, engine.mDepthImg));
  ASSERT_NE(engine.mObjMaskImg, nullptr);
  EXPECT_EQ(engine.mObjMaskImg->width, c.width);
  EXPECT_GT(cvCountNonZero(engine.mObjMaskImg), 0);
  cvReleaseImage(&image);
}

// The last two rows pass the same mode and depth size and differ in keepFull. With it the engine
// works at 856 x 480; without it the size drops to 640 x 360 and the mode changes to match.
INSTANTIATE_TEST_SUITE_P(
    Modes, InitModes,
    testing::Values(ModeCase{DM_MODE_1280X720, false, depthfixtures::k720, 1280, 720, DM_MODE_1280X720},
                    ModeCase{DM_MODE_640X360, false, depthfixtures::k360, 640, 360, DM_MODE_640X360},
                    ModeCase{DM_MODE_856X480, true, depthfixtures::k480, 856, 480, DM_MODE_856X480},
                    ModeCase{DM_MODE_856X480, false, depthfixtures::k480, 640, 360, DM_MODE_640X360}));

// The 360p copies of a 856 x 480 photo hold until a full release, whatever
// depth a later call passes.
TEST(Lifecycle, ResampledDepthIsReusedUntilAFullRelease) {
  RawDepth first = Scene(depthfixtures::k480, 600);
  RawDepth second = Scene(depthfixtures::k480, 400);
  CObjectBokeh engine;
  CvSize size;
  DM_MODE_t mode = DM_MODE_856X480;
  IplImage* a = engine.InitBokehEngine(nullptr, first.data(), nullptr, &size, &mode, MEMREL_ALL, false);
  ASSERT_NE(engine.mDepth360[0], nullptr);
  // The addresses are kept so that the loop below can tell reuse from a new allocation.
  unsigned short* buffers[2] = {engine.mDepth360[0], engine.mDepth360[1]};
  // Nearest sampling: (row 180, column 320) comes from (240, 428), inside the disc.
  EXPECT_EQ(engine.mDepth360[0][180 * 640 + 320], first.At(428, 240));
  EXPECT_EQ(engine.mDepth360[0][180 * 640 + 320], 612);

  for (MEMREL_MODE_t rel : {MEMREL_KEEP, MEMREL_LAYERS}) {
    // The previous call changed the mode to DM_MODE_640X360, so it has to be set back for the 856
    // x 480 path to run again.
    mode = DM_MODE_856X480;
    IplImage* b = engine.InitBokehEngine(nullptr, second.data(), second.data(), &size, &mode, rel, false);
    EXPECT_EQ(engine.mDepth360[0], buffers[0]);
    EXPECT_EQ(engine.mDepth360[1], buffers[1]);
    // The second photo has 412 at this spot, so 612 shows that its depth was not sampled.
    EXPECT_EQ(engine.mDepth360[0][180 * 640 + 320], 612);
    EXPECT_TRUE(SameImage(a, b));
    cvReleaseImage(&b);
  }
  mode = DM_MODE_856X480;
  IplImage* c = engine.InitBokehEngine(nullptr, second.data(), second.data(), &size, &mode, MEMREL_ALL, false);
  // 400 + 12, the second photo's disc. The value is checked rather than the address, since an
  // allocator may hand the same block out again after a release.
  EXPECT_EQ(engine.mDepth360[0][180 * 640 + 320], 412);
  cvReleaseImage(&a);
  cvReleaseImage(&c);
}

// Each release mode frees exactly its share; ASan watches the rest, and the
// engine takes a second photo after a full release.
TEST(Lifecycle, ReleaseModesFreeTheirShare) {
  RawDepth first = Scene(depthfixtures::k360, 600);
  RawDepth second = Scene(depthfixtures::k360, 450);
  CObjectBokeh engine;
  CvSize size;
  DM_MODE_t mode = DM_MODE_640X360;
  IplImage* image = engine.InitBokehEngine(nullptr, first.data(), first.data(), &size, &mode, MEMREL_ALL, false);
  // This frees the caller's copy; the engine's own depth image must still be there after the layer
  // release below.
  cvReleaseImage(&image);
  FakeRender(engine, size);

  engine.ReleaseMemoryCommon(MEMREL_KEEP);
  EXPECT_TRUE(engine.mInited);
  EXPECT_NE(engine.mLayers[3], nullptr);
  EXPECT_NE(engine.mCachedSrcImg, nullptr);

  // The middle mode drops the layers and the cached images and clears mInited, but keeps the
  // depth, the strength map and the object mask.
  engine.ReleaseMemoryCommon(MEMREL_LAYERS);
  EXPECT_FALSE(engine.mInited);
  for (IplImage* layer : engine.mLayers) EXPECT_EQ(layer, nullptr);
  EXPECT_EQ(engine.mCachedDepthImg, nullptr);
  EXPECT_EQ(engine.mCachedSrcImg, nullptr);
  EXPECT_EQ(engine.mCachedCurveImg, nullptr);
  EXPECT_NE(engine.mDepthImg, nullptr);
  EXPECT_NE(engine.mStrengthMapImg, nullptr);
  EXPECT_NE(engine.mObjMaskImg, nullptr);

  // The layers are null again here, so they can be refilled before the full release is checked.
  FakeRender(engine, size);
  engine.Bokeh_ReleaseMemory();
  EXPECT_EQ(engine.mDepthImg, nullptr);
  EXPECT_EQ(engine.mStrengthMapImg, nullptr);
  EXPECT_EQ(engine.mObjMaskImg, nullptr);
  EXPECT_EQ(engine.mLayers[0], nullptr);

  // The second photo is read afresh.
  mode = DM_MODE_640X360;
  image = engine.InitBokehEngine(nullptr, second.data(), second.data(), &size, &mode, MEMREL_ALL, false);
  ASSERT_NE(image, nullptr);
  // 462 is 450 + 12, the disc of the second photo; the first photo's disc is at 612.
  EXPECT_EQ(engine.m1stHillRightIdx, 462);
  cvReleaseImage(&image);
}

TEST(Lifecycle, NullMaskDepthBuildsTheMaskFromTheDepth) {
  RawDepth photo = Scene(depthfixtures::k360);
  CObjectBokeh withMask;
  CObjectBokeh withoutMask;
  CvSize size;
  // Both engines stay alive until the comparison because the masks belong to them. They get the
  // same photo, so the masks must match if a null third argument falls back on the depth.
  for (CObjectBokeh* engine : {&withMask, &withoutMask}) {
    DM_MODE_t mode = DM_MODE_640X360;
    IplImage* image = engine->InitBokehEngine(nullptr, photo.data(), engine == &withMask ? photo.data() : nullptr,
                                              &size, &mode, MEMREL_ALL, false);
    cvReleaseImage(&image);
    ASSERT_NE(engine->mObjMaskImg, nullptr);
  }
  EXPECT_TRUE(SameImage(withMask.mObjMaskImg, withoutMask.mObjMaskImg));
}

TEST(Lifecycle, StrengthRatios) {
  CObjectBokeh engine;
  engine.mFarStrengthRatio = 0.5f;
  // The getter also writes: 0.5 comes back as 1.0, and the field itself holds 1.0 afterwards.
  EXPECT_FLOAT_EQ(engine.getFarStrengthRatio(), 1.0f);
  EXPECT_FLOAT_EQ(engine.mFarStrengthRatio, 1.0f);
  engine.mNearStrengthRatio = 1.2f;
  EXPECT_FLOAT_EQ(engine.getNearStrengthRatio(), 1.0f);
  engine.mFarStrengthType = 3;
  engine.mNearStrengthType = 4;
  EXPECT_EQ(engine.getFarStrengthType(), 3);
  EXPECT_EQ(engine.getNearStrengthType(), 4);
  EXPECT_TRUE(engine.mObjDetection);
  engine.SwitchObjDetection();
  EXPECT_FALSE(engine.mObjDetection);
  engine.SwitchObjDetection();
  EXPECT_TRUE(engine.mObjDetection);

  // The far ratio starts at 0.7 before each row, so a row expecting 0.7 means that the mask ratio
  // leaves it unchanged, as at 0.01 and 0.35. The values between them select 0.6, 0.8 or 0.85.
  struct Case {
    float maskRatio;
    float far;
    int type;
  } cases[] = {{0.01f, 0.7f, 10}, {0.05f, 0.6f, 6}, {0.1f, 0.6f, 6},  {0.15f, 0.8f, 8},
               {0.2f, 0.8f, 8},   {0.3f, 0.85f, 9}, {0.35f, 0.7f, 10}};
  for (const Case& c : cases) {
    // The end of the previous round left 0.3 here, which would keep the ratios from being set.
    engine.mMacroRatio = 0;
    engine.mFarStrengthRatio = 0.7f;
    engine.mNearStrengthRatio = 0.7f;
    engine.setBokehStrengthRatio(c.maskRatio);
    EXPECT_FLOAT_EQ(engine.mFarStrengthRatio, c.far) << c.maskRatio;
    // The near ratio goes to 1.0 exactly when the far ratio changes. Comparing floats with == is
    // sound here, as both sides come from the same literal.
    EXPECT_FLOAT_EQ(engine.mNearStrengthRatio, c.far == 0.7f ? 0.7f : 1.0f) << c.maskRatio;
    engine.SetBokehTypeByMaskSize(c.maskRatio);
    EXPECT_EQ(engine.mDetectedBokehType, c.type) << c.maskRatio;
    EXPECT_EQ(engine.mDetectedCurveType, 6);

    engine.mMacroRatio = 0.3f;  // macro mode leaves the ratios and gives type 10
    // Set again because the first half may have changed it; the 0.05 row, for instance, leaves
    // 0.6.
    engine.mFarStrengthRatio = 0.7f;
    engine.setBokehStrengthRatio(c.maskRatio);
    EXPECT_FLOAT_EQ(engine.mFarStrengthRatio, 0.7f);
    engine.SetBokehTypeByMaskSize(c.maskRatio);
    EXPECT_EQ(engine.mDetectedBokehType, 10);
  }
}

// Two engines on two threads share nothing; run under TSan to check.
TEST(Lifecycle, TwoEnginesOnTwoThreads) {
  RawDepth photos[2] = {Scene(depthfixtures::k360, 600), Scene(depthfixtures::k360, 450)};
  // Results of one engine at a time, the reference for the threaded runs.
  std::vector<unsigned char> alone[2];
  for (int i = 0; i < 2; ++i) {
    CObjectBokeh engine;
    CvSize size;
    DM_MODE_t mode = DM_MODE_640X360;
    IplImage* image = engine.InitBokehEngine(nullptr, photos[i].data(), photos[i].data(), &size, &mode, MEMREL_ALL,
                                             false);
    alone[i].assign(image->imageData, image->imageData + image->imageSize);
    cvReleaseImage(&image);
  }
  std::vector<unsigned char> together[2];
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    // The index is captured by value, as the loop moves on while the thread runs. The rest is
    // captured by reference and outlives the threads, which are joined below. Each thread writes
    // its own element of together, so no lock is needed.
    threads.emplace_back([&, i] {
      CObjectBokeh engine;
      CvSize size;
      // The engine is reused over three rounds with a full release each time; the last round's
      // bytes are the ones compared.
      for (int round = 0; round < 3; ++round) {
        DM_MODE_t mode = DM_MODE_640X360;
        IplImage* image = engine.InitBokehEngine(nullptr, photos[i].data(), photos[i].data(), &size, &mode,
                                                 MEMREL_ALL, false);
        together[i].assign(image->imageData, image->imageData + image->imageSize);
        cvReleaseImage(&image);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(together[0], alone[0]);
  EXPECT_EQ(together[1], alone[1]);
  // The two photos must give different bytes, or results swapped between the threads would pass
  // unnoticed.
  EXPECT_NE(alone[0], alone[1]);
}

// The background build takes the image over: it logs its start and end, the
// layer builder refuses the missing base image, the image is released (the
// leak checker would see it otherwise) and no thread outlives the engine.
TEST(Lifecycle, BackgroundLayerBuildTakesItsImageAndEndsWithTheEngine) {
  // Declared outside the engine's scope so that it still records while the engine is being
  // destroyed.
  platform::LogCapture log;
  {
    CObjectBokeh engine;
    // The image is not released here, since the engine owns it from this call on.
    engine.RunBokehBKThread(cvCreateImage(cvSize(64, 48), IPL_DEPTH_8U, 3));
    engine.RunBokehBKThread(cvCreateImage(cvSize(64, 48), IPL_DEPTH_8U, 3));  // after the first one
  }
  int starts = 0, ends = 0, refusals = 0;
  // Read after the engine is gone, when its threads have ended and the counts are final. Each find
  // adds 0 or 1 per record.
  for (const platform::LogRecord& record : log.Records()) {
    starts += record.text.find("+BK_Thread_Func") != std::string::npos;
    ends += record.text.find("-BK_Thread_Func") != std::string::npos;
    refusals += record.text.find("GenerateBokehLayers: missing image") != std::string::npos;
  }
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(refusals, 2);
}

// A render asked at a depth map mode other than 0, 1 and 2 logs the mode and
// leaves the output alone; the unchanged photo (mode 3) asked into no output
// image is logged as such; in debug mode it is saved.
TEST(Lifecycle, UnknownDepthModeMissingOutputAndDebugSave) {
  cv::Mat photo(90, 160, CV_8UC3, cv::Scalar(10, 20, 30));
  cv::Mat out(90, 160, CV_8UC3, cv::Scalar::all(7));
  // The headers share the pixels of the Mats without copying, so whatever the engine writes shows
  // up in out.
  IplImage photoHeader = cvIplImage(photo), outHeader = cvIplImage(out);
  depthfixtures::RawDepth depth = depthfixtures::TwoPlanes(depthfixtures::k360, 200, 600, {200, 90, 240, 180});
  // Value initialisation zeroes the fields not set below, so nMode and mIsDebugMode start at 0.
  bokeh_input_data_t input{};
  input.pSrcImg = &photoHeader;
  input.pDepth = depth.data();
  input.mFocusX = 80;
  input.mFocusY = 45;
  input.mDisplayX = 160;
  input.mDisplayY = 90;
  {
    CObjectBokeh engine;
    platform::LogCapture log;
    engine.Bokeh_StrengthByPixel(&input, nullptr, nullptr, static_cast<DM_MODE_t>(3), &outHeader);
    EXPECT_TRUE(log.Contains("[Dual][Bokeh] Error: dm_mode=3 is an unknown mode."));
    // countNonZero takes a single channel, so reshape(1) lays the three channels side by side
    // first.
    EXPECT_EQ(cv::countNonZero(out.reshape(1) != 7), 0) << "the output is left alone";
  }
  {
    CObjectBokeh engine;
    // This stays set for the debug block below, which relies on it to get the unchanged photo.
    input.nMode = 3;
    platform::LogCapture log;
    engine.Bokeh_StrengthByPixel(&input, nullptr, nullptr, DM_MODE_640X360, nullptr);
    EXPECT_TRUE(log.Contains("[Dual][Bokeh] OutputImg is NULL"));
  }
  {
    // In debug mode the unchanged photo is saved to the second path, in the
    // format its extension names, under the device root.
    platform::ScopedRoot root;
    CObjectBokeh engine;
    input.mIsDebugMode = 1;
    char path[] = "/data/bokeh/photo.png";
    engine.Bokeh_StrengthByPixel(&input, nullptr, path, DM_MODE_640X360, &outHeader);
    // Read without conversion. PNG is lossless, so the bytes can be compared exactly; a lossy
    // extension in the path would break this check.
    const cv::Mat saved = cv::imread(root.path() + path, cv::IMREAD_UNCHANGED);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(cv::countNonZero(saved.reshape(1) != photo.reshape(1)), 0) << "the photo, byte for byte";
  }
}

}  // namespace
