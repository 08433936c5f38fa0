// Per-pixel alpha classification of MattingOA and its colour primitives.
#include <algorithm>
#include <cmath>

#include "humanseg/matting/MattingLog.h"
#include "humanseg/matting/MattingOA.h"

namespace {

// Truncated to a byte; a value past it (a caller's share outside [0, 1]) is
// held to 0 or 255, not a number to 0.
inline unsigned char ToByte(float v) {
  if (!(v > 0)) return 0;
  return v >= 255 ? 255 : static_cast<unsigned char>(static_cast<int>(v));
}

// Removes the mean brightness so that only the colour tint is left, truncated towards zero. (10,
// 20, 60) has mean 30 and becomes (-20, -10, 30). Grey and nearly grey pixels become all zeros,
// which the callers have to handle.
void Centred(const unsigned char* P, int out[3]) {
  const float mean = (P[0] + P[1] + P[2]) / 3.0f;
  for (int c = 0; c < 3; ++c) out[c] = static_cast<int>(P[c] - mean);
}

}  // namespace

// --- Vector routines ---

float MattingOA::AdotB(const unsigned char* a, const unsigned char* b, int n) {
  // Summed in int: three byte channels reach at most 195075, which float still holds exactly.
  int s = 0;
  for (int i = 0; i < n; ++i) s += a[i] * b[i];
  return static_cast<float>(s);
}

float MattingOA::AdotB(const int* a, const int* b, int n) {
  int s = 0;
  for (int i = 0; i < n; ++i) s += a[i] * b[i];
  return static_cast<float>(s);
}

float MattingOA::getVecMag(const unsigned char* v, int n) {
  // A count of 0 or less answers length 0, which a caller dividing by the length must allow for.
  return n <= 0 ? 0.f : std::sqrt(static_cast<float>(getVecSquare(v, n)));
}

float MattingOA::getVecMag(const int* v, int n) {
  return n <= 0 ? 0.f : std::sqrt(static_cast<float>(getVecSquare(v, n)));
}

int MattingOA::getVecSquare(const unsigned char* v, int n) {
  int s = 0;
  for (int i = 0; i < n; ++i) s += v[i] * v[i];
  return s;
}

int MattingOA::getVecSquare(const int* v, int n) {
  int s = 0;
  for (int i = 0; i < n; ++i) s += v[i] * v[i];
  return s;
}

float MattingOA::getVecSquare(const float* v, int n) {
  float s = 0.f;
  for (int i = 0; i < n; ++i) s += v[i] * v[i];
  return s;
}

int MattingOA::getVecDifSquare(const unsigned char* a, const unsigned char* b, int n) {
  int s = 0;
  for (int i = 0; i < n; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return s;
}

float MattingOA::getVecDifMag(const unsigned char* a, const unsigned char* b, int n) {
  return n <= 0 ? 0.f : std::sqrt(static_cast<float>(getVecDifSquare(a, b, n)));
}

// --- Alpha estimate and line distance ---

float MattingOA::calAlpha(const unsigned char* I, const unsigned char* B, const unsigned char* F) {
  int d[3], e[3];
  for (int c = 0; c < 3; ++c) {
    d[c] = F[c] - B[c];
    e[c] = I[c] - B[c];
  }
  // |d| = 0 (B equal to F) gives 0/0: not a number, handled by the callers' comparisons.
  return AdotB(e, d, 3) / static_cast<float>(getVecSquare(d, 3));
}

// The same projection with the direction worked out beforehand. It equals the overload above when
// v is (F - B) divided by its squared length.
float MattingOA::calAlpha(const unsigned char* I, const unsigned char* B, const float* v) {
  float s = 0.f;
  for (int c = 0; c < 3; ++c) s += (I[c] - B[c]) * v[c];
  return s;
}

float MattingOA::calFBDisRatio(const unsigned char* I, const unsigned char* B,
                               const unsigned char* F, float a) {
  float r[3];
  int d[3];
  for (int c = 0; c < 3; ++c) {
    r[c] = I[c] - ((1 - a) * B[c] + a * F[c]);
    d[c] = F[c] - B[c];
  }
  return std::sqrt(getVecSquare(r, 3)) / getVecMag(d, 3);
}

// --- Colour-direction similarity ---

float MattingOA::calAlpha_cos(const unsigned char* P, const unsigned char* Q) {
  // Compares colour direction only, so (10, 20, 30) and (20, 40, 60) give about 1. A black colour
  // has length 0 and yields not a number.
  return AdotB(P, Q, 3) / (getVecMag(P, 3) * getVecMag(Q, 3));
}

// Chooses between plain colour direction and tint with the mean brightness removed; the pixel
// decisions pass IsApplyNewSimilarity here.
float MattingOA::SimilarityCos(const unsigned char* P, const unsigned char* Q, bool averaged) {
  return averaged ? calAlphaAve_cos(P, Q) : calAlpha_cos(P, Q);
}

float MattingOA::calAlphaAve_cos(const unsigned char* P, const unsigned char* Q) {
  int cP[3], cQ[3];
  Centred(P, cP);
  Centred(Q, cQ);
  // A colour without tint has no direction, so (1, 1, 1) stands in for it. Two greys then compare
  // as about 1 and a grey against a strong tint as about 0, and the division never meets a zero
  // length.
  if (cQ[0] == 0 && cQ[1] == 0 && cQ[2] == 0) cQ[0] = cQ[1] = cQ[2] = 1;
  if (cP[0] == 0 && cP[1] == 0 && cP[2] == 0) cP[0] = cP[1] = cP[2] = 1;
  return AdotB(cP, cQ, 3) / getVecMag(cQ, 3) / getVecMag(cP, 3);
}

// Also hands back the lengths of the two tints. Unlike the overload above it puts nothing in place
// of a grey colour, so a grey gives length 0 and a cosine that is not a number.
float MattingOA::calAlphaAve_cos(const unsigned char* P, const unsigned char* Q, float& lenP,
                                 float& lenQ) {
  int cP[3], cQ[3];
  Centred(P, cP);
  Centred(Q, cQ);
  lenP = getVecMag(cP, 3);
  lenQ = getVecMag(cQ, 3);
  return AdotB(cP, cQ, 3) / lenQ / lenP;
}

void MattingOA::getcos_IntRatio(const unsigned char* P, const unsigned char* Q, float& cos,
                                float& ratio) {
  float lenP, lenQ;
  getcos_IntRatio(P, Q, cos, ratio, lenP, lenQ);
}

void MattingOA::getcos_IntRatio(const unsigned char* P, const unsigned char* Q, float& cos,
                                float& ratio, float& lenP, float& lenQ) {
  // The ratio is the brightness of P relative to Q: a pixel twice as bright as Q gives 2 with the
  // cosine unchanged.
  lenP = getVecMag(P, 3);
  lenQ = getVecMag(Q, 3);
  cos = AdotB(P, Q, 3) / (lenP * lenQ);
  ratio = lenP / lenQ;
}

bool MattingOA::IsPassCosSimiFilter(const unsigned char* P, const unsigned char* Q, float tCos,
                                    float tLow, float tHigh) {
  float cos, ratio;
  return IsPassCosSimiFilter(P, Q, tCos, tLow, tHigh, cos, ratio);
}

bool MattingOA::IsPassCosSimiFilter(const unsigned char* P, const unsigned char* Q, float tCos,
                                    float tLow, float tHigh, float& cos, float& ratio) {
  float lenP, lenQ;
  return IsPassCosSimiFilter(P, Q, tCos, tLow, tHigh, cos, ratio, lenP, lenQ);
}

bool MattingOA::IsPassCosSimiFilter(const unsigned char* P, const unsigned char* Q, float tCos,
                                    float tLow, float tHigh, float& cos, float& ratio,
                                    float& lenP, float& lenQ) {
  getcos_IntRatio(P, Q, cos, ratio, lenP, lenQ);
  // All limits are exclusive. A cosine that is not a number fails the first comparison, so a black
  // pixel is rejected.
  return cos > tCos && ratio > tLow && ratio < tHigh;
}

bool MattingOA::IsPassAveCosIntenSimiFilter(const unsigned char* P, const unsigned char* Q,
                                            float tCos, float tLow, float tHigh, float& cos,
                                            float& ratio) {
  float lenP, lenQ;
  // The lengths are those of the tints, so the ratio compares strength of colour here, not
  // brightness as in IsPassCosSimiFilter. A grey colour is rejected through its undefined cosine.
  cos = calAlphaAve_cos(P, Q, lenP, lenQ);
  ratio = lenP / lenQ;
  return cos > tCos && ratio > tLow && ratio < tHigh;
}

// --- Skin and hair tests ---

bool MattingOA::IsTowardRed(const unsigned char* P) { return P[0] < P[1] && P[1] < P[2]; }

// Answers 1 for a pixel that looks like skin or like the stored hair colour and 0 for neither. The
// cheap channel order test comes first, so the hair comparison runs only for pixels that fail it.
int MattingOA::HairSkinFilter(const unsigned char* I) {
  if (IsTowardRed(I)) {
    if (m_debugPix) MATTING_LOG("HairSkinFilter: is skin \n");
    return 1;
  }
  float cos, ratio;
  const bool hair = IsPassCosSimiFilter(I, m_hairColor, m_tCos, m_tRatioLow, m_tRatioHigh, cos, ratio);
  if (m_debugPix) MATTING_LOG("HairSkinFilter: cos_theta=%f, IntensityRatio=%f \n", cos, ratio);
  return hair ? 1 : 0;
}

// Looks up each channel's share of the pixel sum in its own histogram, and all three must exceed
// their thresholds. Shares make the test independent of brightness: (60, 90, 150) sums to 300 and
// reads bins 51, 76 and 127.
bool MattingOA::isIaSkin_FromCYModel(const unsigned char* I) {
  const int s = I[0] + I[1] + I[2];
  // A black pixel reads bin 0 of every histogram.
  const int b = s ? static_cast<int>(255.0f * I[0] / s) : 0;
  const int g = s ? static_cast<int>(255.0f * I[1] / s) : 0;
  const int r = s ? static_cast<int>(255.0f * I[2] / s) : 0;
  return m_histB[b] > m_tSkinB && m_histG[g] > m_tSkinG && m_histR[r] > m_tSkinR;
}

// Places a box beside landmark 13, reaching up halfway to the eye row. With x13 = 300, x36 = 200,
// y13 = 400 and the eye row at 200, it starts at column 270, row 300, and is 30 wide and 100 high.
// m_eyeRow must be set first.
void MattingOA::createChinSkinRegion() {
  const int x13 = m_lm13.x, y13 = m_lm13.y, x36 = m_lm36.x;
  m_chinW = static_cast<int>(0.3f * (x13 - x36));
  m_chinX = static_cast<int>(x13 - 0.3f * (x13 - x36));
  m_chinY = (y13 + m_eyeRow) / 2;
  m_chinH = y13 - m_chinY;
}

float MattingOA::AssignFHair_ThresSimilarInte(const unsigned char* I) {
  const float m = (I[0] + I[1] + I[2]) / 3.0f;
  // For a mean of 90 the threshold is 1.30, and it falls evenly to meet 1.2 at 150. Darker and
  // brighter pixels get 1.2.
  return (m >= 90 && m < 150) ? 1.45f - m / 600.0f : 1.2f;
}

// --- Pixel routines ---

void MattingOA::UpdatePixel(unsigned char* P, const unsigned char* Q, float a) {
  // Moves P towards Q by share a: 100 and 200 with a = 0.25 give 125. Each result is truncated to
  // a byte.
  for (int c = 0; c < 3; ++c) P[c] = ToByte(Q[c] * a + P[c] * (1 - a));
}

// Averages n pixels to the right of (x, y) into out. The caller must keep x + n inside the row, or
// pixels of the next row are mixed in. With n of 0 or less, out keeps its old colour.
void MattingOA::AveNPixel(unsigned char* out, const unsigned char* data, int x, int y, int n) {
  int sum[3] = {0, 0, 0};
  const unsigned char* p = data + 3 * (static_cast<long>(y) * m_width + x);
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) sum[c] += p[3 * i + c];
  if (n <= 0) return;
  for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(sum[c] / n);
}

// stride is in bytes, so rows with padding work. The row comes before the column here, the reverse
// of AveNPixel.
void MattingOA::GetColorPixel(const unsigned char* data, unsigned char* out, int y, int x,
                              int stride) {
  const unsigned char* p = data + static_cast<long>(y) * stride + 3 * x;
  out[0] = p[0];
  out[1] = p[1];
  out[2] = p[2];
}

// n must be above 0 to get a number back.
float MattingOA::calAve(const unsigned char* values, int n) {
  float s = 0.f;
  for (int i = 0; i < n; ++i) s += values[i];
  return s / n;
}

// --- Simple similarity decisions ---

void MattingOA::deterI2BFBySimilarity_Simple(unsigned char* I, unsigned char* F, unsigned char* B,
                                             unsigned char* mask, unsigned char* alpha) {
  // Picks the side whose tint is nearer to I, with a tie going to the foreground. Adding 2 to the
  // usual codes, 202 and 22 by default, shows in the alpha map that this rule decided.
  const float cosB = calAlphaAve_cos(I, B);
  const float cosF = calAlphaAve_cos(I, F);
  if (cosB <= cosF) {
    *mask = 255;
    *alpha = static_cast<unsigned char>(m_cfg.alphaMapValue_Uncer_Fg + 2);
  } else {
    *mask = 0;
    *alpha = static_cast<unsigned char>(m_cfg.AlphaMaybeBgVal + 2);
  }
}

void MattingOA::deterI2BFBySimilarity_SimpleAlpha(unsigned char* I, unsigned char* F,
                                                  unsigned char* B, unsigned char* mask,
                                                  unsigned char* alpha, float a) {
  const float cosB = calAlphaAve_cos(I, B);
  const float cosF = calAlphaAve_cos(I, F);
  // Foreground also needs a share above TalphaMin. The negated test sends a share that is not a
  // number to the background.
  if (cosF < cosB || !(a > m_cfg.TalphaMin)) {
    *mask = 0;
    *alpha = static_cast<unsigned char>(m_cfg.AlphaMaybeBgVal + 2);
  } else {
    *mask = 255;
    *alpha = static_cast<unsigned char>(m_cfg.alphaMapValue_Uncer_Fg + 2);
  }
}

void MattingOA::deterI2BFBySimilarity_SimpleDebug(unsigned char* I, unsigned char* F,
                                                  unsigned char* B, unsigned char* mask,
                                                  unsigned char* alpha, float& cosF, float& cosB,
                                                  float a) {
  // Hands both cosines back to the caller and, for foreground, writes the share itself instead of
  // a fixed code: a = 0.5 gives 127, and anything above 1 gives 254.
  cosB = calAlphaAve_cos(I, B);
  cosF = calAlphaAve_cos(I, F);
  if (cosF < cosB) {
    *mask = 0;
    *alpha = static_cast<unsigned char>(m_cfg.AlphaMaybeBgVal + 2);
  } else {
    *mask = 255;
    *alpha = a <= 1 ? ToByte(1 + 253 * a) : 254;
  }
}

// --- Pixel decisions ---

bool MattingOA::calMattingAPix(unsigned char* I, unsigned char* F, unsigned char* B,
                               unsigned char* mask, unsigned char* alpha, int run, int x, int y,
                               float rate, int debug) {
  // Kept in a member so that helpers such as HairSkinFilter log for the same pixel.
  m_debugPix = debug == 1;
  const MattingTuning& t = m_cfg;
  const unsigned char M = t.AlphaMaybeBgVal, U = t.alphaMapValue_Uncer_Fg;
  // Two numbers steer the decision: a, the foreground share, and dr, how badly a mix of B and F
  // explains the pixel. A large dr is settled by colour similarity, a small one by the size of a.
  const float a = calAlpha(I, B, F);
  const float dr = calFBDisRatio(I, B, F, a);
  const bool faceBand = m_earRow < y && y < m_lastRow;
  const bool skinF = IsTowardRed(F);
  const bool skinRemoval = t.IsApplyRemoveFgBySkinAlgo != 0;
  const int m = (I[0] + I[1] + I[2]) / 3;
  auto setFg = [&](int code) {
    *mask = 255;
    *alpha = static_cast<unsigned char>(code);
  };
  auto setBg = [&](int code) {
    *mask = 0;
    *alpha = static_cast<unsigned char>(code);
  };
  // Running totals of the shares by class. They outlast this call, so each pixel adds to what
  // earlier ones left.
  auto addFg = [&](float v) { m_fgSum += v, m_fgCnt += 1; };
  auto addBg = [&](float v) { m_bgSum += v, m_bgCnt += 1; };
  auto lowAlpha = [&]() {
    // A negative share gets code 1, and 0.2 gets 51.
    setBg(a < 0 ? 1 : ToByte(1 + 254 * a));
    addBg(a);
  };
  // The face-band skin rule for foreground-like pixels beyond F.
  auto skinRuleOrFg = [&]() {
    if (skinF && faceBand && skinRemoval) deterI2BFBySimilarity_Simple(I, F, B, mask, alpha);
    else setFg(U);
  };

  bool decided = false;
  // Written as a negation so that a dr that is not a number, as when B equals F, also lands here
  // instead of being taken for a good fit.
  if (!(dr < m_drLimit)) {
    if (faceBand && skinRemoval) {
      // In the face band a dark pixel whose share is above 4 goes straight to the background.
      // Other pixels there still go through the similarity test.
      const bool dark = m < t.Tdark && a > 4;
      if (dark) setBg(M);
      if (m_debugPix) MATTING_LOG("large DR=%f, by rules, pMask=%d, pAlpha=%d \n", dr, *mask, *alpha);
      decided = dark;
    }
    if (!decided) {
      const float cosB = SimilarityCos(I, B, t.IsApplyNewSimilarity);
      const float cosF = SimilarityCos(I, F, t.IsApplyNewSimilarity);
      // When B equals F the cosines are equal too, so this branch is taken. The share is then not
      // a number, fails the comparison with TalphaMin, and the pixel becomes background.
      if (cosF >= cosB) {
        if (a > t.TalphaMin) setFg(U + alpharule::kColourLikeForeground);
        else setBg(M + alpharule::kColourLikeForeground);
      } else if (std::fabs(cosB - cosF) < m_tCosDiff) {
        if (a >= m_alphaSplit) {
          setFg(U);
          addFg(a);
        } else {
          lowAlpha();
        }
      } else {
        // Also reached when a cosine is not a number (a black pixel or colour).
        setBg(50);
      }
    }
  } else if (a >= m_alphaSplit && a < 1.1f) {
    // The usual mixed pixel: the share is at or above m_alphaSplit and no more than slightly over
    // 1. The total receives it held to 1, except in the skin case, where it goes in as it is.
    float av = a;
    if (skinF && faceBand && skinRemoval) {
      const float cosB = calAlphaAve_cos(I, B);
      const float cosF = calAlphaAve_cos(I, F);
      if (cosF < cosB) setBg(M + alpharule::kSkinNearerBackground);
      else setFg(a <= 1 ? ToByte(1 + 253 * a) : 254);
      if (m_debugPix)
        MATTING_LOG("enter small alpha skin filter: cosfg=%f, cosbg=%f, pMask=%d, pAlphaMap=%d, n",
                    cosF, cosB, *mask, *alpha);
    } else {
      av = std::min(a, 1.0f);
      // Codes run up to 254: a share of 0.8 becomes 1 + 202.4, truncated to 203. With
      // IsOutAlphaMapByAllAlpha off, each such pixel is written as 254.
      setFg(t.IsOutAlphaMapByAllAlpha ? ToByte(1 + 253 * av) : 254);
    }
    addFg(av);
  } else if (a >= 1.1f) {
    // The pixel lies beyond the foreground colour, so the limit for its share depends on its
    // brightness. With this switch off, mask and alpha keep the values they came in with, and the
    // incoming mask decides the result.
    if (t.IsApplyBWFiletAroundSkin) {
      if (m_debugPix) MATTING_LOG("Sml DR, enter the rules of removing FG by skin \n ");
      if (m < t.Tdark) {
        if (a <= t.Talpha_dark) {
          skinRuleOrFg();
        } else if (m_eyeRow < y && y < m_earRow) {
          setFg(U);
          if (m_debugPix) MATTING_LOG("case A: near ear, maybe hair, Talpha_dark=%.1f \n", t.Talpha_dark);
        } else {
          setBg(M);
        }
        if (m_debugPix) MATTING_LOG("case A \n");
      } else if (m > t.Tlight) {
        if (a > t.Talpha_light) setBg(M);
        else skinRuleOrFg();
        if (m_debugPix) MATTING_LOG("case B \n");
      } else {
        if (a <= t.Talpha_mid) {
          // For middling brightness the exception covers the lower half of the rows between
          // m_firstRow and the eyes. With m_firstRow 100 and the eye row at 300 these are rows 201
          // to 299.
          skinRuleOrFg();
        } else if ((m_eyeRow + m_firstRow) / 2 < y && y < m_eyeRow) {
          setFg(U);
          if (m_debugPix) MATTING_LOG("case C: aveI=%d, near ear, maybe hair \n", m);
        } else {
          setBg(M);
        }
        if (m_debugPix) MATTING_LOG("case C \n");
      }
    }
    // Counted with the foreground shares even when the rules above made the pixel background.
    addFg(a);
  } else {
    lowAlpha();
  }

  // Has to come last: it works on the finished mask and can still turn the pixel into background,
  // which is why the result is read from the mask again.
  if (*mask != 0) ForegroundRules(I, F, mask, alpha, y, faceBand && skinRemoval, rate);
  if (m_debugPix) MATTING_LOG("calMattingAPix: final result; pMask=%d \n", *mask);
  return *mask != 0;
}

// The rules a pixel classified as foreground still passes: above the ears the
// foreground sample follows it (or, near the ears, a pixel neither hair nor
// skin goes); in the face band skin removal drops what is not skin.
void MattingOA::ForegroundRules(unsigned char* I, unsigned char* F, unsigned char* mask, unsigned char* alpha, int y,
                                bool skinRemovalHere, float rate) {
  const MattingTuning& t = m_cfg;
  const unsigned char M = t.AlphaMaybeBgVal;
  auto setBg = [&](int code) {
    *mask = 0;
    *alpha = static_cast<unsigned char>(code);
  };
  if (t.IsUpdateFG && y < m_earRow) {
    if (t.IsApplyHair_SkinColorFilterNearEarRegion && y > m_eyeRow && HairSkinFilter(I) == 0)
      setBg(M + alpharule::kNotHairNearEar);
    else
      UpdatePixel(F, I, rate);
  } else if (skinRemovalHere) {
    // Skin needs its third channel at least 6 above one of the other two. (100, 110, 104) fails
    // against both and is dropped, while (100, 110, 107) passes against the first channel.
    if (t.IsApplySimpleSkin2RemoveFgBySkinAlgo && I[2] < I[0] + 6 && I[2] < I[1] + 6) {
      setBg(M + alpharule::kNotSimpleSkin);
      if (m_debugPix) MATTING_LOG("FG is filter by simple skin \n");
    }
    // Runs even if the simple rule has already dropped the pixel, and its code then replaces the
    // earlier one.
    if (t.IsApplyRemoveFgBySkin_FromCY && !isIaSkin_FromCYModel(I)) setBg(M + alpharule::kNotSkinModel);
  }
}

// The variant of calMattingAPix without its own skin and near-ear exceptions; skin still matters
// through ForegroundRules at the end. It hands dr back through ratio and uses more alpha codes, so
// the map shows which rule decided.
bool MattingOA::calMattingAPixNormal(unsigned char* I, unsigned char* F, unsigned char* B,
                                     unsigned char* mask, unsigned char* alpha, int run, int x,
                                     int y, float rate, float& ratio, int debug) {
  m_debugPix = debug == 1;
  const MattingTuning& t = m_cfg;
  const unsigned char M = t.AlphaMaybeBgVal, U = t.alphaMapValue_Uncer_Fg;
  const float a = calAlpha(I, B, F);
  const float dr = calFBDisRatio(I, B, F, a);
  ratio = dr;
  const bool faceBand = m_earRow < y && y < m_lastRow;
  const bool skinRemoval = t.IsApplyRemoveFgBySkinAlgo != 0;
  const int m = (I[0] + I[1] + I[2]) / 3;
  auto setFg = [&](int code) {
    *mask = 255;
    *alpha = static_cast<unsigned char>(code);
  };
  auto setBg = [&](int code) {
    *mask = 0;
    *alpha = static_cast<unsigned char>(code);
  };
  auto addFg = [&](float v) { m_fgSum += v, m_fgCnt += 1; };
  auto lowAlpha = [&]() {
    setBg(a < 0 ? 1 : ToByte(1 + 253 * a));
    m_bgSum += a, m_bgCnt += 1;
  };

  // The negation again catches a dr that is not a number. There is no shortcut for dark pixels
  // here, so similarity decides each badly explained pixel.
  if (!(dr < m_drLimit)) {
    const float cosB = SimilarityCos(I, B, t.IsApplyNewSimilarity);
    const float cosF = SimilarityCos(I, F, t.IsApplyNewSimilarity);
    if (cosF >= cosB) {
      if (a > t.TalphaMin) setFg(U + alpharule::kColourLikeForeground);
      else setBg(M + alpharule::kColourLikeForeground);
    } else if (std::fabs(cosB - cosF) < m_tCosDiff) {
      if (a >= m_alphaSplit) {
        // Both colours are about equally similar, so the share decides, and its own code keeps
        // this case apart from a clear match.
        setFg(U + alpharule::kColoursAlike);
        addFg(a);
      } else {
        lowAlpha();
      }
    } else {
      // Reached when the background is clearly more similar, or when a cosine is not a number.
      // Nothing is added to the totals.
      setBg(50);
    }
  } else if (a >= m_alphaSplit && a < 1.1f) {
    const float av = std::min(a, 1.0f);
    setFg(t.IsOutAlphaMapByAllAlpha ? ToByte(1 + 253 * av) : 254);
    addFg(av);
  } else if (a >= 1.1f) {
    // Over the limit means background in each brightness class, with no exception by row. With the
    // switch off, the incoming mask and alpha stay as they were.
    if (t.IsApplyBWFiletAroundSkin) {
      if (m < t.Tdark) {
        if (a <= t.Talpha_dark) setFg(U + alpharule::kDarkWithinAlpha);
        else setBg(M);
        if (m_debugPix) MATTING_LOG("getAlpha: case A: dark I \n");
      } else if (m > t.Tlight) {
        if (a > t.Talpha_light) setBg(M);
        else setFg(U);
      } else {
        if (a <= t.Talpha_mid) setFg(U + alpharule::kMidWithinAlpha);
        else setBg(M);
      }
    }
    addFg(a);
  } else {
    lowAlpha();
  }

  if (*mask != 0) ForegroundRules(I, F, mask, alpha, y, faceBand && skinRemoval, rate);
  return *mask != 0;
}
