// Face detection on the 1280 x 720 copy of the photo, and the faces taken
// into working coordinates.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "SegCommon.h"
#include "clamp/clamp.h"
#include "segface/FaceDetector.h"

namespace {

using seg::Log;

// Makes a grey copy of the colour detection image, runs the detector on it and converts the faces
// found into working-size rectangles and contours. The inner run clears the old count and flag
// first, passes GreyOf's buffer to the detector, and lets getFaceInfo fill m_faces before the flag
// is set again. The ellipse helper needs the working size set before it is asked for a boundary.
constexpr float kBlueWeight = 0.114f, kGreenWeight = 0.587f, kRedWeight = 0.299f;

std::vector<unsigned char> GreyOf(const IplImage* image) {
  std::vector<unsigned char> grey(seg::Pixels(image->width, image->height));
  for (int y = 0; y < image->height; ++y) {
    // Source rows are stepped by widthStep, as they may be padded; the grey rows are packed
    // without gaps.
    const auto* row = reinterpret_cast<const unsigned char*>(image->imageData) + y * image->widthStep;
    for (int x = 0; x < image->width; ++x) {
      const unsigned char* p = row + x * image->nChannels;
      // Channels are read in blue, green, red order: 100, 150, 200 gives 159.25, stored as 159.
      const int v = static_cast<int>(kBlueWeight * p[0] + kGreenWeight * p[1] + kRedWeight * p[2]);
      grey[static_cast<size_t>(y) * image->width + x] = static_cast<unsigned char>(std::min(v, 255));
    }
  }
  return grey;
}

}  // namespace

void CObjectSegment::runFaceDetection() {}

void CObjectSegment::runFaceDetectionInner() {
  // The last photo's faces go first: a detection that cannot get its memory
  // leaves none rather than those.
  m_faces.faceNum = 0;
  m_faceDetected = false;
  camera_frame_metadata detected = {0, 0, nullptr};
  std::unique_ptr<camera_face_t[]> faces(new camera_face_t[seg::kMaxFaces]());
  // The metadata only borrows the array, which is freed on return, so the faces must be copied out
  // before then.
  detected.faces = faces.get();
  // Without the detection image (its thread failed) there is nothing to detect.
  if (m_imgFaceColor && m_imgFaceColor->nChannels >= 3) {
    FaceDetector detector;
    std::vector<unsigned char> grey = GreyOf(m_imgFaceColor);
    detector.SetDtAngle(m_faceAngle);
    // The detector is told the fixed size while the buffer has the image's own, so m_imgFaceColor
    // must be kFaceWidth by kFaceHeight.
    detector.faceDetection(grey.data(), seg::kFaceWidth, seg::kFaceHeight, &detected);
  }
  getFaceInfo(&detected, &m_faces);
  // Set even when no face was found: it marks a finished run, and faceNum tells the result.
  m_faceDetected = true;
}

// Detection coordinates scale by W / 1280 and H / 720 into the working size.
void CObjectSegment::getFaceInfo(camera_frame_metadata* in, face_frame_metadata_t* out) {
  if (!in || !out) return;
  if (!out->faceInfo || !in->faces) {
    out->faceNum = 0;
    return;
  }
  // The cap protects the output array; a negative count gives faceNum 0 and skips the loop.
  const int count = std::min(in->number_of_faces, static_cast<int>(seg::kMaxFaces));
  out->faceNum = std::max(count, 0);
  const float sx = static_cast<float>(m_width) / seg::kFaceWidth;
  const float sy = static_cast<float>(m_height) / seg::kFaceHeight;
  for (int i = 0; i < count; ++i) {
    const camera_face_t& f = in->faces[i];
    FACE_INFO_t& face = out->faceInfo[i];
    const int left = f.rect[0], top = f.rect[1], right = f.rect[2], bottom = f.rect[3];
    const int x = clamp::Truncate<int>(static_cast<float>(left) * sx);
    const int y = clamp::Truncate<int>(static_cast<float>(top) * sy);
    // The rectangle is the caller's: its sides are taken wide.
    int w = clamp::Truncate<int>(static_cast<float>(std::llabs(int64_t{left} - right)) * sx);
    int h = clamp::Truncate<int>(static_cast<float>(std::llabs(int64_t{top} - bottom)) * sy);
    face.rect[0] = std::max(x, 0);
    face.rect[1] = std::max(y, 0);
    // At W = 640, left 900 and right 1300 become x = 450 and w = 200; 650 passes the edge, so w is
    // cut to 189. The 64-bit sum cannot overflow.
    if (int64_t{x} + w >= m_width) w = m_width - face.rect[0] - 1;
    if (int64_t{y} + h >= m_height) h = m_height - 1 - face.rect[1];
    // The input holds left, top, right, bottom, but the output holds x, y, width, height.
    face.rect[2] = w;
    face.rect[3] = h;
    ZLOGI(Log(), "Dual Face retangle x %d y %d w %d h %d\n", face.rect[0], face.rect[1], w, h);
    for (int j = 0; j < kDetectorContourPoints; ++j) {
      // Clamping keeps each contour point usable as a pixel index.
      face.contour[j].x = std::clamp(clamp::Truncate<int>(f.landmarks[j][0] * sx), 0, m_width - 1);
      face.contour[j].y = std::clamp(clamp::Truncate<int>(f.landmarks[j][1] * sy), 0, m_height - 1);
    }
  }
}

int CObjectSegment::GetFaceBoundaryForEllipse(FACE_INFO_t& face, fpf_point& side1, fpf_point& side2, fpf_point& top,
                                              fpf_point& bottom, float ratio) {
  CFaceUtil util;
  util.SetImageSize(m_width, m_height);
  return util.GetFaceBoundaryForEllipse(face, side1, side2, top, bottom, ratio);
}
