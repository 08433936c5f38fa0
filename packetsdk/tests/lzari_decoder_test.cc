/*
 * Checks the LZARI decoder against streams built by the separate test encoder, and against a plain
 * reference decoder assembled from the library's own step functions. DecodeBounded carries most
 * cases: it runs DecodeLzari, which is told the stream size, and checks the bytes around the end
 * of the output. Decode, which is told only the decoded length, gets its own comparison. The
 * LzariSteps tests pin bit order, start-up state and the two ends of the symbol range, so a
 * failing round trip can be narrowed down to one step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "lzari_encoder.h"
#include "packetsdk/lzari.h"
#include "sample_data.h"

namespace {

using Bytes = std::vector<uint8_t>;
using packetsdk_test::SampleRandom;
using packetsdk_test::SampleText;

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Decodes `length` bytes with the bounded form; checks the terminator and
// that nothing past it was touched.
Bytes DecodeBounded(const Bytes& stream, size_t in_size, uint32_t length) {
  Bytes out(size_t{length} + 2, 0xEE);
  // in_size is passed apart from stream.size() so that a test can announce fewer bytes than the
  // vector really holds.
  packetsdk::DecodeLzari(stream.data(), in_size, length, out.data());
  EXPECT_EQ(out[length], 0) << "terminator";
  EXPECT_EQ(out[length + 1], 0xEE) << "byte past the terminator";
  out.resize(length);
  return out;
}

// The text must not be empty: a zero length leaves the output untouched, so DecodeBounded would
// find 0xEE where it expects the terminator.
Bytes RoundTrip(const Bytes& text) {
  const Bytes stream = packetsdk_test::LzariEncode(text);
  return DecodeBounded(stream, stream.size(), static_cast<uint32_t>(text.size()));
}

TEST(LzariDecode, RoundTrips) {
  struct Case {
    const char* name;
    Bytes text;
  } cases[] = {
      {"one byte", Of("x")},
      {"one zero byte", Bytes(1, 0)},
      {"hello", Of("hello")},
      {"every byte value", [] { Bytes b(256); for (int i = 0; i < 256; ++i) b[i] = static_cast<uint8_t>(i); return b; }()},
      {"run longer than a match", Bytes(1000, 'a')},
      {"run of spaces", Bytes(5000, ' ')},
      {"run of zeros past the ring", Bytes(70000, 0)},
      {"alternating pair", [] { Bytes b(9000); for (size_t i = 0; i < b.size(); ++i) b[i] = "ab"[i % 2]; return b; }()},
      {"1 MB of text", SampleText(1 << 20, 1)},
      {"1 MB of random bytes", SampleRandom(1 << 20, 2)},
  };
  // The sizes matter: 1000 equal bytes take one literal, sixteen 60-byte matches and one of 39,
  // while 70000 bytes wrap the 4096-byte ring 17 times.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(RoundTrip(c.text) == c.text);
  }
}

TEST(LzariDecode, EncoderCompressesRepeats) {
  // Guards the round trips above against an encoder that only emits literals.
  EXPECT_LT(packetsdk_test::LzariEncode(Bytes(1000, 'a')).size(), 40u);
  EXPECT_LT(packetsdk_test::LzariEncode(SampleText(1 << 16, 5)).size(), (1u << 16) / 3);
}

TEST(LzariDecode, EmptyLengthReadsNothingAndLeavesTheOutput) {
  EXPECT_TRUE(packetsdk_test::LzariEncode(Bytes{}).empty());
  Bytes out(4, 0x5A);
  // With a length of 0 neither form writes even a terminator, and the null stream shows that no
  // input is needed.
  packetsdk::DecodeLzari(nullptr, 0, 0, out.data());
  Decode(nullptr, 0, reinterpret_cast<char*>(out.data()));
  EXPECT_EQ(out, Bytes(4, 0x5A));
}

TEST(LzariDecode, LeadingMatchesCopyTheSpacesOfTheRing) {
  const Bytes spaces(100, ' ');
  // Both matches have distance 1: the first starts from the space in slot 4035, just before the
  // write position 4036, and then repeats bytes it has just written.
  const Bytes stream = packetsdk_test::LzariEncode(spaces);
  // Two 60- and 40-byte matches into the pre-filled ring: a few bytes of stream.
  EXPECT_LT(stream.size(), 8u);
  EXPECT_EQ(DecodeBounded(stream, stream.size(), 100), spaces);
}

TEST(LzariDecode, MatchPastTheAnnouncedLengthStopsThere) {
  const Bytes stream = packetsdk_test::LzariEncode(Bytes(100, ' '));
  // Length 5 ends inside the first 60-byte match and 61 ends one byte into the second, so the
  // limit has to hold within a copy and not just between symbols.
  EXPECT_EQ(DecodeBounded(stream, stream.size(), 5), Bytes(5, ' '));
  EXPECT_EQ(DecodeBounded(stream, stream.size(), 61), Bytes(61, ' '));
}

TEST(LzariDecode, BitsPastTheEndReadAsZero) {
  const Bytes text = SampleText(3000, 9);
  const Bytes stream = packetsdk_test::LzariEncode(text);
  for (size_t keep : {size_t{0}, size_t{1}, stream.size() / 2, stream.size() - 3}) {
    SCOPED_TRACE(keep);
    Bytes padded(stream.begin(), stream.begin() + static_cast<long>(keep));
    padded.resize(stream.size() + 64, 0);
    // The left side still has the real bytes in memory after keep, so a decoder that read past
    // in_size would differ from the zero-padded copy.
    EXPECT_EQ(DecodeBounded(stream, keep, 3000), DecodeBounded(padded, padded.size(), 3000));
  }
  EXPECT_EQ(DecodeBounded(stream, stream.size(), 3000), text);
}

// The decoder as its exported steps define it, bit by bit.
Bytes DecodeBySteps(const Bytes& stream, uint32_t length) {
  LzariDecoder d;
  // The reader has to be set before StartDecode, which takes the first 17 bits from it.
  d.bits = LzariBitReader{stream.data(), stream.size(), 0, 0, 0};
  StartDecode(&d);
  StartModel(&d.model);
  uint8_t ring[lzari::kRingSize];
  std::memset(ring, ' ', lzari::kRingStart);
  // The last 60 slots have no text yet, but a damaged stream can point a match at them, so their
  // starting value is part of the result.
  std::memset(ring + lzari::kRingStart, 0, lzari::kRingSize - lzari::kRingStart);
  unsigned r = lzari::kRingStart;
  Bytes out;
  while (out.size() < length) {
    const int c = DecodeChar(&d);
    // Codes 0 to 255 are literals; 256 to 313 are matches of c - 253 bytes, that is 3 to 60.
    if (c < 256) {
      out.push_back(static_cast<uint8_t>(c));
      ring[r] = static_cast<uint8_t>(c);
      r = (r + 1) % lzari::kRingSize;
      continue;
    }
    // The subtraction may wrap below zero, which is harmless because 4096 divides the unsigned
    // range: r = 10 and position 20 give slot 4085.
    const unsigned start = (r - static_cast<unsigned>(DecodePosition(&d)) - 1) % lzari::kRingSize;
    for (int k = 0; k < c - 253 && out.size() < length; ++k) {
      // Bytes are read and written one at a time, so a match longer than its distance repeats its
      // own output.
      out.push_back(ring[(start + k) % lzari::kRingSize]);
      ring[r] = out.back();
      r = (r + 1) % lzari::kRingSize;
    }
  }
  return out;
}

TEST(LzariDecode, GivesTheBytesOfItsStepsForAnyStream) {
  // Damaged and random streams drive the window and the value where no
  // encoder would; the decoder must still follow the steps exactly.
  std::mt19937 rng(31);
  for (int round = 0; round < 200; ++round) {
    // The text has at least one byte, so the stream is not empty and the modulo by its size below
    // is valid.
    Bytes stream = packetsdk_test::LzariEncode(SampleText(1 + rng() % 3000, round));
    // Odd rounds damage up to four bytes, multiples of four use random bytes (possibly none), and
    // the rest keep the stream intact.
    if (round % 2) {
      for (int k = 0; k < 4; ++k) stream[rng() % stream.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
    } else if (round % 4 == 0) {
      stream = SampleRandom(rng() % 600, round);
    }
    // The length is unrelated to the encoded text, so decoding often runs on past the end of the
    // stream; it is at least 1 to keep the terminator check valid.
    const uint32_t length = 1 + rng() % 6000;
    SCOPED_TRACE(testing::Message() << "round " << round);
    ASSERT_EQ(DecodeBounded(stream, stream.size(), length), DecodeBySteps(stream, length));
  }
}

TEST(LzariDecode, UnboundedFormMatchesTheBoundedOne) {
  const Bytes text = SampleText(20000, 4);
  Bytes stream = packetsdk_test::LzariEncode(text);
  std::string out(text.size() + 1, '\x7f');
  // The second argument is the decoded length, not the stream size, so the stream passed here is
  // complete.
  Decode(reinterpret_cast<const char*>(stream.data()), static_cast<unsigned>(text.size()), out.data());
  EXPECT_EQ(out.back(), '\0');
  EXPECT_TRUE(std::memcmp(out.data(), text.data(), text.size()) == 0);
}

TEST(LzariDecode, ConcurrentDecodesDoNotShareState) {
  const Bytes a = SampleText(200000, 11);
  const Bytes b = SampleRandom(200000, 12);
  const Bytes sa = packetsdk_test::LzariEncode(a);
  const Bytes sb = packetsdk_test::LzariEncode(b);
  bool ok[4] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it; each thread writes just its own ok slot,
    // which is read after the joins.
    threads.emplace_back([&, t] {
      const Bytes& text = t % 2 ? b : a;
      const Bytes& stream = t % 2 ? sb : sa;
      Bytes out(text.size() + 1);
      for (int n = 0; n < 3; ++n) {
        packetsdk::DecodeLzari(stream.data(), stream.size(), static_cast<uint32_t>(text.size()), out.data());
        if (!std::equal(text.begin(), text.end(), out.begin())) return;
      }
      ok[t] = true;
    });
  }
  for (auto& th : threads) th.join();
  for (bool v : ok) EXPECT_TRUE(v);
}

TEST(LzariSteps, GetBitTakesEachByteMostSignificantBitFirst) {
  const uint8_t in[] = {0xA5, 0x01};
  LzariBitReader bits{in, sizeof in, 0, 0, 0};
  std::string seen;
  for (int i = 0; i < 24; ++i) seen += GetBit(&bits) ? '1' : '0';
  EXPECT_EQ(seen, "101001010000000100000000");
  EXPECT_EQ(bits.index, sizeof in);  // never advances past the input
}

TEST(LzariSteps, StartDecodeReadsSeventeenBits) {
  const uint8_t in[] = {0x80, 0x00, 0xC0};  // 1, fifteen 0s, 1, then 1 not taken
  LzariDecoder d;
  d.bits = LzariBitReader{in, sizeof in, 0, 0, 0};
  StartDecode(&d);
  // The first 16 bits give 0x8000 and the 17th, the top bit of 0xC0, makes it 0x10001. The two
  // GetBit calls below show that nothing further was consumed.
  EXPECT_EQ(d.value, (1u << 16) + 1);
  EXPECT_EQ(d.low, 0u);
  EXPECT_EQ(d.high, lzari::kTop);
  EXPECT_EQ(GetBit(&d.bits), 1);
  EXPECT_EQ(GetBit(&d.bits), 0);
}

// Worked by hand from a fresh model: value 0 sits under the last symbol
// (char 313, a 60-byte match) and then under the last position (4095).
TEST(LzariSteps, AllZeroStreamDecodesTheLongestFarthestMatch) {
  LzariDecoder d;
  d.bits = LzariBitReader{nullptr, 0, 0, 0, 0};
  StartDecode(&d);
  StartModel(&d.model);
  EXPECT_EQ(DecodeChar(&d), 313);
  // Position 4095 means distance 4096, one more than the test encoder's farthest match, so the
  // round trips do not reach it.
  EXPECT_EQ(DecodePosition(&d), 4095);
  // value = 2^17 - 1 sits under the first symbol: the literal 0.
  const uint8_t ones[] = {0xFF, 0xFF, 0xFF};
  LzariDecoder e;
  e.bits = LzariBitReader{ones, sizeof ones, 0, 0, 0};
  StartDecode(&e);
  StartModel(&e.model);
  EXPECT_EQ(DecodeChar(&e), 0);
}

}  // namespace
