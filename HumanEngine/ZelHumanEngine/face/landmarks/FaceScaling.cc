// Rescaling a face list to another frame size, the luma mean of a camera
// face, and the imaging build check.
#include <algorithm>

#include <exportguard/export_guard.h>
#include <cstdint>
#include <new>

#include <opencv2/core.hpp>

#include <debugimage/debugimage.h>

#include "base/OwnedImage.h"
#include "face/landmarks/CFaceProcess.h"
#include "face/landmarks/FaceProcessLog.h"
#include "face/records/LandmarkRoles.h"

namespace {

// Products are truncated toward zero, so 101 at scale 0.5 becomes 50. The point's third member is
// not a position and stays unchanged.
void ScalePoint(fpf_point* p, float sx, float sy) {
  p->x = static_cast<int>(p->x * sx);
  p->y = static_cast<int>(p->y * sy);
}

// Framework coordinate (-1000..1000) to pixels, in 64 bits so that values far
// outside the framework range cannot overflow.
int64_t FrameworkToPixels(int32_t v, int extent) {
  // Adding 1000 moves the range to 0..2000 before scaling. For an extent of 1280, -1000 maps to 0,
  // 500 to 960 and 1000 to 1280.
  return static_cast<int64_t>(extent) * (static_cast<int64_t>(v) + 1000) / 2000;
}

// First sample at or after `from` of the sequence from, from + 4, ... that is
// not negative.
int64_t FirstSampleInFrame(int64_t from) {
  // Moves forward in whole steps of four, so clipping does not shift the sampling grid: -5 becomes
  // 3 and -4 becomes 0.
  if (from >= 0) return from;
  return from + (-from + 3) / 4 * 4;
}

}  // namespace

// Copies the list and then scales positions inside the copy. Equal sizes or a non-positive
// previous size leave a plain copy.
void CFaceProcess::GetScaledFaceInfo(int preWidth, int preHeight, int curWidth, int curHeight,
                                     face_frame_metadata_t& in, face_frame_metadata_t* out) {
  ZLOGI(landmark::kLog, "GetScaledFaceInfo +");
  if (out == nullptr || out->faces == nullptr ||
      (in.number_of_faces > 0 && in.faces == nullptr)) {
    ZLOGE(landmark::kLog, "GetScaledFaceInfo: missing face list");
    ZLOGI(landmark::kLog, "GetScaledFaceInfo -");
    return;
  }
  // Containers hold MAX_FACE_NUM records.
  const int count = std::clamp(in.number_of_faces, 0, MAX_FACE_NUM);
  out->number_of_faces = count;
  // Whole records are copied before the size check, so members that do not depend on the frame
  // size carry over without being listed below.
  for (int i = 0; i < count; ++i) out->faces[i] = in.faces[i];
  if ((preWidth == curWidth && preHeight == curHeight) || preWidth <= 0 || preHeight <= 0) {
    ZLOGI(landmark::kLog, "GetScaledFaceInfo -");
    return;
  }

  // The cast comes before the division; in integers 640 / 1280 would be 0 and every point would
  // collapse to the origin.
  const float sx = static_cast<float>(curWidth) / preWidth;
  const float sy = static_cast<float>(curHeight) / preHeight;
  ZLOGI(landmark::kLog, "pre = (%d, %d); cur = (%d, %d), scale = (%.2f, %.2f)", preWidth,
        preHeight, curWidth, curHeight, sx, sy);
  for (int i = 0; i < count; ++i) {
    FACE_INFO_t& face = out->faces[i];
    fpf_rect& r = face.faceRect;
    r.x = static_cast<int>(r.x * sx);
    r.width = static_cast<int>(r.width * sx);
    r.y = static_cast<int>(r.y * sy);
    r.height = static_cast<int>(r.height * sy);
    ZLOGI(landmark::kLog, "curFaceInfoResult->faceInfo[%d].area = (%d, %d, %d, %d)", i, r.x, r.y,
          r.width, r.height);
    for (fpf_point* p : {&face.leftEye, &face.rightEye, &face.philtrum, &face.leftCheek,
                         &face.rightCheek}) {
      ScalePoint(p, sx, sy);
    }
    // Distances are measured again instead of scaled, because sx and sy can differ and a slanted
    // length has no single factor. The philtrum and both cheeks must already be scaled here.
    face.cheekDistance = std::max(CFaceUtil::GetDistance(face.philtrum, face.leftCheek),
                                  CFaceUtil::GetDistance(face.philtrum, face.rightCheek));
    ScalePoint(&face.chin, sx, sy);
    // Needs the scaled chin from the step above and the scaled philtrum from the first loop.
    face.chinDistance = CFaceUtil::GetDistance(face.philtrum, face.chin);
    for (fpf_point* p : {&face.leftMouth, &face.rightMouth, &face.upperLip, &face.lowerLip}) {
      ScalePoint(p, sx, sy);
    }
    // The landmark array holds its own copies of the positions, so it is scaled in addition to the
    // named points.
    for (fpf_point& p : face.landmarks) ScalePoint(&p, sx, sy);
  }
  ZLOGI(landmark::kLog, "GetScaledFaceInfo -");
}

int CFaceProcess::calFaceLumAverage(unsigned char* frame, camera_frame_metadata* meta, int index,
                                    int width, int height, int* out) {
  // Set first, so every early return leaves 0 in *out.
  if (out != nullptr) *out = 0;
  if (meta == nullptr || meta->faces == nullptr || index < 0 || index >= meta->number_of_faces ||
      width <= 0 || height <= 0) {
    return 0;
  }
  const camera_face& face = meta->faces[index];
  const int64_t left = FrameworkToPixels(face.rect[0], width);
  const int64_t top = FrameworkToPixels(face.rect[1], height);
  const int64_t right = FrameworkToPixels(face.rect[2], width);
  const int64_t bottom = FrameworkToPixels(face.rect[3], height);
  if (frame == nullptr || right <= left || bottom <= top) {
    return static_cast<int>(right - left);
  }
  int64_t sum = 0;
  int64_t count = 0;
  // The far edges are clipped here and the near edges by FirstSampleInFrame. A 100 × 100 rectangle
  // inside the frame gives 25 × 25 = 625 samples.
  const int64_t rowEnd = std::min<int64_t>(bottom, height);
  const int64_t columnEnd = std::min<int64_t>(right, width);
  for (int64_t y = FirstSampleInFrame(top); y < rowEnd; y += 4) {
    for (int64_t x = FirstSampleInFrame(left); x < columnEnd; x += 4) {
      sum += frame[y * width + x];
      ++count;
    }
  }
  // A rectangle wholly outside the frame yields no samples, and the division below would fail.
  if (count == 0) return 0;
  const int mean = static_cast<int>(sum / count);
  if (out != nullptr) *out = mean;
  return mean;
}

// The function try block puts the whole body, including the image creation, under the handlers
// that EXPORT_GUARD_VOID supplies.
void test_cv() try {
  IplImage* image = hpimage::CreateImage(cvSize(856, 480), IPL_DEPTH_8U, 3);
  cvSetZero(image);
  debugimage::Write("/sdcard/data/testCV.jpg", image);
  // Takes the pointer's address because OpenCV frees the image and also clears the pointer.
  cvReleaseImage(&image);
} EXPORT_GUARD_VOID()
