// Reshapes the human mask of the front photo below the face: measures the
// face and the body where it leaves the frame, searches the true body extent
// in the photo, compresses the body side that a turned head makes look too
// wide, re-projects the mask upright and extends the body outlines down to
// the bottom edge. Also holds the colour and texture measurements that the
// body extent search uses.
#pragma once

#include <opencv2/core/core_c.h>

#include "base/Export.h"
#include "face/records/FaceRecords.h"
#include "humanseg/persptrans/PerspTransTypes.h"

HP_API_BEGIN

class CPerspTransHumanMask {
 public:
  // Results of ExecuteMaskTrans.
  enum {
    PTM_OK = 0,
    PTM_MATRIX_FAILED = 2,
    PTM_NO_INPUT = 4,
    PTM_NO_FACE = 6,
    PTM_FAILED = 8,
  };

  CPerspTransHumanMask(int width, int height, unsigned char* mask, IplImage* front, face_frame_metadata_t* faces,
                       float gx, float gy, float gz);
  virtual ~CPerspTransHumanMask();
  CPerspTransHumanMask(const CPerspTransHumanMask&) = delete;
  CPerspTransHumanMask& operator=(const CPerspTransHumanMask&) = delete;

  int ExecuteMaskTrans();
  int GetDstMask(unsigned char* out);
  int GenAffineMatrix(t_perspectpara* para, t_affinematrix* m);
  int GetRotateInfo();
  int SetGSensorDate(float gx, float gy, float gz);
  int ExtenBound(CvRect* rect);
  float EstimateYaw();
  int SetFaceInfo(face_frame_metadata_t* faces);

  // Measurement toolkit.
  t_glcm_features GLCMFeatures(IplImage* img, int levels, int d, CvRect rect, GLCM_DIRECTION dir, float scale);
  t_color_features ColorFeatures(IplImage* img, CvRect rect);
  float ColorMSE(IplImage* img, CvRect a, CvRect b);
  float DistGLCM(t_glcm_features a0, t_glcm_features a1, t_glcm_features a2, t_glcm_features b0,
                 t_glcm_features b1, t_glcm_features b2);
  float ColorSimilarity(IplImage* img, CvRect* a, CvRect* b, t_color_features* fa, t_color_features* fb,
                        bool computeA, bool computeB);
  float TextureSimilarity(IplImage* img, CvRect* a, CvRect* b, t_texture_features* ta, t_texture_features* tb,
                          bool computeA, bool computeB);
  void ColorKDE(IplImage* img, CvRect* r, float kde[][256], float* thr, GAUSSIAN_BW bw);
  void ColorKDE(IplImage* img, CvRect* r1, CvRect* r2, float kde[][256], float* thr, GAUSSIAN_BW bw);
  void ColorKDENorRGB(IplImage* img, CvRect* r, float kde[][256], float* thr, GAUSSIAN_BW bw);
  void ColorKDENorRGB(IplImage* img, CvRect* r1, CvRect* r2, float kde[][256], float* thr, GAUSSIAN_BW bw);
  float ColorKDE_probEst(IplImage* img, CvRect* r, float kde[][256], float* out);
  float ColorKDENorRGB_probEst(IplImage* img, CvRect* r, float kde[][256], float* out);
  void ColorKDEUpdate(IplImage* img, CvRect* r, float kde[][256], float* thr, GAUSSIAN_BW bw, float a, float b);
  void ColorKDENorRGBUpdate(IplImage* img, CvRect* r, float kde[][256], float* thr, GAUSSIAN_BW bw, float a,
                            float b);
  float GaussianKernel(float u, float v, GAUSSIAN_BW bw);
  float EdgeEng(IplImage* edge, CvRect* r, float threshold);

  int status() const { return m_nStatus; }
  bool extenBound() const { return m_bExtenBound; }
  int extenCode() const { return m_nExtenCode; }
  const t_perspectpara& perspPara() const { return m_perspPara; }
  const float* yawRatio() const { return m_yawRatio; }

 private:
  // Histogram of one or two rectangles and its smoothed, normalised density.
  void BuildDensity(IplImage* img, const CvRect* rects, int count, bool normalised, float kde[][256],
                    GAUSSIAN_BW bw);
  float ProbEst(IplImage* img, CvRect* r, float kde[][256], float* out, bool normalised);
  void DensityUpdate(IplImage* img, CvRect* r, float kde[][256], float* thr, GAUSSIAN_BW bw, float a, float b,
                     bool normalised);
  // The landmark of the selected face, or false when there is none.
  bool Landmark(int n, float* x, float* y) const;

  int m_nStatus;
  int m_nWidth;
  int m_nHeight;
  float m_yawRatio[21];
  unsigned char* m_pSrcMask;
  unsigned char* m_pDstMask;
  t_perspectpara m_perspPara;
  t_affinematrix m_affineMatrix;
  float m_gSensor[3];
  IplImage* m_pFrontImg;
  face_frame_metadata_t* m_pFaceInfo;
  float m_kdeLeft[3][256];
  float m_kdeLeftNor[3][256];
  float m_kdeRight[3][256];
  float m_kdeRightNor[3][256];
  float m_kdeFace[3][256];
  float m_kdeFaceNor[3][256];
  float m_gaussTable[10][256];
  float m_thrLeft[3];
  float m_thrLeftNor[3];
  float m_thrRight[3];
  float m_thrRightNor[3];
  float m_thrFace[3];
  float m_thrFaceNor[3];
  bool m_bExtenBound;
  int m_nExtenCode;
};

HP_API_END
