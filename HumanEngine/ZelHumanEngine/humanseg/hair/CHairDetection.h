// Hair style detection of the front-camera still: does hair hang down beside
// the face?
//
// The hair colour is learnt from sample points on the head outline as a
// kernel density estimate per colour channel, both of the raw blue, green,
// red values and of the normalised chroma 255 * c / (b + g + r). A candidate
// side point is hair when all six of its densities exceed the thresholds
// taken at mean +- 2.5 standard deviations; a side of the face is positive
// when more than half its candidates are.
//
// Density tables are 3 x 256 floats, channel blue, then green, then red.
// One object per still, on the caller's thread.
#pragma once

#include <opencv2/core/core_c.h>

#include <vector>

#include "base/Export.h"
#include "face/records/FaceRecords.h"

HP_API_BEGIN

// Index into the Gaussian kernel tables: table b has sigma 5 * (b + 1).
typedef enum {
  GAUSSIAN_HD_BW_5 = 0,
  GAUSSIAN_HD_BW_10,
  GAUSSIAN_HD_BW_15,
  GAUSSIAN_HD_BW_20,
  GAUSSIAN_HD_BW_25,
  GAUSSIAN_HD_BW_30,
  GAUSSIAN_HD_BW_35,
  GAUSSIAN_HD_BW_40,
  GAUSSIAN_HD_BW_45,
  GAUSSIAN_HD_BW_50,
  GAUSSIAN_HD_BW_55,
  GAUSSIAN_HD_BW_60,
  GAUSSIAN_HD_BW_65,
  GAUSSIAN_HD_BW_NUM,
} GAUSSIAN_HD_BW;

class CHairDetection {
 public:
  // HairStyleRecog results.
  enum {
    kHairAllocFailed = 0,
    kNoSideHair = 1,
    kSideHairBoth = 2,
    kSideHairLeft = 3,
    kSideHairRight = 4,
  };

  // Process-wide counts of decisions (unguarded: one still chain at a time).
  static int s_recogCount;
  static int s_bothSidesCount;
  static int s_otherCount;

  // The mask is not used; the image is copied; `tag` and the three ints of
  // `hairMedianBgr` are stored; `frontName` names the debug images.
  CHairDetection(int width, int height, unsigned char* mask, IplImage* image, face_frame_metadata_t* faces, int tag,
                 int* hairMedianBgr, char* frontName);
  virtual ~CHairDetection();
  CHairDetection(const CHairDetection&) = delete;
  CHairDetection& operator=(const CHairDetection&) = delete;

  // 0 when the object holds no image or a table cannot be had, else one of
  // kNoSideHair, kSideHairBoth, kSideHairLeft, kSideHairRight. Points outside
  // the image are not counted.
  int HairStyleRecog(unsigned char* unused, std::vector<CvPoint> headPoints, std::vector<CvPoint> sidePoints);

  // Build a density table and its three thresholds from the pixels at the
  // points; 1, or 0 when the work histogram cannot be had.
  int ColorKDE_vectorpt(IplImage* image, std::vector<CvPoint> points, float* density, float* thresholds,
                        GAUSSIAN_HD_BW bw);
  int ColorKDENorRGB_vectorpt(IplImage* image, std::vector<CvPoint> points, float* density, float* thresholds,
                              GAUSSIAN_HD_BW bw);
  // Looks up the three densities of one pixel into `probs`; returns their length.
  float ColorKDE_probEst_vectorpt(IplImage* image, CvPoint point, float* density, float* probs);
  float ColorKDENorRGB_probEst_vectorpt(IplImage* image, CvPoint point, float* density, float* probs);
  float GaussianKernel(float u, float v, GAUSSIAN_HD_BW bw);

  // Debug images "/data/_QEV_img_HD_<name>_<n>.jpg", written only while
  // "persist.debug.camera.humanseg" is 1.
  void SaveDebugImage(unsigned char* mask);
  void SaveDebugImage(unsigned char* buffer, int w, int h);
  void SaveDebugImage(IplImage* image);
  void SaveDebugImage_whatever(IplImage* image);
  void SaveDebugImage_addword(IplImage* image, char* text);
  void SaveDebugImage_addword(IplImage* image, char* text, CvScalar colour);
  void SaveDebugImage_ColorSrcImage_Fusion_Mask_Iplimage(IplImage* colour, unsigned char* mask, float colourWeight,
                                                         float maskWeight);

  int faceMaskCentreX() const { return m_face_mask_center_x; }
  bool leftPositive() const { return m_bLeftPositive; }
  bool rightPositive() const { return m_bRightPositive; }
  const float* rawThresholds() const { return m_fThresholdHair; }
  const float* chromaThresholds() const { return m_fNorRGBThresholdHair; }

 private:
  int BuildKde(IplImage* image, const std::vector<CvPoint>& points, float* density, float* thresholds,
               GAUSSIAN_HD_BW bw, bool chroma);
  float LookUp(IplImage* image, CvPoint point, float* density, float* probs, bool chroma);
  bool NextDebugPath(char* path, size_t size);

  char m_debugDir[512] = {};
  int m_debugCount = 0;
  int m_hairMedianBgr[3] = {};
  int m_face_mask_center_x = 0;
  int m_faceIndex = 0;
  FACE_INFO_t* m_faceInfo = nullptr;
  char m_frontName[512] = {};
  int m_width = 0;
  int m_height = 0;
  IplImage* m_image = nullptr;
  float* m_fDistribution_Hair = nullptr;
  float* m_fNorRGBDistribution_Hair = nullptr;
  float m_kernel[GAUSSIAN_HD_BW_NUM][256] = {};
  float m_fThresholdHair[3] = {};
  float m_fNorRGBThresholdHair[3] = {};
  bool m_bLeftPositive = false;
  bool m_bRightPositive = false;
};

HP_API_END
