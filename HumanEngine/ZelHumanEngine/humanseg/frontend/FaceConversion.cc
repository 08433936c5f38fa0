// Camera faces to the segmentation's face records.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "face/detector/FaceDetector.h"
#include "humanseg/frontend/CHumanSegment.h"
#include "humanseg/frontend/FrontendLog.h"
#include "humanseg/merge/MergeFaces.h"

using humanseg_frontend::Log;

void CHumanSegment::getFaceInfo(camera_frame_metadata* camera, face_frame_metadata_t* faces,
                                int width, int height, unsigned char skipWhenNoFace) {
  if (!camera || !faces) return;
  // Cleared before the conversion, so that a missing face array on either side leaves zero faces
  // and counts as "no face" below.
  faces->number_of_faces = 0;
  const int count = (camera->faces && faces->faces) ? merge::FacesFromCamera(camera, faces, width, height) : 0;
  if (count == 0 && skipWhenNoFace == 1) {
    ZLOGI(Log(), "[CHumanSegment]No face, skip segment process");
    mSnapshotSegMode = 2;
  }
}

void CHumanSegment::ConvertFaceInfo(camera_face* face, FACE_INFO_t* info, int width, int height,
                                    bool normalized) {
  if (!face || !info) return;
  const int l = face->rect[0], t = face->rect[1], r = face->rect[2], b = face->rect[3];
  ZLOGI(Log(), "cam_face_result = (%d, %d, %d, %d)", l, t, r, b);
  if (normalized) {
    // Maps -1000..1000 onto 0..width: at width 640, l = -1000 gives 0 and r = 0 gives 640 * 1000 /
    // 2000 = 320. Multiplying first matters, since dividing first in integers would lose the
    // fraction.
    info->faceRect.x = width * (l + 1000) / 2000;
    info->faceRect.y = height * (t + 1000) / 2000;
    // Measured from the x already converted, so both edges are truncated to pixels before they are
    // subtracted; abs keeps the size non-negative when the edges come swapped.
    info->faceRect.width = std::abs(info->faceRect.x - width * (r + 1000) / 2000);
    info->faceRect.height = std::abs(info->faceRect.y - height * (b + 1000) / 2000);
  } else {
    info->faceRect.x = l;
    info->faceRect.y = t;
    info->faceRect.width = std::abs(l - r);
    info->faceRect.height = std::abs(t - b);
  }
  ZLOGI(Log(), "faceInfo = (%d, %d, %d, %d)", info->faceRect.x, info->faceRect.y,
        info->faceRect.width, info->faceRect.height);
  // Landmarks 0 to 40 are copied unscaled, also when `normalized` is set; that flag concerns the
  // rectangle alone.
  for (int k = 0; k <= 40; ++k) {
    info->landmarks[k].x = face->landmarks[k][0];
    info->landmarks[k].y = face->landmarks[k][1];
    ZLOGI(Log(), "CT[%d] = (%d, %d)", k, info->landmarks[k].x, info->landmarks[k].y);
  }
}

void CHumanSegment::resizeFaceinfo(camera_face* face, int srcWidth, int srcHeight, int dstWidth,
                                   int dstHeight) {
  // A zero source side would make the scale infinite or NaN, and converting such a float to int is
  // undefined.
  if (!face || srcWidth == 0 || srcHeight == 0) return;
  const float sx = float(dstWidth) / float(srcWidth), sy = float(dstHeight) / float(srcHeight);
  // Even indexes are x edges and odd ones y edges. From 640 x 480 to 320 x 960, a left edge of
  // -1000 becomes -500 and a bottom edge of 1000 becomes 2000; the cast cuts toward zero.
  for (int i = 0; i < 4; ++i) face->rect[i] = static_cast<int>(face->rect[i] * (i % 2 ? sy : sx));
  for (int k = 0; k <= 40; ++k) {
    face->landmarks[k][0] = static_cast<int>(face->landmarks[k][0] * sx);
    face->landmarks[k][1] = static_cast<int>(face->landmarks[k][1] * sy);
  }
}

void CHumanSegment::TuneFaceRectangle(face_frame_metadata_t* faces, int width, int height) {
  if (!faces || !faces->faces) return;
  m_FaceUtil.SetImageSize(width, height);
  // The caller's count is bounded, and written back, before the tuning uses it: -1 becomes 0, and
  // a count above MAX_FACE_NUM becomes MAX_FACE_NUM.
  faces->number_of_faces = std::clamp(faces->number_of_faces, 0, MAX_FACE_NUM);
  merge::TuneFaceRectangles(faces, width, height);
}

void CHumanSegment::runFaceDetection(unsigned char* nv21, int width, int height,
                                     face_frame_metadata_t* faces, unsigned char skipWhenNoFace) {
  if (!nv21 || !faces) return;
  // The last frame's faces go first: a detection that cannot get its memory
  // leaves none rather than those.
  faces->number_of_faces = 0;
  const std::unique_ptr<FaceDetector> detector(new FaceDetector());
  detector->SetDtAngle(1);
  camera_frame_metadata camera{};
  // Room for MAX_FACE_NUM faces, zeroed. If it is refused, camera.faces stays null, detection is
  // skipped and getFaceInfo takes its zero-face branch.
  camera.faces = static_cast<camera_face*>(std::calloc(MAX_FACE_NUM, sizeof(camera_face)));
  if (camera.faces) detector->faceDetection(nv21, width, height, &camera);
  // Without the room there are no faces, and the no-face rule applies.
  getFaceInfo(&camera, faces, width, height, skipWhenNoFace);
  // Freed after getFaceInfo, which still reads these faces; free accepts null, so the refused case
  // needs no branch.
  std::free(camera.faces);
}
