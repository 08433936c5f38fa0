#include <gtest/gtest.h>

#include <random>

#include "packetsdk/lzari.h"

namespace {

using lzari::kRingSize;
using lzari::kSymbols;

// The invariants every symbol model keeps: the two maps are inverse, the
// frequencies never increase from symbol 1 to 314, and every cumulative count
// is the sum of the frequencies above it.
void ExpectConsistent(const LzariModel& m) {
  for (unsigned c = 0; c < kSymbols; ++c) {
    ASSERT_EQ(m.sym_to_char[m.char_to_sym[c]], static_cast<int>(c)) << "char " << c;
  }
  EXPECT_EQ(m.sym_freq[0], 0u);
  uint32_t cum = 0;
  for (unsigned sym = kSymbols; sym >= 1; --sym) {
    ASSERT_EQ(m.sym_cum[sym], cum) << "sym " << sym;
    ASSERT_GE(m.sym_freq[sym], 1u);
    if (sym > 1) {
      ASSERT_GE(m.sym_freq[sym - 1], m.sym_freq[sym]) << "sym " << sym;
    }
    cum += m.sym_freq[sym];
  }
  EXPECT_EQ(m.sym_cum[0], cum);
  EXPECT_LE(m.sym_cum[0], lzari::kMaxCumulative);
}

TEST(LzariModel, StartModelTables) {
  LzariModel m;
  StartModel(&m);
  for (unsigned c = 0; c < kSymbols; ++c) {
    EXPECT_EQ(m.char_to_sym[c], static_cast<int>(c + 1));
    EXPECT_EQ(m.sym_to_char[c + 1], static_cast<int>(c));
  }
  for (unsigned sym = 0; sym <= kSymbols; ++sym) {
    EXPECT_EQ(m.sym_freq[sym], sym == 0 ? 0u : 1u);
    EXPECT_EQ(m.sym_cum[sym], kSymbols - sym) << "sym " << sym;
  }
  // position_cum[k] = sum over i in (k, 4096] of 10000 / (i + 200).
  for (unsigned k = 0; k <= kRingSize; ++k) {
    uint32_t sum = 0;
    for (unsigned i = k + 1; i <= kRingSize; ++i) sum += 10000 / (i + 200);
    ASSERT_EQ(m.position_cum[k], sum) << "k " << k;
  }
  EXPECT_EQ(m.position_cum[0], 28568u);
  EXPECT_EQ(m.position_cum[0] - m.position_cum[1], 49u);  // 10000 / 201
  ExpectConsistent(m);
}

TEST(LzariModel, UpdateMovesTheSymbolToTheHeadOfItsRun) {
  LzariModel m;
  StartModel(&m);
  // All frequencies are 1, so the last symbol (char 313) swaps with symbol 1 (char 0).
  UpdateModel(314, &m);
  EXPECT_EQ(m.sym_to_char[1], 313);
  EXPECT_EQ(m.sym_to_char[314], 0);
  EXPECT_EQ(m.char_to_sym[313], 1);
  EXPECT_EQ(m.char_to_sym[0], 314);
  EXPECT_EQ(m.sym_freq[1], 2u);
  EXPECT_EQ(m.sym_cum[0], 315u);
  EXPECT_EQ(m.sym_cum[1], 313u);
  ExpectConsistent(m);

  // Symbol 1 already heads its run: no swap, only its count grows.
  UpdateModel(1, &m);
  EXPECT_EQ(m.sym_to_char[1], 313);
  EXPECT_EQ(m.sym_freq[1], 3u);
  // Symbol 5 (char 4) heads the run of ones from symbol 2 after moving.
  UpdateModel(5, &m);
  EXPECT_EQ(m.sym_to_char[2], 4);
  EXPECT_EQ(m.sym_to_char[5], 1);
  ExpectConsistent(m);
}

TEST(LzariModel, FrequenciesHalveAtTheCumulativeLimit) {
  LzariModel m;
  StartModel(&m);
  // One symbol takes every update: after 32767 - 314 of them the total hits the limit.
  while (m.sym_cum[0] < lzari::kMaxCumulative) UpdateModel(1, &m);
  EXPECT_EQ(m.sym_freq[1], lzari::kMaxCumulative - 313);
  UpdateModel(1, &m);
  // (32454 + 1) / 2 + 1 for symbol 1, (1 + 1) / 2 = 1 for the others.
  EXPECT_EQ(m.sym_freq[1], 16228u);
  EXPECT_EQ(m.sym_freq[2], 1u);
  EXPECT_EQ(m.sym_cum[0], 16228u + 313u);
  ExpectConsistent(m);
}

TEST(LzariModel, RandomUpdatesKeepTheModelConsistent) {
  LzariModel m;
  StartModel(&m);
  std::mt19937 rng(7);
  // Skewed choice so that halving happens several times.
  std::geometric_distribution<int> pick(0.05);
  for (int n = 0; n < 200000; ++n) UpdateModel(1 + pick(rng) % static_cast<int>(kSymbols), &m);
  ExpectConsistent(m);
}

// The searches against a straight scan, over every x a decoder can ask for.
TEST(LzariModel, BinarySearchesFindTheSmallestIndexAtOrBelowX) {
  LzariModel m;
  StartModel(&m);
  std::mt19937 rng(3);
  for (int n = 0; n < 5000; ++n) UpdateModel(1 + static_cast<int>(rng() % 40), &m);

  for (uint32_t x = 0; x < m.sym_cum[0]; ++x) {
    unsigned expected = 1;
    while (expected < kSymbols && m.sym_cum[expected] > x) ++expected;
    ASSERT_EQ(BinarySearchSym(x, m.sym_cum), static_cast<int>(expected)) << "x " << x;
  }
  for (uint32_t x = 0; x < m.position_cum[0]; ++x) {
    unsigned expected = 1;
    while (expected < kRingSize && m.position_cum[expected] > x) ++expected;
    ASSERT_EQ(BinarySearchPos(x, m.position_cum), static_cast<int>(expected) - 1) << "x " << x;
  }
  // The ends: x past the first count gives the first index, x = 0 the last.
  EXPECT_EQ(BinarySearchSym(m.sym_cum[0], m.sym_cum), 1);
  EXPECT_EQ(BinarySearchSym(0, m.sym_cum), static_cast<int>(kSymbols));
  EXPECT_EQ(BinarySearchPos(m.position_cum[0], m.position_cum), 0);
  EXPECT_EQ(BinarySearchPos(0, m.position_cum), static_cast<int>(kRingSize) - 1);
}

}  // namespace
