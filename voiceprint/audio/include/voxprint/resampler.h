// Rational polyphase resampler: L output samples for every M input samples,
// through a low-pass FIR filter chosen by max(L, M).
#pragma once

#include <cstdint>

enum ReSampleFlag : int32_t {
  kReSampleExactRates = 2,   // use the rates as given instead of rounding to kHz; the key must be a filter key
  kReSampleDownKey = 4,      // with L < 2M, choose the filter by M
};

constexpr int32_t kReSampleMaxPhases = 96;
constexpr int32_t kReSampleMaxCoefficients = 480;
constexpr int32_t kReSampleMaxHistory = 512;

struct ReSampleState {
  int32_t flags;
  int32_t L, M;            // up and down factors
  int32_t lastL, lastM, lastFlags;
  int32_t taps;            // T = ceil(N / L) per phase
  int32_t length;          // N
  int32_t gain;            // L
  int16_t coefficients[kReSampleMaxCoefficients];  // L rows of T
  int16_t offset[kReSampleMaxPhases];              // input offset of each output phase in its group
  // From `window`: T - 1 earlier samples, then the pending group; the window
  // slides on through the buffer and moves back to its start when it runs out.
  int16_t history[kReSampleMaxHistory];
  int32_t window;
  int32_t pending;
  int32_t historySize;     // T - 1 + M
  int64_t inputCount, outputCount;
  bool ready;              // set up (L == M: copying)
};

// Answers 0, or 3 for rates that are not positive or a set-up the state cannot
// hold (with kReSampleExactRates a key outside the twelve filter keys).
int32_t ReSample_Init(ReSampleState* state, int32_t sourceRate, int32_t targetRate, int32_t flags);
// Resamples `count` samples; answers the number of output samples written.
int32_t ReSample(ReSampleState* state, const int16_t* input, int16_t* output, int32_t count);
int32_t GetMaxOutSamples(const ReSampleState* state, int32_t count);
