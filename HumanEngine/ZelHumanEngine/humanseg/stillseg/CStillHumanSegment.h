// Still-photo human segmentation of the front frame: the head-and-shoulders
// mask shaped by the face contour (GenMask), its feathering into a blending
// mask, and the region-based segmentation over marker watershed regions.
// Masks are W x H bytes, rows one after another: 0 background, 255 certain
// person, values between soft.
#pragma once

#include <string>
#include <vector>

#include <opencv2/core/core_c.h>

#include "base/Export.h"
#include "face/records/FaceRecords.h"
#include "humanseg/region/RegionToolkit.h"

HP_API_BEGIN

// One queue node of the marker watershed flooding.
struct CvWSNode {
  CvWSNode* next;
  int mask_ofs;
  int img_ofs;
};

class CStillHumanSegment : public CRegionToolkit {
 public:
  CStillHumanSegment(int width, int height);
  ~CStillHumanSegment() override;

  // Nothing thrown leaves these methods. When memory runs out a method logs
  // and answers its failure (a void one: nothing), the caller's buffers and
  // the region list left as they were; the segmentation then goes on with
  // what its steps hold (see ExecStillHumanSegment).

  // Landmark mask of the merge road.
  void GenMask(unsigned char* frame, int width, int height, face_frame_metadata_t* faces, unsigned char* mask);
  void GenMaskByControlPoints(unsigned char* mask, int width, int height, std::vector<CvPoint> points);
  int GetShoulderShift();
  void GenBlendingMask(unsigned char* mask, int blend_boundary, int dilate, int mode);
  void KeepMaxContour(unsigned char* mask);
  void SetFrontImageName(const char* name);
  void DumpDebugInfo(int kind, void* data, int width, int height, char* tag, bool blend, IplImage* background,
                     int ext, char* caption, int, void*);

  // Marker watershed of a BGR image seeded by a seed image; returns the marker
  // count N (the list then holds N + 1 regions), 0 on failure.
  int Watershed(IplImage* color, IplImage* seeds, REGION_List_t* list, bool, bool, bool, unsigned char*);
  int Watershed_V2(IplImage* color, IplImage* seeds, REGION_List_t* list, bool, bool, bool, unsigned char*);

  // The flooding on 8-bit 3- and 4-channel images with 32-bit markers.
  static void cvWatershed_3ch(const void* image, void* markers);
  static void cvWatershed_4ch(const void* image, void* markers);
  // A block of nodes chained into a free list; null when memory runs out.
  static CvWSNode* icvAllocWSNodes(CvMemStorage* storage);

  // Region-based segmentation over watershed regions.
  void SetHumanInfo();
  void ForceSetROIArea_By_HumanInfo(unsigned char* mask, HUMAN_Info_t* human, bool head, bool neck);
  void ForceSetROIArea(unsigned char* mask, int n);
  // 0, or -1 (logged) for a missing mask, a size other than the working size
  // or an odd width. A step that runs out of memory logs and the segmentation
  // goes on with what it holds.
  int ExecStillHumanSegment(unsigned char* frame, int width, int height, face_frame_metadata_t* faces,
                            BEAUTYSHOT_EFFECT_t, int, unsigned char* mask, IplImage* color);
  void GenWatershedRegionByTwoPhase(bool smooth, IplImage* color, bool, unsigned char*);
  void HumanSegByRegionRatio();
  void RefineMaskByWatershedRegions(unsigned char* mask, int width, int height, IplImage* color,
                                    face_frame_metadata_t* faces);
  void DownScaleAndGenWatershedRegionByTwoPhase(unsigned char* mask, int width, int height, IplImage* color,
                                                face_frame_metadata_t* faces);
  void InnerOuterWatershed(unsigned char* mask, IplImage* color, unsigned char* blend, face_frame_metadata_t* faces,
                           bool fromMask, std::vector<CvPoint>* inner, std::vector<CvPoint>* outer);
  void ReleaseResourceInnerOuterWatershed(IplImage*, IplImage*, IplImage*, IplImage*, IplImage*, IplImage*,
                                          unsigned char*, unsigned char*, unsigned char*, unsigned char*,
                                          unsigned char*, CvMemStorage*, int*);
  void ConvertYUV2RGB2IplImage(unsigned char* frame, int width, int height, IplImage* image);
  void EdgeDetection_V2(IplImage* color, IplImage* edges, bool);

  const HUMAN_List_t& humanList() const { return m_humanList; }
  const unsigned char* preMask() const { return m_preMask; }
  const unsigned char* curMask() const { return m_curMask; }
  const int* regionIdx() const { return m_imgRegionIdx; }
  const REGION_List_t& regionList() const { return m_regionList; }

  // The face records the next operation works on (not owned).
  void SetFaces(face_frame_metadata_t* faces) { m_faces = faces; }

 protected:
  const FACE_INFO_t* SelectedFace() const;

  // The bodies of the methods above that the segmenter chains: they throw
  // when memory runs out, so that the method the caller called stops instead
  // of going on with a step left undone.
  void FeatherMask(unsigned char* mask, int blend_boundary, int dilate, int mode);
  void DetectEdges(IplImage* color, IplImage* edges);

  unsigned char* m_preMask = nullptr;
  unsigned char* m_curMask = nullptr;
  int m_dumpIndex = 1;
  face_frame_metadata_t* m_faces = nullptr;
  HUMAN_List_t m_humanList = {0, nullptr};
  std::string m_debugPath;
  char m_frontImageName[256] = {};
  int m_shoulderShift = 0;
  IplImage* m_imgMarker = nullptr;
  IplImage* m_imgRawColor = nullptr;
};

HP_API_END
