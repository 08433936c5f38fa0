// Per-character appends to the runtime's UTF-8 string against std::string.
#include <string>

#include <benchmark/benchmark.h>

#include "pi/required/String.h"

namespace {

constexpr int kCharacters = 10000;

void BM_cStringUTF8AppendChar(benchmark::State& state) {
  for (auto _ : state) {
    nspi::cStringUTF8 text;
    for (int i = 0; i < kCharacters; ++i) text.AppendChar('a' + i % 26);
    benchmark::DoNotOptimize(text.c_str());
  }
}
BENCHMARK(BM_cStringUTF8AppendChar);

void BM_stdStringPushBack(benchmark::State& state) {
  for (auto _ : state) {
    std::string text;
    for (int i = 0; i < kCharacters; ++i) text.push_back(static_cast<char>('a' + i % 26));
    benchmark::DoNotOptimize(text.c_str());
  }
}
BENCHMARK(BM_stdStringPushBack);

// Appending one-character strings walks each through a cursor over a copy.
void BM_cStringUTF8AppendString(benchmark::State& state) {
  const nspi::cStringUTF8 piece("a");
  for (auto _ : state) {
    nspi::cStringUTF8 text;
    for (int i = 0; i < kCharacters; ++i) text += piece;
    benchmark::DoNotOptimize(text.c_str());
  }
}
BENCHMARK(BM_cStringUTF8AppendString);

void BM_stdStringAppendString(benchmark::State& state) {
  const std::string piece("a");
  for (auto _ : state) {
    std::string text;
    for (int i = 0; i < kCharacters; ++i) text += piece;
    benchmark::DoNotOptimize(text.c_str());
  }
}
BENCHMARK(BM_stdStringAppendString);

}  // namespace
