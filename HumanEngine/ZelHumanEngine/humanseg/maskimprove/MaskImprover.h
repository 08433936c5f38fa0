// Refinement of the soft edge of a person matte: noise components of the soft
// band are eased away, the band above a line through two face points is
// damped, and the edge is smoothed at a reduced size while the certain (255)
// area stays intact.
#pragma once

#include <opencv2/core/core_c.h>

#include "base/Export.h"

HP_API_BEGIN

class MaskImprover {
 public:
  // The image library's smoothing types.
  enum FilterType { BOX_SUM = 0, BOX_MEAN = 1, GAUSSIAN = 2, MEDIAN = 3, BILATERAL = 4 };

  MaskImprover();

  void enableFilter(bool enable);
  void setFilterSize(int k);
  void setFilterType(FilterType type);
  void setLineConstraint(int x1, int y1, int x2, int y2);

  // mask: 8-bit one-channel, improved in place; reference: the mask the matte
  // came from, same size, or null.
  void maskImprove(IplImage* mask, IplImage* reference);
  // The same on width x height byte buffers (rows one after another).
  void maskImprove(unsigned char* mask, unsigned char* reference, int width, int height);

  CvRect getSilhouetteROI(IplImage* image);
  // dst (created here, released by the caller) holds src scaled so that its
  // shorter side is at most `limit`.
  void scaleImage(IplImage* src, int limit, IplImage*& dst);

  bool filterEnabled() const { return mEnableFilter; }
  int kernelSize() const { return mKernelSize; }
  FilterType filterType() const { return mFilterType; }
  bool hasLineConstraint() const { return mHasLineConstraint; }
  float lineSlope() const { return mLineSlope; }
  float lineCoeff() const { return mCoeff; }

 private:
  void Filter(IplImage* mask);

  bool mEnableFilter;
  int mKernelSize;
  int mMaxSize;
  FilterType mFilterType;
  int mUpperBound;
  int mLowerBound;
  int mAreaCriterion;
  float mEaseRatio;
  bool mHasLineConstraint;
  float mLineSlope;
  float mCoeff;
};

HP_API_END
