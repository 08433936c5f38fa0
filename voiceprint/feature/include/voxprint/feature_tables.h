// The read-only tables of the feature extractor, computed from the rules
// below (the engine's resource generator builds the same ones through these
// functions):
//
// - Band tables, per band layout, spacing and warp row w (warp factor
//   a = (88 + w) / 100): FFT bin k (1 ... N/2 - 1) lies at f = k rate / N,
//   warped to a f below f0 = 0.85 hi min(1, 1/a) and linearly from there to
//   hi. 24 triangular channels have their centres evenly spaced between the
//   band edges lo and hi (25 steps) on the mel scale 1127 ln(1 + f/700), or
//   in Hz for the linear ("lfcc") spacing. A bin gets the first channel c
//   (0 ... 24, 24 standing for the top edge) whose centre lies at or above
//   it, and the weight (Q15) of channel c - 1 is its distance to centre c
//   over the distance between the two centres, on the spacing's scale (in Hz
//   for the alternative "Vornak" weights of layout 0). Bins outside the band
//   get channel 25.
// - Equal-loudness weights: 32768 E(2 pi f) at each channel's centre, with
//   E(w) = (w^2 + 56.8e6) w^4 / ((w^2 + 6.3e6)^2 (w^2 + 0.38e9)).
// - Windows: Hamming, round(32767 (0.54 - 0.46 cos(2 pi n / (L - 1)))); the
//   alternative 200- and 400-sample windows are Hann windows.
// - DCT and lifter tables, and the cosine matrix of the PLP
//   autocorrelation, as their functions say.
#pragma once

#include <cstdint>

#include "voxprint/feature.h"

constexpr int32_t kFtrWarpRows = 25;
constexpr int32_t kFtrLowestWarp = 88;  // ftr_warpalpha of row 0
constexpr int32_t kFtrOutsideBand = 25;

// lo and hi of a band layout in Hz.
void FtrBandEdges(int32_t band, double* lo, double* hi);
int32_t FtrBandRate(int32_t band);
// Fills bins 1 ... N/2 - 1 of index and weight (entry k - 1 for bin k).
void FtrBuildBandTable(int32_t band, bool linear, bool vornak, int32_t warpRow, uint8_t* index, int16_t* weight);
void FtrBuildLoudness(int32_t band, bool linear, int32_t warpRow, int16_t* out);
// 3 for a length other than 160, 200, 320 and 400.
int32_t FtrBuildWindow(int32_t length, bool vornak, int16_t* out);
// sc_psFBToMFCCTable entry (i, j) of set 0 or 1, Q15.
int16_t FtrDctEntry(int32_t set, int32_t i, int32_t j);
// sc_pwCepLiferTable entry n (0 ... 12) of row 0 or 1.
int32_t FtrLifter(int32_t row, int32_t n);
// sc_plfCosMatrixTable entry (k, j), k < 13, j < 26.
double FtrCosMatrix(int32_t k, int32_t j);

// The same tables evaluated once, on first use, for the per-frame kernel:
// entries equal the functions above exactly.
constexpr int32_t kFtrLifterRows = 2;
constexpr int32_t kFtrCosRows = 13;
constexpr int32_t kFtrCosColumns = 26;
struct FtrCepstralTables {
  int16_t dct[kFtrLifterRows][kFtrCepstra][kFtrChannels];  // FtrDctEntry
  int32_t lifter[kFtrLifterRows][kFtrStatic];               // FtrLifter
  double cosMatrix[kFtrCosRows][kFtrCosColumns];            // FtrCosMatrix
};
const FtrCepstralTables& FtrCepstral();
// Default output shifts and multipliers (sc_QMeanCoef, sc_DataMeanCoef) and
// initial cepstral means (sc_ps32CMNMean).
extern const int32_t sc_QMeanCoef[44];
extern const int32_t sc_DataMeanCoef[44];
extern const int32_t sc_ps32CMNMean[13];
