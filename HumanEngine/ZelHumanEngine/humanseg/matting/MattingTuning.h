// The alpha matting's tuning switches and thresholds.
//
// The library exports them as process-wide globals under their historical
// names (callers and debug tools set them by name). A MattingOA never reads the
// globals while it works: its constructor takes a snapshot of all of them under
// one lock, and every later read and write goes to that per-engine copy, so two
// engines running at the same time cannot disturb each other. The few values
// the process is meant to keep after an engine wrote them (the skin switch
// cleared by lineMatting(..., true), the trimap distance, the hole-fill switch,
// the outline smoothing's state) are written back under the same lock when the
// step that wrote them ends.
#pragma once

#include <string>

#include "base/Export.h"

HP_API_BEGIN

// X(type, name, default). A flag is one byte holding 0 or 1.
#define MATTING_TUNING_FIELDS(X)                              \
  X(unsigned char, IsApplyHairOutBgAlgo, 1)                   \
  X(unsigned char, IsApplyTopDoubleBGAlgo, 1)                 \
  X(unsigned char, IsApplyDefultFgByHair, 1)                  \
  X(unsigned char, IsApplyHairAlgo, 1)                        \
  X(unsigned char, IsApplyHairAlgoAftAlpha, 0)                \
  X(unsigned char, IsApplyTopBackSearchAlgo, 1)               \
  X(unsigned char, IsUpdateFG, 1)                             \
  X(unsigned char, IsApplyNewSimilarity, 1)                   \
  X(unsigned char, IsAlphaCheckByDR, 1)                       \
  X(unsigned char, IsApplyBWFiletAroundSkin, 1)               \
  X(unsigned char, IsOutAlphaMapByAllAlpha, 1)                \
  X(unsigned char, IsApplyRemoveFgBySkinAlgo, 1)              \
  X(unsigned char, IsApplySimpleSkin2RemoveFgBySkinAlgo, 1)   \
  X(unsigned char, IsApplyRemoveFgBySkin_FromCY, 0)           \
  X(unsigned char, IsApplyHair_SkinColorFilterNearEarRegion, 0) \
  X(unsigned char, Tdark, 60)                                 \
  X(unsigned char, Tlight, 150)                               \
  X(float, Talpha_dark, 1.4f)                                 \
  X(float, Talpha_light, 1.4f)                                \
  X(float, Talpha_mid, 1.4f)                                  \
  X(float, TalphaMin, 0.1f)                                   \
  X(unsigned char, AlphaMaybeBgVal, 20)                       \
  X(unsigned char, alphaMapValue_Uncer_Fg, 200)               \
  X(int, T_reMat_MinTrimapDis, 0)                             \
  X(unsigned char, IsApplyFillHoleAlgo, 1)                    \
  X(unsigned char, IsApplyFillHoleAlgo_NotMidd, 0)            \
  X(unsigned char, IsApplyRemovTopByEllips, 0)                \
  X(unsigned char, IsApplyReduceWhiteEdge, 1)                 \
  X(unsigned char, IsApplyRefindTopHead, 1)                   \
  X(unsigned char, IsApplyReducedNoiseBoundary, 0)            \
  X(unsigned char, IsApplyBestStartYInCuttingAlgo, 0)         \
  X(unsigned char, IsSmooth, 1)                               \
  X(unsigned char, IsCutBoundary, 1)                          \
  X(int, T_D_Cut_Fall, 2)                                     \
  X(unsigned char, IsfallIn, 0)                               \
  X(unsigned char, IsCutting, 0)                              \
  X(unsigned char, IsFillBoundary, 0)                         \
  X(int, fallInNum, 0)                                        \
  X(unsigned char, IsApplyShoulderMatting, 0)                 \
  X(unsigned char, IsApply_shou_OutSearLarDifBGAlgo, 1)       \
  X(int, testx, -1)                                           \
  X(int, testy, -1)                                           \
  X(unsigned char, IsrunSecondAlpha, 0)                       \
  X(unsigned char, IsDebugSmoothMark, 0)                      \
  X(unsigned char, IsDebugBestStartY, 0)                      \
  X(unsigned char, IsDebuggetSomeSmoothPoint, 0)              \
  X(unsigned char, IsDebugfilter_ellipse, 0)                  \
  X(unsigned char, IsDebugRefindTopHead, 0)                   \
  X(unsigned char, IsDebuggetBFTopRadius, 0)

#define MATTING_DECLARE_GLOBAL(type, name, def) extern type name;
MATTING_TUNING_FIELDS(MATTING_DECLARE_GLOBAL)
#undef MATTING_DECLARE_GLOBAL

// Exported for callers that set them; no operation reads them.
extern unsigned char IsAssiArtF3ToBTrimap;
extern int test_theta;
extern unsigned char IsApplyFindTolkHair;
extern unsigned char IsDebugshoulderMatting;
extern unsigned char IsDebugsmoothKeepDetail;
extern unsigned char IsDebugscanImgAlongLine;
extern unsigned char IsDebugetBFMatrix;
extern unsigned char IsShowImagefilter_ellipse;
extern unsigned char IsDebugReduceWhiteEdge;

// Version of the matting, "1.3.1.8".
extern std::string fileKind;

// One engine's copy of every switch above, field for field.
struct MattingTuning {
#define MATTING_DECLARE_FIELD(type, name, def) type name = def;
  MATTING_TUNING_FIELDS(MATTING_DECLARE_FIELD)
#undef MATTING_DECLARE_FIELD

  // The exported globals as they stand now, read under the tuning lock.
  static MattingTuning Snapshot();
};

// Writes one exported global under the tuning lock.
template <typename T>
void PublishMattingTuning(T& global, T value);

extern template void PublishMattingTuning<unsigned char>(unsigned char&, unsigned char);
extern template void PublishMattingTuning<int>(int&, int);

HP_API_END
