/*
 * Builds the working face list from the detector's output and answers questions about it.
 * FacesFromCamera fills the records; TuneFaceRectangles then rewrites their rectangles and closes
 * the gaps left by dropped faces, so an index from SelectFace fits only the list as it stood at
 * that call. The hint has to pass through HintInWorkingPixels first, because SelectFace compares
 * it directly with the records' rectangles.
 */
#include "humanseg/merge/MergeFaces.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "face/util/CFaceUtil.h"
#include "humanseg/merge/MergeLog.h"

namespace merge {

// Shrinks about the midpoint: left 100 and right 300 give a width of 180 and x = 200 - 90 = 110.
int FacesFromCamera(const camera_frame_metadata* camera, face_frame_metadata_t* faces, int width, int height) {
  const int count = std::clamp(camera->number_of_faces, 0, MAX_FACE_NUM);
  faces->number_of_faces = count;
  ZLOGI(kLog, "Dual Face number %d\n", count);
  for (int i = 0; i < count; ++i) {
    const camera_face& c = camera->faces[i];
    FACE_INFO_t& f = faces->faces[i];
    const int l = c.rect[0], t = c.rect[1], r = c.rect[2], b = c.rect[3];
    const int ow = static_cast<int>(std::abs(l - r) * 0.9f);
    const int oh = static_cast<int>(std::abs(t - b) * 0.9f);
    const int x = (l + r) / 2 - ow / 2;
    const int y = (t + b) / 2 - oh / 2;
    f.faceRect.x = std::max(x, 0);
    f.faceRect.y = std::max(y, 0);
    f.faceRect.width = std::min(ow, oh);
    if (f.faceRect.width + x >= width) f.faceRect.width = width - 1 - f.faceRect.x;
    f.faceRect.height = oh;
    if (oh + y >= height) f.faceRect.height = height - 1 - f.faceRect.y;
    ZLOGI(kLog, "Dual Face retangle x %d y %d w %d h %d\n", f.faceRect.x, f.faceRect.y, f.faceRect.width,
          f.faceRect.height);
    for (int k = 0; k < 40; ++k) {
      f.landmarks[k].x = c.landmarks[k][0];
      f.landmarks[k].y = c.landmarks[k][1];
      ZLOGI(kLog, "Dual ct [%d] x %d y %d \n", k, f.landmarks[k].x, f.landmarks[k].y);
    }
  }
  return count;
}

void TuneFaceRectangles(face_frame_metadata_t* faces, int width, int height) {
  CFaceUtil util;
  util.SetImageSize(width, height);
  static constexpr int kPoints[] = {25, 29, 33, 34, 35, 36, 37, 38, 39};
  for (int i = 0; i < faces->number_of_faces; ++i) {
    FACE_INFO_t& f = faces->faces[i];
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The first valid landmark seeds both corners; without this flag the initial zeros would
    // stretch the box to the frame's origin.
    bool any = false;
    for (int k : kPoints) {
      fpf_point p = f.landmarks[k];
      p.confidence = 0;
      if (!util.ValidPoint(p)) continue;
      x0 = any ? std::min(x0, p.x) : p.x;
      y0 = any ? std::min(y0, p.y) : p.y;
      x1 = any ? std::max(x1, p.x) : p.x;
      y1 = any ? std::max(y1, p.y) : p.y;
      any = true;
    }
    if (!any) continue;  // keeps the detector's rectangle
    f.faceRect = {x0, y0, x1 - x0, y1 - y0, 0.0f};
    util.trimRect(&f.faceRect);
  }
  const int min_width = static_cast<int>(std::max(width, height) * 0.11);
  // Runs from the last face down, so closing a gap moves only faces already checked. A 1024 x 768
  // frame drops widths below 112.
  for (int i = faces->number_of_faces - 1; i >= 0; --i) {
    if (faces->faces[i].faceRect.width >= min_width) continue;
    for (int j = i; j + 1 < faces->number_of_faces; ++j) faces->faces[j] = faces->faces[j + 1];
    --faces->number_of_faces;
  }
}

// Mirrors in decoded pixels, then scales: decoded width 2000, left 300 and width 400 give x =
// 1300, which a working width of 1000 turns into 650, with width 200. The 64-bit values keep
// extreme hints from overflowing before the range test.
bool HintInWorkingPixels(const int hint[4], int decodedW, int decodedH, int workW, int workH, fpf_rect* out) {
  int64_t x = static_cast<int64_t>(decodedW) - hint[0] - hint[2], y = hint[1], w = hint[2], h = hint[3];
  if (decodedW != workW || decodedH != workH) {
    x = x * workW / decodedW;
    w = w * workW / decodedW;
    y = y * workH / decodedH;
    h = h * workH / decodedH;
  }
  // The face test reads the far corner too.
  for (int64_t v : {x, y, w, h, x + w, y + h})
    if (v < INT_MIN || v > INT_MAX) return false;
  *out = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h), 0.0f};
  return true;
}

// An empty list also gives 0, so the index means something only when the count is above zero.
int SelectFace(const face_frame_metadata_t* faces, const fpf_rect& hint, int width, int height) {
  CFaceUtil util;
  util.SetImageSize(width, height);
  for (int i = 0; i < faces->number_of_faces; ++i)
    if (!util.CheckFacePositionChanged(hint, faces->faces[i].faceRect, 0.3f)) return i;
  return 0;
}

bool FaceFitsStillChain(const FACE_INFO_t& face) {
  for (int k = 0; k < 40; ++k)
    if (face.landmarks[k].x == -1 || face.landmarks[k].y == -1) return false;
  const fpf_rect& r = face.faceRect;
  // A 200 x 200 face at y = 0 gives -93 against a limit of -30 and fails; at y = 70 it gives -23
  // and passes.
  return static_cast<int>(r.y + r.height / 2 - 0.966 * r.width) >= -static_cast<int>(r.height * 0.15f);
}

}  // namespace merge
