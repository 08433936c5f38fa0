// Loading and splitting hybrid photos: where the main image ends, where the
// secondary image and attached depth data lie, what the maker block hands
// over, and how the secondary image is recovered.
#include <android/log.h>
#include <failcalls/failcalls.h>
#include <platform/log_capture.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "PhotoFixture.h"
#include "photo/Scramble.h"

namespace depthmap::testing {
namespace {

using android::kDualLensFailure;
using hybridjpeg::Bytes;
using hybridjpeg::DepthParts;
using hybridjpeg::HybridJpegBuilder;
using hybridjpeg::Layout;
using hybridjpeg::MakerRecord;

// Two bits of the maker block's 3D tag, telling how the secondary image is stored. With the first
// set it is restored from the maker block's calibration data, with the second it is decrypted with
// the key file. Both together are refused, and with neither the image is taken as it lies.
constexpr uint32_t kScrambledBit = 0x00020000;
constexpr uint32_t kEncryptedBit = 0x10000000;

// The disparity (300 bytes) and filled (120) parts differ in size and fill, and the bokeh part is
// a real JPEG, so the depth block carries JPEG markers of its own. With trailer false there is no
// length at the file's end to find the block by.
DepthParts SomeDepth(bool trailer) {
  DepthParts depth;
  depth.disparity = Bytes(300, 0x5A);
  depth.filled = Bytes(120, 0x33);
  depth.bokehJpeg = hybridjpeg::PlainJpeg(16, 16);
  depth.trailer = trailer;
  return depth;
}

// Neighbouring bytes differ and the pattern repeats after 256 bytes: 3, 10, 17, up to 255 at index
// 36, then 6 at 37. A shorter result is the beginning of a longer one, so two blocks made here are
// told apart by their size.
Bytes Calibration(size_t size) {
  Bytes data(size);
  for (size_t i = 0; i < size; ++i) data[i] = uint8_t(i * 7 + 3);
  return data;
}

// Runs the two loading steps on an engine whose photo the fixture has already put in place, so a
// test states just the photo and what should come out of it.
class SplitTest : public PhotoTest {
 protected:
  // Loads and splits; returns imageParser's result.
  int Split(android::LightDualLens& engine, bool force = false, bool* attached = nullptr) {
    // This has to come first: the check opens and reads the photo and sets mHybridSize, the offset
    // at which the parser then ends the secondary image.
    const bool found = engine.checkIfdepthMapAttached(force);
    if (attached) *attached = found;
    // A fresh record for the parser to fill, so nothing from an earlier split can pass for this
    // one's result.
    engine.mHybrid.reset(new android::tagHybridImageStr{});
    return engine.imageParser(engine.mImagePath, *engine.mHybrid);
  }
};

TEST_F(SplitTest, FailuresReturnTheFailureCodeAndKeepOrFreeTheBuffer) {
  struct Case {
    const char* name;
    std::function<Bytes()> photo;
    const char* log;
    // Whether mFileBuffer is still held after the failure. Here it is freed when the main image's
    // end or its EXIF data cannot be found, and kept for the other failures.
    bool bufferKept;
  };
  const Case cases[] = {
      {"not a JPEG",
       [] {
         Bytes b = HybridJpegBuilder{}.Build();
         // Turns the opening FF D8 into FF D9, so the header check fails before a segment is read.
         b[1] = 0xD9;
         return b;
       },
       "No valid header 723", true},
      {"no end-of-image marker",
       [] {
         Layout l;
         Bytes b = HybridJpegBuilder{}.Build(&l);
         // Cuts the file just before the main image's FF D9, which also drops the secondary image
         // and any end marker it could have offered instead.
         b.resize(l.mainSize - 2);
         return b;
       },
       "Should not happen, protect it.", false},
      {"first segment longer than the file",
       [] {
         HybridJpegBuilder b;
         // A length of 65520 points far behind the end of this small photo, so the search for the
         // end marker would start outside the buffer.
         b.app1LengthField = 0xFFF0;
         return b.Build();
       },
       "Should not happen, protect it.", false},
      {"no maker block",
       [] {
         HybridJpegBuilder b;
         b.makerBlock = false;
         return b.Build();
       },
       "No valid EXIF data in Main image", false},
      {"both 3D tag bits",
       [] {
         HybridJpegBuilder b;
         b.records = {MakerRecord::Tag3D(kScrambledBit | kEncryptedBit)};
         return b.Build();
       },
       "No valid encrypt value", true},
      {"no secondary image",
       [] {
         HybridJpegBuilder b;
         b.secondaryImage = false;
         return b.Build();
       },
       "No available buffers for Sub img", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = Engine(c.photo());
    // Captured anew for each case, so a message logged by the case before cannot satisfy this one;
    // two messages in the table are the same.
    platform::LogCapture logs;
    EXPECT_EQ(Split(*engine), kDualLensFailure);
    EXPECT_TRUE(logs.Contains(ANDROID_LOG_ERROR, "LightDualLens", c.log));
    EXPECT_EQ(engine->mFileBuffer != nullptr, c.bufferKept);
  }
}

TEST_F(SplitTest, MainImageEndsAtTheFirstEndMarkerBehindTheFirstSegment) {
  HybridJpegBuilder b;
  b.exifThumbnail = hybridjpeg::PlainJpeg(8, 8);  // its own FF D9 lies inside the APP1 segment
  Layout layout;
  auto engine = Engine(b.Build(&layout));
  ASSERT_EQ(Split(*engine), 0);
  EXPECT_EQ(size_t(engine->mHybrid->mainSize), layout.mainSize);
  // The secondary image is a pointer into mFileBuffer, not a copy, so it is valid for as long as
  // the engine holds that buffer.
  EXPECT_EQ(engine->mHybrid->subData, engine->mFileBuffer.get() + layout.secondary);
  EXPECT_EQ(size_t(engine->mHybrid->subSize), layout.secondarySize);
  EXPECT_EQ(engine->mHybridSize, 0);
}

// The check's answer and mHybridSize are separate results. Forced decoding makes the check answer
// false, so the depth is computed again, yet the old block's offset must still be recorded, or the
// secondary image would run on into the depth data.
TEST_F(SplitTest, AttachedDepthEndsTheSecondaryImage) {
  struct Case {
    const char* name;
    std::optional<DepthParts> depth;
    bool force;
    bool attached;
    bool endsAtDepth;
  };
  const Case cases[] = {
      {"trailer", SomeDepth(true), false, true, true},
      {"trailer, decoding forced", SomeDepth(true), true, false, true},
      {"part A head without trailer", SomeDepth(false), false, true, true},
      {"no depth", std::nullopt, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HybridJpegBuilder b;
    b.depth = c.depth;
    Layout layout;
    auto engine = Engine(b.Build(&layout));
    bool attached = false;
    ASSERT_EQ(Split(*engine, c.force, &attached), 0);
    EXPECT_EQ(attached, c.attached);
    EXPECT_EQ(size_t(engine->mHybridSize), c.endsAtDepth ? layout.depthBlock : 0u);
    EXPECT_EQ(size_t(engine->mHybrid->subSize), layout.secondarySize);
  }
}

TEST_F(SplitTest, ATrailerWhoseLengthLeavesTheFileMeansNoDepth) {
  HybridJpegBuilder b;
  b.depth = SomeDepth(true);
  Bytes photo = b.Build();
  // The trailer's 4-byte length field starts 16 bytes before the end of the file.
  const size_t lengthAt = photo.size() - 16;
  // The first length is below the file size but leaves no room for the trailer's own bytes. The
  // last tests overflow: 0xFFFFFFF0 + 16 is 0 in 32 bits, so a sum taken in that width would seem
  // to fit.
  for (uint32_t length : {uint32_t(photo.size() - 20), uint32_t(photo.size()), 0xFFFFFFF0u}) {
    SCOPED_TRACE(length);
    std::memcpy(&photo[lengthAt], &length, 4);  // little-endian host
    auto engine = Engine(photo);
    EXPECT_FALSE(engine->checkIfdepthMapAttached(false));
    EXPECT_EQ(engine->mHybridSize, 0);
  }
}

// A photo that is there but cannot be opened (its size known, the open
// refused) is not loaded: nothing attached, and the next look, with the file
// openable again, finds the depth.
TEST_F(SplitTest, APhotoThatCannotBeOpenedIsNotLoaded) {
  HybridJpegBuilder b;
  b.depth = SomeDepth(true);
  Layout layout;
  auto engine = Engine(b.Build(&layout));
  {
    platform::LogCapture logs;
    // Holds until the end of this block, so the check after it can open the file.
    failcalls::Failing refused(failcalls::kFopen, EACCES);
    EXPECT_FALSE(engine->checkIfdepthMapAttached(false));
    // Shows that the open was really tried, and that the false answer did not come from an earlier
    // exit.
    EXPECT_GE(failcalls::Seen(failcalls::kFopen), 1);
    EXPECT_TRUE(logs.Contains(ANDROID_LOG_ERROR, "LightDualLens", "File open failed"));
    EXPECT_FALSE(logs.Contains("Reading Done"));
    EXPECT_EQ(engine->mHybridSize, 0);
  }
  // The same engine is asked again: a failed load must not be remembered as "no depth".
  EXPECT_TRUE(engine->checkIfdepthMapAttached(false));
  EXPECT_EQ(size_t(engine->mHybridSize), layout.depthBlock);
}

TEST_F(SplitTest, MakerBlockFieldsAreTakenOver) {
  HybridJpegBuilder b;
  b.width = 96;
  b.height = 64;
  const Bytes calibration = Calibration(464), otp = Calibration(40);
  b.records = {MakerRecord::Condition(0),
               MakerRecord::Vcm({321, 5}),
               MakerRecord::FocusArea(100, 200, 51, 31),
               MakerRecord::TimeStamp(3000000, 5),
               MakerRecord::Calibration(calibration),
               MakerRecord::Tag3D(0),
               MakerRecord::Orientation(270, 0),
               MakerRecord::OtpCalibration(otp)};
  Layout layout;
  auto engine = Engine(b.Build(&layout));
  ASSERT_EQ(Split(*engine), 0);
  EXPECT_EQ(engine->mMainExifWidth, 96);
  EXPECT_EQ(engine->mMainExifHeight, 64);
  EXPECT_EQ(engine->mVcm, 321);
  // Recorded offsets lie 12 bytes past the start of their record. The indexes 0 and 5 are the
  // places of Condition and Tag3D in the list above and must follow it if it is reordered.
  EXPECT_EQ(engine->mConditionOffset, int32_t(layout.records[0] + 12));
  EXPECT_EQ(engine->mTag3DOffset, int32_t(layout.records[5] + 12));
  // An orientation of 270 degrees is held as rotation type 3, not as an angle.
  EXPECT_EQ(engine->mRotationType, 3u);
  // The centre is the corner plus half the size, rounded down: 100 + 51 / 2 = 125, and below 200 +
  // 31 / 2 = 215.
  EXPECT_EQ(engine->mFocusCenterX, 125);
  EXPECT_EQ(engine->mFocusCenterY, 215);
  EXPECT_EQ(engine->mFocusArea[2], 51);
  ASSERT_EQ(engine->mCaliSize, 464);
  EXPECT_EQ(Bytes(engine->mCaliData.get(), engine->mCaliData.get() + 464), calibration);
  ASSERT_EQ(engine->mOtpSize, 40);
  EXPECT_EQ(Bytes(engine->mOtpData.get(), engine->mOtpData.get() + 40), otp);
  // The secondary image has no time stamp: 3,000,000 s apart, beyond 32 bits of milliseconds.
  EXPECT_EQ(engine->mFrameDiffTime, 3000000005LL);
}

TEST_F(SplitTest, EncryptedSecondaryImageDecryptsWithTheKeyFile) {
  const Bytes secondary = hybridjpeg::JpegFromRgb(PhotoPixels(64, 48));
  // A size that is no multiple of 16 makes the comparison at the end cover the tail behind the
  // last whole block too.
  ASSERT_NE(secondary.size() % 16, 0u) << "the fixture should leave a partial block";
  HybridJpegBuilder b;
  b.records = {MakerRecord::Tag3D(kEncryptedBit)};
  b.secondary = EncryptWholeBlocks(secondary);
  const Bytes photo = b.Build();

  // Needed before the split, which does the decrypting.
  InstallKeyFile();
  auto engine = Engine(photo);
  ASSERT_EQ(Split(*engine), 0);
  EXPECT_TRUE(engine->mEncrypted);
  EXPECT_EQ(Bytes(engine->mHybrid->subData, engine->mHybrid->subData + engine->mHybrid->subSize), secondary);
}

// Depends on no key file being present, so none may be left over from another test.
TEST_F(SplitTest, EncryptedSecondaryImageWithoutKeyFileFailsAndStaysCiphertext) {
  HybridJpegBuilder b;
  b.records = {MakerRecord::Tag3D(kEncryptedBit)};
  b.secondary = EncryptWholeBlocks(hybridjpeg::PlainJpeg(64, 48));
  Layout layout;
  const Bytes photo = b.Build(&layout);
  auto engine = Engine(photo);
  EXPECT_EQ(Split(*engine), kDualLensFailure);
  ASSERT_TRUE(engine->mFileBuffer);
  // The failed attempt must not have written into the buffer: the bytes are still those the
  // builder put there.
  EXPECT_EQ(0, std::memcmp(engine->mFileBuffer.get() + layout.secondary, b.secondary.data(), b.secondary.size()));
}

TEST_F(SplitTest, ScrambledSecondaryImageIsUnscrambledWithTheMakerBlockCalibration) {
  const Bytes secondary = hybridjpeg::PlainJpeg(64, 48);
  const Bytes calibration = Calibration(464);
  Bytes scrambled = secondary;
  // Scrambled with the same calibration bytes the maker block carries below, so the engine can
  // undo it from the photo alone.
  ASSERT_TRUE(ReverseChunks(calibration.data(), calibration.size(), scrambled.data(), scrambled.size()));
  // Without a real change here, an engine that did nothing would pass.
  ASSERT_NE(scrambled, secondary);

  HybridJpegBuilder b;
  b.records = {MakerRecord::Calibration(calibration), MakerRecord::Tag3D(kScrambledBit)};
  b.secondary = scrambled;
  auto engine = Engine(b.Build());
  ASSERT_EQ(Split(*engine), 0);
  EXPECT_EQ(Bytes(engine->mHybrid->subData, engine->mHybrid->subData + engine->mHybrid->subSize), secondary);

  // Without calibration data in the block the image stays as it is.
  b.records = {MakerRecord::Tag3D(kScrambledBit)};
  engine = Engine(b.Build());
  platform::LogCapture logs;
  // Missing calibration is not a failure, unlike a missing key file: the split answers 0 and hands
  // over the scrambled bytes.
  ASSERT_EQ(Split(*engine), 0);
  EXPECT_TRUE(logs.Contains("No valid data to perform swap"));
  EXPECT_EQ(Bytes(engine->mHybrid->subData, engine->mHybrid->subData + engine->mHybrid->subSize), scrambled);
}

}  // namespace
}  // namespace depthmap::testing
