// The spectrum's complex FFT over 16-bit values, which hold the transforms of
// the frames the kernel meets: the formulas of the 32-bit FFT on the same
// values, with twice the values a vector holds. The kernel runs the 32-bit
// FFT whenever this one declines.
#pragma once

#include <cstdint>

#include "voxprint/feature.h"

// Scales the real input y (N = k->fftSize values) by 2^-shift with rounding
// into N/2 complex values (even samples real, odd imaginary), puts them in
// bit-reversed order and transforms them into z: Z[t] = (z[2 t], z[2 t + 1]),
// bit for bit what the 32-bit FFT gives. Sets the number of stages that
// halved. False when a value might have left the 16-bit range (z is then of
// no use), or where this host offers no such FFT.
bool FtrFft16(const FtrKernel* k, const int32_t* y, int32_t shift, int16_t* z, int32_t* halvings);

// Bins from 1 on of the split of the 16-bit spectrum z (as FtrFft16 leaves
// it) into the real input's spectrum, bit for bit the kernel's split, as many
// as this host does four at a time; answers the first bin it left undone (1
// where it does none).
int32_t FtrSplitSpectrum16(const FtrKernel* k, const int16_t* z, int32_t* re, int32_t* im);

// Where the twiddle pairs of the halving stage of `half` butterflies a group
// (half >= 4) start in k->stageTwiddles: 2 half pairs (c, s), then 2 half
// pairs (-s, c), stage after stage.
constexpr int32_t FtrStageTwiddleOffset(int32_t half) { return 4 * (half - 4); }

// Fills k->stageTwiddles from k->cosine and k->sine.
void FtrBuildStageTwiddles(FtrKernel* k);
