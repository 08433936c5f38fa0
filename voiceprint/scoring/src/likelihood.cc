#include "voxprint/likelihood.h"

namespace {

// floor(8192 * ln(1 + e^(-(2i + 1) / 8))): the correction for a difference of
// i * 2048 (a quarter of a natural-log unit) between the two arguments.
constexpr int32_t kLogAddTable[16] = {5182, 4285, 3511, 2854, 2303, 1846, 1472, 1168,
                                      924,  728,  572,  449,  352,  275,  215,  168};

}  // namespace

int32_t EvpLogAdd(int32_t a, int32_t b) {
  const int32_t larger = a >= b ? a : b;
  const int64_t step = (a >= b ? int64_t{a} - b : int64_t{b} - a) >> 11;
  if (step >= 16) return larger;
  const int64_t sum = int64_t{larger} + kLogAddTable[step];
  return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

int32_t EvpCalcLogPro(const int16_t* frame, const int16_t* means, const int16_t* precisions, int32_t, int32_t C) {
  // Wrapping arithmetic is part of the rule: a sum that wraps positive is
  // taken as impossible.
  uint32_t v = static_cast<uint32_t>(C) * 2u;
  for (int d = 0; d < kEvpDim; ++d) {
    const int32_t e = ((frame[d] - means[d]) * precisions[d]) >> 15;
    v -= static_cast<uint32_t>(e) * static_cast<uint32_t>(e);
  }
  const int32_t result = static_cast<int32_t>(v);
  return result > 0 ? kEvpLogZero : result;
}

void EvpCalcOutLike(const EvpComponent* components, int32_t M, const int16_t* frames, int32_t* out, int32_t T,
                    int32_t D) {
  for (int32_t t = 0; t < T; ++t) out[t] = kEvpLogZero;
  for (int32_t m = 0; m < M; ++m) {
    const EvpComponent& c = components[m];
    for (int32_t t = 0; t < T; ++t)
      out[t] = EvpLogAdd(out[t], EvpCalcLogPro(frames + static_cast<int64_t>(t) * D, c.mean, c.precision, D, c.logConst));
  }
}
