// Camera faces to the segmentation's face records.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "face/detector/FaceDetector.h"
#include "humanseg/frontend/CHumanSegment.h"
#include "humanseg/frontend/FrontendLog.h"

using humanseg_frontend::Log;

void CHumanSegment::getFaceInfo(camera_frame_metadata* camera, face_frame_metadata_t* faces,
                                int width, int height, unsigned char skipWhenNoFace) {
  if (!camera || !faces) return;
  const int count = (camera->faces && faces->faces) ? std::clamp(camera->number_of_faces, 0, MAX_FACE_NUM) : 0;
  faces->number_of_faces = count;
  ZLOGI(Log(), "Dual Face number %d\n", count);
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
    ZLOGI(Log(), "Dual Face retangle x %d y %d w %d h %d\n", f.faceRect.x, f.faceRect.y,
          f.faceRect.width, f.faceRect.height);
    for (int k = 0; k < 40; ++k) {
      f.landmarks[k].x = c.landmarks[k][0];
      f.landmarks[k].y = c.landmarks[k][1];
      ZLOGI(Log(), "Dual ct [%d] x %d y %d \n", k, f.landmarks[k].x, f.landmarks[k].y);
    }
  }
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
    info->faceRect.x = width * (l + 1000) / 2000;
    info->faceRect.y = height * (t + 1000) / 2000;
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
  for (int k = 0; k <= 40; ++k) {
    info->landmarks[k].x = face->landmarks[k][0];
    info->landmarks[k].y = face->landmarks[k][1];
    ZLOGI(Log(), "CT[%d] = (%d, %d)", k, info->landmarks[k].x, info->landmarks[k].y);
  }
}

void CHumanSegment::resizeFaceinfo(camera_face* face, int srcWidth, int srcHeight, int dstWidth,
                                   int dstHeight) {
  if (!face || srcWidth == 0 || srcHeight == 0) return;
  const float sx = float(dstWidth) / float(srcWidth), sy = float(dstHeight) / float(srcHeight);
  for (int i = 0; i < 4; ++i) face->rect[i] = static_cast<int>(face->rect[i] * (i % 2 ? sy : sx));
  for (int k = 0; k <= 40; ++k) {
    face->landmarks[k][0] = static_cast<int>(face->landmarks[k][0] * sx);
    face->landmarks[k][1] = static_cast<int>(face->landmarks[k][1] * sy);
  }
}

void CHumanSegment::TuneFaceRectangle(face_frame_metadata_t* faces, int width, int height) {
  if (!faces || !faces->faces) return;
  m_FaceUtil.SetImageSize(width, height);
  static const int kPoints[] = {25, 29, 33, 34, 35, 36, 37, 38, 39};
  int count = std::clamp(faces->number_of_faces, 0, MAX_FACE_NUM);
  for (int i = 0; i < count; ++i) {
    FACE_INFO_t& f = faces->faces[i];
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (int k : kPoints) {
      fpf_point p = f.landmarks[k];
      p.confidence = 0.0f;
      if (!m_FaceUtil.ValidPoint(p)) continue;
      if (!any) {
        minX = maxX = p.x;
        minY = maxY = p.y;
        any = true;
      }
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    // A face without a valid tuning point keeps its rectangle.
    if (!any) continue;
    f.faceRect = fpf_rect{minX, minY, maxX - minX, maxY - minY, 0.0f};
    m_FaceUtil.trimRect(&f.faceRect);
  }
  const int minimum = static_cast<int>(std::max(width, height) * 0.11);
  for (int i = count - 1; i >= 0; --i) {
    if (faces->faces[i].faceRect.width >= minimum) continue;
    std::memmove(&faces->faces[i], &faces->faces[i + 1], sizeof(FACE_INFO_t) * size_t(count - i - 1));
    --count;
  }
  faces->number_of_faces = count;
}

void CHumanSegment::runFaceDetection(unsigned char* nv21, int width, int height,
                                     face_frame_metadata_t* faces, unsigned char skipWhenNoFace) {
  if (!nv21 || !faces) return;
  auto* detector = new FaceDetector();
  detector->SetDtAngle(1);
  camera_frame_metadata camera{};
  camera.faces = static_cast<camera_face*>(std::calloc(MAX_FACE_NUM, sizeof(camera_face)));
  if (camera.faces) {
    detector->faceDetection(nv21, width, height, &camera);
    getFaceInfo(&camera, faces, width, height, skipWhenNoFace);
  }
  delete detector;
  std::free(camera.faces);
}
