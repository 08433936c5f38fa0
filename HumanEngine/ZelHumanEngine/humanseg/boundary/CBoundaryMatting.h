// Boundary matting of the front-camera still: refines the two-valued person
// mask along the person's outline.
//
// The constructor traces the mask border into an ordered outline (from the
// lower left, up over the head, down to the lower right) and places control
// points on it at a fixed spacing, each with a normal segment across the
// outline. HumanOutlineMatching then finds, along every normal, where the
// colour image says the person ends; the side-hair operations push the band
// between the side line and the chin line outwards over hair-coloured pixels;
// Gen_HumanOutlineMatching_ResultMask redraws the mask as the filled polygon
// of the found boundary points.
//
// Images: masks are width x height bytes, rows one after another, 0 outside the
// person and 255 inside; colour images are 8-bit three-channel (blue, green,
// red), addressed through their own row step. Coordinates are integer pixels,
// x to the right, y downwards; "above" a line means at a smaller y.
//
// Lifetime: one object serves one still. FreeResource (called at the end of
// the main road and by every failure path) releases the per-image buffers;
// after it the main-road operations log and return without touching images,
// so a caller processing several stills must construct a new object for each.
// Single-threaded, on the caller's thread.
#pragma once

#include <opencv2/core/core_c.h>

#include <vector>

#include "base/Export.h"
#include "face/records/FaceRecords.h"
#include "humanseg/region/RegionRecords.h"

HP_API_BEGIN

// One sample on a normal segment.
struct SamplePoint_t {
  int x = 0;  // clamped into the image
  int y = 0;
  int gray = 0;             // smoothed gray value
  float magnitude = 0.f;    // gradient magnitude
  float grad_angle = 0.f;   // gradient angle, degrees, 0..90
  int norm_magnitude = 0;   // magnitude scaled to 0..255 by the image's largest
  int c0 = 0, c1 = 0, c2 = 0;  // colour channels; their order depends on the sampling loop
  int dx = 0;  // offset from the segment's start point
  int dy = 0;
};

// One point of the control chain.
struct ControlPoint_t {
  int x = 0;
  int y = 0;
  int dx = 0;  // position minus the face rectangle centre
  int dy = 0;
  float slope = 0.f;      // slope of the normal line; 9999 for a vertical normal
  float intercept = 0.f;  // b of y = slope * x + b; 0 for a vertical normal
  float angle = 0.f;      // tangent direction, degrees
  std::vector<SamplePoint_t> samples;
  SamplePoint_t best;     // strongest gradient sample
  SamplePoint_t chosen;   // sample taken as the edge
  int bx = 0;             // boundary point
  int by = 0;
  float distance = 0.f;   // signed distance of the boundary point along the normal
  int colour_x = 0;       // where the boundary colour is read
  int colour_y = 0;
  int range_start = -1;   // sample range of the colour classification
  int range_end = -1;
  int state = 0;          // 0 not looked at, 1 mask transition found, 2 none
  int range_length = 0;
  int outside_count = 0;  // samples from the transition to the end
  int transition_index = 0;   // inside sample at the mask transition
  int class_index = 0;        // sample chosen as the boundary by the classification
  int ellipse_exit_index = 0; // first sample outside the head ellipse
  int xs = 0, ys = 0;         // start of the normal segment (the end with the smaller x)
  int xs_rel = 0, ys_rel = 0; // the same relative to the face centre
  int xe = 0, ye = 0;         // end of the normal segment
  int xe_rel = 0, ye_rel = 0;
};

class CBoundaryMatting {
 public:
  // Builds the control chain. The last two rows of `mask` are overwritten
  // with row height - 3, and the chosen face record is repaired in place
  // (missing chin and side landmarks, a head top above the image).
  CBoundaryMatting(int width, int height, unsigned char* mask, face_frame_metadata_t* faces, IplImage* colour,
                   int debugId);
  ~CBoundaryMatting();
  CBoundaryMatting(const CBoundaryMatting&) = delete;
  CBoundaryMatting& operator=(const CBoundaryMatting&) = delete;

  // Releases the per-image buffers (colour copies, working masks); the control
  // chain and the point lists stay.
  void FreeResource();

  // --- Construction stages ---
  int OutlineMatching_init_online();  // 1 on success, 0 on failure
  void Find_Outline_ControlPt();

  // --- Normal segments and colour split ---
  int get_SegParameters();
  void get_SegParameters_side_hair();
  void OtsuClassification(int index, unsigned char* mask, int start, int end, int* result);
  void filter_ellipse();
  // Fit error of an ellipse against the head boundary; -1 for a non-positive semi-axis.
  float get_Otsu2Ellipse_Totalerr(int cx, int cy, int a, int b);

  // --- Outline matching ---
  int HumanOutlineMatching(IplImage* colour, unsigned char* mask, face_frame_metadata_t* faces);
  void ProtectHeadFaceByMask(face_frame_metadata_t* faces);
  void Smooth_Connection_Point();
  int AdjustArmShoulderMask(IplImage* colour, float* magnitude, face_frame_metadata_t* faces);
  int ShoulderEnhancement(IplImage* colour, float* magnitude, face_frame_metadata_t* faces);

  // --- Side hair ---
  int SideHairSegmentation_init(IplImage* colour, unsigned char* mask);
  int SideHairDetection_init(IplImage* colour, unsigned char* mask);
  int SideHairSegmentation(IplImage* colour, unsigned char* mask);

  // --- Result ---
  void Gen_HumanOutlineMatching_ResultMask(unsigned char* mask);
  void Final_MAsk_Matching(unsigned char* mask);

  // --- Helpers of the class interface (not used by the still chain) ---
  void BundaryMattingMain(unsigned char* mask, REGION_List_t regions);
  int QuickMedian(const int* hist, int count, int total);
  void Release_1DVectorMemory(std::vector<SamplePoint_t>& samples);
  void GenFacialMask(unsigned char* src, unsigned char* dst, int iterations);
  static void DrawBorderLines(IplImage* image, int sides[4][2], ComplementMode mode);

  // --- Debug images: written only while "persist.debug.camera.humanseg" is 1 ---
  void SetFrontImageName(const char* name);
  void SaveDebugImage(unsigned char* mask);
  void SaveDebugImage(unsigned char* buffer, int w, int h);
  void SaveDebugImage(IplImage* image);
  void SaveDebugImage_whatever(IplImage* image);
  void SaveDebugImage_addword(IplImage* image, char* text);
  void SaveDebugImage_addword(IplImage* image, char* text, CvScalar colour);
  void SaveDebugImage_ColorSrcImage_Fusion_Mask_Iplimage(IplImage* colour, unsigned char* mask, float colourWeight,
                                                         float maskWeight);

  // Members in declaration order; the still chain reads and writes some of them.
  int m_width = 0;
  int m_height = 0;
  char m_debug_dir[512] = {};
  int m_debug_count = 0;
  int m_debug_id = 0;
  char m_debugFrontName[256] = {};
  IplImage* m_src_img = nullptr;
  int m_face_rect[4] = {};
  int m_face_cx = 0;
  int m_face_cy = 0;
  int m_shoulder_shift = 0;
  int m_head_crest_index = 0;
  int m_human_half_x = 0;
  int m_chin_y = 0;
  int m_side_line_y = 0;
  int m_mid_line_y = 0;
  int m_chin_cross_up = -1;
  int m_chin_cross_down = -1;
  int m_side_cross_up = -1;
  int m_side_cross_down = -1;
  int m_face_index = 0;
  float m_head_top_ratio = 0.f;
  int m_head_top_x = 0;
  int m_head_top_y = 0;
  int m_ellipse_cx = 0;
  int m_ellipse_cy = 0;
  int m_ellipse_a = 0;
  int m_ellipse_b = 0;
  FACE_INFO_t* m_face_info = nullptr;  // inside the caller's face list; null without a face
  unsigned char m_side_hair_flag = 0;
  int m_hair_median[3] = {};  // red, green, blue
  IplImage* m_src_img_sidehair = nullptr;
  unsigned char* m_hair_median_mask = nullptr;
  unsigned char* m_side_region_mask = nullptr;
  int m_side_box[4] = {};  // x0, y0, x1, y1
  std::vector<CvPoint> m_side_region_points;
  std::vector<CvPoint> m_hair_sample_points;
  int m_hair_median_bgr[3] = {};  // blue, green, red
  int m_outline_count = 0;
  int m_control_spacing = 0;
  float m_seg_length = 0.f;
  std::vector<CvPoint> m_outline_points;
  std::vector<ControlPoint_t> m_control_points;
  unsigned char* m_online_human_mask_init = nullptr;
  unsigned char* m_online_human_mask = nullptr;
  unsigned char* m_online_human_mask_edge = nullptr;
  std::vector<CvPoint> m_edge_points;

 private:
  struct Gradient;

  // The constructor's work; the constructor releases what it made when it throws.
  void Init(unsigned char* mask, face_frame_metadata_t* faces, IplImage* colour);
  void ReleaseAll() noexcept;

  const fpf_point& Landmark(int k) const { return m_face_info->landmarks[k]; }
  bool RightOfCrest(int index) const { return index > m_head_crest_index; }
  void RepairFaceRecord();
  size_t Pixels() const { return static_cast<size_t>(m_width) * m_height; }
  int ClampX(int x) const;
  int ClampY(int y) const;
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

  // Stages of HumanOutlineMatching.
  int RunOutlineMatching(IplImage* colour, unsigned char* mask, face_frame_metadata_t* faces);
  void PrepareControlPoints();
  void FindHeadCrest();
  void FindCrossings();
  void PrepareSegSamples(IplImage* colour, const Gradient& grad);
  void ExtendSearch(ControlPoint_t& cp, IplImage* colour, const Gradient& grad, int index, float bestMag,
                    SamplePoint_t& best, SamplePoint_t& matchedSlot, bool& matched);
  void OtsuSegmentation();
  void FitEllipseExits();
  void HairAndSkinRefinement();
  void FindRefinedClassIndices();
  void ComputeDistances();
  void MovingAverageDistances();
  // Boundary point of control point i from its distance along the normal.
  void MoveAlongNormal(int i);
  float NormalAngleRadians(const ControlPoint_t& cp) const;
  SamplePoint_t MakeSample(IplImage* colour, const Gradient& grad, int x, int y, int xs, int ys, bool bgr) const;

  // Side-hair stages.
  void PrepareSegGradientSampleForSideHair();
  void FindSideHairTransitions();
  void FindSideHairBoundary();
  void MA_Filter_forSideHair();
  bool InSideHairBand(const ControlPoint_t& cp) const { return cp.y >= m_side_line_y && cp.y < m_chin_y; }

  bool DebugEnabled() const;
  bool NextDebugPath(char* path, size_t size);
};

HP_API_END
