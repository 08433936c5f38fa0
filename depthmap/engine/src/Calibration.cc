// Finding and checking the dual-camera calibration data.
#include <platform/root_path.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>

#include "engine/LightDualLens.h"
#include "servicelog/ServiceLog.h"
#include "EngineShared.h"

namespace android {

namespace {

using depthmap::ServiceLog;

constexpr const char* kCalibrationFile = "/data/iaf_calibration_dataV1.dat";
constexpr const char* kPreviousCalibrationFile = "/data/iaf_calibration_data.dat";
// The byte tests look at the first eight bytes.
constexpr int32_t kCalibrationHeadBytes = 8;
// Calibration data travels in the photo's APP1 segment, whose 16-bit length
// bounds it: a larger file holds no calibration block and is not read.
constexpr off_t kLargestCalibrationBytes = 65535;

}  // namespace

// Loads the calibration file into mCaliData and sets mCaliSize to its length, trying the previous
// file name only when the first does not exist. Without a usable file it still leaves a zeroed
// block of 464 bytes but returns failure; checkCalibrationData would turn that block down as well,
// since its first eight bytes are 0.
int LightDualLens::getCalibrationData() {
  std::string path = platform::RootPath(kCalibrationFile);
  struct stat st;
  bool haveFile = stat(path.c_str(), &st) == 0;
  if (!haveFile) {
    ZLOGE(ServiceLog(), "Try to get previous cali file");
    path = platform::RootPath(kPreviousCalibrationFile);
    haveFile = stat(path.c_str(), &st) == 0;
    if (!haveFile) ZLOGE(ServiceLog(), "Failed to read previous cali data");
  }
  OwnedFile file;
  // The size is tested before it is narrowed to 32 bits and used for the allocation. An oversized
  // first file does not lead to the previous one being tried.
  if (haveFile && (st.st_size > kLargestCalibrationBytes || !S_ISREG(st.st_mode))) {
    ZLOGE(ServiceLog(), "Calibration file of %lld bytes is no calibration block", static_cast<long long>(st.st_size));
    haveFile = false;
  }
  mCaliSize = haveFile ? int32_t(st.st_size) : kDefaultCalibrationSize;
  ZLOGI(ServiceLog(), "File size [%d]", mCaliSize);
  if (haveFile) {
    file.reset(std::fopen(path.c_str(), "rb"));
    if (!file) {
      ZLOGE(ServiceLog(), "[Dual]Failed to open file. %d", errno);
      mCaliSize = kDefaultCalibrationSize;
      haveFile = false;
    }
  }
  ZLOGI(ServiceLog(), "Read from EMMC [%s]", haveFile ? "no" : "yes");
  // The trailing parentheses zero the block, and nothrow turns a failed allocation into a null
  // that is answered with a result code.
  mCaliData.reset(new (std::nothrow) uint8_t[size_t(mCaliSize)]());
  if (!mCaliData) {
    ZLOGE(ServiceLog(), "[Dual]Failed to allocate buffer for cali data %d", mCaliSize);
    return kDualLensFailure;
  }
  if (!haveFile) {
    ZLOGE(ServiceLog(), "Try to read from EMMC, but, not enabled.");
    return kDualLensFailure;
  }
  // A short read fails but leaves the bytes read so far in the buffer. An empty file passes with
  // size 0 and is turned down later by the minimum length in checkCalibrationData.
  if (std::fread(mCaliData.get(), 1, size_t(mCaliSize), file.get()) != size_t(mCaliSize)) {
    ZLOGE(ServiceLog(), "[Dual]Failed to read cali data %d", mCaliSize);
    return kDualLensFailure;
  }
  return 0;
}

bool LightDualLens::checkCalibrationData() {
  if (!mCaliData || mCaliSize < kCalibrationHeadBytes) {
    ZLOGE(ServiceLog(), "Wrong Calibration Data!! only %d bytes.", mCaliSize);
    return false;
  }
  const uint8_t* head = mCaliData.get();
  // The size selects the test. A block of 464 bytes needs just one nonzero byte among its first
  // eight; other sizes need four zero bytes and then a nonzero fifth. A head of 1, 0, 0, 0, 0
  // therefore passes at 464 bytes and fails at 500.
  if (mCaliSize == kDefaultCalibrationSize) {
    for (int i = 0; i < kCalibrationHeadBytes; ++i)
      if (head[i] != 0) return true;
    ZLOGE(ServiceLog(), "Wrong Calibration Data(464)!! Don't move forward now.");
    return false;
  }
  if (head[0] != 0) {
    ZLOGE(ServiceLog(), "Wrong Calibration Data!! 1st isn't 0.");
    return false;
  }
  if (head[1] != 0 || head[2] != 0 || head[3] != 0) {
    ZLOGE(ServiceLog(), "Wrong Calibration Data!! first 4 bytes aren't 0.");
    return false;
  }
  if (head[4] == 0) {
    ZLOGE(ServiceLog(), "Wrong Calibration Data!! 5th byte is 0.");
    return false;
  }
  return true;
}

}  // namespace android
