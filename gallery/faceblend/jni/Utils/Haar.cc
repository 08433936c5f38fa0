/*
 * Runs a Haar transform and its inverse in place, one level at a time: each level is computed into
 * scratch and copied back before the next one reads it. With the same power, one undoes the other
 * up to rounding.
 */
#include "Haar.h"

#include <exportguard/export_guard.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kComponents = 4;
constexpr int kMaxPower = 24;

double* NewScratch(const double* samples, int power) {
  // The cap bounds the shift and the allocation: power 24 already takes 512 MiB.
  if (!samples || power < 0 || power > kMaxPower) return nullptr;
  return static_cast<double*>(std::calloc(size_t(1) << power, sizeof(double) * kComponents));
}

}  // namespace

double* Harr_1D(double* samples, int power) try {
  double* scratch = NewScratch(samples, power);
  if (!scratch) return nullptr;
  // One component of 8, 4, 2, 6 becomes 6, 4 | 2, -2 and then 5, 1, 2, -2. With power 0 the loop
  // does not run and the single sample stays as it is.
  for (size_t n = (size_t(1) << power) / 2; n >= 1; n /= 2) {
    for (size_t j = 0; j < n; ++j) {
      for (int c = 0; c < kComponents; ++c) {
        const double a = samples[(2 * j) * kComponents + c];
        const double b = samples[(2 * j + 1) * kComponents + c];
        scratch[j * kComponents + c] = (a + b) / 2;
        scratch[(n + j) * kComponents + c] = (a - b) / 2;
      }
    }
    std::memcpy(samples, scratch, 2 * n * kComponents * sizeof(double));
  }
  return scratch;
} EXPORT_GUARD(nullptr)

double* Harr_1D_invert(double* samples, int power) try {
  double* scratch = NewScratch(samples, power);
  if (!scratch) return nullptr;
  const size_t count = size_t(1) << power;
  // Doubles the restored prefix each round: 5, 1, 2, -2 gives 6, 4 and then 8, 4, 2, 6.
  for (size_t a = 1; a < count; a *= 2) {
    for (size_t j = 0; j < a; ++j) {
      for (int c = 0; c < kComponents; ++c) {
        const double average = samples[j * kComponents + c];
        const double difference = samples[(a + j) * kComponents + c];
        scratch[(2 * j) * kComponents + c] = average + difference;
        scratch[(2 * j + 1) * kComponents + c] = average - difference;
      }
    }
    std::memcpy(samples, scratch, 2 * a * kComponents * sizeof(double));
  }
  return scratch;
} EXPORT_GUARD(nullptr)
