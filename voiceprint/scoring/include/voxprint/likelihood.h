// Log-likelihoods of 40-dimensional 16-bit feature frames under diagonal
// Gaussian mixtures. Log values are natural logarithms times 8192 (Q13).
#pragma once

#include <cstdint>

constexpr int32_t kEvpLogZero = -2013265920;  // 0x88000000
constexpr int32_t kEvpDim = 40;

// A mixture component as scored, decoded from its 176-byte record.
struct EvpComponent {
  int16_t mean[kEvpDim];
  int16_t precision[kEvpDim];  // Q15 factors on the mean difference
  int32_t weight;              // Q15
  int32_t gaussConst;
  int32_t logConst;            // Q13: log-likelihood = 2 * logConst - weighted squared distance
};

// log(e^a + e^b) from a 16-entry correction table.
int32_t EvpLogAdd(int32_t a, int32_t b);
// 2C minus the weighted squared distance over all 40 dimensions (D is not
// used), in wrapping 32-bit arithmetic; a positive result answers log zero.
int32_t EvpCalcLogPro(const int16_t* frame, const int16_t* means, const int16_t* precisions, int32_t D, int32_t C);
// out[t] = log of the mixture's likelihood of frame t; frames are D values apart.
void EvpCalcOutLike(const EvpComponent* components, int32_t M, const int16_t* frames, int32_t* out, int32_t T,
                    int32_t D);
