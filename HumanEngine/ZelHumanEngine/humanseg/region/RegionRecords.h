// Records of the region toolkit: watershed regions, regions of interest,
// provisional components and person layouts. Field order is the records' own;
// "reserved" words exist for the depth segmentation that shares the records
// and are only reset here.
#pragma once

#include <opencv2/core/types_c.h>

#include <vector>

// Sum (the mean after averaging), maximum, minimum and a spare word.
struct REGION_Stat_t {
  int sum;
  int max;
  int min;
  int spare;
};

enum { REGION_RED = 0, REGION_GREEN = 1, REGION_BLUE = 2 };

enum REGION_TYPE_t { REGION_TYPE_UNSET = 0, REGION_TYPE_HUMAN = 1, REGION_TYPE_BACKGROUND = 2 };

struct REGION_Info_t {
  int label;
  // While pixels are added: (minimum x, minimum y, maximum x, maximum y);
  // after averaging: (x, y, width, height) of the bounding box.
  int rect[4];
  // Sums of x and y while pixels are added, then their means.
  CvPoint center;
  int reserved0[3];
  int pixelNum;
  int depthNum;
  int reserved1[3];
  int maskHitNum;
  bool bValidDepth;  // depth on at least 20 % of the pixels (depth segmentation)
  std::vector<CvPoint> pixels;
  int reserved2[9];
  REGION_Stat_t depthStat;
  REGION_Stat_t colorStat[3];  // REGION_RED, REGION_GREEN, REGION_BLUE
  int reserved3[8];
  bool reservedFlag1;
  int regionType;  // REGION_TYPE_t
  std::vector<int> neighbors;
  std::vector<int> reservedList0;
  std::vector<int> reservedList1;
  int reserved4[2];
  unsigned char reservedByte;
  bool bHoleInROI;  // depth segmentation
};

// regionInfo[k] describes label k; label 0 collects unlabelled pixels.
struct REGION_List_t {
  int regionNum;
  REGION_Info_t* regionInfo;  // new[]-allocated, owned by the list
};

// The region of interest of the depth segmentation (the human segmenter only
// resets its statistics).
struct ROI_Info_t {
  int rect[4];  // x, y, width, height
  int rangeLow;  // depth range of the ROI mask
  int rangeHigh;
  int marker;
  CvPoint center;
  REGION_Stat_t depthStat;
  REGION_Stat_t colorStat[3];
  int depthMaxCopy;
  int depthMinCopy;
  int depthAvgCopy;
};

struct COMP_Info_t {
  int reserved[2];
  std::vector<CvPoint> points;
  int newLabel;  // label after compaction; 0 keeps the provisional label
};

// One person laid out from one face; rectangles are x, y, width, height.
struct HUMAN_Info_t {
  int humanIdx;
  int reserved0[4];
  int headRoi[4];
  int reserved1[20];
  int headCenter[2];
  int reserved2[7];
  int bodyRoi[4];
  int reserved3[29];
  int neckRoi[4];
  int reserved4[25];
  int humanRoi[4];
  // Depth statistics of the face and chest boxes (depth segmentation).
  int faceDepthAvg;
  int faceDepthMax;
  int faceDepthMin;
  int chestDepthAvg;
  int chestDepthMax;
  int chestDepthMin;
  int reserved5[31];
};
static_assert(sizeof(HUMAN_Info_t) == 141 * 4, "HUMAN_Info_t is 141 words");

struct HUMAN_List_t {
  int humanNum;
  HUMAN_Info_t* humanInfo;
};

// The sides that DrawBorderLines closes.
enum ComplementMode {
  COMPLEMENT_NONE = 0,
  COMPLEMENT_ALL = 1,
  COMPLEMENT_BOTTOM = 2,
  COMPLEMENT_BOTTOM_LEFT_RIGHT = 3,
  COMPLEMENT_RIGHT = 4,
  COMPLEMENT_TOP_BOTTOM_RIGHT = 5,
};

enum SET_REGION_TYPE_METHOD_t {
  SET_REGION_TYPE_BY_RATIO = 3,
  SET_REGION_TYPE_BY_BLEND_RATIO = 10,
};
