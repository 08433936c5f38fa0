// The square depth window both engines measure around a point: a record of
// their interfaces (the engines' GetROINeighborRegions and
// GetObjectRangeBySquareROI), filled by the shared range analysis.
#pragma once

// One square depth window and its raw statistics.
struct Rect_Region_Info {
  int nCenterX;
  int nCenterY;
  int nLeft;
  int nTop;
  int nRight;   // one past the last column
  int nBottom;  // one past the last row
  int nRoiWidth;
  int nRoiHeight;
  int nImgWidth;
  int nImgHeight;
  int nAvg;
  int nMax;  // 92 % point from below
  int nMin;  // 92 % point from above
  int nVar;
  int nArea;  // 0: the region lies outside the image
  int nPtNum;
};
