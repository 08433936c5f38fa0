/*
 * Finds faces in a grey image through the OKAO kit and hands them out as camera_face_t records, or
 * as at most two boxes with a total count. Construction sets defaults, lets debug properties
 * replace some of them and then creates the kit, in that order because the kit is sized with the
 * resulting search density. A detection pass takes each face through part points and contour
 * before storing it. The face index and contour points travel in members, so two calls on one
 * object must not overlap.
 */
#include "segface/FaceDetector.h"

#include <cutils/properties.h>
#include <debugfile/debugfile.h>
#include <sys/time.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "FaceLog.h"

unsigned int tb_orientation_map[4] = {0x1001, 0x200200, 0x40040, 0x8008};
unsigned int tb_orientation_map_front[4] = {0x1001, 0x8008, 0x40040, 0x200200};

namespace segface {
// The gate is built on the first call, so code that logs during static initialisation does not
// depend on the order of globals.
zellog::Gate& DetectorLog() {
  static zellog::Gate gate("TB_FACEDETECTOR");
  return gate;
}
}  // namespace segface

namespace {

using segface::DetectorLog;

constexpr unsigned int kAngleExtension = 0x11011;
constexpr int kDefaultMinFaceSize = 50;
constexpr int kDefaultMaxFaceSize = 8000;
constexpr int kDefaultSearchDensity = 26;
constexpr int kDefaultConfidence = 520;
constexpr float kDefaultMinFaceRatio = 324.0f;
constexpr float kDefaultMaxFaceRatio = 2.0f;
constexpr int kSearchDensityMin = 21, kSearchDensityMax = 40;
constexpr int kConfidenceMin = 1, kConfidenceMax = 1000;
// The kit is sized once for 1280 x 720 images, at the detector's search
// density.
constexpr facekitsession::KitSizing kKitSizing = {1280, 720, 40, kMaxSegFaces, 0, 4096, 0x5A000};
constexpr int kLeftEyePoint = 0, kRightEyePoint = 5, kFurtherPointA = 19, kFurtherPointB = 20;
constexpr int kFlagWordA = 49, kFlagWordB = 500;

// Tells a property without a usable number from one set to 0. strtod leaves `end` at the start
// when no number leads the text; anything after a number is ignored, so "30abc" reads as 30.
std::optional<double> PropertyNumber(const char* key) {
  char value[PROPERTY_VALUE_MAX] = {};
  if (property_get(key, value, "") <= 0) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(value, &end);
  if (end == value) return std::nullopt;
  return v;
}

int EdgeLength(const OKAO_POINT& a, const OKAO_POINT& b) {
  return static_cast<int>(std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y)));
}

}  // namespace

// When set-up fails the object still exists: what was acquired is released and mCreated stays
// false, after which faceDetection reports no faces.
FaceDetector::FaceDetector() {
  ZLOGI(DetectorLog(), "FaceDetector::FaceDetector()");
  init_member_variables();
  ReadDebugProperties();
  if (!CreateKit()) {
    ZLOGE(DetectorLog(), "Error during create Omron instance");
    ReleaseKit();
  }
}

FaceDetector::~FaceDetector() {
  if (!mCreated) {
    ZLOGI(DetectorLog(), "Create Omron failed, skip %s", "~FaceDetector");
    return;
  }
  ReleaseKit();
}

// Must come before CreateKit: ReleaseKit frees mOwnFaces.faces even when creation stopped before
// the allocation, and the null set here makes that free a no-op.
void FaceDetector::init_member_variables() {
  mCreated = false;
  mLastStatus = OKAO_NORMAL;
  mOwnFaces = camera_frame_metadata{0, 0, nullptr};
  mAngle[0] = tb_orientation_map[0];
  mAngle[1] = mAngle[2] = 0;
  mAngleExtension = kAngleExtension;
  mMinFaceSize = kDefaultMinFaceSize;
  mMaxFaceSize = kDefaultMaxFaceSize;
  mSnapSearchDensity = kDefaultSearchDensity;
  mFdConfidence = kDefaultConfidence;
  mSnapMinFaceRatio = kDefaultMinFaceRatio;
  mSnapMaxFaceRatio = kDefaultMaxFaceRatio;
  mDebugMode = 0;
}

void FaceDetector::ReadDebugProperties() {
  if (auto v = PropertyNumber("persist.debug.tb.snapsearch")) {
    // The fraction is dropped before the range check, and both limits are accepted: 40.9 becomes
    // 40 and is taken, 41 leaves the default 26.
    const int n = static_cast<int>(*v);
    if (n >= kSearchDensityMin && n <= kSearchDensityMax) {
      mSnapSearchDensity = n;
      ZLOGI(DetectorLog(), "Get persist.debug.tb.snapsearch, value = %d, mSnapSearchDensity = %d", n,
            mSnapSearchDensity);
    }
  }
  // Zero and negative ratios are turned down because faceDetection divides by this value and takes
  // a square root.
  if (auto v = PropertyNumber("persist.debug.tb.minratio"); v && *v > 0) {
    mSnapMinFaceRatio = static_cast<float>(*v);
    ZLOGI(DetectorLog(), "Get persist.debug.tb.minratio, value = %.2f, mSnapMinFaceRatio = %.2f", *v,
          mSnapMinFaceRatio);
  }
  if (auto v = PropertyNumber("persist.debug.tb.maxratio"); v && *v > 0) {
    mSnapMaxFaceRatio = static_cast<float>(*v);
    ZLOGI(DetectorLog(), "Get persist.debug.tb.maxratio, value = %.2f, mSnapMaxFaceRatio = %.2f", *v,
          mSnapMaxFaceRatio);
  }
  if (auto v = PropertyNumber("persist.debug.tb.confidence")) {
    const int n = static_cast<int>(*v);
    if (n >= kConfidenceMin && n <= kConfidenceMax) {
      mFdConfidence = n;
      ZLOGI(DetectorLog(), "Get persist.debug.tb.confidence, value = %d, mFdConfidence = %d", n, mFdConfidence);
    }
  }
  if (auto v = PropertyNumber("persist.debug.tb.debugmode")) mDebugMode = std::max(0, static_cast<int>(*v));
}

bool FaceDetector::CreateKit() {
  facekitsession::KitSizing sizing = kKitSizing;
  // Replaces the density in kKitSizing so that the kit is sized for the same value SetDtParameters
  // later applies.
  sizing.searchDensity = mSnapSearchDensity;
  std::string failure;
  const bool created = mKit.Create(sizing, failure);
  mLastStatus = mKit.lastStatus();
  if (!created) {
    ZLOGE(DetectorLog(), "%s", failure.c_str());
    return false;
  }
  mOwnFaces.faces = static_cast<camera_face_t*>(calloc(kMaxSegFaces, sizeof(camera_face_t)));
  if (!mOwnFaces.faces) {
    ZLOGE(DetectorLog(), "\nMemory Allocation Error : %08x\n",
          static_cast<unsigned int>(kMaxSegFaces * sizeof(camera_face_t)));
    return false;
  }
  // Set last: faceDetection takes this flag as proof that both the kit and the face list exist.
  mCreated = true;
  return true;
}

// Also after a set-up that stopped half way.
void FaceDetector::ReleaseKit() {
  mKit.Release();
  free(mOwnFaces.faces);
  mOwnFaces.faces = nullptr;
  mCreated = false;
}

// A non-zero flag selects 0x1001, zero selects 0x200200. The mask reaches the detector with the
// next SetDtParameters call.
void FaceDetector::SetDtAngle(int flag) { mAngle[0] = flag ? tb_orientation_map[0] : tb_orientation_map[1]; }

// Returns 1, or 0 when the settings could not be applied. The image size arguments are ignored:
// faceDetection has already turned the size into mMinFaceSize and mMaxFaceSize, which must be set
// first.
int FaceDetector::SetDtParameters(void* handle, int mode, int, int) {
  const facekitsession::DetectionSettings settings = {
      mode, mAngle, mAngleExtension, mMinFaceSize, mMaxFaceSize, mSnapSearchDensity};
  auto dt = static_cast<HDETECTION>(handle);
  std::string failure;
  if (!facekitsession::ApplyDetectionSettings(dt, settings, mLastStatus, failure)) {
    ZLOGE(DetectorLog(), "%s", failure.c_str());
    return 0;
  }
  ZLOGD(DetectorLog(), "FD: mSnapSearchDensity=%d, mFdConfidence=%d, FaceSize(%d,%d), ratio=(%.2f,%.2f)",
        mSnapSearchDensity, mFdConfidence, mMinFaceSize, mMaxFaceSize, mSnapMinFaceRatio, mSnapMaxFaceRatio);
  return 1;
}

// Stores the faces whose stages all succeed. The caller supplies out->faces with room for
// kMaxSegFaces records. The count is cleared before the other checks, so an early return reports
// zero faces rather than an old count.
void FaceDetector::faceDetection(unsigned char* grey, int width, int height, camera_frame_metadata* out) {
  if (!out) return;
  out->number_of_faces = 0;
  if (!mCreated || !out->faces || !grey || width <= 0 || height <= 0) return;
  // At 1280 x 720 with ratio 324 this is 921600 / 324 = 2844.4, whose root 53.3 is cut to 53.
  // Floats keep the product from overflowing int.
  mMinFaceSize = static_cast<int>(std::sqrt(static_cast<float>(width) * static_cast<float>(height) / mSnapMinFaceRatio));
  mMaxFaceSize = std::min(std::min(width, height), kDefaultMaxFaceSize);
  if (!mKit.detection()) {
    ZLOGE(DetectorLog(), "DT handle is NULL");
  } else if (!SetDtParameters(mKit.detection(), 0, width, height)) {
    return;
  }
  if ((mLastStatus = OKAO_Detection(mKit.detection(), grey, width, height, 0, mKit.detectionResult())) != OKAO_NORMAL) {
    ZLOGE(DetectorLog(), "OKAO_Image_Detection() Error : %d\n", mLastStatus);
    return;
  }
  ZLOGI(DetectorLog(), "OKAO_Image_Detection() success : %d\n", mLastStatus);
  if ((mLastStatus = OKAO_GetDtFaceCount(mKit.detectionResult(), &mFaceCount)) != OKAO_NORMAL) {
    ZLOGE(DetectorLog(), "OKAO_Image_GetDtFaceCount() Error : %d\n", mLastStatus);
    return;
  }
  ZLOGI(DetectorLog(), "OKAO_Image_GetDtFaceCount() OK : nFaceCount = %d, FdConfidence = %d\n", mFaceCount,
        mFdConfidence);
  const int count = std::min(mFaceCount, static_cast<int>(kMaxSegFaces));
  // The counter is a member because fill_faces looks the face up by it. A failed stage skips that
  // face alone, so output slots can differ from kit indices: if face 1 of 3 fails, faces 0 and 2
  // land in slots 0 and 1.
  for (mFaceIndex = 0; mFaceIndex < count; ++mFaceIndex) {
    const int i = mFaceIndex;
    if ((mLastStatus = OKAO_PT_SetPositionFromHandle(mKit.parts(), mKit.detectionResult(), i)) != OKAO_NORMAL) {
      ZLOGE(DetectorLog(), "OKAO_PT_SetPositionFromHandle() Error : %d\n", mLastStatus);
      continue;
    }
    if ((mLastStatus = OKAO_PT_DetectPoint(mKit.parts(), grey, width, height, mKit.partsResult())) != OKAO_NORMAL) {
      ZLOGE(DetectorLog(), "<NO.%d> OKAO_PT_DetectPoint() Error : %d\n", i, mLastStatus);
      continue;
    }
    if ((mLastStatus = OKAO_CT_SetPointFromHandle(mKit.contour(), mKit.partsResult())) != OKAO_NORMAL) {
      ZLOGE(DetectorLog(), "OKAO_CT_SetPointFromHandle(%d) Error : %d", i, mLastStatus);
      continue;
    }
    // The second call runs only if the first succeeded, so the points come from a fresh result and
    // mLastStatus holds the status of the call that failed.
    if ((mLastStatus = OKAO_CT_DetectContour(mKit.contour(), grey, width, height, mKit.contourResult())) !=
            OKAO_NORMAL ||
        (mLastStatus = OKAO_CT_GetResult(mKit.contourResult(), OKAO_CONTOUR_POINTS, mContourPoints)) != OKAO_NORMAL) {
      ZLOGE(DetectorLog(), "OKAO_CT_DetectContour(%d) Error : %d", i, mLastStatus);
      continue;
    }
    fill_faces(out, width, height);
  }
}

// Appends the face at mFaceIndex. mContourPoints must belong to that same face, so this runs right
// after the contour stage. The count rises as the last step; a false return leaves the list as it
// was.
bool FaceDetector::fill_faces(camera_frame_metadata* out, int, int) {
  if (!out || !out->faces || out->number_of_faces >= kMaxSegFaces) return false;
  if ((mLastStatus = OKAO_GetDtFaceInfo(mKit.detectionResult(), mFaceIndex, &mFaceInfo)) != OKAO_NORMAL) {
    ZLOGE(DetectorLog(), "OKAO_GetDtFaceInfo(%d) Error : %d\n", mFaceIndex, mLastStatus);
    return false;
  }
  const OKAO_FACE_INFO& k = mFaceInfo;
  // Turns the kit's box, which may be tilted or oblong, into an upright square of the longer edge
  // around the same centre. Corners (100, 100), (200, 100), (100, 220), (200, 220) give side 120,
  // centre (150, 160) and rect 90, 100, 210, 220.
  const int side = std::max(EdgeLength(k.ptLeftTop, k.ptRightTop), EdgeLength(k.ptLeftTop, k.ptLeftBottom));
  const int cx = (k.ptLeftTop.x + k.ptRightBottom.x) / 2;
  const int cy = (k.ptLeftTop.y + k.ptRightBottom.y) / 2;
  camera_face_t& f = out->faces[out->number_of_faces];
  // Not clipped to the image: centre 20 with side 60 gives a left edge of -10.
  f.rect[0] = cx - side / 2;
  f.rect[1] = cy - side / 2;
  // Adding the whole side keeps an odd size exact: side 51 around 100 runs from 75 to 126.
  f.rect[2] = f.rect[0] + side;
  f.rect[3] = f.rect[1] + side;
  f.score = k.nConfidence;
  f.id = k.nID;
  // The eyes are overwritten just below; the mouth keeps the unset mark, since no contour point is
  // assigned to it.
  for (int32_t* p : {f.left_eye, f.right_eye, f.mouth}) p[0] = p[1] = kCameraFaceUnset;
  f.left_eye[0] = mContourPoints[kLeftEyePoint].x;
  f.left_eye[1] = mContourPoints[kLeftEyePoint].y;
  f.right_eye[0] = mContourPoints[kRightEyePoint].x;
  f.right_eye[1] = mContourPoints[kRightEyePoint].y;
  f.points[0] = mContourPoints[kFurtherPointA].x;
  f.points[1] = mContourPoints[kFurtherPointA].y;
  f.points[2] = mContourPoints[kFurtherPointB].x;
  f.points[3] = mContourPoints[kFurtherPointB].y;
  for (int n = 0; n < kDetectorContourPoints; ++n) {
    f.landmarks[n][0] = mContourPoints[n].x;
    f.landmarks[n][1] = mContourPoints[n].y;
  }
  f.tail[0] = f.tail[1] = 0;
  if (mDebugMode)
    ZLOGD(DetectorLog(), "fill_faces: center (%d, %d), size %d, corner (%d, %d)", cx, cy, side, f.rect[0], f.rect[1]);
  out->number_of_faces++;
  return true;
}

// Runs a pass into the detector's own list and reports boxes as corner plus size. Outputs that get
// no face keep -1, so one face leaves the second box at -1. `count` covers all stored faces and
// can exceed two.
void FaceDetector::getTabuloFaceInfo(unsigned char* grey, int width, int height, int& count, int& x1, int& y1,
                                     int& w1, int& h1, int& flag1, int& x2, int& y2, int& w2, int& h2, int& flag2) {
  ZLOGI(DetectorLog(), "getTabuloFaceInfo +");
  const unsigned int start = GetTickCount();
  count = 0;
  x1 = y1 = w1 = h1 = flag1 = x2 = y2 = w2 = h2 = flag2 = -1;
  faceDetection(grey, width, height, &mOwnFaces);
  count = mOwnFaces.number_of_faces;
  auto describe = [](const camera_face_t& f, int& x, int& y, int& w, int& h, int& flag) {
    x = f.rect[0];
    y = f.rect[1];
    w = std::abs(f.rect[0] - f.rect[2]);
    h = std::abs(f.rect[1] - f.rect[3]);
    flag = f.tail[0] > kFlagWordA && f.tail[1] > kFlagWordB ? 1 : 0;
  };
  if (count == 0) {
    ZLOGI(DetectorLog(), "(1) faceNum = 0");
  } else if (count == 1) {
    describe(mOwnFaces.faces[0], x1, y1, w1, h1, flag1);
    ZLOGI(DetectorLog(), "(2) faceNum = 1, face1 = (%d, %d, %d, %d, %d)", x1, y1, w1, h1, flag1);
  } else {
    long best = LONG_MIN, second = LONG_MIN;
    for (int i = 0; i < count; ++i) {
      int x, y, w, h, flag;
      describe(mOwnFaces.faces[i], x, y, w, h, flag);
      const long area = static_cast<long>(w) * h;
      if (area > best) {
        best = area;
        x1 = x, y1 = y, w1 = w, h1 = h, flag1 = flag;
      } else if (area > second) {
        second = area;
        x2 = x, y2 = y, w2 = w, h2 = h, flag2 = flag;
      }
    }
    ZLOGI(DetectorLog(), "(3) faceNum = %d, face1 = (%d, %d, %d, %d, %d), face2 = (%d, %d, %d, %d, %d)", count, x1,
          y1, w1, h1, flag1, x2, y2, w2, h2, flag2);
  }
  ZLOGI(DetectorLog(), "FD Time = %d", static_cast<int>(GetTickCount() - start));
  ZLOGI(DetectorLog(), "getTabuloFaceInfo -");
}

unsigned int FaceDetector::GetTickCount() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<unsigned int>(tv.tv_sec * 1000 + tv.tv_usec / 1024);
}

// Three-pixel-thick lines centred on the rectangle's edges: rows y and y + h
// over columns x .. x + w - 1, columns x and x + w over rows y .. y + h - 1;
// nothing in row or column 0 or past row height - 2 or column width - 2.
void FaceDetector::DrawRect(unsigned char* plane, int width, int height, int x, int y, int w, int h) {
  // Taken wide: every number is the caller's.
  if (!plane || x <= 0 || y <= 0 || w <= 0 || h <= 0 || int64_t{x} + w >= int64_t{width} - 1 ||
      int64_t{y} + h >= int64_t{height} - 1)
    return;
  auto mark = [&](int column, int row) {
    // Tested for each pixel because the thick line reaches one past the edge: x = 1 asks for
    // column 0, and x + w = width - 2 asks for column width - 1. Both are dropped.
    if (column > 0 && row > 0 && column <= width - 2 && row <= height - 2)
      plane[static_cast<size_t>(row) * width + column] = 255;
  };
  for (int d = -1; d <= 1; ++d) {
    for (int c = x; c < x + w; ++c) {
      mark(c, y + d);
      mark(c, y + h + d);
    }
    for (int r = y; r < y + h; ++r) {
      mark(x + d, r);
      mark(x + w + d, r);
    }
  }
}

void FaceDetector::DumpImage(unsigned char* frame, int width, int height, int index) {
  // Frame dumps are debug files: only while "persist.debug.tb.debugmode" is on.
  if (!mDebugMode || !frame || index < 0 || width <= 0 || height <= 0) return;
  ZLOGI(DetectorLog(), "Dumping frame %d", index);
  // One and a half bytes a pixel, 1382400 at 1280 x 720; `frame` must hold that many. The cast
  // keeps the product out of int.
  const size_t size = static_cast<size_t>(width) * height * 3 / 2;
  if (!debugfile::Write("/data/preview/" + std::to_string(index) + "_buffer.yuv", frame, size))
    ZLOGI(DetectorLog(), "Cannot open file");
}
