/*
 * Tests encMaskPattern and decMaskPattern, which turn an 8-bit mask into a compressed run list and
 * back. The encoder overwrites the mask with its stream: a four-byte raw length, then an LZ4 block
 * holding one record per stretch of full or partial pixels, with zero pixels left out.
 * ReferenceRuns derives the expected runs from the pixels, ParseStream takes a stream apart
 * without the decoder, and RawRuns with MakeStream build streams without the encoder, so each
 * direction is checked on its own as well as in the round trip.
 */
#include "cutilsplus/MaskPattern.h"

#include <android/log.h>
#include <gtest/gtest.h>
#include <lz4.h>
#include <lz4hc.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/log_capture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One horizontal run. Kind 'J' is a stretch of 255 and needs just its count; kind 'I' holds values
// from 1 to 254, which must be listed one by one.
struct RunRecord {
  char kind;
  int row, column;
  std::vector<uint8_t> values;  // the values of an "I" run; empty for "J"
  int count;
  bool operator==(const RunRecord& o) const {
    return kind == o.kind && row == o.row && column == o.column && count == o.count && values == o.values;
  }
};

// Lets gtest print runs when a comparison fails. The values are not printed, so two 'I' runs that
// differ in them alone look the same in the message.
std::ostream& operator<<(std::ostream& os, const RunRecord& r) {
  return os << "zel" << r.kind << "(" << r.row << "," << r.column << "," << r.count << ")";
}

// Straightforward reference: the runs a mask must give, pixel by pixel.
std::vector<RunRecord> ReferenceRuns(const Bytes& mask, int width, int height) {
  std::vector<RunRecord> runs;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t v = mask[size_t(y) * width + x];
      if (v == 0) continue;
      char kind = v == 255 ? 'J' : 'I';
      // A pixel joins the last run if it is in the same row, directly behind it and of the same
      // kind. For the row 10, 200, 255, 255, 0, 7 this gives an 'I' of two, a 'J' of two and,
      // after the gap left by the zero, a new 'I' at column 5.
      bool extends = x > 0 && !runs.empty() && runs.back().row == y &&
                     runs.back().column + runs.back().count == x && runs.back().kind == kind;
      if (!extends) runs.push_back({kind, y, x, {}, 0});
      runs.back().count++;
      if (kind == 'I') runs.back().values.push_back(v);
    }
  }
  return runs;
}

// Reads a little-endian 16-bit field, so the bytes 00 02 give 512.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Splits a stream with liblz4 directly and parses the run list by hand.
std::vector<RunRecord> ParseStream(const uint8_t* stream, int length, uint32_t* rawLength) {
  std::memcpy(rawLength, stream, 4);  // little-endian host
  // The declared length sizes the buffer before anything has confirmed it, so pass only streams
  // whose length word is known to be plausible, such as the encoder's own.
  Bytes raw(*rawLength);
  int got = LZ4_decompress_safe(reinterpret_cast<const char*>(stream + 4), reinterpret_cast<char*>(raw.data()),
                                length - 4, int(raw.size()));
  EXPECT_EQ(got, int(*rawLength));
  // The ASSERT macros need a function returning void, so a mismatch is reported with EXPECT and
  // the function leaves by hand before walking bytes that were not decoded.
  if (got != int(*rawLength)) return {};
  std::vector<RunRecord> runs;
  for (size_t at = 0; at < raw.size();) {
    EXPECT_EQ(std::string(raw.begin() + at, raw.begin() + at + 3), "zel");
    RunRecord r{char(raw[at + 3]), U16(&raw[at + 4]), U16(&raw[at + 6]), {}, U16(&raw[at + 8])};
    // A record head takes 10 bytes: three tag letters, the kind, then row, column and count at two
    // bytes each. An 'I' record is followed by one byte per pixel, which the next step skips as
    // well.
    at += 10;
    if (r.kind == 'I') {
      r.values.assign(raw.begin() + at, raw.begin() + at + r.count);
      at += r.count;
    }
    runs.push_back(r);
  }
  return runs;
}

// The inverse of the walk in ParseStream. A 'J' run takes 10 bytes and an 'I' run 10 plus its
// number of values, so the size of the result also serves as the expected raw length.
Bytes RawRuns(const std::vector<RunRecord>& runs) {
  Bytes raw;
  for (const RunRecord& r : runs) {
    const uint8_t head[10] = {'z', 'e', 'l', uint8_t(r.kind), uint8_t(r.row), uint8_t(r.row >> 8),
                              uint8_t(r.column), uint8_t(r.column >> 8), uint8_t(r.count), uint8_t(r.count >> 8)};
    raw.insert(raw.end(), head, head + 10);
    raw.insert(raw.end(), r.values.begin(), r.values.end());
  }
  return raw;
}

// A stream built outside the codec: length word, then an LZ4 block of `raw`.
Bytes MakeStream(const Bytes& raw, uint32_t declared) {
  Bytes stream(4 + size_t(LZ4_compressBound(int(raw.size()))));
  // The length word is written as given, not taken from the data, so a test can declare a length
  // that disagrees with the block.
  std::memcpy(stream.data(), &declared, 4);
  // The ordinary LZ4 compressor will do here, since it writes the same block format as the HC one.
  // Its bytes may differ from the encoder's, so such streams are for decoding and not for byte
  // comparison.
  int n = LZ4_compress_default(reinterpret_cast<const char*>(raw.data()), reinterpret_cast<char*>(stream.data() + 4),
                               int(raw.size()), int(stream.size() - 4));
  stream.resize(4 + size_t(n));
  return stream;
}

// Holds 0 and 255 alone, so it gives nothing but 'J' runs. The radii are a third of the width and
// height, which leaves an empty border all round.
Bytes BinaryMask(int w, int h) {  // a filled ellipse
  Bytes m(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double dx = (x - w / 2.0) / (w / 3.0), dy = (y - h / 2.0) / (h / 3.0);
      m[size_t(y) * w + x] = dx * dx + dy * dy <= 1.0 ? 255 : 0;
    }
  return m;
}

Bytes SoftMask(int w, int h) {  // an ellipse with a ramp of partial values at its edge
  Bytes m(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double dx = (x - w / 2.0) / (w / 3.0), dy = (y - h / 2.0) / (h / 3.0);
      double d = dx * dx + dy * dy;
      // The ramp falls from 255 at d = 0.8 to 0 at d = 1.2; at d = 1.0 it gives 255 * 0.2 / 0.4,
      // cut down to 127.
      m[size_t(y) * w + x] = d <= 0.8 ? 255 : d >= 1.2 ? 0 : uint8_t(255 * (1.2 - d) / 0.4);
    }
  return m;
}

// About one pixel in sixteen is replaced by a random byte, which breaks up long runs. The fixed
// seed keeps the mask the same from run to run.
Bytes NoisyMask(int w, int h, unsigned seed) {  // a soft matte with specks of every value
  std::mt19937 rng(seed);
  Bytes m = SoftMask(w, h);
  for (auto& v : m)
    if (rng() % 16 == 0) v = uint8_t(rng());
  return m;
}

struct Case {
  const char* name;
  Bytes mask;
  int width, height;
};

// The stream is written into the mask's own buffer, so a case added here must compress to less
// than width times height bytes, or the encoder returns 0.
std::vector<Case> RoundTripCases() {
  return {
      {"binary 64x48", BinaryMask(64, 48), 64, 48},
      {"binary 1024x768", BinaryMask(1024, 768), 1024, 768},
      {"soft 33x17", SoftMask(33, 17), 33, 17},
      {"soft 640x480", SoftMask(640, 480), 640, 480},
      {"noisy 37x300", NoisyMask(37, 300, 1), 37, 300},
      {"noisy 256x256", NoisyMask(256, 256, 2), 256, 256},
  };
}

TEST(MaskPattern, RoundTripsAndLaysOutTheStreamAsRunRecords) {
  for (const Case& c : RoundTripCases()) {
    SCOPED_TRACE(c.name);
    // Encoding destroys its input, so it works on a copy and the original stays for the
    // comparisons.
    Bytes buffer = c.mask;
    int length = encMaskPattern(buffer.data(), short(c.width), short(c.height));
    ASSERT_GT(length, 4);
    // Whatever the stream does not fill must be zero, with no remains of the old mask behind it.
    for (size_t i = size_t(length); i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0) << "byte " << i;

    uint32_t raw = 0;
    std::vector<RunRecord> runs = ParseStream(buffer.data(), length, &raw);
    EXPECT_EQ(runs, ReferenceRuns(c.mask, c.width, c.height));
    EXPECT_EQ(raw, RawRuns(runs).size());
    // Stored streams are compared byte for byte: the block is LZ4-HC's own,
    // also when the encoder runs again on the same thread.
    const Bytes runBytes = RawRuns(runs);
    std::vector<char> block(size_t(LZ4_compressBound(int(runBytes.size()))));
    block.resize(size_t(LZ4_compress_HC(reinterpret_cast<const char*>(runBytes.data()), block.data(),
                                        int(runBytes.size()), int(block.size()), LZ4HC_CLEVEL_DEFAULT)));
    ASSERT_EQ(int(block.size()) + 4, length);
    EXPECT_EQ(std::memcmp(block.data(), buffer.data() + 4, block.size()), 0);

    // The fill value shows up any pixel the decoder fails to write. Zero pixels have no run, so
    // they come out right only if the decoder clears the mask itself.
    Bytes decoded(c.mask.size(), 0x5A);
    ASSERT_EQ(decMaskPattern(buffer.data(), length, decoded.data(), short(c.width), short(c.height)), 1);
    EXPECT_EQ(decoded, c.mask);
  }
}

TEST(MaskPattern, RowWithMixedValuesGivesOneRecordPerStretch) {
  const int w = 32, h = 5;  // wide enough to hold its own stream
  Bytes mask(w * h, 0);
  // The six bytes cover each change at once: two partial values in one run, a switch to full, a
  // zero that ends the run, and a lone partial pixel.
  const uint8_t row3[6] = {10, 200, 255, 255, 0, 7};
  std::memcpy(&mask[3 * w], row3, 6);
  int length = encMaskPattern(mask.data(), w, h);
  uint32_t raw;
  std::vector<RunRecord> runs = ParseStream(mask.data(), length, &raw);
  std::vector<RunRecord> expected = {{'I', 3, 0, {10, 200}, 2}, {'J', 3, 2, {}, 2}, {'I', 3, 5, {7}, 1}};
  EXPECT_EQ(runs, expected);
  // Two values give 10 + 2 bytes, the full run 10 and the last value 10 + 1, together 33.
  EXPECT_EQ(raw, 12u + 10u + 11u);
}

TEST(MaskPattern, FullRunsStopAtTheRowEnd) {
  const int w = 16, h = 2;
  Bytes mask(w * h, 0);
  // Row 0 and the first two pixels of row 1 are 18 consecutive bytes of 255 in memory. They must
  // become runs of 16 and 2, not one of 18.
  std::memset(mask.data(), 255, w);
  mask[w] = 255;
  mask[w + 1] = 255;
  int length = encMaskPattern(mask.data(), w, h);
  uint32_t raw;
  std::vector<RunRecord> expected = {{'J', 0, 0, {}, 16}, {'J', 1, 0, {}, 2}};
  EXPECT_EQ(ParseStream(mask.data(), length, &raw), expected);
}

TEST(MaskPattern, WorstCaseAlternatingMaskStaysInsideItsScratch) {
  // Each one-pixel partial run takes 11 bytes and each full one 10: more than
  // ten bytes a pixel. The run list must fit the scratch (the sanitizer
  // watches it); its stream cannot fit the mask, which gives 0.
  const int w = 512, h = 64;
  Bytes mask(w * h);
  // Odd positions are full and even ones hold partial values that are neither 0 nor 255, so no two
  // neighbours share a run.
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = i % 2 ? 255 : uint8_t(1 + i % 254);
  EXPECT_EQ(encMaskPattern(mask.data(), w, h), 0);
  uint32_t raw;
  std::memcpy(&raw, mask.data(), 4);
  // The raw length is still written when the stream does not fit. The 32768 pixels form 16384
  // pairs of 11 + 10 bytes, which is 344064.
  EXPECT_EQ(raw, size_t(w) * h / 2 * 21);

  // The same alternation on a few rows of a larger mask round-trips.
  Bytes band(w * h, 0);
  // Three rows of 512 give 768 pairs, or 16128 raw bytes, which is already less than the 32768
  // bytes of the mask.
  for (size_t i = 5 * w; i < 8 * w; ++i) band[i] = i % 2 ? 255 : 77;
  Bytes buffer = band;
  int length = encMaskPattern(buffer.data(), w, h);
  ASSERT_GT(length, 4);
  Bytes decoded(band.size());
  ASSERT_EQ(decMaskPattern(buffer.data(), length, decoded.data(), w, h), 1);
  EXPECT_EQ(decoded, band);
}

TEST(MaskPattern, AllZeroMaskIsAnEmptyStreamThatDecodesToAnEmptyMask) {
  Bytes mask(40 * 30, 0);
  platform::LogCapture log;
  int length = encMaskPattern(mask.data(), 40, 30);
  EXPECT_EQ(length, 5);  // the length word and LZ4's one-byte empty block
  EXPECT_EQ(mask[0] | mask[1] | mask[2] | mask[3], 0);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_INFO, "ImgUtils", "LZ = 5, lastSize (0)"));

  // With no runs to write, the decoder still has to replace the 9s with zeros.
  Bytes decoded(mask.size(), 9);
  EXPECT_EQ(decMaskPattern(mask.data(), length, decoded.data(), 40, 30), 1);
  EXPECT_EQ(decoded, Bytes(mask.size(), 0));
}

TEST(MaskPattern, StreamThatDoesNotFitTheMaskGivesZero) {
  // Incompressible partial values: the stream would be longer than the mask.
  std::mt19937 rng(3);
  Bytes mask(16 * 16);
  for (auto& v : mask) v = uint8_t(1 + rng() % 254);
  Bytes buffer = mask;
  EXPECT_EQ(encMaskPattern(buffer.data(), 16, 16), 0);
  uint32_t raw;
  memcpy(&raw, buffer.data(), 4);
  // No value is 0 or 255, so each of the 16 rows is a single 'I' run of 10 + 16 bytes. The 416
  // bytes face a mask of 256.
  EXPECT_EQ(raw, 16u * (10 + 16));
  // After a failed encode the length word stays and the other 252 bytes are cleared, so the caller
  // has lost its mask.
  EXPECT_EQ(Bytes(buffer.begin() + 4, buffer.end()), Bytes(252, 0));

  Bytes tiny = {255, 255, 255};  // too small even for the length word
  EXPECT_EQ(encMaskPattern(tiny.data(), 3, 1), 0);
  EXPECT_EQ(tiny, Bytes(3, 0));
}

TEST(MaskPattern, BadArgumentsAreRefusedWithTheirLog) {
  platform::LogCapture log;
  Bytes mask(16, 255);
  EXPECT_EQ(encMaskPattern(nullptr, 4, 4), -1);
  EXPECT_EQ(encMaskPattern(mask.data(), 0, 4), -1);
  EXPECT_EQ(encMaskPattern(mask.data(), 4, -1), -1);
  EXPECT_EQ(mask, Bytes(16, 255));
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "ImgUtils",
                           "Can't encode this pattern w/o correct w/h or valid input buffer"));

  // A valid stream for a 4 by 4 mask, so that the calls below that use it fail for their one wrong
  // argument. A length of 3 is refused because it cannot hold even the length word.
  Bytes stream = MakeStream(RawRuns({{'J', 0, 0, {}, 4}}), 10);
  EXPECT_EQ(decMaskPattern(nullptr, 10, mask.data(), 4, 4), -1);
  EXPECT_EQ(decMaskPattern(stream.data(), 0, mask.data(), 4, 4), -1);
  EXPECT_EQ(decMaskPattern(stream.data(), 3, mask.data(), 4, 4), -1);
  EXPECT_EQ(decMaskPattern(stream.data(), int(stream.size()), nullptr, 4, 4), -1);
  EXPECT_EQ(decMaskPattern(stream.data(), int(stream.size()), mask.data(), 4, 0), -1);
  EXPECT_EQ(mask, Bytes(16, 255));
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "ImgUtils",
                           "Can't decode this pattern w/o correct w/h or valid input buffer"));
}

// A damaged stream and how far the decoder gets with it. If destinationTouched is false, the mask
// must come back unchanged; if it is true, the test says nothing about the mask's content.
struct DamageCase {
  const char* name;
  Bytes stream;
  const char* log;
  bool destinationTouched;  // cleared before the runs are walked
};

TEST(MaskPattern, DamagedStreamsFailWithTheirLog) {
  const int w = 8, h = 4;
  // The first record takes bytes 0 to 9 and the second bytes 10 to 22. Byte 10 is thus the second
  // record's first tag letter, byte 13 its kind, and a cut at 17 leaves 7 of its 10 head bytes.
  const Bytes good = RawRuns({{'J', 0, 0, {}, 8}, {'I', 1, 2, {1, 2, 3}, 3}});
  Bytes badHeader = good;
  badHeader[10] = 'x';
  Bytes badKind = good;
  badKind[13] = 'K';
  Bytes truncatedValues(good.begin(), good.end() - 1);
  Bytes shortHead(good.begin(), good.begin() + 17);

  // Failures of the length or the block are found before the mask is cleared, those of single
  // records afterwards. The last two cases pass the end by one pixel: row 3, column 4 is pixel 28,
  // and five more reach 33 of 32.
  const std::vector<DamageCase> cases = {
      {"raw length one short", MakeStream(good, uint32_t(good.size() - 1)), "Can't unlz4 the mask data", false},
      {"raw length one long", MakeStream(good, uint32_t(good.size() + 1)), "Can't unlz4 the mask data", false},
      {"raw length past any mask of this size", MakeStream(good, 0xFFFFFFF0u), "Can't unlz4 the mask data", false},
      {"block cut short", [&] { Bytes s = MakeStream(good, uint32_t(good.size())); s.pop_back(); return s; }(),
       "Can't unlz4 the mask data", false},
      {"not an empty block behind R = 0", MakeStream(good, 0), "Can't unlz4 the mask data", false},
      {"record without the tag letters", MakeStream(badHeader, uint32_t(badHeader.size())),
       "Invalid header in enc data 78-65-6c OFFSET(10)", true},
      {"unknown run kind", MakeStream(badKind, uint32_t(badKind.size())), "Invalid enc data", true},
      {"values cut off", MakeStream(truncatedValues, uint32_t(truncatedValues.size())), "Invalid enc data", true},
      {"record head cut off", MakeStream(shortHead, uint32_t(shortHead.size())), "Invalid enc data", true},
      {"row below the mask", MakeStream(RawRuns({{'J', 4, 0, {}, 1}}), 10), "Invalid enc data", true},
      {"column right of the mask", MakeStream(RawRuns({{'J', 0, 8, {}, 1}}), 10), "Invalid enc data", true},
      {"run past the mask's end", MakeStream(RawRuns({{'J', 3, 4, {}, 5}}), 10), "Invalid enc data", true},
      {"partial run past the mask's end", MakeStream(RawRuns({{'I', 3, 7, {1, 2}, 2}}), 12), "Invalid enc data", true},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::LogCapture log;
    Bytes mask(w * h, 0x77);
    Bytes stream = c.stream;
    EXPECT_EQ(decMaskPattern(stream.data(), int(stream.size()), mask.data(), w, h), -1);
    EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "ImgUtils", c.log));
    if (!c.destinationTouched) {
      EXPECT_EQ(mask, Bytes(w * h, 0x77));
    }
  }
}

TEST(MaskPattern, RunsEndingExactlyAtTheMaskEndAndEmptyRunsDecode) {
  const int w = 8, h = 4;
  // The raw length is 10 for the empty run plus 12 for the other. Row 3, column 6 is pixel 30, so
  // two values end exactly at 32, the largest end that is accepted.
  Bytes stream = MakeStream(RawRuns({{'J', 0, 0, {}, 0}, {'I', 3, 6, {5, 6}, 2}}), 22);
  Bytes mask(w * h, 0x77);
  ASSERT_EQ(decMaskPattern(stream.data(), int(stream.size()), mask.data(), w, h), 1);
  Bytes expected(w * h, 0);
  expected[30] = 5;
  expected[31] = 6;
  EXPECT_EQ(mask, expected);
}

}  // namespace
