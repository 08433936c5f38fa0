// Per-frame face landmark pipeline: turns the camera's faces into face records,
// refines the mouth, philtrum, chin and cheek points on the frame's edges and
// skin, steadies them from frame to frame and fades the cheek slimmer ratio in
// and out as the face becomes stable or is lost.
//
// Threading: one object serves one frame thread; the caller (the face engine)
// holds its engine mutex for the whole GetFaceInfo call. The frame handed to
// GetFaceInfo is referenced, not copied, and must stay valid for the call.
//
// The state is public: it is the engine's record of the tracked face, and the
// face engine's debug tooling and the tests read it between frames.
#pragma once

#include "base/Export.h"
#include "face/records/FaceRecords.h"
#include "face/util/CFaceUtil.h"

HP_API_BEGIN

class CFaceProcess {
 public:
  CFaceProcess();
  virtual ~CFaceProcess();
  CFaceProcess(const CFaceProcess&) = delete;
  CFaceProcess& operator=(const CFaceProcess&) = delete;

  // The per-frame pipeline. `refine` selects the single-face mode; `unused` is
  // handed to FaceDetectByUra, which ignores it. `out` must hold MAX_FACE_NUM
  // records. Frames of odd width, a null frame or output are refused (logged,
  // `out` gets no face) and leave the tracking state as it was.
  void GetFaceInfo(unsigned char* frame, int width, int height, face_frame_metadata_t* out,
                   camera_frame_metadata* meta, bool refine, bool unused);
  int FaceDetectByUra(camera_frame_metadata* meta, bool unused);
  void CopyImageBuffer(unsigned char* frame, int width, int height);
  void GetScaledFaceInfo(int preWidth, int preHeight, int curWidth, int curHeight,
                         face_frame_metadata_t& in, face_frame_metadata_t* out);
  void DetectLandmark(FACE_INFO_t* face);
  void DetectFaceBoundaryInfo(FACE_INFO_t* face);
  bool ValidFaceGeometry();
  void UpdateFadeParameters(int event);
  // Mean luma (every fourth row and column, inside the frame) of camera face
  // `index`, whose rectangle is in the framework's -1000..1000 space. *out
  // gets the mean, or 0. Returns the mean, 0 when no sample lay in the frame,
  // or the rectangle's pixel width when nothing was sampled (no frame, an
  // empty rectangle or no such face).
  int calFaceLumAverage(unsigned char* frame, camera_frame_metadata* meta, int index, int width,
                        int height, int* out);
  void Reset();
  void GetSystemProperty();
  static void print_buildVersion();
  void releaseResource();
  static bool RequestForFaceDetection();
  // Milliseconds: seconds × 1000 + microseconds / 1024, wrapping at 32 bits.
  static int GetTickCount();

  // Mouth and philtrum.
  void RefineEyeAndMouth(FACE_INFO_t* face);
  void MouthDetection(FACE_INFO_t* face);
  void PhiltrumDetection(FACE_INFO_t* face);

  // Chin and cheeks.
  void DetectChinPoint(FACE_INFO_t* face);
  void DetectChinPointByMouth(FACE_INFO_t* face);
  void DetectChinPointByPhiltrum(FACE_INFO_t* face);
  void DetectCheekPoints(FACE_INFO_t* face);
  // True when at least 5 of the 9 half-resolution grid points around
  // `halfPoint` have skin chroma (and, with `lumaBand`, luma within 14 of
  // m_nSkinLumaSum). Without the band every skin point found is counted into
  // m_nSkinSampleCount and m_nSkinLumaSum.
  bool PixelInSkinZone(fpf_point halfPoint, bool lumaBand);

  // Stabilisation and the stability gate.
  void DetectAndStableLandmark(FACE_INFO_t* out);
  void StabilizePhiltrumPosition(FACE_INFO_t* face);
  void StabilizeCheekDistance(FACE_INFO_t* face);
  void StabilizeChinDistance(FACE_INFO_t* face);
  void StabilizeRollAngle(FACE_INFO_t* face);
  void AdjustStableSensitiveTradeOff();
  void SetParameterToControlStableSensitive(float sensitivity);
  // 1 = unstable, 0 = stable.
  int CheckUnStableCondition(FACE_INFO_t* prev, FACE_INFO_t* cur);
  bool CheckPitchCondition(FACE_INFO_t* face, float& upper, float& lower);
  bool CheckFaceAreaOverlapCondition(FACE_INFO_t* a, FACE_INFO_t* b);

  // Face type and cheek slimmer ratio.
  void FaceTypeEstimation(FACE_INFO_t* face);
  bool type_estimation_helper(int halfX, int halfY, float confidence);
  void AdjustCheekSlimmerRatio(FACE_INFO_t* face);
  void AdjustCheekSlimmerRatioByAngle(FACE_INFO_t* face);

  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nImageSize = 0;
  int m_nCandidateCount = 0;
  FACE_INFO_t m_stCurFace{};
  FACE_INFO_t m_stPrevFace{};
  face_frame_metadata_t m_stFaces{};
  face_frame_metadata_t m_stPrevFaces{};
  unsigned char* m_pImage = nullptr;
  fpf_point m_stStablePhiltrum{-1, -1, 0.0f};
  int m_nPhiltrumCounter = 0;
  int m_nStableCheekDistance = -1;
  int m_nCheekShrinkCounter = 0;
  int m_nCheekGrowCounter = 0;
  int m_nStableRollAngle = -1000;
  int m_nRollCounter = 0;
  int m_nGeometryFailCount = 0;
  bool m_bDebugFace = false;
  int m_nStableChinDistance = -1;
  int m_nChinShrinkCounter = 0;
  int m_nChinGrowCounter = 0;
  // Skin samples of the skin tests; m_nSkinLumaSum holds their mean once the
  // cheek walk switches the luma band on.
  int m_nSkinSampleCount = 0;
  int m_nSkinLumaSum = 0;
  int m_nStableMargin = 0;
  int m_anFaceTypeHistory[12] = {};
  int m_nFaceTypeIndex = 0;
  int m_nFaceSourceMode = 0;
  fpf_rect m_stImageRect{};
  fpf_rect m_stHalfImageRect{};
  CFaceUtil m_cFaceUtil;
  int m_nPhiltrumJumpFrames = 1;
  int m_nCheekShrinkFrames = 16;
  int m_nRollChangeFrames = 4;
  int m_nGrowFrames = 8;
  float m_fStableSensitivity = 0.5f;
  int m_nNoFaceFrames = 0;
  int m_nAngleFadeInFrame = 0;
  int m_nAngleFadeOutFrame = 0;
  fpf_rect m_stInnerRect{};
  fpf_rect m_stOuterRect{};
  int m_nStableFrames = 0;
  int m_nFadeInFrame = 0;
  int m_nFadeOutFrame = 0;
  bool m_bFadeIn = false;
  bool m_bFadeOut = false;
  float m_fSlimmerRatio = 0.0f;
  float m_fFadeStartRatio = 0.0f;
  FACE_INFO_t m_stFadeFace{};
  float m_fPitchRatioUpper = 0.0f;
  float m_fPitchRatioLower = 0.0f;
  float m_fCheekSymmetry = 0.0f;
  bool m_bNoFace = true;
  int m_nSaveImageNo = 0;

 private:
  void SingleFaceFrame(face_frame_metadata_t* out);
  void LightFaceFrame(face_frame_metadata_t* out);
  void FacelessFrame(face_frame_metadata_t* out, bool refine);
  void ApplySlimmerFades(FACE_INFO_t* outFace);
  void CarryOverPreviousFace();
};

// Creates an 856 × 480 black colour image and saves it as
// "/sdcard/data/testCV.jpg" (under the configured root); a build check of the
// imaging stack that nothing in the engine calls.
void test_cv();

HP_API_END
