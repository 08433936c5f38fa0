// The per-frame pipeline: frame intake, the camera faces, the two modes, the
// slimmer-ratio fades and the face-loss hold.
#include <climits>
#include <cstdint>
#include <cstring>

#include "face/landmarks/CFaceProcess.h"
#include "face/landmarks/FaceProcessLog.h"
#include "face/records/LandmarkRoles.h"

namespace {

// The frame less `margin` of its size on every side; products in double,
// truncated toward zero.
fpf_rect InsetRect(int width, int height, double margin) {
  return fpf_rect{static_cast<int>(width * margin), static_cast<int>(height * margin),
                  static_cast<int>(width - 2 * width * margin),
                  static_cast<int>(height - 2 * height * margin), 0.0f};
}

// Face-less frames during which the last faces are still reported (single-face mode).
constexpr int kFaceLossHoldFrames = 8;
// Last frame number of the fade-in ramp and length of the fade-out.
constexpr int kFadeFrames = 48;

}  // namespace

// Only the pointer is kept, so later drawing through m_pImage goes into the caller's frame. A
// non-positive size returns before any field changes.
void CFaceProcess::CopyImageBuffer(unsigned char* frame, int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (width != m_nWidth || height != m_nHeight) {
    m_nWidth = width;
    m_nHeight = height;
    // The margin grows with the frame width and never drops below 2: width 1280 gives 15, 640
    // gives 7 and 240 gives 2.
    m_nStableMargin = 15 * width < 3840 ? 2 : 15 * width / 1280;
  }
  // This is both the number of luma bytes and the offset of the chroma plane, which the skin tests
  // rely on.
  m_nImageSize = width * height;
  m_stImageRect = fpf_rect{0, 0, width, height, 0.0f};
  m_stHalfImageRect = fpf_rect{0, 0, width / 2, height / 2, 0.0f};
  // At 1280 × 720 the inner rectangle starts at (192, 108) and measures 896 × 504.
  m_stInnerRect = InsetRect(width, height, 0.15);
  m_stOuterRect = InsetRect(width, height, 0.05);
  m_pImage = frame;
}

// Fills m_stFaces with the camera faces that pass three filters: outline size, valid landmarks and
// a valid ellipse. The list is emptied first, so every early return reports no face.
// CopyImageBuffer must have run for this frame, because the size filter uses m_nImageSize.
int CFaceProcess::FaceDetectByUra(camera_frame_metadata* meta, bool /*unused*/) {
  m_nCandidateCount = 0;
  m_stFaces.number_of_faces = 0;
  if (meta == nullptr || meta->number_of_faces <= 0 || meta->faces == nullptr ||
      m_stFaces.faces == nullptr) {
    return 0;
  }
  static constexpr int kRectRoles[] = {landmark::kLeftBrowTop, landmark::kRightBrowTop,
                                       landmark::kChin,        landmark::kLeftJaw,
                                       landmark::kRightJaw,    landmark::kLeftCheek,
                                       landmark::kRightCheek,  landmark::kLeftFaceSide,
                                       landmark::kRightFaceSide};
  // The limit applies to accepted faces, so a rejected one does not use up a slot.
  for (int i = 0; i < meta->number_of_faces && m_nCandidateCount < MAX_FACE_NUM; ++i) {
    const camera_face& camera = meta->faces[i];
    FACE_INFO_t face{};
    CFaceUtil::InitFaceInfo(&face);
    for (int k = 0; k < landmark::kCameraCount; ++k) {
      face.landmarks[k].x = camera.landmarks[k][0];
      face.landmarks[k].y = camera.landmarks[k][1];
    }

    // The first valid point seeds all four bounds. Starting the minimum from the initial zeros
    // would pin the rectangle to the frame's origin.
    bool any = false;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int role : kRectRoles) {
      const fpf_point& p = face.landmarks[role];
      if (!m_cFaceUtil.ValidPoint(p)) continue;
      if (!any || p.x < x0) x0 = p.x;
      if (!any || p.y < y0) y0 = p.y;
      if (!any || p.x > x1) x1 = p.x;
      if (!any || p.y > y1) y1 = p.y;
      any = true;
    }
    face.faceRect = fpf_rect{x0, y0, x1 - x0, y1 - y0, 0.0f};
    // The outline must cover at least 1/400 of the frame. At 1280 × 720 that is 2304 pixels, about
    // 48 × 48.
    if (!any || face.faceRect.width * face.faceRect.height < m_nImageSize / 400) continue;

    // The rectangle tolerates missing points, but a record is accepted only with the full set of
    // camera landmarks.
    bool allValid = true;
    for (int k = 0; k < landmark::kCameraCount && allValid; ++k) {
      allValid = m_cFaceUtil.ValidPoint(face.landmarks[k]);
    }
    if (!allValid) continue;

    fpf_point p1{}, p2{}, p3{}, p4{};
    // The four boundary points serve only as a test here and are then dropped.
    m_cFaceUtil.GetFaceBoundaryForEllipse(face, p1, p2, p3, p4, 0.7f);
    if (!m_cFaceUtil.ValidPoint(p1) || !m_cFaceUtil.ValidPoint(p2) ||
        !m_cFaceUtil.ValidPoint(p3) || !m_cFaceUtil.ValidPoint(p4)) {
      ZLOGI(landmark::kLog, "Invalid Ellipse point !!");
      continue;
    }

    // Copies x and y only; the third member of the target keeps what InitFaceInfo gave it.
    const auto copyPosition = [&face](fpf_point& to, int role) {
      to.x = face.landmarks[role].x;
      to.y = face.landmarks[role].y;
    };
    copyPosition(face.leftEye, landmark::kLeftEye);
    copyPosition(face.rightEye, landmark::kRightEye);
    copyPosition(face.leftMouth, landmark::kLeftMouth);
    copyPosition(face.rightMouth, landmark::kRightMouth);
    m_stFaces.faces[m_nCandidateCount++] = face;
  }
  m_stFaces.number_of_faces = m_nCandidateCount;
  return m_nCandidateCount;
}

// Takes in the frame, builds the camera face list, then runs one of the two modes or the face-loss
// path. The finished list is saved as the previous one at the end.
void CFaceProcess::GetFaceInfo(unsigned char* frame, int width, int height,
                               face_frame_metadata_t* out, camera_frame_metadata* meta,
                               bool refine, bool unused) {
  if (out == nullptr || out->faces == nullptr) {
    ZLOGE(landmark::kLog, "GetFaceInfo: no output face container");
    return;
  }
  out->number_of_faces = 0;
  // An NV21 frame takes one and a half times width × height bytes, so the product must stay well
  // below INT_MAX for chroma offsets to fit an int. The cast makes the comparison itself 64-bit.
  if (frame == nullptr || width <= 0 || height <= 0 || (width & 1) != 0 ||
      static_cast<int64_t>(width) * height > INT_MAX / 2) {
    // The chroma rows of an odd-width frame are laid out differently by the
    // camera and by the skin tests; such frames are refused rather than guessed.
    // Frame offsets are ints, which bounds the frame size.
    ZLOGE(landmark::kLog, "GetFaceInfo: unsupported frame %p %d x %d", static_cast<void*>(frame),
          width, height);
    return;
  }
  if (m_stFaces.faces == nullptr || m_stPrevFaces.faces == nullptr) {
    ZLOGE(landmark::kLog, "GetFaceInfo: no face containers");
    return;
  }

  CopyImageBuffer(frame, width, height);
  m_cFaceUtil.SetImageSize(width, height);
  if (m_nSaveImageNo != 0) m_cFaceUtil.SaveImage(m_pImage, 1, m_nSaveImageNo);

  // This path returns before the copy at the end, so m_stPrevFaces still holds the last real faces
  // for the hold to replay.
  if (FaceDetectByUra(meta, unused) == 0) {
    FacelessFrame(out, refine);
    return;
  }
  m_nFaceSourceMode = 1;
  // Any frame with a face restarts the count, so the next loss gets the full hold again.
  m_nNoFaceFrames = 0;
  m_cFaceUtil.SetFaceFeatureExtractMode(FACE_INFO_EXTRACT_BY_RECT);
  if (refine) {
    SingleFaceFrame(out);
  } else {
    LightFaceFrame(out);
  }
  // A byte copy is used, so FACE_INFO_t must stay trivially copyable. Only the records in use are
  // copied.
  m_stPrevFaces.number_of_faces = m_stFaces.number_of_faces;
  std::memcpy(m_stPrevFaces.faces, m_stFaces.faces,
              sizeof(FACE_INFO_t) * m_stFaces.number_of_faces);
}

// Handles every accepted face on its own, without the stabilisation and fades of the single-face
// mode. Landmarks are written into m_stFaces, so the saved previous list has them too.
void CFaceProcess::LightFaceFrame(face_frame_metadata_t* out) {
  for (int i = 0; i < m_stFaces.number_of_faces; ++i) {
    FACE_INFO_t& face = m_stFaces.faces[i];
    DetectLandmark(&face);
    if (m_bDebugFace) {
      m_cFaceUtil.DrawX(m_pImage, face.landmarks[landmark::kChin]);
      m_cFaceUtil.DrawX(m_pImage, face.landmarks[landmark::kRightFaceSide]);
    }
    out->faces[i] = face;
  }
  out->number_of_faces = m_stFaces.number_of_faces;
}

// Keeps the face chosen by FindMaxFace and cuts the list to that one, so GetFaceInfo also saves
// just one previous face. The mouth is refined before the record goes back into the list, because
// the stabilising step works on the list's copy.
void CFaceProcess::SingleFaceFrame(face_frame_metadata_t* out) {
  m_stCurFace = m_cFaceUtil.FindMaxFace(m_stFaces.faces, m_stFaces.number_of_faces);
  RefineEyeAndMouth(&m_stCurFace);
  m_nCandidateCount = 1;
  m_stFaces.number_of_faces = 1;
  m_stFaces.faces[0] = m_stCurFace;
  DetectAndStableLandmark(&m_stFaces.faces[0]);
  out->number_of_faces = 1;
  out->faces[0] = m_stFaces.faces[0];

  // The fades change the caller's record, not the one in m_stFaces that is saved as the previous
  // face.
  ApplySlimmerFades(&out->faces[0]);
  if (m_bDebugFace) {
    for (int role = landmark::kLeftEye; role <= landmark::kLeftEyeTop; ++role) {
      m_cFaceUtil.DrawX(m_pImage, out->faces[0].landmarks[role]);
    }
  }
}

// The ramps of the cheek slimmer ratio: a fade-in runs frames 0..48 from the
// ratio it started at to the computed one along a square curve; a fade-out
// freezes the face of its first frame and takes the ratio to 0 in 48 frames.
void CFaceProcess::ApplySlimmerFades(FACE_INFO_t* outFace) {
  bool faded = false;
  if (m_bFadeIn && m_nFadeInFrame <= kFadeFrames) {
    // Starting from the ratio last shown avoids a visible jump when a fade-in interrupts a
    // fade-out.
    if (m_nFadeInFrame == 0) m_fFadeStartRatio = m_fSlimmerRatio;
    AdjustCheekSlimmerRatio(outFace);
    const float target = outFace->slimmerRatio;
    const float q = static_cast<float>(m_nFadeInFrame) / kFadeFrames;
    // The target is computed anew each frame, so the ramp follows a moving face. From 0.2 to a
    // target of 0.6, frame 24 has q = 0.5 and gives 0.2 + 0.4 × 0.25 = 0.3; frame 48 reaches the
    // target.
    outFace->slimmerRatio = m_fFadeStartRatio + (target - m_fFadeStartRatio) * q * q;
    m_fSlimmerRatio = outFace->slimmerRatio;
    ++m_nFadeInFrame;
    faded = true;
  }
  // This comes after the fade-in, so if both flags are set the fade-out decides the output.
  if (m_bFadeOut && m_nFadeOutFrame <= kFadeFrames - 1) {
    if (m_nFadeOutFrame == 0) {
      m_fFadeStartRatio = m_fSlimmerRatio;
      m_stFadeFace = m_stPrevFace;
    }
    // The count is raised before use, so k runs from 1 to 48. Step 24 leaves 75% of the starting
    // ratio and step 48 leaves 0.
    const int k = ++m_nFadeOutFrame;
    *outFace = m_stFadeFace;
    const float q = static_cast<float>(k) / kFadeFrames;
    outFace->slimmerRatio = m_fFadeStartRatio * (1.0f - q * q);
    m_fSlimmerRatio = outFace->slimmerRatio;
    faded = true;
  }
  // Skipped after a ramp, since computing the ratio again would overwrite the eased value.
  if (!faded) AdjustCheekSlimmerRatio(outFace);
}

// In single-face mode a short loss replays the previous faces while the ratio falls. The light
// mode has no hold, so its first empty frame clears the output and resets.
void CFaceProcess::FacelessFrame(face_frame_metadata_t* out, bool refine) {
  if (refine && m_nNoFaceFrames < kFaceLossHoldFrames) {
    if (m_nNoFaceFrames == 0) {
      m_fFadeStartRatio = m_fSlimmerRatio;
      m_stFadeFace = m_stPrevFace;
    }
    const int k = ++m_nNoFaceFrames;
    // The eight held frames use k / 8: the fourth keeps 1 - 0.25 = 75% of the starting ratio and
    // the eighth reaches 0.
    const float fall = k * 0.125f;
    out->number_of_faces = m_stPrevFaces.number_of_faces;
    for (int i = 0; i < out->number_of_faces; ++i) {
      out->faces[i] = m_stPrevFaces.faces[i];
      out->faces[i].slimmerRatio = m_fFadeStartRatio * (1.0f - fall * fall);
    }
    if (out->number_of_faces > 0) m_fSlimmerRatio = out->faces[0].slimmerRatio;
    return;
  }
  out->number_of_faces = 0;
  CFaceUtil::InitFaceInfo(&out->faces[0]);
  if (refine) m_fSlimmerRatio = 0.0f;
  Reset();
}
