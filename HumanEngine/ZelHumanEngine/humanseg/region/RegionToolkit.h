// The region toolkit of the still human segmenter: turns a per-pixel label
// image into region records (extent, centroid, pixel list, colour
// statistics), finds adjacent regions, types regions against a mask, removes
// thin line artefacts from the label image and draws boundaries.
//
// The still human segmenter and the depth object segmentation derive from
// CRegionToolkit, so these operations are their methods and work on their
// members: the working size m_width x m_height, the
// label image m_imgRegionIdx (one int32 label a pixel, row-major) with its twin
// m_imgRegionIdx_bkup, and the region list m_regionList.
// Each engine logs the toolkit's lines under its own tag (the gate given at
// construction).
#pragma once

#include <opencv2/core/core_c.h>
#include <zellog/zellog.h>

#include "humanseg/region/RegionRecords.h"

// Both libraries that carry the toolkit build with hidden visibility; each
// one's version script decides whether the class leaves it.
#pragma GCC visibility push(default)

class CRegionToolkit {
 public:
  CRegionToolkit(int width, int height, zellog::Gate& log);
  virtual ~CRegionToolkit();
  CRegionToolkit(const CRegionToolkit&) = delete;
  CRegionToolkit& operator=(const CRegionToolkit&) = delete;

  void ResetRegionInfo(REGION_Info_t& region);
  void ResetROIInfo(ROI_Info_t& roi);
  // Adds pixel p; its colour is read from the BGR image at row p.y, column p.x.
  // An engine that keeps depth adds the pixel's depth in its override.
  virtual void UpdateRegionInfo(REGION_Info_t& region, CvPoint p, IplImage* image);
  virtual void CalculateRegionAveInfo(REGION_Info_t& region);
  void ReCalculateRegionAveInfo(REGION_Info_t* region);

  // Rebuild `list` with `count` records from the label image at the working
  // size (or at width x height, width labels a row, for _V2). The BGR image
  // must have that size. The outermost rows and columns of the label image are
  // first overwritten from their inner neighbours.
  void LabelingFromWatershed(int count, REGION_List_t* list, IplImage* image);
  void LabelingFromWatershed_V2(int count, REGION_List_t* list, int width, int height, IplImage* image);

  // Appends to `neighbors` of every region k >= 1 the labels met around its
  // pixels, each once, in order of first contact (0 and unknown labels never).
  void SetRegionNeighbor(REGION_List_t* list);

  // Types regions 1... as human or background by the share of their pixels
  // that the mask (m_width columns a row) covers; other methods do nothing.
  void SetRegionType(REGION_List_t* list, unsigned char* mask, SET_REGION_TYPE_METHOD_t method, float ratio);
  void SetRegionTypeByRatio(REGION_List_t* list, unsigned char* mask, float ratio);
  void SetRegionTypeByBlendRatio(REGION_List_t* list, unsigned char* mask, float ratio);

  // Equal-value 8-connected labelling of a seed image: labels 1..N, count = N
  // (1 when there is no seed). False when working memory could not be had.
  static bool ComponentLabeling(unsigned char* seeds, int* labels, int* count, int width, int height);
  static void componentLabelFirstScan(unsigned char* seeds, int* labels, int* next, int width, int height);
  static bool initialComponentData(COMP_Info_t* comps, int next, int* labels, int width, int height);
  static void componentLabelLastScan(unsigned char* seeds, int* labels, COMP_Info_t* comps, int* next, int width,
                                     int height);

  // Copies flooded 32-bit markers into the label image; a boundary pixel (-1)
  // takes the first positive label among its eight neighbours on the markers
  // (coordinates clamped), else the south-east neighbour's label. n <= 0 does
  // nothing.
  void UpdateWatershedMarkers(IplImage* markers, int n);
  // The first positive label among the eight neighbours of (x, y) on a
  // 32-bit label image (upper-left, upper, upper-right, left, right,
  // lower-left, lower, lower-right; every coordinate clamped into the image,
  // so any x and y are taken), else the lower-right neighbour's label as it
  // is; -1 for a missing or wrong image. The pixel's own label is not read:
  // for a boundary pixel this is the label the repair gives it.
  int FindValidWatershedIdx(IplImage* markers, int x, int y);
  // Sets to 255 the pixels of `out` (working size, 8-bit) where the mask is 255
  // and one of the eight neighbours is 0; border pixels are not visited.
  void SetBoundaryPixels(unsigned char* mask, IplImage* out);

  // Replaces lines one and two labels thick in m_imgRegionIdx by the labels
  // beside them. The list is not read.
  void RemoveThinLines(REGION_List_t* list);

  // Fills the 1024-entry table mapping 10-bit depth to 8 bits: mode 1 linear,
  // mode 2 stretched between the 5 % cuts of the non-zero samples; other modes
  // leave the table unchanged. Samples above 1023 are not counted.
  static void TransformDepth(unsigned char* table, const unsigned short* depth, int width, int height, int mode);

  // Paints, in every channel of the 8-bit image, the pixels whose label differs
  // from one of their eight neighbours' (labels read image-width a row).
  void DrawBoundaryPixels(const IplImage* image, CvScalar color);

  // Closes the image's shapes along the sides that `mode` selects: on the line
  // one pixel inside each such border, the first and last set pixel are found
  // (sides[0] top, [1] bottom: columns; [2] left, [3] right: rows; -1 when
  // unsearched or empty) and joined with a 255 line.
  static void DrawBorderLines(IplImage* image, int sides[4][2], ComplementMode mode);

  // Releases the records of a list and leaves it empty.
  static void ReleaseRegionList(REGION_List_t* list);

 protected:
  // Allocates the label image and its twin at the working size (a derived
  // class calls this where its construction order wants it). Returns 0, or 1
  // when the label image and 2 when the twin could not be had (logged).
  int AllocRegionIdx();

  // A mask byte above this level counts as inside when regions are typed by
  // ratio (the still segmenter's masks are soft, the depth masks 0 or 255).
  int m_maskHitLevel = 150;
  zellog::Gate& m_log;
  int m_width;
  int m_height;
  REGION_List_t m_regionList;
  int* m_imgRegionIdx;
  int* m_imgRegionIdx_bkup;

 private:
  // Pixels labelled at another size (_V2) may lie outside the working size.
  bool InWorkingSize(CvPoint p) const { return p.x >= 0 && p.y >= 0 && p.x < m_width && p.y < m_height; }
  void Labeling(int count, REGION_List_t* list, int width, int height, IplImage* image);
  void RemoveSinglePixelLines();
  void RemoveDoublePixelLines();
};

#pragma GCC visibility pop
