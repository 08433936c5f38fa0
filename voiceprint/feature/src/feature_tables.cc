/*
 * Computes the constant tables of the feature front end from formulas in double precision. For the
 * filter bank, band edges give evenly spaced centres, each FFT bin's frequency is warped, and its
 * place between two centres becomes an index and a weight. The loudness table goes the other way,
 * from a centre back to the unwarped frequency. The cepstral tables are built once and shared.
 */
#include "voxprint/feature_tables.h"

#include <algorithm>
#include <cmath>

#include "voxprint/feature.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Mel(double f) { return 1127.0 * std::log(1.0 + f / 700.0); }

// Slope alpha up to f0, then a second straight line that ends at hi, so hi maps to itself. For
// alpha 1.12 and hi 4000, f0 is about 3035.7 and warps to 3400.
double Warp(double f, double alpha, double hi) {
  const double f0 = 0.85 * hi * std::min(1.0, 1.0 / alpha);
  if (f <= f0) return alpha * f;
  return alpha * f0 + (hi - alpha * f0) * (f - f0) / (hi - f0);
}

// Centre positions on the spacing's scale: p[0] = lo, p[1 + c] the centre of
// channel c, p[25] = hi.
void Centres(int32_t band, bool linear, double* p) {
  double lo, hi;
  FtrBandEdges(band, &lo, &hi);
  const double a = linear ? lo : Mel(lo), b = linear ? hi : Mel(hi);
  for (int32_t i = 0; i <= kFtrChannels + 1; ++i) p[i] = a + (b - a) * i / (kFtrChannels + 1);
}

double ToHz(double v, bool linear) { return linear ? v : 700.0 * (std::exp(v / 1127.0) - 1.0); }

double Loudness(double f) {
  const double w2 = (2 * kPi * f) * (2 * kPi * f);
  return (w2 + 56.8e6) * w2 * w2 / ((w2 + 6.3e6) * (w2 + 6.3e6) * (w2 + 0.38e9));
}

// 1.0 would be 32768, one more than 16 bits hold, and becomes 32767.
int16_t Q15(double v) { return static_cast<int16_t>(std::clamp(std::lround(v * 32768.0), -32768L, 32767L)); }

constexpr int32_t kLifterRow1[13] = {302, 715, 1266, 1994, 2945, 4175, 5755, 7769, 10326, 13554, 17613, 22699, 256};

}  // namespace

// Statics pass Q22/Q20 through at unit gain; first differences (unnormalised
// by 10) and second differences (by 100) are scaled back by the multiplier
// and three or six more shifts.
const int32_t sc_QMeanCoef[44] = {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 18, 18, 18, 18, 18, 18, 18,
                                  18, 18, 18, 18, 18, 18, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 15,
                                  15, 15, 15, 15};
// 26214 is 0.8 in Q15, and 0.8 / 2^3 = 1/10; 20972 is 0.64, and 0.64 / 2^6 = 1/100. Change an
// entry together with its shift in sc_QMeanCoef.
const int32_t sc_DataMeanCoef[44] = {
    32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 26214, 26214,
    26214, 26214, 26214, 26214, 26214, 26214, 26214, 26214, 26214, 26214, 26214, 20972, 20972, 20972, 20972,
    20972, 20972, 20972, 20972, 20972, 20972, 20972, 20972, 20972, 32767, 32767, 32767, 32767, 32767};
const int32_t sc_ps32CMNMean[13] = {-10361437, 10091826, 32823988, 1278196,  54500300, -10806252, 30181988,
                                    -3161310,  1802086,  16132785, 11805101, -10297575, 125811784};

void FtrBandEdges(int32_t band, double* lo, double* hi) {
  static constexpr double kEdges[4][2] = {{0, 4000}, {200, 3400}, {0, 8000}, {60, 8000}};
  const int32_t b = std::clamp(band, 0, 3);
  *lo = kEdges[b][0];
  *hi = kEdges[b][1];
}

int32_t FtrBandRate(int32_t band) { return band <= kFtrBand200To3400 ? 8000 : 16000; }

void FtrBuildBandTable(int32_t band, bool linear, bool vornak, int32_t warpRow, uint8_t* index, int16_t* weight) {
  const int32_t rate = FtrBandRate(band), n = rate == 8000 ? 256 : 512;
  double lo, hi, p[kFtrChannels + 2];
  FtrBandEdges(band, &lo, &hi);
  Centres(band, linear, p);
  const double alpha = (88 + warpRow) / 100.0;
  for (int32_t k = 1; k < n / 2; ++k) {
    const double f = static_cast<double>(k) * rate / n, fw = Warp(f, alpha, hi);
    uint8_t c = kFtrOutsideBand;
    int16_t w = 0;
    if (f >= lo && f <= hi && fw >= lo && fw <= hi) {
      const double u = linear ? fw : Mel(fw);
      int32_t i = 1;
      while (i < kFtrChannels + 1 && p[i] < u) ++i;
      // p[c] and p[c + 1] enclose the bin, and the weight is its share of the lower one. Unwarped
      // linear band 0 has centres 160 Hz apart, so bin 10 at 312.5 Hz gets c = 1 and (320 - 312.5)
      // / 160, stored as 1536.
      c = static_cast<uint8_t>(i - 1);
      const bool hz = vornak && !linear;
      const double upper = hz ? ToHz(p[i], false) : p[i], lower = hz ? ToHz(p[i - 1], false) : p[i - 1];
      const double at = hz ? fw : u;
      w = std::min<int16_t>(32767, Q15((upper - at) / (upper - lower)));
    }
    index[k - 1] = c;
    weight[k - 1] = w;
  }
}

void FtrBuildLoudness(int32_t band, bool linear, int32_t warpRow, int16_t* out) {
  double lo, hi, p[kFtrChannels + 2];
  FtrBandEdges(band, &lo, &hi);
  Centres(band, linear, p);
  const double alpha = (88 + warpRow) / 100.0;
  for (int32_t c = 0; c < kFtrChannels; ++c) {
    // The channel's centre, back in the frequency the warped bins came from.
    const double centre = ToHz(p[c + 1], linear);
    double f = centre / alpha;
    // Inverts Warp by adding back the remaining miss. For centres up to alpha * f0 the first guess
    // is already right; the steps matter on the second line.
    for (int it = 0; it < 50; ++it) f += (centre - Warp(f, alpha, hi)) / alpha;
    out[c] = std::min<int16_t>(32767, Q15(Loudness(f)));
  }
}

int32_t FtrBuildWindow(int32_t length, bool vornak, int16_t* out) {
  // These are 20 and 25 ms at 8000 or 16000 Hz. FtrApplyKey accepts other window sizes, which are
  // refused here with `out` untouched.
  if (length != 160 && length != 200 && length != 320 && length != 400) return kVxBadArgument;
  const bool hann = vornak && (length == 200 || length == 400);
  for (int32_t i = 0; i < length; ++i) {
    const double c = std::cos(2 * kPi * i / (length - 1));
    out[i] = static_cast<int16_t>(std::lround(32767.0 * (hann ? 0.5 - 0.5 * c : 0.54 - 0.46 * c)));
  }
  return kVxOk;
}

int16_t FtrDctEntry(int32_t set, int32_t i, int32_t j) {
  const double lifter = set == 0 ? 1.0 + 11.0 * std::sin(kPi * (i + 1) / 22.0) : kLifterRow1[i] / 256.0;
  // Keeps the liftered cosines inside Q15: set 0's lifter peaks at 12, and 0.25 * sqrt(2 / 24) *
  // 12 is about 0.87.
  const double factor = set == 0 ? 0.25 : 1.0 / 32.0;
  return Q15(factor * std::sqrt(2.0 / kFtrChannels) * lifter * std::cos(kPi * (i + 1) * (j + 0.5) / kFtrChannels));
}

int32_t FtrLifter(int32_t row, int32_t n) {
  if (row == 1) return kLifterRow1[n];
  // Row 0 is in Q11, where 2048 is 1.0; row 1 is in Q8, where 256 is 1.0.
  if (n == kFtrCepstra) return 2048;
  return static_cast<int32_t>(std::lround(2048.0 * (1.0 + 11.0 * std::sin(kPi * (n + 1) / 22.0))));
}

double FtrCosMatrix(int32_t k, int32_t j) {
  // Half weights at both ends make row k = 0 sum to 1: 24 / 25 plus two halves of 1 / 25.
  const double w = j == 0 || j == 25 ? 0.5 : 1.0;
  return w * std::cos(kPi * k * j / 25.0) / 25.0;
}

const FtrCepstralTables& FtrCepstral() {
  // Built by the first call; C++ makes concurrent first calls wait for it. Before adding a row,
  // note that FtrDctEntry uses kLifterRow1 for any set but 0, FtrLifter only for row 1.
  static const FtrCepstralTables tables = [] {
    FtrCepstralTables t;
    for (int32_t row = 0; row < kFtrLifterRows; ++row) {
      for (int32_t i = 0; i < kFtrCepstra; ++i)
        for (int32_t j = 0; j < kFtrChannels; ++j) t.dct[row][i][j] = FtrDctEntry(row, i, j);
      for (int32_t n = 0; n < kFtrStatic; ++n) t.lifter[row][n] = FtrLifter(row, n);
    }
    for (int32_t k = 0; k < kFtrCosRows; ++k)
      for (int32_t j = 0; j < kFtrCosColumns; ++j) t.cosMatrix[k][j] = FtrCosMatrix(k, j);
    return t;
  }();
  return tables;
}
