// Alpha matting of a front-camera still: turns a 0/255 person mask into a map
// of per-pixel alpha codes along the outline.
//
// A trimap is built around the mask outline; every row is cut into runs of
// unknown pixels between a background side and a foreground side; each run
// gets a background colour B and a foreground colour F sampled beside it, and
// each of its pixels is classified by its colour against B and F. Clean-up
// steps then fill holes, fit the head ellipse, refine the head top, smooth the
// outline and matte the shoulders.
//
// Images: 8-bit, row-major; colour pixels are blue, green, red. The caller's
// mask, the alpha map and the one-channel working images all have row stride =
// width (the working images are created that way on purpose); colour pixels are
// addressed through the colour image's own row stride, so any width works.
//
// Alpha map codes (with AlphaMaybeBgVal = M and alphaMapValue_Uncer_Fg = U):
//   0 background (trimap); 255 foreground interior; an unknown pixel no run
//   walked keeps the given mask's value (0 or 255);
//   1 background by the hair test or an alpha estimate below 0;
//   1 + 254a (a < 0.5) graded background; 1 + 253a (a >= 0.5) or 254 graded foreground;
//   254 foreground by the hair test or the back search;
//   50 background: no colour line and the colour direction is nearer B;
//   M + 0..5 background by rule; U + 0..5 foreground kept by rule (the
//   offsets are named in `alpharule` below);
//   U - 1 foreground filled into a concavity; int(255a - 1), 204 second pass.
//
// Threading: one object serves one still on the caller's thread. Objects
// work on their own tuning snapshot (MattingTuning.h), so separate objects may
// run on separate threads.
#pragma once

#include <opencv2/core/core_c.h>

#include <string>
#include <vector>

#include "base/Export.h"
#include "face/records/FaceRecords.h"
#include "humanseg/matting/MattingTuning.h"

// Offsets of the rule codes from AlphaMaybeBgVal (M, the pixel goes to the
// background) and alphaMapValue_Uncer_Fg (U, it stays foreground): which rule
// decided a pixel, for the stages that read the alpha map.
namespace alpharule {
// M: too dark or too light for its alpha; U: kept without a rule.
constexpr int kPlain = 0;
// The colour leans to the foreground sample; the alpha decides the side.
constexpr int kColourLikeForeground = 1;
// M: a face-band skin pixel whose colour is nearer the background sample.
constexpr int kSkinNearerBackground = 2;
// M: not skin by the simple red-channel test; U: the two colour directions
// are too alike to tell (the plain classification).
constexpr int kNotSimpleSkin = 3;
constexpr int kColoursAlike = 3;
// M: not skin by the skin colour model; U: a dark pixel whose alpha allows it.
constexpr int kNotSkinModel = 4;
constexpr int kDarkWithinAlpha = 4;
// M: neither hair nor skin near the ears; U: a mid-tone pixel whose alpha
// allows it.
constexpr int kNotHairNearEar = 5;
constexpr int kMidWithinAlpha = 5;
}  // namespace alpharule

// Trimap values above this are the unknown band (the band itself is 255).
constexpr unsigned char kTrimapUnknownAbove = 249;

HP_API_BEGIN

class MattingOA {
 public:
  // A row holds at most this many runs; transitions past the last run are dropped.
  static constexpr int kMaxRuns = 15;
  static constexpr int kNeighbourRecords = 11;
  static constexpr int kSegmentRecords = 100;
  // Shoulder directions in whole degrees, 0 to 180 inclusive: the left-side
  // scan starts at 180 although the classification reads at most 179.
  static constexpr int kDirections = 181;

  static int runTimesCount;

  MattingOA(int width, int height, face_frame_metadata_t* faces);
  virtual ~MattingOA();
  MattingOA(const MattingOA&) = delete;
  MattingOA& operator=(const MattingOA&) = delete;

  // Runs the whole refinement. mask: width x height bytes (0 or 255), receives
  // the alpha code map. colour: 8-bit three-channel image of the same size.
  // Returns width x height, or -1 (logged) when the object or an argument is unusable.
  int lineMatting(unsigned char* mask, IplImage* colour, bool disableSkinRemoval);
  // The first step of lineMatting on its own: copies the mask and the colour
  // image into the working images. False (logged) when they do not fit.
  bool SetInputs(const unsigned char* mask, const IplImage* colour);
  void AssigHairColor(bool noHairColour, rgb_point* hair);
  void AssigF3();
  void AssignOutFileKeyWord(const char* keyword);

  // This object's switches (a snapshot of the exported globals taken by the
  // constructor). Values the constructor derives from them are fixed by then.
  MattingTuning& Tuning() { return m_cfg; }
  const MattingTuning& Tuning() const { return m_cfg; }

  // --- Trimap, runs and their walk ---
  void GetrimapImgMask();
  void InitialAlphaMap();
  void GetMaksByAlpha();
  void getBF_HairOut();
  void getBF();
  void getBF_fast();
  void getB_FVec();
  void BackSearchFg(int x0, int y, int run, int xStop);
  int getTrimapTop();
  void getTopXY(int& cx, int& cy, int& x0, int& x1, int width, int rows, unsigned char unused,
                unsigned char level);

  // --- Pixel alpha classification ---
  void ForegroundRules(unsigned char* I, unsigned char* F, unsigned char* mask, unsigned char* alpha, int y,
                       bool skinRemovalHere, float rate);
  bool calMattingAPix(unsigned char* I, unsigned char* F, unsigned char* B, unsigned char* mask,
                      unsigned char* alpha, int run, int x, int y, float rate, int debug);
  bool calMattingAPixNormal(unsigned char* I, unsigned char* F, unsigned char* B,
                            unsigned char* mask, unsigned char* alpha, int run, int x, int y,
                            float rate, float& ratio, int debug);
  void deterI2BFBySimilarity_Simple(unsigned char* I, unsigned char* F, unsigned char* B,
                                    unsigned char* mask, unsigned char* alpha);
  void deterI2BFBySimilarity_SimpleAlpha(unsigned char* I, unsigned char* F, unsigned char* B,
                                         unsigned char* mask, unsigned char* alpha, float a);
  void deterI2BFBySimilarity_SimpleDebug(unsigned char* I, unsigned char* F, unsigned char* B,
                                         unsigned char* mask, unsigned char* alpha, float& cosF,
                                         float& cosB, float a);
  float calAlphaAve_cos(const unsigned char* P, const unsigned char* Q);
  float calAlphaAve_cos(const unsigned char* P, const unsigned char* Q, float& lenP, float& lenQ);
  float calAlpha_cos(const unsigned char* P, const unsigned char* Q);
  // The colour similarity the switch asks for: averaged or plain cosine.
  float SimilarityCos(const unsigned char* P, const unsigned char* Q, bool averaged);
  void getcos_IntRatio(const unsigned char* P, const unsigned char* Q, float& cos, float& ratio);
  void getcos_IntRatio(const unsigned char* P, const unsigned char* Q, float& cos, float& ratio,
                       float& lenP, float& lenQ);
  bool IsPassCosSimiFilter(const unsigned char* P, const unsigned char* Q, float tCos, float tLow,
                           float tHigh);
  bool IsPassCosSimiFilter(const unsigned char* P, const unsigned char* Q, float tCos, float tLow,
                           float tHigh, float& cos, float& ratio);
  bool IsPassCosSimiFilter(const unsigned char* P, const unsigned char* Q, float tCos, float tLow,
                           float tHigh, float& cos, float& ratio, float& lenP, float& lenQ);
  bool IsPassAveCosIntenSimiFilter(const unsigned char* P, const unsigned char* Q, float tCos,
                                   float tLow, float tHigh, float& cos, float& ratio);
  float calAlpha(const unsigned char* I, const unsigned char* B, const unsigned char* F);
  float calAlpha(const unsigned char* I, const unsigned char* B, const float* v);
  float calFBDisRatio(const unsigned char* I, const unsigned char* B, const unsigned char* F,
                      float a);
  int HairSkinFilter(const unsigned char* I);
  bool isIaSkin_FromCYModel(const unsigned char* I);
  void createChinSkinRegion();
  bool IsTowardRed(const unsigned char* P);
  float AssignFHair_ThresSimilarInte(const unsigned char* I);
  void UpdatePixel(unsigned char* P, const unsigned char* Q, float a);
  void AveNPixel(unsigned char* out, const unsigned char* data, int x, int y, int n);
  void GetColorPixel(const unsigned char* data, unsigned char* out, int y, int x, int stride);
  float calAve(const unsigned char* values, int n);
  float AdotB(const unsigned char* a, const unsigned char* b, int n);
  float AdotB(const int* a, const int* b, int n);
  float getVecMag(const unsigned char* v, int n);
  float getVecMag(const int* v, int n);
  int getVecSquare(const unsigned char* v, int n);
  int getVecSquare(const int* v, int n);
  float getVecSquare(const float* v, int n);
  int getVecDifSquare(const unsigned char* a, const unsigned char* b, int n);
  float getVecDifMag(const unsigned char* a, const unsigned char* b, int n);

  // --- Second alpha pass ---
  void runSecondAlpha();
  void getCheckBorFByNeightborFB();
  void getSimilarFBMat();
  void getCheckBorFByNeightborFB_sub2(int need, int minFound, int maxDist);
  void RecorStaticGNeighborData(int count, int y, int run);
  int TestAveAlpha(int y, int run, unsigned char* B, unsigned char* F);
  int getContiIdset(int run, int minLen, int maxGap, int count);

  // --- Outline clean-up and head ellipse ---
  void smoothKeepDetail(unsigned char* mask, unsigned char* alpha, unsigned char fill);
  void FillHoll(unsigned char* mask, unsigned char* alpha, unsigned char fill, int y, int xStart,
                int step, int* ends, bool debug);
  void filter_ellipse(unsigned char* mask, unsigned char* alpha);
  float calAve2EllipXDif(int yc, int xc, int a, int b);
  void removeOutOfEllipsTop(unsigned char* mask, unsigned char* alpha, int xc, int yc, int a, int b);
  int getY_Ellipse(int x, int a, int b);
  int getX_Ellipse(int y, int a, int b, int xc, int yc);
  int getX_Ellipse(int y, int a, int b, int yc);
  void ReduceWhiteEdge();
  void KeepMaximumContour(unsigned char* buf, int width, int height, int minArea);
  void removeNoise();

  // --- Head top ---
  int RefindTopHead();
  int getBFTopRadius(int x, int y, float halfA, float b, float dIn, float dOut, int& fx, int& fy,
                     int& bx, int& by);
  void FindTolkHair_sub1(int y, int run, int unused, unsigned char* I);
  void FindTolkHair();
  void getBFInRadiusDir(int, int, int, int);
  void EllipsSmooth();
  void getMaybeHairY();

  // --- Outline noise smoothing ---
  void ReducedNoiseBoundary();
  int getNextSmoothPoint(int y, int dir, int side, int n, float wVel, float wPred, float unused1,
                         int unused2);
  unsigned char CutFillEdge(float pred, int x, int side, int y);
  float getHistAveVelocity(int step, int side, int dir, int n, int y);
  int getSomeSmoothPoint(int y, int side, int dir);
  int FindBestStartY(int y0, int side, int dy);
  int getSmoothN(int y, int side, int dy, int count, int dist, float frac);
  bool isSmoothCurve(int y, int dy, int side, int limit);
  // a must hold one entry per image row; the walk stops at its end.
  void TestSmoothCurve(int* a, int start, int step, int s, int limit, int need);
  void getPriorInfo();
  void initialx_edge();

  // --- Shoulder matting ---
  int shoulderMatting();
  void getBFMatrix();
  int scanImgAlongLine(int& x, int& y, float k, int maxX, int maxY, unsigned char value);
  bool getInterPointDis(int& x1, int& y1, int& x2, int& y2, float r, float k, int bx, int by);
  int getTheta(int x, int y);

  // --- Image helpers (over the part of the image inside width x height,
  // each image addressed through its own row stride) ---
  void AssiMaskValue(IplImage* img, unsigned char a, unsigned char b);
  void AssiMaskValueByAnoMask(IplImage* src, IplImage* dst, unsigned char a, unsigned char b);
  void BWChange(IplImage* img);
  void ChangeImageByMask(IplImage* colour, IplImage* mask);
  void ChangeImageByAlphaMask(IplImage* colour, unsigned char* alpha);
  void ChangeInputMaskByAlpha(unsigned char* out);
  void assignImgAPixel(IplImage* img, int x, int y, unsigned char* value, int channels);
  void carrcopy(unsigned char* src, unsigned char* dst, int n);
  void carrout(int* values, int n);
  void carroutUnsign(unsigned char* values, int n);

  // --- Read access for callers and tests ---
  struct RunStats {
    unsigned char visited = 0;
    unsigned char runClass = 0;
    float fgMean = 0.f;
    float bgMean = 0.f;
    int neighbourCount = 0;
  };
  struct NeighbourColour {
    int decision = 0;
    unsigned char b[3] = {0, 0, 0};
    unsigned char f[3] = {0, 0, 0};
  };
  struct RowRuns {
    // [0] = run count n, then per run r: B at 1 + 6r, F at 4 + 6r.
    unsigned char colors[1 + 6 * kMaxRuns] = {};
    // [0] = complete-run count, then per run r: pixel index of the
    // background-side end at 1 + 2r and of the foreground-side end at 2 + 2r.
    int pos[1 + 2 * kMaxRuns] = {};
    // Per run r: background-side x at 2r, foreground-side x at 2r + 1.
    int x[2 * kMaxRuns] = {};
    float vec[3 * kMaxRuns] = {};
    unsigned char similar[kMaxRuns] = {};
    RunStats stats[kMaxRuns];
    NeighbourColour neighbour[kMaxRuns];
    int runCount() const { return colors[0]; }
    int completeCount() const { return pos[0]; }
    unsigned char* B(int r) { return colors + 1 + 6 * r; }
    unsigned char* F(int r) { return colors + 4 + 6 * r; }
  };
  struct Direction {
    unsigned char valid = 0;
    int x = 0, y = 0;
    unsigned char f[3] = {0, 0, 0};
    unsigned char b[3] = {0, 0, 0};
  };

  int width() const { return m_width; }
  int height() const { return m_height; }
  bool valid() const { return m_valid; }
  int trimapDistance() const { return m_trimapDis; }
  int firstRow() const { return m_firstRow; }
  int lastRow() const { return m_lastRow; }
  int eyeRow() const { return m_eyeRow; }
  int earRow() const { return m_earRow; }
  int chinRowUnclamped() const { return m_chinRowRaw; }
  int faceCentreX() const { return m_faceCentreX; }
  int lastTopRegionRow() const { return m_lastTopRow; }
  const unsigned char* alphaMap() const { return m_alphaMap.data(); }
  unsigned char* alphaMapData() { return m_alphaMap.data(); }
  const IplImage* trimapImage() const { return m_trimapImg; }
  const IplImage* maskImage() const { return m_maskImg; }
  IplImage* maskImageData() { return m_maskImg; }
  const unsigned char* hairColor() const { return m_hairColor; }
  const unsigned char* backgroundGrey() const { return m_defaultBg; }
  RowRuns& row(int y) { return m_rows[y]; }
  int leftX(int y) const { return m_leftX[y]; }
  int rightX(int y) const { return m_rightX[y]; }
  int* leftXData() { return m_leftX.data(); }
  int* rightXData() { return m_rightX.data(); }
  int& outline(int side, int y) { return m_edgeX[side][y]; }
  int prior(int side, int y) const { return InSides(side) && InRows(y) ? m_priorX[side][y] : 0; }
  int mark(int side, int y) const { return InSides(side) && InRows(y) ? m_mark[side][y] : 0; }
  int ellipseFitError() const { return m_ellipseErr; }
  void setEllipse(int xc, int yc, int a, int b, int err) {
    m_ellipseX = xc, m_ellipseY = yc, m_ellipseA = a, m_ellipseB = b, m_ellipseErr = err;
  }
  int ellipseX() const { return m_ellipseX; }
  int ellipseY() const { return m_ellipseY; }
  int ellipseA() const { return m_ellipseA; }
  int ellipseB() const { return m_ellipseB; }
  const Direction& direction(int theta) const { return m_directions[theta]; }
  const unsigned char* curF() const { return m_curF; }
  void setCurF(const unsigned char* f) { m_curF[0] = f[0], m_curF[1] = f[1], m_curF[2] = f[2]; }
  void setCurB(const unsigned char* b) { m_curB[0] = b[0], m_curB[1] = b[1], m_curB[2] = b[2]; }
  float fgSum() const { return m_fgSum; }
  float fgCount() const { return m_fgCnt; }
  float bgSum() const { return m_bgSum; }
  float bgCount() const { return m_bgCnt; }
  void resetAccumulators() { m_fgSum = m_fgCnt = m_bgSum = m_bgCnt = 0.f; }
  const std::string& keyword() const { return m_keyword; }
  bool runsReady() const { return m_runsReady; }

 private:
  enum Transition { kNone, kA, kB, kC, kD };
  struct BuilderState;

  // The constructor's work; the constructor releases the images when it throws.
  void Init(int width, int height, face_frame_metadata_t* faces);
  void ReleaseImages() noexcept;

  bool InRows(int y) const { return y >= 0 && y < m_height; }
  static bool InSides(int side) { return side == 0 || side == 1; }
  int ClampX(int x) const { return x < 0 ? 0 : (x >= m_width ? m_width - 1 : x); }
  int ClampY(int y) const { return y < 0 ? 0 : (y >= m_height ? m_height - 1 : y); }
  unsigned char* ColorAt(int x, int y) {
    return reinterpret_cast<unsigned char*>(m_colorImg->imageData) + y * m_colorImg->widthStep +
           3 * x;
  }
  unsigned char* MaskAt(int x, int y) {
    return reinterpret_cast<unsigned char*>(m_maskImg->imageData) + y * m_maskImg->widthStep + x;
  }
  unsigned char* TrimapRow(int y) {
    return reinterpret_cast<unsigned char*>(m_trimapImg->imageData) + y * m_trimapImg->widthStep;
  }
  unsigned char* AlphaAt(int x, int y) { return m_alphaMap.data() + y * m_width + x; }
  int OutlineAt(int side, int y) const { return InSides(side) && InRows(y) ? m_edgeX[side][y] : 0; }

  template <typename Fn>
  void ForEachPixel(IplImage* img, Fn fn);
  void BuildTrimapBand(int y0, int y1, int dilations, int erosions);
  void RecordRunColour(unsigned char* dst, int x, int y);
  Transition TransitionBetween(unsigned char t0, unsigned char t1) const;
  static void CloseRun(RowRuns& row, int n, BuilderState& s);
  void FinishTopRow(int y, BuilderState& s);
  void FinishHairRow(int y, BuilderState& s, bool plain);
  void WalkRun(int y, int r);
  void SetRowTolerances(int y);
  bool IsPlainSimilar(const unsigned char* P, const unsigned char* Q, float tCos, float tLow,
                      float tHigh);

  MattingTuning m_cfg;
  bool m_valid = false;
  int m_width = 0, m_height = 0;
  int m_colorStride = 0;
  float m_scale = 0.f;
  int m_trimapDis = 0;
  int m_upperDil = 0, m_upperEro = 0, m_lowerDil = 0, m_lowerEro = 0;
  int m_bgOff80 = 0, m_bgOff60 = 0, m_bgOff40 = 0;
  int m_holeLimit = 0, m_gapLimit = 0;
  float m_fillTol = 0.f;
  int m_dist30 = 0;
  int m_margin = 0, m_ellipseLimit = 50;
  float m_shoulderIn = 0.f, m_shoulderOut = 0.f;
  int m_smoothSamples = 20;

  int m_faceIndex = 0;
  int m_eyeRow = 0, m_earRow = 0, m_chinRowRaw = 0, m_lastRow = 0, m_firstRow = 0;
  int m_builderRows = 0;
  int m_faceCentreX = 0;
  int m_lastTopRow = 0;
  fpf_point m_lm13{}, m_lm26{}, m_lm30{}, m_lm36{};

  IplImage* m_maskImg = nullptr;
  IplImage* m_colorImg = nullptr;
  IplImage* m_trimapImg = nullptr;
  IplImage* m_spareImg = nullptr;
  std::vector<unsigned char> m_maskData, m_trimapData, m_spareData;
  std::vector<unsigned char> m_alphaMap;

  std::vector<RowRuns> m_rows;
  std::vector<int> m_leftX, m_rightX;
  std::vector<int> m_edgeX[2], m_priorX[2], m_mark[2];
  std::vector<unsigned char> m_maybeHair;

  unsigned char m_hairColor[3] = {80, 80, 80};
  unsigned char m_defaultBg[3] = {30, 30, 30};
  unsigned char m_curB[3] = {0, 0, 0};
  unsigned char m_curF[3] = {0, 0, 0};
  unsigned char m_bgCode = 0, m_fgCode = 1;

  float m_tRunFgMean = 0.8f, m_tRunBgMean = 0.2f;
  float m_rateWalk = 0.1f, m_rateBack = 0.1f;
  float m_alphaSplit = 0.5f, m_tCos = 0.97f, m_tRatioLow = 0.65f, m_tRatioHigh = 1.6f;
  float m_drLimit = 0.5f, m_tCosDiff = 0.03f, m_tNeighbour = 0.2f;
  float m_fgSum = 0.f, m_fgCnt = 0.f, m_bgSum = 0.f, m_bgCnt = 0.f;

  int m_ellipseErr = 999;
  int m_ellipseX = 0, m_ellipseY = 0, m_ellipseA = 0, m_ellipseB = 0;
  int m_trimapTop = 0, m_topEndRow = 0;

  std::string m_keyword;
  bool m_runsReady = false;
  bool m_flag = false;
  bool m_debugPix = false;
  bool m_debugBackHair = false;
  bool m_debugFillHole = false;

  // Chroma skin model.
  float m_histB[256] = {}, m_histG[256] = {}, m_histR[256] = {};
  float m_tSkinB = 0.f, m_tSkinG = 0.f, m_tSkinR = 0.f;
  bool m_chinValid = false;
  int m_chinX = 0, m_chinY = 0, m_chinW = 0, m_chinH = 0;
  std::vector<float> m_gauss;

  // Second pass.
  struct NeighbourRecord {
    unsigned char f[3], b[3];
    int dist;
    int fOnly, bOnly, both;
  };
  NeighbourRecord m_neigh[kNeighbourRecords] = {};
  struct Segment {
    int run, first, last, total;
  };
  Segment m_segments[kSegmentRecords] = {};

  // Outline smoothing state.
  float m_cutTol = 0.f, m_velLimit = 1.5f;
  float m_wVel = 0.5f, m_wPred = 0.9f;
  int m_lastCut = 0, m_smoothRun = 0;

  // Shoulder matting.
  int m_rayX = 0, m_rayY = 0;
  Direction m_directions[kDirections];
  int m_debugShoulder = 0;
};

HP_API_END
