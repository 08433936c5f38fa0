// The hole filling of the dual-lens stand-in: nearest-neighbour resample of
// the disparity map, OpenCV's inpainting over the holes and unreliable
// samples, and a matting record of the filled samples on the holes' rims.
#include "duallens/SegmentEngine.h"

#include <opencv2/core.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>

namespace android {

namespace {

// All ten bits set, the value that marks a sample without disparity.
constexpr uint16_t kHole = 1023;
constexpr uint16_t kDisparityBits = 0x3FF;
constexpr double kInpaintRadius = 3.0;

struct Script {
  std::mutex lock;
  std::vector<DualLensFace> faces;
  uint8_t mode = 0;
  int32_t dmMode = SegmentEngine::kDmMode856x480;
};

// A static local, built on first use and shared by all engines in the process; callers take its
// lock before touching the fields.
Script& Scripted() {
  static Script script;
  return script;
}

// Writes the low byte first, one byte at a time, so p needs no alignment: 0x1234 is stored as 34
// 12.
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

}  // namespace

// Only the pointers are kept, so the caller's buffers must stay alive until start has returned.
// The main image and depthSde1 are not used.
sp<SegmentEngine> SegmentEngine::Create(void** mainImage, uint8_t* depthSde1, uint8_t* depth, uint8_t* filledMap,
                                        uint8_t* mask, uint8_t* validMap) {
  sp<SegmentEngine> engine = new SegmentEngine();
  engine->mDepth = depth;
  engine->mFilled = filledMap;
  engine->mMask = mask;
  engine->mValid = validMap;
  return engine;
}

// Copies the script under the lock, so scripting done later does not change this engine. Without
// this call the engine reports no faces and its default modes.
int SegmentEngine::_init() {
  std::lock_guard<std::mutex> guard(Scripted().lock);
  mFaces = Scripted().faces;
  mMode = Scripted().mode;
  mDmMode = Scripted().dmMode;
  return 0;
}

void SegmentEngine::setFocus(int, int, int x, int y, bool) {
  mFocusX = x;
  mFocusY = y;
}

int SegmentEngine::start() {
  if (!mDepth || !mFilled || !mMask || mWidth <= 0 || mHeight <= 0) return -1;
  try {
    cv::Mat filled(mHeight, mWidth, CV_16UC1), holes(mHeight, mWidth, CV_8UC1);
    for (int y = 0; y < mHeight; ++y) {
      // Rounds down to the nearest source row: for a height of 480, row 479 reads row 718. The min
      // guards against float rounding past the last row.
      const int sy = std::min(kSourceHeight - 1, int(y * (float(kSourceHeight) / float(mHeight))));
      for (int x = 0; x < mWidth; ++x) {
        const int sx = std::min(kSourceWidth - 1, int(x * (float(kSourceWidth) / float(mWidth))));
        const size_t s = size_t(sy) * kSourceWidth + sx;
        // Samples are little-endian; the mask drops the upper six bits, so bytes FF 07 read as
        // 1023, a hole.
        const uint16_t v = uint16_t(mDepth[2 * s] | mDepth[2 * s + 1] << 8) & kDisparityBits;
        const bool hole = v == kHole || (mValid && mValid[s] != 0);
        filled.at<uint16_t>(y, x) = hole ? 0 : v;
        holes.at<uint8_t>(y, x) = hole ? 255 : 0;
      }
    }
    cv::Mat inpainted;
    // Fills only the pixels that are non-zero in holes, from the known samples around them.
    cv::inpaint(filled, holes, inpainted, kInpaintRadius, cv::INPAINT_TELEA);

    int32_t entries = 0;
    uint8_t* entry = mMask + 4;
    int bestX = -1, bestY = -1;
    uint16_t nearest = 0;
    for (int y = 0; y < mHeight; ++y)
      for (int x = 0; x < mWidth; ++x) {
        // Capped at 1022 so that no filled sample reads as a hole.
        const uint16_t v = std::min<uint16_t>(inpainted.at<uint16_t>(y, x), uint16_t(kHole - 1));
        PutU16(mFilled + 2 * (size_t(y) * mWidth + x), v);
        // The strict comparison keeps the first of equal maxima in row order; a map of zeros
        // leaves the focus centre at (-1, -1).
        if (v > nearest) nearest = v, bestX = x, bestY = y;
        // Only left and right neighbours count: in a row with a hole at x 4 to 6, pixels 4 and 6
        // are recorded and 5 is not.
        const bool rim = holes.at<uint8_t>(y, x) && ((x > 0 && !holes.at<uint8_t>(y, x - 1)) ||
                                                     (x + 1 < mWidth && !holes.at<uint8_t>(y, x + 1)));
        if (rim && entries < kMaxMaskEntries) {
          PutU16(entry, uint16_t(x));
          PutU16(entry + 2, uint16_t(y));
          PutU16(entry + 4, v);
          entry += 6;
          ++entries;
        }
      }
    // Written last, because the count is known only after the scan.
    std::memcpy(mMask, &entries, sizeof(entries));  // little-endian host
    mFaceInfo = {int32_t(mFaces.size()), mFaces.empty() ? nullptr : mFaces.data()};
    mFocusCenter = {bestX, bestY};
    return 0;
  } catch (const std::exception&) {
    // Covers OpenCV errors and failed allocations; the face info and focus centre keep their
    // earlier values.
    return -1;
  }
}

std::pair<int32_t, int32_t> SegmentEngine::getFocusCenter() const { return mFocusCenter; }

// The script stays set for the whole process until replaced, so a test that sets faces also
// affects engines initialised after it.
void SegmentEngine::ScriptFaces(const std::vector<DualLensFace>& faces) {
  std::lock_guard<std::mutex> guard(Scripted().lock);
  Scripted().faces = faces;
}

void SegmentEngine::ScriptModes(uint8_t mode, int32_t dmMode) {
  std::lock_guard<std::mutex> guard(Scripted().lock);
  Scripted().mode = mode;
  Scripted().dmMode = dmMode;
}

}  // namespace android
