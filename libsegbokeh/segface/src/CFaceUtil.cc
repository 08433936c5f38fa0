/*
 * Keeps the image geometry, resets face records, picks the boundary points of a face ellipse and
 * moves one face to and from a debug file. SetImageSize has to run first, because ValidPoint, and
 * through it the choice of boundary points, compares against the stored size. Saving writes the
 * face count and the first record; loading reads the same layout back and changes the caller's
 * list only after the whole record has been read.
 */
#include "segface/CFaceUtil.h"

#include <debugfile/debugfile.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "clamp/clamp.h"
#include "segface/FaceInfoFile.h"

namespace {

// Contour roles of the detector's 40 points used by the ellipse.
constexpr int kBrowSideA = 38, kBrowSideB = 36, kBrowSideC = 39, kBrowSideD = 37;
constexpr int kEyeSideA = 28, kEyeSideB = 34, kEyeSideC = 32, kEyeSideD = 35;
constexpr int kCheekLeft = 2, kCheekRight = 7;
constexpr int kChin = 33, kChinLeft = 34, kChinRight = 35, kChinFallback = 22;
constexpr int kNoseBridge = 10;
constexpr int kUnsetPose = -1000;

const fpf_point kUnsetPoint = {-1, -1, 0.0f};

// Points come from the caller's face records: sums and differences are taken
// wide and held to int.
fpf_point Midpoint(const fpf_point& a, const fpf_point& b) {
  // The confidence is that of the first point; the two are not averaged.
  return fpf_point{static_cast<int>((int64_t{a.x} + b.x) / 2), static_cast<int>((int64_t{a.y} + b.y) / 2), a.conf};
}

int Difference(int a, int b) { return clamp::Saturate<int>(int64_t{a} - b); }

// from - (to - from) x ratio, truncated (a ratio that is not a number gives from).
int Beyond(int from, int to, float ratio) {
  // With from 100, to 200 and ratio 0.7 the step is 70 and the result 30, on the far side of from.
  const float step = static_cast<float>(int64_t{to} - from) * ratio;
  return std::isnan(step) ? from : clamp::Truncate<int>(static_cast<float>(from) - step);
}

std::string FaceInfoPath(int index, std::atomic<int>& running) {
  // A negative index takes the next number of the running counter, starting at 0; any other index
  // names the file directly and leaves the counter alone.
  const int n = index < 0 ? running.fetch_add(1) : index;
  return "/data/preview/" + std::to_string(n) + "_FaceInfo.fb";
}

// Saving and loading count separately, so a run of loads with negative indices starts at file 0
// however many files were saved before.
std::atomic<int> g_saveNumber{0};
std::atomic<int> g_loadNumber{0};

}  // namespace

CFaceUtil::CFaceUtil() = default;
CFaceUtil::~CFaceUtil() = default;

void CFaceUtil::SetImageSize(int width, int height) {
  m_width = width;
  m_height = height;
  m_pixels = clamp::Saturate<int>(int64_t{width} * height);
  m_fullRect = fpf_rect{0, 0, width, height};
  m_halfRect = fpf_rect{0, 0, width / 2, height / 2};
  // Leaves out a one-pixel border so that a 3 x 3 neighbourhood around any point inside stays in
  // the image. For 640 x 480 it spans x 1 to 638 and y 1 to 478.
  m_innerRect = fpf_rect{1, 1, Difference(width, 2), Difference(height, 2)};
}

void CFaceUtil::SetFaceFeatureExtractMode(FACE_INFO_EXTRACT_MODE_t mode) { m_extractMode = mode; }

// Row 0 and column 0 count as invalid here, as does an unset point at -1. InImage is the test that
// accepts 0.
bool CFaceUtil::ValidPoint(fpf_point p) const { return p.x > 0 && p.x < m_width && p.y > 0 && p.y < m_height; }

bool CFaceUtil::ValidPoint(const int* xy) const {
  return xy && xy[0] > 0 && xy[0] < m_width && xy[1] > 0 && xy[1] < m_height;
}

bool CFaceUtil::IsPointInRect(const fpf_point& p, const fpf_rect& r) {
  // The right and bottom edges are excluded, so a rectangle of zero or negative size contains no
  // point.
  return p.x >= r.x && p.x < int64_t{r.x} + r.width && p.y >= r.y && p.y < int64_t{r.y} + r.height;
}

void CFaceUtil::InitFaceInfo(FACE_INFO_t* face) {
  if (!face) return;
  // faceIdx is the one field this reset leaves as it was.
  for (int32_t& w : face->rect) w = -1;
  face->word20 = 0;
  face->distanceClass = 0;
  face->landmarkForm = 1;
  for (fpf_point* p : {&face->leftEye, &face->rightEye, &face->point56, &face->point84, &face->point96,
                       &face->point112, &face->leftMouth, &face->rightMouth, &face->point156, &face->point168})
    *p = kUnsetPoint;
  for (int32_t& w : face->words72) w = 0;
  face->word108 = -1;
  face->word124 = -1;
  face->word128 = 0;
  for (int32_t& w : face->pose) w = kUnsetPose;
  for (fpf_point& p : face->extraPoints) p = kUnsetPoint;
  for (fpf_point& p : face->contour) p = kUnsetPoint;
  face->scale = 1.0f;
}

void CFaceUtil::InitFaces(face_frame_metadata_t* faces) {
  if (!faces || !faces->faceInfo) return;
  // Bounded by kMaxSegFaces as well as by the stated count, so a larger faceNum does not carry the
  // loop past ten records.
  for (int i = 0; i < faces->faceNum && i < kMaxSegFaces; ++i) InitFaceInfo(&faces->faceInfo[i]);
}

// Each boundary has fallbacks: a group of contour points is used only if all its points are valid,
// otherwise the next group is tried. The last choices, the two cheek points and kChinFallback, are
// taken unchecked, so the outputs may be unset points. The top is extrapolated from the bridge
// away from the bottom point, and the result is the horizontal offset from bridge to bottom.
int CFaceUtil::GetFaceBoundaryForEllipse(FACE_INFO_t& face, fpf_point& side1, fpf_point& side2, fpf_point& top,
                                         fpf_point& bottom, float ratio) {
  const fpf_point* c = face.contour;
  auto valid = [&](std::initializer_list<int> points) {
    for (int i : points)
      if (!ValidPoint(c[i])) return false;
    return true;
  };
  if (valid({kBrowSideA, kBrowSideB, kBrowSideC, kBrowSideD})) {
    side1 = Midpoint(c[kBrowSideA], c[kBrowSideB]);
    side2 = Midpoint(c[kBrowSideC], c[kBrowSideD]);
  } else if (valid({kEyeSideA, kEyeSideB, kEyeSideC, kEyeSideD})) {
    side1 = Midpoint(c[kEyeSideA], c[kEyeSideB]);
    side2 = Midpoint(c[kEyeSideC], c[kEyeSideD]);
  } else {
    side1 = c[kCheekLeft];
    side2 = c[kCheekRight];
  }
  if (ValidPoint(c[kChin]))
    bottom = c[kChin];
  else if (valid({kChinLeft, kChinRight}))
    bottom = Midpoint(c[kChinLeft], c[kChinRight]);
  else
    bottom = c[kChinFallback];
  const fpf_point& bridge = c[kNoseBridge];
  top = bridge;
  top.x = Beyond(bridge.x, bottom.x, ratio);
  top.y = Beyond(bridge.y, bottom.y, ratio);
  return Difference(bottom.x, bridge.x);
}

bool CFaceUtil::ValidFaceEllipseBoundary(FACE_INFO_t& face, int width, int height, float) {
  // The new size stays in the object after the call and affects later checks.
  SetImageSize(width, height);
  fpf_point p[4];
  // The same ratio as CFaceMask uses, so the points tested here are those its ellipse is built
  // from.
  GetFaceBoundaryForEllipse(face, p[0], p[1], p[2], p[3], 0.7f);
  for (const fpf_point& q : p)
    if (!ValidPoint(q)) return false;
  return true;
}

FACE_INFO_t CFaceUtil::FindMaxFace(FACE_INFO_t* faces, int count) {
  FACE_INFO_t best{};
  InitFaceInfo(&best);
  if (!faces || count <= 0) return best;
  // Starting below zero lets a face of area 0 still be chosen. The strict comparison keeps the
  // first of equally large faces.
  long bestArea = -1;
  for (int i = 0; i < count; ++i) {
    const long area = static_cast<long>(faces[i].rect[2]) * faces[i].rect[3];
    if (area > bestArea) {
      bestArea = area;
      best = faces[i];
    }
  }
  return best;
}

bool CFaceUtil::SaveFaceInfo(face_frame_metadata_t* faces, int enable, int index) {
  if (enable != 1 || !faces || !faces->faceInfo) return false;
  bytes::Writer out;
  // The file is 896 bytes: a 4-byte count and the 892-byte record. The first record is written
  // even when the count is 0, so faceInfo must point to at least one.
  out.i32le(faces->faceNum);
  segface::WriteFaceRecord(out, faces->faceInfo[0]);
  return debugfile::Write(FaceInfoPath(index, g_saveNumber), out.data().data(), out.size());
}

bool CFaceUtil::LoadFaceInfo(face_frame_metadata_t* faces, int enable, int index) {
  if (enable != 1 || !faces || !faces->faceInfo) return false;
  // With a negative index the counter has advanced even if the open fails, so the next call tries
  // the next file.
  const int fd = debugfile::OpenForRead(FaceInfoPath(index, g_loadNumber));
  if (fd < 0) return false;
  std::vector<uint8_t> data;
  const bool read = debugfile::ReadExactly(fd, sizeof(int32_t) + sizeof(FACE_INFO_t), &data);
  close(fd);
  if (!read) return false;
  bytes::Reader in(data.data(), data.size());
  int32_t stored = 0;
  // Works on a copy, so a short file leaves the caller's face as it was.
  FACE_INFO_t face = faces->faceInfo[0];
  if (!in.i32le(&stored) || !segface::ReadFaceRecord(in, &face)) return false;
  // The file holds one record whatever count it states.
  faces->faceInfo[0] = face;
  // The count is reduced to 0 or 1 to match the single record: a stored 3 becomes 1.
  faces->faceNum = stored > 0 ? 1 : 0;
  return true;
}
