// One-dimensional Haar transform of 2^power samples of four doubles each,
// transformed per component, in place. Each returns its scratch buffer of
// 2^power samples (malloc'd; the caller frees it), or null for a null signal
// or a power outside 0..24.
#pragma once

#include "Export.h"

// Per level, from n = 2^(power-1) down to 1: the first n samples become the
// pair averages and the next n the half differences of the first 2n samples.
FACEBLEND_API double* Harr_1D(double* samples, int power);
// The inverse, from the coarsest level up.
FACEBLEND_API double* Harr_1D_invert(double* samples, int power);
