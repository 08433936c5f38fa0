// Loading the photo, the attached-depth test and the split of the hybrid JPEG.
#include <cutilsplus/Alloc.h>
#include <cutilsplus/JpegSections.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/LightDualLens.h"
#include "photo/HybridLayout.h"
#include "photo/Scramble.h"
#include "photo/SecondaryCipher.h"
#include "servicelog/ServiceLog.h"
#include "EngineShared.h"

namespace android {

namespace {

using depthmap::ServiceLog;

// 3D tag word bits.
constexpr uint32_t kTag3DScrambled = 0x00020000;
constexpr uint32_t kTag3DEncrypted = 0x10000000;
constexpr int kNoHeaderLine = 723;
constexpr uint32_t kDegreesPerRotation = 90;
constexpr int64_t kMillisecondsPerSecond = 1000;

// The seconds are widened before the multiplication, since a present-day value such as 1700000000
// times 1000 is far outside 32 bits.
int64_t Milliseconds(const tagEXIF_Data& record) {
  return int64_t(record.timeStampSec) * kMillisecondsPerSecond + record.timeStampMsec;
}

// A copy of `size` bytes at `data` when they lie inside [begin, end).
std::unique_ptr<uint8_t[]> CopyInside(const uint8_t* data, int32_t size, const uint8_t* begin, const uint8_t* end) {
  // The pointer is held between begin and end before the subtraction, so end - data cannot be
  // negative and wrap when cast to size_t. A block may finish exactly at end: with 100 bytes, 10
  // bytes at position 90 are copied and 11 are refused.
  if (!data || size <= 0 || data < begin || data > end || size_t(size) > size_t(end - data)) return nullptr;
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size_t(size)]);
  std::memcpy(copy.get(), data, size_t(size));
  return copy;
}

// start + length / 2, saturated for areas no camera writes.
int32_t Middle(int32_t start, int32_t length) {
  // The sum is made in 64 bits so that it cannot overflow before the clamp. The half is rounded
  // towards zero: start 100 with length 51 gives 125.
  return int32_t(std::clamp<int64_t>(int64_t(start) + length / 2, INT32_MIN, INT32_MAX));
}

}  // namespace

// Fills mFileBuffer, which imageParser later splits. False does not tell an unreadable photo from
// one without depth data or one whose depth is ignored because of force; init goes on to
// imageParser in each case, and a missing buffer is refused there.
bool LightDualLens::checkIfdepthMapAttached(bool force) {
  // A photo that cannot be read leaves nothing of the earlier one to parse.
  mFileBuffer.reset();
  mFileSize = mHybridSize = 0;
  const std::string path = photoPath();
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return false;
  // Sizes are kept as int32_t throughout the engine, so a larger file is refused before the casts
  // below; the log shows -1 for it because its size would not fit %d.
  if (st.st_size < 1 || st.st_size > INT32_MAX) {
    ZLOGE(ServiceLog(), "File size invalid_ [%d]", st.st_size > INT32_MAX ? -1 : int(st.st_size));
    return false;
  }
  mFileSize = int32_t(st.st_size);
  mFileBuffer.reset(static_cast<uint8_t*>(M_32bitAlignedMalloc(size_t(mFileSize), kAllocFlags, "Hybrid image")));
  if (!mFileBuffer) return false;
  OwnedFile file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    ZLOGE(ServiceLog(), "File open failed");
    return false;
  }
  ZLOGI(ServiceLog(), "Allocate memory Done (%d)", mFileSize);
  const size_t read = std::fread(mFileBuffer.get(), 1, size_t(mFileSize), file.get());
  file.reset();
  ZLOGI(ServiceLog(), "Reading Done (%d)", int(read));
  // A file that shrank meanwhile: only what was read is the photo.
  mFileSize = int32_t(read);
  return findAttachedDepth(force);
}

bool LightDualLens::findAttachedDepth(bool force) {
  const depthmap::AttachedDepth attached =
      depthmap::FindAttachedDepth(mFileBuffer.get(), mFileBuffer ? size_t(mFileSize) : 0);
  // The offset marks where the two pictures end and the attached data begins; 0 stands for no
  // attached data. It is recorded even under force, because imageParser needs it to keep the depth
  // data out of the secondary picture.
  mHybridSize = attached.found == depthmap::DepthFound::kNone ? 0 : int32_t(attached.offset);
  if (attached.found == depthmap::DepthFound::kNone)
    ZLOGE(ServiceLog(), "Depth map info can't be found in jpeg");
  else
    ZLOGI(ServiceLog(), "Checking Depth map info found in jpeg %d", int(attached.firstLength));
  return !force && attached.found != depthmap::DepthFound::kNone;
}

// Splits mFileBuffer into the two JPEGs and takes over what the main one's EXIF says. The pointers
// put into hybrid are not copies, so the buffer has to outlive them. The secondary part is
// decrypted or unscrambled in place, after which the buffer no longer equals the file. Returns 0
// on success.
int LightDualLens::imageParser(String8 path, tagHybridImageStr& hybrid) {
  if (!mFileBuffer) {
    ZLOGE(ServiceLog(), "No valid jpg buffer at this state");
    return kDualLensFailure;
  }
  ZLOGE(ServiceLog(), "file name is %s, size(%d)", mFileStem.string(), mFileSize);
  uint8_t* file = mFileBuffer.get();
  const size_t fileSize = size_t(mFileSize);
  // FF D8 is the marker every JPEG starts with; the length is tested first so that both bytes
  // exist.
  if (fileSize < 2 || file[0] != 0xFF || file[1] != 0xD8) {
    ZLOGE(ServiceLog(), "No valid header %d\n", kNoHeaderLine);
    return kDualLensFailure;
  }
  const int segmentLength = depthmap::FirstSegmentLength(file, fileSize);
  ZLOGE(ServiceLog(), "App1 length[%d] [%d]\n", segmentLength, mFileSize);
  const size_t mainSize = depthmap::FindMainImageEnd(file, fileSize, segmentLength);
  if (mainSize == 0) {
    ZLOGE(ServiceLog(), "Should not happen, protect it.");
    mFileBuffer.reset();
    return kDualLensFailure;
  }
  hybrid.mainSize = int32_t(mainSize);
  hybrid.mainData = file;
  ZLOGI(ServiceLog(), "mainCAM size[%d]\n", hybrid.mainSize);

  tagEXIF_Data main;
  std::memset(&main, 0, sizeof(main));
  if (readJpegSections(file, uint32_t(mainSize), main) != 1) {
    ZLOGE(ServiceLog(), "No valid EXIF data in Main image");
    mFileBuffer.reset();
    return kDualLensFailure;
  }
  mMainExifWidth = uint16_t(main.width);
  mMainExifHeight = uint16_t(main.height);
  mVcm = main.vcm;
  mConditionOffset = main.conditionOffset;
  mTag3DOffset = main.tag3DOffset;
  mScrambled = (main.tag3D & kTag3DScrambled) != 0;
  mEncrypted = (main.tag3D & kTag3DEncrypted) != 0;
  // Degrees become a count of quarter turns: 270 / 90 gives 3.
  mRotationType = uint32_t(main.orientation) / kDegreesPerRotation;
  if (!depthmap::FindMakerSegment(file, mainSize, &mMakerSegment)) mMakerSegment = {};
  // The two bits exclude each other, as the secondary picture is restored in one way or the other:
  // a tag word of 0x10020000 has both and is refused.
  if (mScrambled && mEncrypted) {
    ZLOGE(ServiceLog(), "No valid encrypt value, encrypt?%d, XXX  encrypt?%d", int(mScrambled), int(mEncrypted));
    return kDualLensFailure;
  }

  if (main.calSize > 0 && main.calData) {
    ZLOGI(ServiceLog(), "Calibration Data in EXIF is %d", main.calSize);
    // mCaliSize changes only when the copy was made. Otherwise it keeps the -1 set by init, which
    // sends runRequest to getCalibrationData.
    if ((mCaliData = CopyInside(main.calData, main.calSize, file, file + mainSize))) mCaliSize = main.calSize;
  }
  if (main.OTPcalSize > 0 && main.OTPcalData) {
    ZLOGI(ServiceLog(), "OTP Data in EXIF is %d", main.OTPcalSize);
    if ((mOtpData = CopyInside(main.OTPcalData, main.OTPcalSize, file, file + mainSize))) mOtpSize = main.OTPcalSize;
  }
  // An area without width or height leaves the centre at the -1 set by _init, and init then skips
  // its rescaling.
  if (main.focusAreaWidth != 0 && main.focusAreaHeight != 0) {
    mFocusCenterX = Middle(main.focusAreaX, main.focusAreaWidth);
    mFocusCenterY = Middle(main.focusAreaY, main.focusAreaHeight);
    mFocusArea[0] = main.focusAreaX;
    mFocusArea[1] = main.focusAreaY;
    mFocusArea[2] = main.focusAreaWidth;
    mFocusArea[3] = main.focusAreaHeight;
  } else {
    ZLOGE(ServiceLog(), "Invalid focus area, Not to update focus center");
  }

  hybrid.subData = file + mainSize;
  // The secondary picture runs from the end of the main one to the attached data, or to the end of
  // the file. With a main picture of 4000000 bytes in a file of 8000000, it has 2000000 bytes if
  // the attached data starts at 6000000 and 4000000 if there is none.
  hybrid.subSize = (mHybridSize != 0 ? mHybridSize : mFileSize) - hybrid.mainSize;
  ZLOGI(ServiceLog(), "2ndCAM size[%d]\n", hybrid.subSize);
  if (hybrid.subSize <= 0) {
    ZLOGE(ServiceLog(), "No available buffers for Sub img");
    return kDualLensFailure;
  }
  // This has to come before readJpegSections below, which needs the secondary picture's headers in
  // readable form. The unscrambling key is the calibration block, so that must have been copied by
  // now.
  if (mEncrypted) {
    if (!depthmap::DecryptSecondary(hybrid.subData, size_t(hybrid.subSize))) return kDualLensFailure;
  } else if (mScrambled) {
    swapData(mCaliData.get(), mCaliData ? mCaliSize : 0, hybrid.subData, hybrid.subSize);
  }

  tagEXIF_Data sub;
  std::memset(&sub, 0, sizeof(sub));
  readJpegSections(hybrid.subData, uint32_t(hybrid.subSize), sub);
  mSubExifWidth = uint16_t(sub.width);
  mSubExifHeight = uint16_t(sub.height);
  const int64_t gap = Milliseconds(main) - Milliseconds(sub);
  // Only the distance is kept, not which picture came first: 10 s 20 ms against 9 s 990 ms gives
  // 30.
  mFrameDiffTime = gap < 0 ? -gap : gap;
  ZLOGI(ServiceLog(), " size[%d-%d]", hybrid.mainSize, hybrid.subSize);
  return 0;
}

// Works in place. Returns 1 when done, or -1 with the buffer untouched when the key or the data is
// missing or empty.
int LightDualLens::swapData(const uint8_t* key, int keyLength, uint8_t* buffer, int length) {
  if (!key || !buffer || keyLength < 1 || length <= 0) {
    ZLOGE(ServiceLog(), "No valid data to perform swap");
    return -1;
  }
  depthmap::ReverseChunks(key, size_t(keyLength), buffer, size_t(length));
  return 1;
}

}  // namespace android
