// Connected components of masks, the filters that keep the object's
// component, and the outer and inner contours that seed the final watershed.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "SegCommon.h"

namespace {

using seg::Log;

constexpr int kMorphIterations = 15;
constexpr int kMarkerBorder = 2;  // contour pixels this near the border are dropped

// An 8-bit header over a caller's W x H image whose rows may be padded.
cv::Mat View(IplImage* image) { return cv::cvarrToMat(image); }

// The contour builders' 3 x 3 morphology; false (logged) when OpenCV could
// not get its memory, and the caller's images are then left as they were.
bool Morphology(cv::MorphTypes op, const cv::Mat& in, cv::Mat& out) {
  try {
    cv::morphologyEx(in, out, op, cv::Mat(), cv::Point(-1, -1), kMorphIterations);
    return true;
  } catch (const std::exception&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return false;
  }
}

}  // namespace

int CObjectSegment::ComponentLabeling(uint8_t* data, int32_t* labels, int32_t* count, int width, int height) {
  if (!data || !labels || !count || width <= 0 || height <= 0) return 1;
  *count = 1;
  if (!CRegionToolkit::ComponentLabeling(data, labels, count, width, height)) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    memset(labels, 0, seg::Pixels(width, height) * sizeof(int32_t));
    *count = 1;
    return kLabellingRefused;
  }
  // The labelling reports 1 both for one component and for none.
  if (*count == 1 && std::none_of(labels, labels + seg::Pixels(width, height), [](int32_t l) { return l != 0; }))
    return 1;
  return 0;
}

// The label among 1..count with most pixels, the lower on ties; 0 when no
// label has any; kLabellingRefused when the counts cannot be had.
int CObjectSegment::KeepLargestLabel(const int32_t* labels, int count) const {
  std::vector<long> pixels;
  try {
    pixels.assign(static_cast<size_t>(count) + 1, 0);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return kLabellingRefused;
  }
  for (size_t i = 0; i < seg::Pixels(m_width, m_height); ++i)
    if (labels[i] > 0 && labels[i] <= count) pixels[labels[i]]++;
  int best = 0;
  for (int l = 1; l <= count; ++l)
    if (pixels[l] > pixels[best]) best = l;
  return best;
}

void CObjectSegment::KeepLabel(uint8_t* mask, const int32_t* labels, int label) const {
  for (size_t i = 0; i < seg::Pixels(m_width, m_height); ++i) mask[i] = labels[i] == label ? 255 : 0;
}

void CObjectSegment::FilterROIContour(uint8_t* mask) { KeepComponentAtCentre(mask); }

void CObjectSegment::FilterFaceContour(uint8_t* mask, int x, int y, int w, int h) {
  KeepComponentInRect(mask, x, y, w, h);
}

bool CObjectSegment::KeepComponentAtCentre(uint8_t* mask) {
  if (!mask) return false;
  std::vector<int32_t> labels;
  try {
    labels.resize(seg::Pixels(m_width, m_height));
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return false;
  }
  int32_t count = 1;
  if (ComponentLabeling(mask, labels.data(), &count, m_width, m_height) == kLabellingRefused) return false;
  const int x = std::clamp(m_ROI.center.x, 0, m_width - 1), y = std::clamp(m_ROI.center.y, 0, m_height - 1);
  KeepLabel(mask, labels.data(), labels[static_cast<size_t>(y) * m_width + x]);
  return true;
}

bool CObjectSegment::KeepComponentInRect(uint8_t* mask, int x, int y, int w, int h) {
  if (!mask) return false;
  std::vector<int32_t> labels;
  std::vector<long> inside;
  int32_t count = 1;
  try {
    labels.resize(seg::Pixels(m_width, m_height));
    if (ComponentLabeling(mask, labels.data(), &count, m_width, m_height) == kLabellingRefused) return false;
    inside.assign(static_cast<size_t>(count) + 1, 0);
  } catch (const std::bad_alloc&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return false;
  }
  const seg::Span rows = seg::Clip(y, h, m_height), columns = seg::Clip(x, w, m_width);
  for (int r = rows.begin; r < rows.end; ++r)
    for (int c = columns.begin; c < columns.end; ++c) {
      const int l = labels[static_cast<size_t>(r) * m_width + c];
      if (l > 0 && l <= count) inside[l]++;
    }
  int best = 0;
  for (int l = 1; l <= count; ++l)
    if (inside[l] > inside[best]) best = l;
  KeepLabel(mask, labels.data(), best);
  return true;
}

void CObjectSegment::FindOuterContour(uint8_t* roiMask, IplImage*, IplImage* markers, int faceIndex) {
  // Markers are written as W-byte rows.
  if (!roiMask || !markers || markers->width != m_width || markers->height != m_height ||
      markers->widthStep != m_width)
    return;
  const size_t pixels = seg::Pixels(m_width, m_height);
  std::vector<uint8_t> frame;
  std::vector<int32_t> labels;
  cv::Mat object;
  try {
    frame.resize(pixels);
    labels.resize(pixels);
    object.create(m_height, m_width, CV_8UC1);
  } catch (const std::exception&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  for (size_t i = 0; i < pixels; ++i) object.data[i] = roiMask[i] == 255 ? 255 : 0;
  const int face = faceIndex - 1;
  const bool faceChosen =
      m_faces.faceNum > 0 && m_faces.faceInfo && face >= 0 && face < std::min(m_faces.faceNum, seg::kMaxFaces);
  const int* r = faceChosen ? m_faces.faceInfo[face].rect : nullptr;
  // Without the object's component the markers stay as they were.
  if (!(r ? KeepComponentInRect(object.data, r[0], r[1], r[2], r[3]) : KeepComponentAtCentre(object.data))) return;
  if (!Morphology(cv::MORPH_DILATE, object, object)) return;
  // Background not reached from the image frame is a hole of the object.
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      const size_t i = static_cast<size_t>(y) * m_width + x;
      const bool border = x == 0 || y == 0 || x == m_width - 1 || y == m_height - 1;
      frame[i] = border ? 255 : static_cast<uint8_t>(~object.data[i]);
    }
  int32_t count = 1;
  if (ComponentLabeling(frame.data(), labels.data(), &count, m_width, m_height) == kLabellingRefused) return;
  if (count > 1) {
    const int outside = KeepLargestLabel(labels.data(), count);
    if (outside == kLabellingRefused) return;
    for (size_t i = 0; i < pixels; ++i)
      if (labels[i] != outside) object.data[i] = 255;
  }
  cv::Mat out = View(markers);
  out.setTo(0);
  SetBoundaryPixels(object.data, markers);
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x)
      if (x < kMarkerBorder || y < kMarkerBorder || x >= m_width - kMarkerBorder || y >= m_height - kMarkerBorder)
        out.at<uint8_t>(y, x) = 0;
}

void CObjectSegment::FindInnerContour(IplImage* mask, IplImage* markers) {
  // The mask is labelled as W-byte rows.
  if (!mask || !markers || mask->width != m_width || mask->height != m_height || markers->width != m_width ||
      markers->height != m_height || mask->widthStep != m_width || markers->widthStep != m_width)
    return;
  // The contour is built apart and replaces the mask only once it is whole.
  cv::Mat eroded, contour;
  std::vector<int32_t> labels;
  try {
    eroded.create(m_height, m_width, CV_8UC1);
    contour = cv::Mat::zeros(m_height, m_width, CV_8UC1);
    labels.resize(seg::Pixels(m_width, m_height));
  } catch (const std::exception&) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  cv::Mat in = View(mask);
  if (!Morphology(cv::MORPH_ERODE, in, eroded)) return;
  IplImage contourImage = cvIplImage(contour);
  SetBoundaryPixels(eroded.data, &contourImage);
  int32_t count = 1;
  const int labelled = ComponentLabeling(contour.data, labels.data(), &count, m_width, m_height);
  if (labelled == kLabellingRefused) return;
  if (labelled == 0 && count >= 2) {
    const int largest = KeepLargestLabel(labels.data(), count);
    if (largest == kLabellingRefused) return;
    KeepLabel(contour.data, labels.data(), largest);
  }
  contour.copyTo(in);
  cv::Mat out = View(markers);
  out.setTo(255, in == 255);
}
