// Human mask from a face by placing a built-in head-and-shoulders template
// over it.
//
// Preview: the frame is turned upright by the device orientation, one face is
// tracked and its rectangle steadied, the template is scaled onto it and the
// mask turned back to the sensor orientation; without a face the last mask is
// held for a while and then shrinks away. Snapshot: the top of the head is
// searched in the colours above the face, skin and hair colours are sampled
// and the mirrored template is drawn as the starting mask of the still chain.
//
// Frames are NV21 of even width and height (odd sizes are refused with a log);
// masks are one byte a pixel, 0 background to 255 person. No locks: the owner
// serialises the calls.
#pragma once

#include <opencv2/core/core_c.h>

#include <vector>

#include "base/Export.h"
#include "face/records/FaceRecords.h"
#include "face/util/CFaceUtil.h"

HP_API_BEGIN

// The head-top search strip of a snapshot.
struct HT_SEARCH_RANGE_t {
  int x;
  int y;       // top of the strip
  int width;
  int length;  // a multiple of step
  int step;
  fpf_point defaultHeadTop;
  std::vector<fpf_point> breakPoints;  // Otsu splits, in the order found
  int skinTop;                          // y
};

enum _FACE_AREA_RATIO_ENUM_ {
  FACE_AREA_RATIO_1_1 = 0,
  FACE_AREA_RATIO_1_2 = 1,
};

// Geometry record of a template (pixels of the template).
struct TemplateGeometry {
  unsigned short shoulderSpan;  // 0
  unsigned short width;         // 1
  unsigned short height;        // 2
  unsigned short faceWidth;     // 3
  unsigned short faceHeight;    // 4
  unsigned short faceCenterX;   // 5
  unsigned short faceCenterY;   // 6
  unsigned short shoulderLeft;  // 7
  unsigned short shoulderRight; // 8
  unsigned short headTopY;      // 9
};

bool comparePtY(fpf_point a, fpf_point b) noexcept;

class CPreviewHumanSegment {
 public:
  // mode 0: preview at `orientation`; 1: snapshot (upright frame, mirrored
  // shoulder values); 2 or more is logged and taken as 1.
  CPreviewHumanSegment(int width, int height, int mode, int orientation);
  virtual ~CPreviewHumanSegment();
  CPreviewHumanSegment(const CPreviewHumanSegment&) = delete;
  CPreviewHumanSegment& operator=(const CPreviewHumanSegment&) = delete;

  // Preview mask of one frame into `mask` (width x height, sensor
  // orientation). The faces are turned into upright coordinates in place.
  // cameraSelector and ratio are not used.
  void ExecPreviewHumanSegment(unsigned char* frame, face_frame_metadata_t* faces,
                               int cameraSelector, unsigned char* mask, bool stabilize, float ratio,
                               int orientation);
  // Template mask, head top (landmark 43 of the selected face) and first skin sample.
  void ExecSnapshotHumanSegment(unsigned char* frame, face_frame_metadata_t* faces,
                                unsigned char* mask, yuv_point* skin);

  const fpf_rect* getStableArea() const { return &m_StableArea; }
  // 0 and the colour, or 1 when none was sampled.
  int GetHairColor(rgb_point* out);
  void GetHeadCut(fpf_rect* out);
  void ResetStableInfo();
  void DrawHumanMask(fpf_rect const& face, unsigned char* mask, bool extendDown,
                     fpf_rect const* clip);
  void updateRealTimeAxis(int mode, int portrait);
  void TransformTo(unsigned char code, fpf_point* p);
  void TransformFrom(unsigned char code, fpf_point* p);
  int ChangeFaceArea(fpf_rect& face, _FACE_AREA_RATIO_ENUM_ const& ratio);
  void LoadDefaultHeadTop(fpf_rect const& face, fpf_point* out);

  // Steps of the preview.
  FACE_INFO_t* TrackFace(face_frame_metadata_t* faces);
  void LandmarkStabilization(fpf_rect& rect, fpf_rect& stable);
  void CheckHeadCut(fpf_rect const& rect, unsigned char const* mask);

  // Steps of the snapshot head-top search.
  void InitHeadTopRange(unsigned char* frame, fpf_rect const& face, HT_SEARCH_RANGE_t* range);
  void FindBreakPoints(unsigned char* frame, fpf_rect const& face, fpf_rect const& strip,
                       int steps, std::vector<fpf_point>* breakPoints);
  // True when a split was found; segment[0..1] and *split change only then.
  bool OstuSplit(unsigned char* frame, fpf_rect const& strip, int a, int b, int c, int segment[2],
                 int* split);
  void SampleColors(unsigned char* frame, HT_SEARCH_RANGE_t const& range, yuv_point* samples);
  // Four samples: centre, left cheek, right cheek, the landmark 15-18 box.
  void SampleSkinColor(unsigned char* frame, FACE_INFO_t const& face, yuv_point* skin);
  void FindSkinTop(HT_SEARCH_RANGE_t* range, yuv_point const* samples, yuv_point const* skin);
  // 0 with the hair colour, 1 when none can be sampled.
  int SampleHairColor(unsigned char* frame, fpf_rect const& face, HT_SEARCH_RANGE_t const& range,
                      yuv_point* hair);
  // Step count below the strip top of the head top, 0 when not found.
  // `diffs` (one int a strip sample, zeroed by the caller) receives the edge values.
  int CompareHeadColor(HT_SEARCH_RANGE_t const& range, yuv_point const* samples,
                       yuv_point const& hair, int faceHeight, int* diffs);
  // Head top y from the background above the head.
  int CheckBackground(unsigned char* frame, HT_SEARCH_RANGE_t const& range,
                      yuv_point const* samples, int const* diffs, int faceHeight);
  void FindHeadTop(unsigned char* frame, fpf_rect const& face, HT_SEARCH_RANGE_t const& range,
                   yuv_point const* samples, yuv_point const* skin, yuv_point const& hair,
                   fpf_point* landmarks);
  void FindHeadTop_Deprecate(unsigned char* frame, fpf_rect const& face, fpf_point* landmarks,
                             yuv_point const& hair, yuv_point const& skin);
  int InitThresholds(HT_SEARCH_RANGE_t const& range, unsigned char* uvTolerances,
                     unsigned char* yTolerances);
  void TuneFaceRect(unsigned char* frame, fpf_rect* rect, FACE_INFO_t const& face);

  // Read-only views for the still chain and tests.
  int UprightWidth() const { return m_nUprightW; }
  int UprightHeight() const { return m_nUprightH; }
  int RotationCode() const { return m_nRotationCode; }
  bool IsPortrait() const { return m_bPortrait; }
  const TemplateGeometry& Geometry() const { return *m_pGeometry; }
  const IplImage* CurrentTemplate() const { return m_pTemplate; }
  int ShoulderCenterX() const { return m_nShoulderCenterX; }
  int ShoulderLeft() const { return m_nShoulderLeft; }
  int ShoulderRight() const { return m_nShoulderRight; }

 private:
  void SelectAxis(int code, bool portrait, bool swapForPortrait);
  int DefaultHeadTopY(fpf_rect const& face) const;
  void RotateUpright(unsigned char* frame);
  void TurnFacesUpright(face_frame_metadata_t* faces);
  void RotateMaskBack(unsigned char* mask);
  bool FrameSupported(const char* what) const;
  // Holds the caller's face coordinates where int arithmetic on them is safe.
  static void KeepFacesInReach(face_frame_metadata_t* faces);

  int m_nWidth;
  int m_nHeight;
  int m_nUprightW = 0;
  int m_nUprightH = 0;
  int m_nRotationCode = 0;
  bool m_bPortrait = false;

  IplImage* m_pTemplates[12] = {};
  IplImage* m_pTemplate = nullptr;
  const TemplateGeometry* m_pGeometry = nullptr;
  int m_nShoulderCenterX = 0;
  int m_nShoulderLeft = 0;
  int m_nShoulderRight = 0;

  CFaceUtil m_FaceUtil;
  unsigned char* m_pRotateBuffer = nullptr;  // W x H x 3 / 2
  unsigned char* m_pChromaScratch = nullptr;  // W x H / 2

  fpf_rect m_TrackedFace{};
  int m_nMissCount = 0;
  int m_nStickCount = 0;
  fpf_rect m_StableArea{};
  int m_nStableChangeCount = 0;
  int m_nNoFaceCount = 0;
  fpf_rect m_HeadCut{};
  rgb_point* m_pHairColor = nullptr;
};

HP_API_END
