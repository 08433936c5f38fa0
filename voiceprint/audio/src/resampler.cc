/*
 * Changes the sample rate of a 16-bit stream by the ratio L/M with a polyphase FIR filter.
 * ReSample_Init reduces the rates to L and M, picks a filter and spreads its coefficients into one
 * row per output phase. ReSample then gathers input in groups of M and writes L outputs for each
 * full group; the history and an unfinished group stay in the state, so a stream may be fed in
 * pieces of any length.
 */
#include "voxprint/resampler.h"

#include <cstring>

#include "resampler_filters.h"
#include "voxprint/common.h"

namespace {

constexpr int32_t kRateRounding = 500;
constexpr int32_t kHz = 1000;

int32_t Gcd(int32_t a, int32_t b) {
  while (b) {
    const int32_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// The filter for a key: the range it falls in, or with exact keys only an
// equal key; -1 when there is none.
int FilterFor(int32_t key, bool exact) {
  for (int k = 0; k < G_FILTER_NUM; ++k) {
    if (exact) {
      if (G_Fc[k] == key) return k;
    } else if (k + 1 == G_FILTER_NUM || key < G_Fc[k + 1]) {
      // A key below the first entry still takes filter 0.
      return G_Fc[k] <= key || k == 0 ? k : -1;
    }
  }
  return -1;
}

int16_t Saturate(int64_t v) { return static_cast<int16_t>(v > INT16_MAX ? INT16_MAX : (v < INT16_MIN ? INT16_MIN : v)); }

}  // namespace

int32_t ReSample_Init(ReSampleState* state, int32_t sourceRate, int32_t targetRate, int32_t flags) {
  if (!state || sourceRate <= 0 || targetRate <= 0) return kVxBadArgument;
  const bool exact = flags & kReSampleExactRates;
  // Without exact rates both are rounded to whole kHz: 44100 becomes 44, and anything under 500 Hz
  // becomes 0 and is refused.
  const int32_t source = exact ? sourceRate : (sourceRate + kRateRounding) / kHz;
  const int32_t target = exact ? targetRate : (targetRate + kRateRounding) / kHz;
  if (source <= 0 || target <= 0) return kVxBadArgument;
  const int32_t g = Gcd(source, target);
  const int32_t L = target / g, M = source / g;

  // The stream is cleared before the shortcut below, so a repeated call with the same settings
  // starts afresh without rebuilding the coefficients.
  state->pending = 0;
  state->window = 0;
  state->inputCount = state->outputCount = 0;
  std::memset(state->history, 0, sizeof state->history);
  if (state->ready && L == state->lastL && M == state->lastM && flags == state->lastFlags) return kVxOk;

  // Stays false if a later check fails, which makes ReSample write nothing and the next call
  // rebuild everything.
  state->ready = false;
  state->flags = flags;
  state->gain = 1;
  state->L = L;
  state->M = M;
  if (L == M) {
    state->lastL = L, state->lastM = M, state->lastFlags = flags;
    state->ready = true;
    return kVxOk;
  }
  // The larger of L and M selects the filter, except that the flag takes M while L < 2 * M: for
  // 3/2 the key is 2 instead of 3.
  const int32_t key = (flags & kReSampleDownKey) && L < 2 * M ? M : (L > M ? L : M);
  const int filter = FilterFor(key, exact);
  if (filter < 0 || L > kReSampleMaxPhases) return kVxBadArgument;
  const int32_t N = G_N[filter];
  const int32_t T = (N + L - 1) / L;
  if (int64_t{L} * T > kReSampleMaxCoefficients || int64_t{T} - 1 + M > kReSampleMaxHistory) return kVxBadArgument;

  const int16_t* h = G_FILTERCOEF[filter];
  for (int32_t p = 0; p < L; ++p) {
    // Output p falls p * M / L inputs into the group. The remainder picks its coefficient row, the
    // quotient its newest input: for L = 4, M = 11 and p = 1, phase 3 and offset 2.
    const int32_t phase = static_cast<int32_t>((int64_t{p} * M) % L);
    for (int32_t t = 0; t < T; ++t) {
      const int32_t i = phase + t * L;
      // Pads the last tap with zeros when N is not a multiple of L.
      state->coefficients[p * T + t] = i < N ? h[i] : 0;
    }
    state->offset[p] = static_cast<int16_t>((int64_t{p} * M) / L);
  }
  // Each row holds only every L-th coefficient, so the output is scaled up by L.
  state->gain = L;
  state->taps = T;
  state->length = N;
  state->historySize = T - 1 + M;
  state->lastL = L, state->lastM = M, state->lastFlags = flags;
  state->ready = true;
  return kVxOk;
}

int32_t ReSample(ReSampleState* state, const int16_t* input, int16_t* output, int32_t count) {
  if (!state || !state->ready || !input || !output || count <= 0) return 0;
  state->inputCount += count;
  if (state->L == state->M) {
    std::memcpy(output, input, sizeof(int16_t) * static_cast<size_t>(count));
    state->outputCount += count;
    return count;
  }
  const int32_t T = state->taps, L = state->L, M = state->M;
  int32_t written = 0;
  for (int32_t n = 0; n < count; ++n) {
    int16_t* window = state->history + state->window;
    // The first T - 1 slots of the window hold the preceding inputs that the oldest outputs of the
    // group reach back to.
    window[T - 1 + state->pending++] = input[n];
    if (state->pending < M) continue;
    // A whole group of M inputs: L outputs. window[T - 1 + o - t] is the
    // input o - t samples from the group's start.
    for (int32_t p = 0; p < L; ++p) {
      const int16_t* row = state->coefficients + p * T;
      const int16_t* newest = window + T - 1 + state->offset[p];
      int64_t sum = 0;
      for (int32_t t = 0; t < T; ++t) sum += int32_t{row[t]} * newest[-t];
      const auto sum32 = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(sum)));
      output[written++] = Saturate(int64_t{sum32 >> 15} * state->gain);
    }
    state->window += M;
    if (state->window + state->historySize > kReSampleMaxHistory) {
      // Only the last T - 1 inputs are needed by the next group; the two areas may overlap, hence
      // memmove.
      std::memmove(state->history, state->history + state->window, sizeof(int16_t) * static_cast<size_t>(T - 1));
      state->window = 0;
    }
    state->pending = 0;
  }
  state->outputCount += written;
  return written;
}

int32_t GetMaxOutSamples(const ReSampleState* state, int32_t count) {
  if (!state || !state->ready || count < 0) return 0;
  if (state->L == state->M) return count;
  // Ask before calling ReSample, since a waiting group can complete: with L = 4, M = 11 and 10
  // samples pending, one more input yields 4 outputs, where the ratio alone gives 0.
  return static_cast<int32_t>(int64_t{count} * state->L / state->M) + (state->pending ? state->L : 0);
}
