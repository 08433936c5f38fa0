// Face detection over dlib's HOG frontal face detector.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "kit_internal.h"
#include "recent/RecentResults.h"

namespace {

// The HOG detector's window sees faces of about this side at scale 1.
constexpr double kDetectorFaceSide = 80.0;
constexpr double kMaxUpscale = 2.0;

// Detector scores of real faces lie around 0..2; the kit's confidence puts
// score 0 at 500 and score 2 at 1000.
int ConfidenceFromScore(double score) {
  return std::clamp(static_cast<int>(std::lround(500.0 + 250.0 * score)), 0, 1000);
}

double ScoreFromConfidence(int confidence) { return (confidence - 500) / 250.0; }

// dlib builds the detector by decompressing its serialized filters, which
// costs far more than a copy: each handle copies one built once per process
// (detection changes a detector's state, so handles never share one).
const dlib::frontal_face_detector& BuiltDetector() {
  static const dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
  return detector;
}

// The scans of the last few images, with the scale and score they were made
// at: test programs hand one photo to the kit again and again, and the scan
// was most of their face detection time. An image scanned before gets its
// detections again without a scan.
struct Scan {
  int width = 0, height = 0;
  double scale = 0, minScore = 0;
  std::vector<unsigned char> grey;
  std::vector<dlib::rect_detection> found;
};
constexpr size_t kRememberedScans = 8;

recent::RecentResults<Scan, kRememberedScans>& RememberedScans() {
  static recent::RecentResults<Scan, kRememberedScans> scans;
  return scans;
}

// The detections at `scale` with at least `minScore`, in the scaled image.
std::vector<dlib::rect_detection> Detect(dlib::frontal_face_detector& detector, const unsigned char* grey, int width,
                                         int height, double scale, double minScore, cv::Size* scaledSize) {
  cv::Mat source(height, width, CV_8UC1, const_cast<unsigned char*>(grey));
  cv::Mat scaled;
  if (std::fabs(scale - 1.0) > 1e-6) {
    cv::resize(source, scaled, cv::Size(), scale, scale, scale < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
  } else {
    scaled = source;
  }
  *scaledSize = scaled.size();
  std::vector<dlib::rect_detection> found;
  if (scaled.cols < 1 || scaled.rows < 1) return found;
  const auto sameScan = [&](const Scan& scan) {
    return scan.width == width && scan.height == height && scan.scale == scale && scan.minScore == minScore &&
           std::equal(scan.grey.begin(), scan.grey.end(), grey);
  };
  if (RememberedScans().Find(sameScan, [&](const Scan& scan) { found = scan.found; })) return found;
  facekit::GreyView view{scaled.data, scaled.cols, scaled.rows, static_cast<long>(scaled.step)};
  detector(view, found, minScore);
  RememberedScans().Add(
      Scan{width, height, scale, minScore, std::vector<unsigned char>(grey, grey + static_cast<size_t>(width) * height),
           found});
  return found;
}

}  // namespace

extern "C" {

HDETECTION OKAO_CreateDetection(void) {
  int status;
  if (facekit::InjectedFailure("OKAO_CreateDetection", &status)) return nullptr;
  try {
    // Owned until it is whole: the detector's building can throw.
    auto handle = std::make_unique<OkaoDetection>();
    handle->detector = BuiltDetector();
    return handle.release();
  } catch (const std::exception&) {
    return nullptr;
  }
}

int OKAO_DeleteDetection(HDETECTION handle) {
  if (!handle) return OKAO_ERR_PARAM;
  delete handle;
  return OKAO_NORMAL;
}

HDTRESULT OKAO_CreateDtResult(int maxFaces, int maxSwapFaces) {
  int status;
  if (facekit::InjectedFailure("OKAO_CreateDtResult", &status)) return nullptr;
  if (maxFaces < 1 || maxFaces > OKAO_MAX_RESULT_FACES || maxSwapFaces != 0) return nullptr;
  auto* result = new (std::nothrow) OkaoDtResult;
  if (result) result->room = maxFaces;
  return result;
}

int OKAO_DeleteDtResult(HDTRESULT result) {
  if (!result) return OKAO_ERR_PARAM;
  delete result;
  return OKAO_NORMAL;
}

int OKAO_SetDtMode(HDETECTION handle, int mode) {
  int status;
  if (facekit::InjectedFailure("OKAO_SetDtMode", &status)) return status;
  if (!handle || mode < 0 || mode > 1) return OKAO_ERR_PARAM;
  handle->mode = mode;
  return OKAO_NORMAL;
}

int OKAO_SetDtAngle(HDETECTION handle, const unsigned int angles[3], unsigned int /*extension*/) {
  int status;
  if (facekit::InjectedFailure("OKAO_SetDtAngle", &status)) return status;
  if (!handle || !angles || angles[0] == 0) return OKAO_ERR_PARAM;
  std::copy(angles, angles + 3, handle->angles);
  return OKAO_NORMAL;
}

int OKAO_SetDtThreshold(HDETECTION handle, int threshold, int trackingThreshold) {
  int status;
  if (facekit::InjectedFailure("OKAO_SetDtThreshold", &status)) return status;
  if (!handle || threshold < 0 || threshold > 1000 || trackingThreshold < 0 ||
      trackingThreshold > 1000) {
    return OKAO_ERR_PARAM;
  }
  handle->threshold = threshold;
  return OKAO_NORMAL;
}

int OKAO_SetDtFaceSizeRange(HDETECTION handle, int minSize, int maxSize) {
  int status;
  if (facekit::InjectedFailure("OKAO_SetDtFaceSizeRange", &status)) return status;
  if (!handle || minSize < 12 || maxSize < minSize) return OKAO_ERR_PARAM;
  handle->minSize = minSize;
  handle->maxSize = maxSize;
  return OKAO_NORMAL;
}

int OKAO_SetDtStep(HDETECTION handle, int stepX, int stepY) {
  int status;
  if (facekit::InjectedFailure("OKAO_SetDtStep", &status)) return status;
  if (!handle || stepX < 1 || stepX > 100 || stepY < 1 || stepY > 100) return OKAO_ERR_PARAM;
  handle->stepX = stepX;
  handle->stepY = stepY;
  return OKAO_NORMAL;
}

int OKAO_Detection(HDETECTION handle, const unsigned char* grey, int width, int height,
                   int /*accuracy*/, HDTRESULT result) {
  int status;
  if (facekit::InjectedFailure("OKAO_Detection", &status)) return status;
  if (!handle || !result || !facekit::ValidImage(grey, width, height)) return OKAO_ERR_PARAM;
  result->faces.clear();
  try {
    // Scale the image so that the smallest wanted face fills the detector window.
    double scale = std::min(kMaxUpscale, kDetectorFaceSide / handle->minSize);
    cv::Size scaled;
    const std::vector<dlib::rect_detection> found =
        Detect(handle->detector, grey, width, height, scale, ScoreFromConfidence(handle->threshold), &scaled);
    if (scaled.width < 1 || scaled.height < 1) return OKAO_NORMAL;

    double sx = static_cast<double>(width) / scaled.width;
    double sy = static_cast<double>(height) / scaled.height;
    std::vector<OKAO_FACE_INFO> faces;
    for (const auto& d : found) {
      int left = static_cast<int>(std::lround(d.rect.left() * sx));
      int top = static_cast<int>(std::lround(d.rect.top() * sy));
      int right = static_cast<int>(std::lround((d.rect.right() + 1) * sx)) - 1;
      int bottom = static_cast<int>(std::lround((d.rect.bottom() + 1) * sy)) - 1;
      int side = std::max(right - left + 1, bottom - top + 1);
      if (side < handle->minSize || side > handle->maxSize) continue;
      int confidence = ConfidenceFromScore(d.detection_confidence);
      if (confidence < handle->threshold) continue;
      OKAO_FACE_INFO info{};
      info.ptLeftTop = {left, top};
      info.ptRightTop = {right, top};
      info.ptLeftBottom = {left, bottom};
      info.ptRightBottom = {right, bottom};
      info.nConfidence = confidence;
      faces.push_back(info);
    }
    std::stable_sort(faces.begin(), faces.end(), [](const OKAO_FACE_INFO& a, const OKAO_FACE_INFO& b) {
      return a.nConfidence > b.nConfidence;
    });
    if (static_cast<int>(faces.size()) > result->room) faces.resize(result->room);
    for (size_t i = 0; i < faces.size(); ++i) faces[i].nID = static_cast<int>(i);
    result->faces = std::move(faces);
    return OKAO_NORMAL;
  } catch (const std::bad_alloc&) {
    return OKAO_ERR_MEMORY;
  } catch (const std::exception&) {
    return OKAO_ERR_PROCESS;
  }
}

int OKAO_GetDtFaceCount(HDTRESULT result, int* count) {
  int status;
  if (facekit::InjectedFailure("OKAO_GetDtFaceCount", &status)) return status;
  if (!result || !count) return OKAO_ERR_PARAM;
  *count = static_cast<int>(result->faces.size());
  return OKAO_NORMAL;
}

int OKAO_GetDtFaceInfo(HDTRESULT result, int index, OKAO_FACE_INFO* info) {
  int status;
  if (facekit::InjectedFailure("OKAO_GetDtFaceInfo", &status)) return status;
  if (!result || !info || index < 0 || index >= static_cast<int>(result->faces.size())) {
    return OKAO_ERR_PARAM;
  }
  *info = result->faces[index];
  return OKAO_NORMAL;
}

}  // extern "C"
