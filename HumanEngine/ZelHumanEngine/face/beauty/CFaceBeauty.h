// The beautification filter set of the face engine. Every filter changes the
// frame (NV21, width and height even) or the HSI working image in place.
//
// Working images (handed over by UpdateGPUData, never owned): 4 bytes a pixel,
// rows m_nGPUStride pixels apart; RGB: red, green, blue, unused; HSI: hue
// (0-255 for 0-360 degrees), saturation, intensity, region label (0 outside
// every face; 96-104 mouth; 71-79 and 21-29 left out of skin statistics;
// 150-158 not smoothable; any other value face skin). A filter that needs the
// HSI image does nothing without it.
//
// Every filter entry returns 0 when it ran (or had nothing to do) and -1 when
// it refused the frame (null, odd or non-positive size) or could not get the
// memory it needs; a refused or failed filter leaves the frame untouched.
// Whole-frame filters (lightening, whole-frame smoothing) run on the calling
// thread in Normal mode and on four quarter workers in QE and QC mode.
// No lock: callers serialise all calls.
#pragma once

#include "base/Export.h"
#include "face/beauty/CBilateralFilter.h"
#include "face/records/FaceRecords.h"
#include "face/util/CFaceMask.h"
#include "face/util/CFaceUtil.h"

HP_API_BEGIN

typedef enum {
  ANTI_SHINE_MODE_DISTANCE_FILL = 0,
  ANTI_SHINE_MODE_FIXED_FILL = 1,
  ANTI_SHINE_MODE_ONE_PASS = 2,
} ANTI_SHINE_MODE_t;

constexpr int FACE_MASK_GROUP_NUM = 7;
constexpr int FACE_MASK_SLOT_NUM = 10;
constexpr int LOGIT_TABLE_SIZE = 256;
constexpr int SIGMOID_TABLE_SIZE = 3913;

class CFaceBeauty {
 public:
  CFaceBeauty(int width, int height);
  virtual ~CFaceBeauty();
  CFaceBeauty(const CFaceBeauty&) = delete;
  CFaceBeauty& operator=(const CFaceBeauty&) = delete;

  // Settings and buffers.
  void GetSystemProperty();
  void UpdateGPUData(unsigned char* rgbImage, unsigned char* hsiImage, int strideInPixels);
  void ResetCPUMask();
  bool CheckMaskByCPUGlobalMode(int slot) const;
  bool CheckMaskByCPULocalMode(int slot) const;
  void NewBackupHSIbuffer(int width, int height);
  void DeleteBackupHSIbuffer();
  bool IsBackupHSIbufferReady() const;
  int ConvertBackUpHSI2YUV(unsigned char* frame, int width, int height);

  // Whitening and reddening (HSI working image).
  int DoFaceWhitening(unsigned char* frame, int width, int height, face_frame_metadata_t* faces,
                      BEAUTYSHOT_EFFECT_t effect, bool useEllipse, int whiteningStrength,
                      int redStrength);
  int DoFaceWhiteningUsingEllipse(unsigned char* frame, face_frame_metadata_t* faces,
                                  int whiteningStrength, int redStrength,
                                  BEAUTYSHOT_EFFECT_t effect);
  int DoFaceWhiteningUsingCircle(unsigned char* frame, face_frame_metadata_t* faces,
                                 int whiteningStrength, int redStrength, float scale,
                                 BEAUTYSHOT_EFFECT_t effect);
  void DoFaceWhiteningAtPixel(unsigned char* frame, int& x, int& y, float& logitOffset,
                              float& weight);
  void DoFaceRedderAtPixel(unsigned char* frame, int& x, int& y, int& red, float& weight);

  // Whole-frame lightening of the luma plane.
  int DoLightening_WholeImage(unsigned char* luma, int width, int height, int strength);
  int DoLightening_WholeImage_Normal(unsigned char* luma, int width, int height, int strength);
  int DoLightening_WholeImage_QE(unsigned char* luma, int width, int height, int strength);
  int DoLightening_WholeImage_QC(unsigned char* luma, int width, int height, int strength);

  // Smoothing.
  int DoFaceSmoothing(unsigned char* frame, int width, int height, face_frame_metadata_t* faces,
                      BEAUTYSHOT_EFFECT_t effect, int strength, int brighteningStrength,
                      FACE_SMOOTH_MODE_t mode, int selector, BEAUTYSHOT_EXEC_MODE_t execMode);
  int DoFaceSmoothingJoinSnapshot(unsigned char* frame, int width, int height,
                                  face_frame_metadata_t* faces, BEAUTYSHOT_EFFECT_t effect,
                                  int strength, int brighteningStrength, FACE_SMOOTH_MODE_t mode,
                                  int selector, BEAUTYSHOT_EXEC_MODE_t execMode);
  int DoFaceSmoothing_YUV_BF(unsigned char* frame, int width, int height,
                             face_frame_metadata_t* faces, int strength, int brighteningStrength,
                             FACE_SMOOTH_MODE_t mode, bool lightening);
  int DoFaceSmoothing_YUV(unsigned char* frame, int width, int height,
                          face_frame_metadata_t* faces, int strength, int brighteningStrength,
                          FACE_SMOOTH_MODE_t mode);
  int DoFaceSmoothing_YUV_Box(unsigned char* frame, int width, int height,
                              face_frame_metadata_t* faces, int strength, int mode);
  int DoFaceSmoothing_HSI(unsigned char* frame, int width, int height,
                          face_frame_metadata_t* faces, int strength, int brighteningStrength,
                          int mode);
  bool isInsideSmoothMask(int x, int y, int slot, FACE_INFO_t& face, fpf_point A, fpf_point B,
                          fpf_point Q, fpf_point T);
  int GetSmoothHSI(unsigned char* frame, int x, int y, int& hue, int& saturation,
                   int& intensity, int size);
  int DoFaceSmoothing_YUV_BF_TEST_WholeImage(unsigned char* frame, int width, int height,
                                             face_frame_metadata_t* faces, int strength,
                                             int brighteningStrength, FACE_SMOOTH_MODE_t mode);
  int DoFaceSmoothing_YUV_BF_TEST_WholeImage_Normal(unsigned char* frame, int width, int height,
                                                    face_frame_metadata_t* faces, int strength,
                                                    int brighteningStrength,
                                                    FACE_SMOOTH_MODE_t mode);
  int DoFaceSmoothing_YUV_BF_TEST_WholeImage_QE(unsigned char* frame, int width, int height,
                                                face_frame_metadata_t* faces, int strength,
                                                int brighteningStrength, FACE_SMOOTH_MODE_t mode);
  int DoFaceSmoothing_YUV_BF_TEST_WholeImage_QC(unsigned char* frame, int width, int height,
                                                face_frame_metadata_t* faces, int strength,
                                                int brighteningStrength, FACE_SMOOTH_MODE_t mode);

  // Background blur: luma outside the mask (0) blurred, inside (255) kept.
  int DobackgroundBlur(unsigned char* frame, int width, int height, unsigned char* mask,
                       face_frame_metadata_t* faces, BEAUTYSHOT_EFFECT_t effect, int strength,
                       int brighteningStrength, FACE_SMOOTH_MODE_t mode, int variant);
  int BlurBackgroundFunc(unsigned char* luma, int width, int height, unsigned char* mask);

  // Anti-shine, teeth and eyes (HSI working image).
  int DoAntiShining(unsigned char* frame, int width, int height, face_frame_metadata_t* faces,
                    int strength, float factor, ANTI_SHINE_MODE_t mode);
  int DoAntiShiningByOnePassMethod(unsigned char* frame, int width, int height,
                                   face_frame_metadata_t* faces);
  int DoTeethWhitening(unsigned char* frame, int width, int height, face_frame_metadata_t* faces,
                       int strength);
  int DoTeethWhiteningUsingYOnly(unsigned char* frame, face_frame_metadata_t* faces, int strength);
  // Removes the colour of the mouth on the NV21 frame (needs the HSI image).
  int DoTeethWhiteningbyRemoveColor(unsigned char* frame, face_frame_metadata_t* faces, int strength);
  // Otsu threshold (20..200, step 10) of the luma inside the mouth; 70 without one.
  int OtsuAlgorithmForTeethWhitening(unsigned char* frame, face_frame_metadata_t* faces, int slot);
  bool isInsideTeethWhiteningMask(int x, int y, int slot, fpf_point c1, fpf_point c2,
                                  fpf_point u, fpf_point d);
  int DoEyeBrightening(unsigned char* frame, int width, int height, face_frame_metadata_t* faces);
  int GetFaceAve_SI(unsigned char* frame, face_frame_metadata_t* faces, int slot, int& meanSat,
                    int& meanIntensity);
  void GetEyePoints(face_frame_metadata_t* faces, int slot, int which, fpf_point& p1,
                    fpf_point& p2, fpf_point& p3, fpf_point& p4, fpf_point& p5);
  void DoHistogramEqualizationForEye(unsigned char* frame, face_frame_metadata_t* faces, int slot,
                                     int which);
  static int OtsuAlgorithm(const int* histogram, int total, int first, int last, int step);

  // Pixel, region and morphology helpers on this object's frame size and
  // working images (masks are m_nWidth x m_nHeight bytes).
  bool isInsideEllipse(int px, int py, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                       int y4, int margin);
  bool isInsideEllipseWithType(int x, int y, int kind);
  bool GetYUV(unsigned char* frame, int x, int y, int width, int height, int& Y, int& U, int& V);
  bool YUV2RGB(unsigned char* frame, int x, int y, int width, int height, int& R, int& G, int& B);
  static bool isSkin_perHSI(int hue, int saturation, int intensity);
  static bool isOverexposed(int R, int G, int B);
  static bool isSkin(int R, int G, int B, int hue, int saturation, int intensity);
  static bool isShining(float S, float I, float meanS, float devS, float meanI, float devI);
  static int EC(float x);
  static float InvertEC(int v);
  void Erosion(unsigned char* in, int x0, int y0, int w, int h, unsigned char* out);
  void ErosionH(unsigned char* in, int x0, int y0, int w, int h, unsigned char* out);
  void Dilation(unsigned char* in, int x0, int y0, int w, int h, unsigned char* out);
  void DilationH(unsigned char* in, int x0, int y0, int w, int h, unsigned char* out);
  static void Erosion2D(bool** in, bool** out, int rows, int cols);
  static void Dilation2D(bool** in, bool** out, int rows, int cols);

  // Whitening curves, exposed for the filters of the engine and for tests.
  const float* LogitTable() const { return m_fLogit; }
  const int* Logit100Table() const { return m_nLogit100; }
  const int* SigmoidTable() const { return m_nSigmoid; }
  int SigmoidCentre() const { return m_nSigmoidCentre; }
  BEAUTYSHOT_EXEC_MODE_t ExecMode() const { return m_nExecMode; }
  bool HalfFace() const { return m_bHalfFace; }
  int AddFaceW() const { return m_nAddFaceW; }
  int AddRed() const { return m_nAddRed; }
  int AddTeethW() const { return m_nAddTeethW; }
  bool CPUMask() const { return m_bCPUMask; }

 private:
  bool AcceptFrame(const unsigned char* frame, int width, int height, const char* filter);
  void StoreSize(int width, int height);
  bool HasHSI() const { return m_bGPUData && m_pHSIImage != nullptr; }
  unsigned char* HSIAt(int x, int y) const {
    return m_pHSIImage + (static_cast<size_t>(y) * m_nGPUStride + x) * 4;
  }
  bool MakeFilteredRows(int width, int height);
  bool MakeGridRows(int gridWidth, int gridHeight);
  void FreeFilteredRows();
  void FreeGridRows();
  void WhitenFaceEllipse(FACE_INFO_t& face, int slot, int whiteningStrength, int redStrength,
                         bool whiten, bool redden, bool* stop);
  void WhitenFaceCircle(FACE_INFO_t& face, int whiteningStrength, int redStrength, float scale,
                        bool whiten, bool redden, bool* stop);
  int LightenPlane(unsigned char* luma, int width, int height, int strength, int variant);
  int SmoothWholeFrame(unsigned char* luma, int width, int height, int strength, int variant);
  bool OnePassAntiShine(FACE_INFO_t& face, int slot);
  int TwoPassAntiShine(unsigned char* frame, FACE_INFO_t& face, ANTI_SHINE_MODE_t mode);
  void BuildMaskGroup(int group, int slot, FACE_INFO_t& face);
  bool InsideMaskGroup(int group, int slot, int x, int y) const;
  unsigned short MaskGroupWeight(int group, int slot, int x, int y) const;
  int SmoothFaceBilateral(unsigned char* luma, FACE_INFO_t& face, int slot, int strength,
                          bool lightening);
  int SmoothFaceBox(unsigned char* luma, FACE_INFO_t& face, int slot, int strength);
  bool SmoothFaceHSI(FACE_INFO_t& face, int strength, bool* stop);
  bool WhitenTeeth(FACE_INFO_t& face, int slot, int strength);

  int m_nWidth;
  int m_nHeight;
  float m_fLogit[LOGIT_TABLE_SIZE];
  int m_nSigmoid[SIGMOID_TABLE_SIZE];
  int m_nSigmoidCentre;
  int m_nLogit100[LOGIT_TABLE_SIZE];
  bool m_bHalfFace;
  unsigned char* m_pSmoothIntensity;
  unsigned char* m_pBackupMask;
  unsigned short* m_pBackupHue;
  unsigned char* m_pBackupSat;
  unsigned char* m_pBackupInt;
  int m_nAddFaceW;
  int m_nAddRed;
  int m_nAddTeethW;
  int m_nFaceSmoothMask;
  bool m_bGPUData;
  unsigned char* m_pRGBImage;
  unsigned char* m_pHSIImage;
  int m_nGPUStride;
  int m_nArea;
  CFaceUtil m_faceUtil;
  bool m_bCPUMask;
  CFaceMask m_faceMask[FACE_MASK_GROUP_NUM][FACE_MASK_SLOT_NUM];
  BEAUTYSHOT_EXEC_MODE_t m_nExecMode;
  CBilateralFilter m_bilateralFilter;
  int m_nGridWidth;
  int m_nGridHeight;
  unsigned int** m_ppGrid;
  unsigned char** m_ppFiltered;
  size_t m_nBackupArea;  // pixels of the backup planes
};

// Quarter workers of the whole-frame filters; each takes its own record.
void* thread_func_bright(void* arg);
void* thread_func_blend(void* arg);

HP_API_END
