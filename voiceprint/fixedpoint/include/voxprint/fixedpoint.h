// Fixed-point operators of the engine's signal path. A value in Qn is the
// real number times 2^n in a signed 32-bit integer unless a 16-bit width is
// said. Arithmetic wraps in 32 bits where no saturation is stated.
#pragma once

#include <cstdint>

#include "voxprint/exported.h"

VX_EXPORTED const int16_t g_s16Table_FB_sqrt[769];  // min(32767, round(32768 * sqrt(0.25 + i/1024)))
VX_EXPORTED const int16_t vxCosTable[257];          // round(32768 * cos(pi * i/256)), clamped to 16 bits
VX_EXPORTED const int16_t vxLnTable[1024];          // round(32768 * ln(1 + i/1024))

constexpr int32_t kVxLn2Q22 = 2907270;

// Clamp to 16 bits; vxSat16Flag sets *overflow to -1 when it had to clamp.
VX_EXPORTED int16_t vxSat16Flag(int32_t* overflow, int32_t value);
VX_EXPORTED int16_t vxSat16(int32_t value);
// While state[0] is nonzero: clears both words and answers 0x7FFFFFFF.
VX_EXPORTED int32_t vxOverflowSat(int32_t state[2], int32_t value);
VX_EXPORTED int32_t vxAddSat32(int32_t a, int32_t b);
VX_EXPORTED int32_t vxSubSat32(int32_t a, int32_t b);
VX_EXPORTED int16_t vxShlSat16(int16_t x, int32_t n);    // n 0 ... 14; others saturate by sign
VX_EXPORTED int32_t vxShlSat32(int32_t x, uint16_t n);
VX_EXPORTED int16_t vxNorm16(int16_t x);
VX_EXPORTED int16_t vxNorm32(int32_t x);

VX_EXPORTED int32_t LMul_Q13(int32_t a, int32_t b);
// e^(x / 2^q) in Qq, q 0 ... 16 (other q are taken as the nearest of 0 and 16).
VX_EXPORTED int32_t CalcExp(int32_t q, int32_t x);
VX_EXPORTED int32_t CalcSqrt(uint32_t x);                 // 16384 * sqrt(x + 1)
VX_EXPORTED int32_t TableSqrt(int32_t x, int32_t q);      // sqrt(x / 2^q) in Q24; saturates past 128
// 2^q / x in Q24 for x in 1 ... 2^24 - 1; x below 1 answers 0x7FFFFFFF, x above
// is taken as 2^24 - 1; results that do not fit saturate.
VX_EXPORTED int32_t TableReciprocal(int32_t x, int32_t q);
// Rescales *value to a magnitude in [2^(q-1), 2^q); answers the left shifts
// applied (negative for right shifts), 31 for a value of 0.
VX_EXPORTED int32_t Norm(int32_t* value, int32_t q);
VX_EXPORTED int32_t vxDiv32(int32_t num, int16_t hi, int16_t lo);  // num / (hi * 2^16 + 2 * lo), Q31
VX_EXPORTED int16_t vxCos(uint16_t phase);                          // cos(2 pi phase / 65536) in Q15
VX_EXPORTED int32_t vxLn(uint32_t x, int16_t q);                    // ln(x / 2^q) in Q22, saturated
