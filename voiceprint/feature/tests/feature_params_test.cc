/*
 * Checks how the feature extractor takes its string keys, when it agrees to start, and what its
 * output and tables hold. Most tests share a fixture that makes a global and an instance on a test
 * heap. They set keys on that instance and read its parameter record directly, so a key's effect
 * shows before any audio runs. The tests that need output go on in a fixed order: set keys, start,
 * write one closing block of audio, read the frames back. The last tests check options given to
 * the global and to an instance, then the built tables, which need no instance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine_heap.h"
#include "voxprint/feature.h"
#include "voxprint/feature_tables.h"

namespace voxtest {
namespace {

// 21 frames of 8 kHz audio (a tone and noise): 200 samples and 20 steps of 80.
std::vector<int16_t> TwentyOneFrames() {
  // With 200-sample windows every 80 samples, the 1800 samples give (1800 - 200) / 80 + 1 = 21
  // frames.
  std::vector<int16_t> audio(200 + 80 * 20);
  uint32_t noise = 1;
  for (size_t n = 0; n < audio.size(); ++n) {
    // The unsigned product wraps by definition, so the noise is the same on every run and host.
    noise = noise * 1664525u + 1013904223u;
    // The top 12 bits of the noise less 2048 span -2048 to 2047, so with a tone of 8000 the sum
    // stays near 10050 at most and the cast to 16 bits cannot overflow.
    audio[n] = static_cast<int16_t>(8000 * std::sin(0.3 * double(n)) + int32_t(noise >> 20) - 2048);
  }
  return audio;
}

// Gives each test its own global and instance, created without options so that the parameters
// start at their defaults. The instance depends on the global, so teardown releases them in the
// reverse order of their creation.
class FeatureKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes googletest skip the test body, so no test runs on a null
    // instance.
    ASSERT_EQ(scFTRInitialize(&global_, heap_.object, nullptr), kVxOk);
    ASSERT_EQ(scFTRCreateInstance(global_, &instance_, nullptr, nullptr), kVxOk);
  }
  void TearDown() override {
    EXPECT_EQ(scFTRDestroyInstance(nullptr, instance_), kVxOk);
    EXPECT_EQ(scFTRUninitialize(global_), kVxOk);
  }
  int32_t Set(const char* key, const char* value) { return scFTRSetParam(instance_, key, value); }
  // Refers to the live record, so a call after Set sees the new value. A test that needs the
  // earlier state has to copy it.
  const FtrParams& P() const { return instance_->params; }

  EngineHeap heap_;
  ScFtrGlobal* global_ = nullptr;
  ScFtrInstance* instance_ = nullptr;
};

TEST_F(FeatureKeys, DefaultsAndAcceptedValues) {
  EXPECT_EQ(P().type, kFtrPlp);
  EXPECT_EQ(P().dimSize, 13);
  EXPECT_EQ(P().rate, 8000);
  EXPECT_EQ(P().windowLength, 200);
  EXPECT_EQ(P().band, kFtrBand200To3400);
  EXPECT_EQ(Set("ftr_type", "mfcc"), kVxOk);
  EXPECT_EQ(P().type, kFtrMfcc);
  EXPECT_EQ(Set("ftr_dimsize", "39"), kVxOk);
  EXPECT_EQ(Set("ftr_dimsize", "13"), kVxOk);
  EXPECT_EQ(P().dimSize, 13);
  EXPECT_EQ(Set("ftr_warpalpha", "88"), kVxOk);
  EXPECT_EQ(P().warpAlpha - 88, 0);
  EXPECT_EQ(Set("ftr_warpalpha", "112"), kVxOk);
  // The factors 88 to 112 count 25 values, so the offset of the last, 24, must equal kFtrWarpRows
  // - 1. Widening the accepted range without adding rows fails here.
  EXPECT_EQ(P().warpAlpha - 88, kFtrWarpRows - 1);
  EXPECT_EQ(Set("ftr_qmeancoef", "1#2#3"), kVxOk);
  EXPECT_EQ(P().shift[2], 3);
  // A list shorter than the array replaces only its leading entries. Three values were given, so
  // the fourth still holds its default.
  EXPECT_EQ(P().shift[3], sc_QMeanCoef[3]);
}

// The keys of the output, ring and mean normalisation: their documented
// defaults, a value each takes, and the values below their range refused.
TEST_F(FeatureKeys, RingOutputAndMeanKeys) {
  EXPECT_EQ(P().usePower, 1);
  EXPECT_EQ(P().cacheFrame, 600);
  EXPECT_EQ(P().backFrame, 200);
  EXPECT_EQ(P().lifterType, 0);
  EXPECT_EQ(P().fixedModel, 1);
  EXPECT_EQ(P().qMean, 14);
  EXPECT_EQ(P().useCmn, 0);
  EXPECT_EQ(P().cmnMinFrame, 200);
  EXPECT_EQ(P().cmnUpdateCount, 1);
  EXPECT_EQ(P().isVornak, 0);

  struct Taken {
    const char* key;
    const char* value;
    // A pointer to member lets each row name the field its key must change, so one loop checks
    // them all.
    int32_t FtrParams::*field;
    int32_t expected;
  };
  // The rows run in order on one instance. That matters for ftr_usecmn: 1 is stored first, so the
  // 0 expected after "2" shows that the value was taken and mapped to 0, not that the field was
  // left alone.
  const Taken taken[] = {
      {"ftr_hasenergy", "1", &FtrParams::hasEnergy, 1},    {"ftr_userpower", "0", &FtrParams::usePower, 0},
      {"ftr_cacheframe", "1", &FtrParams::cacheFrame, 1},  {"ftr_backframe", "7", &FtrParams::backFrame, 7},
      {"ftr_liftertype", "1", &FtrParams::lifterType, 1},  {"ftr_fixedmodel", "0", &FtrParams::fixedModel, 0},
      {"ftr_qmean", "-3", &FtrParams::qMean, -3},          {"ftr_usecmn", "1", &FtrParams::useCmn, 1},
      {"ftr_usecmn", "2", &FtrParams::useCmn, 0},          {"ftr_cmnminframe", "1", &FtrParams::cmnMinFrame, 1},
      {"ftr_cmnupdatecnt", "9", &FtrParams::cmnUpdateCount, 9}, {"ftr_isvornak", "1", &FtrParams::isVornak, 1},
  };
  for (const Taken& t : taken) {
    SCOPED_TRACE(std::string(t.key) + "=" + t.value);
    ASSERT_EQ(Set(t.key, t.value), kVxOk);
    EXPECT_EQ(P().*t.field, t.expected);
  }
  ASSERT_EQ(Set("ftr_meancoef", "100#-200"), kVxOk);
  EXPECT_EQ(P().multiplier[0], 100);
  EXPECT_EQ(P().multiplier[1], -200);
  ASSERT_EQ(Set("ftr_cmnmean", "5#6#7"), kVxOk);
  EXPECT_EQ(P().cmnMean[2], 7);

  const std::vector<std::pair<const char*, const char*>> refused = {
      {"ftr_cacheframe", "0"}, {"ftr_backframe", "0"},  {"ftr_cmnminframe", "0"}, {"ftr_cmnupdatecnt", "-1"},
      {"ftr_liftertype", "2"}, {"ftr_fixedmodel", "-1"}, {"ftr_isvornak", "2"},    {"ftr_userpower", "x"},
      {"ftr_qmean", "1.5"},    {"ftr_meancoef", "1##2"},
  };
  // Copied after the accepted values above, so the comparison at the end is against those and not
  // the defaults. Comparing whole records also catches a refused key that changes some other
  // field.
  const FtrParams before = P();
  for (const auto& [key, value] : refused) {
    SCOPED_TRACE(std::string(key) + "=" + value);
    EXPECT_EQ(Set(key, value), kVxBadArgument);
  }
  EXPECT_EQ(std::memcmp(&before, &P(), sizeof(FtrParams)), 0);
}

TEST_F(FeatureKeys, RateAndBandFollowEachOther) {
  ASSERT_EQ(Set("ftr_lohifreq", "0~8000"), kVxOk);
  // The key holds a sample period, not a rate: 1250 stands for 8000 Hz and 625 for 16000 Hz, the
  // product being 10,000,000 in both cases. The wide band set just before does not fit the lower
  // rate, so it gives way to 200 to 3400 Hz.
  ASSERT_EQ(Set("ftr_sourcerate", "1250"), kVxOk);
  EXPECT_EQ(P().band, kFtrBand200To3400);
  ASSERT_EQ(Set("ftr_sourcerate", "625"), kVxOk);
  // Going back to the high rate brings that rate's own band, not the 0 to 8000 Hz asked for
  // earlier, so a band that was replaced is not remembered.
  EXPECT_EQ(P().band, kFtrBand60To8000);
  EXPECT_EQ(P().rate, 16000);
  // The window and step keep their durations when the rate changes: 25 ms goes from 200 to 400
  // samples, and the 10 ms step becomes 160.
  EXPECT_EQ(P().windowLength, 400);
  EXPECT_EQ(P().step, 160);
}

TEST_F(FeatureKeys, RefusedValuesLeaveTheParametersAsTheyWere) {
  // Several entries sit just past a limit: 87 and 113 on either side of the warp range, and 14
  // means where a frame has 13 static values. Others are malformed, such as the empty item in
  // "1##2", or name an unknown key.
  const std::vector<std::pair<const char*, const char*>> refused = {
      {"ftr_warpalpha", "87"},    {"ftr_warpalpha", "113"},      {"ftr_type", "lpc"},
      {"ftr_dimsize", "26"},      {"ftr_sourcerate", "1000"},    {"ftr_windowsize", "0"},
      {"ftr_lohifreq", "0~5000"}, {"ftr_hasenergy", "2"},        {"ftr_qmeancoef", "1##2"},
      {"ftr_cmnmean", "1#2#3#4#5#6#7#8#9#10#11#12#13#14"},       {"ftr_numchans", "24"},
      {"ftr_preemcoef", "97"},    {"ftr_targetrate", "100000"}, {"ftr_nosuchkey", "1"},
      {"ftr_cacheframe", "x"},
  };
  const FtrParams before = P();
  for (const auto& [key, value] : refused) {
    SCOPED_TRACE(std::string(key) + "=" + value);
    EXPECT_EQ(Set(key, value), kVxBadArgument);
  }
  EXPECT_EQ(std::memcmp(&before, &P(), sizeof(FtrParams)), 0);
}

TEST_F(FeatureKeys, StartChecksTheWindowAndARefusedKeyLeavesItStopped) {
  ASSERT_EQ(Set("ftr_windowsize", "30"), kVxOk);  // 240 samples
  // The key takes 30 ms and only the start refuses it. Its 240 samples would fit a 256-point FFT,
  // so fitting the FFT is not the only condition on the window.
  EXPECT_EQ(scFTRStart(instance_), kVxBadArgument);
  ASSERT_EQ(Set("ftr_windowsize", "20"), kVxOk);
  ASSERT_EQ(scFTRStart(instance_), kVxOk);
  // A started instance is torn down by a key and rebuilt only when it is accepted.
  EXPECT_EQ(Set("ftr_dimsize", "39"), kVxOk);
  EXPECT_EQ(instance_->started, 1);
  EXPECT_EQ(Set("ftr_dimsize", "40"), kVxBadArgument);
  EXPECT_EQ(instance_->started, 0);
  int16_t buffer[13];
  ScFtrData data{buffer, 0};
  // The expected code is the one for a wrong mode, not a bad argument: the read is turned down
  // because the instance is stopped, whatever the buffer's size.
  EXPECT_EQ(scFTRReadData(instance_, &data, 26), kVxBadMode);
}

// Numbers are taken only within 32 bits (4294967396 would wrap to 100 and
// pass as a warp factor), output shifts within 31 places either way and
// multipliers within 16 bits of magnitude; the ends themselves are taken.
TEST_F(FeatureKeys, NumbersPastTheirRangeAreRefused) {
  // Several entries would wrap to acceptable numbers in 32 bits: 4294967297 to 1, 4294967310 to 14
  // and -4294967283 to 13. The last two are the defaults of their fields, so the record would look
  // unchanged and only the returned code would show the wrap.
  const std::vector<std::pair<const char*, const char*>> refused = {
      {"ftr_warpalpha", "4294967396"}, {"ftr_cacheframe", "4294967297"}, {"ftr_qmean", "4294967310"},
      {"ftr_dimsize", "-4294967283"},  {"ftr_usecmn", "99999999999"},    {"ftr_cmnminframe", "-"},
      {"ftr_qmeancoef", "15#32"},      {"ftr_qmeancoef", "-32"},         {"ftr_qmeancoef", "2147483663"},
      {"ftr_meancoef", "65536"},       {"ftr_meancoef", "1#-65536"},     {"ftr_cmnmean", "2147483648"},
  };
  const FtrParams before = P();
  for (const auto& [key, value] : refused) {
    SCOPED_TRACE(std::string(key) + "=" + value);
    EXPECT_EQ(Set(key, value), kVxBadArgument);
  }
  EXPECT_EQ(std::memcmp(&before, &P(), sizeof(FtrParams)), 0);

  ASSERT_EQ(Set("ftr_qmeancoef", "-31#31"), kVxOk);
  EXPECT_EQ(P().shift[0], -31);
  EXPECT_EQ(P().shift[1], 31);
  ASSERT_EQ(Set("ftr_meancoef", "-65535#65535"), kVxOk);
  EXPECT_EQ(P().multiplier[0], -65535);
  EXPECT_EQ(P().multiplier[1], 65535);
  ASSERT_EQ(Set("ftr_cmnmean", "-2147483648#2147483647"), kVxOk);
  EXPECT_EQ(P().cmnMean[0], INT32_MIN);
  EXPECT_EQ(P().cmnMean[1], INT32_MAX);
}

// Initial means at the ends of int's range against frames of either sign:
// each normalised static value lies beyond the 16-bit output, so with the
// mean at the low end every output is 32767 and at the high end -32768,
// where the difference would have wrapped.
TEST_F(FeatureKeys, MeansAtTheEndsOfTheRangeSaturateTheOutput) {
  const std::vector<int16_t> audio = TwentyOneFrames();
  // Subtracting the mean must be done in more than 32 bits. A value of 5 less -2147483648 is
  // 2147483653, which would wrap to a negative number and saturate at the wrong end.
  for (const auto& [mean, output] : {std::pair<const char*, int16_t>{"-2147483648", 32767}, {"2147483647", -32768}}) {
    SCOPED_TRACE(mean);
    std::string means = mean;
    // One copy of the mean for each static value, joined by '#', so that no coefficient keeps its
    // default mean.
    for (int32_t d = 1; d < kFtrStatic; ++d) means += std::string("#") + mean;
    ASSERT_EQ(Set("ftr_cmnmean", means.c_str()), kVxOk);
    ASSERT_EQ(Set("ftr_usecmn", "1"), kVxOk);
    ASSERT_EQ(scFTRStart(instance_), kVxOk);
    // The block's length is in bytes, hence twice the sample count.
    const ScFtrAudioBlock block{audio.data(), static_cast<int32_t>(audio.size() * 2), 0, kFtrLastBlock};
    ASSERT_EQ(scFTRWriteData(instance_, &block), kVxOk);
    // There is room for 32 frames where 21 are due, so the byte count reports what was produced
    // and is not cut off by the buffer.
    std::vector<int16_t> frames(kFtrStatic * 32);
    ScFtrData data{frames.data(), 0};
    ASSERT_EQ(scFTRReadData(instance_, &data, static_cast<int32_t>(frames.size() * 2)), kVxOk);
    // 13 values of 2 bytes in 21 frames make 546 bytes. This has to be fatal: with no output the
    // loop below would pass without checking anything.
    ASSERT_EQ(data.bytes, kFtrStatic * 2 * 21);
    for (int32_t i = 0; i < data.bytes / 2; ++i) EXPECT_EQ(frames[static_cast<size_t>(i)], output) << i;
    ASSERT_EQ(Set("ftr_usecmn", "0"), kVxOk);
  }
}

// The largest left shift the keys allow (qmean 31 and every shift -31: 55
// places) with the largest multipliers takes each nonzero value of the 39
// past the 16-bit output: it comes out at the end of its sign.
TEST_F(FeatureKeys, TheLargestLeftShiftSaturatesTheOutput) {
  constexpr int32_t kValues = 3 * kFtrStatic;
  std::string shifts = "-31", multipliers = "65535";
  for (int32_t d = 1; d < kValues; ++d) shifts += "#-31", multipliers += "#65535";
  ASSERT_EQ(Set("ftr_qmeancoef", shifts.c_str()), kVxOk);
  ASSERT_EQ(Set("ftr_meancoef", multipliers.c_str()), kVxOk);
  ASSERT_EQ(Set("ftr_qmean", "31"), kVxOk);
  // The default size of 13 would return only the static values. With 39 the other two thirds of
  // the multipliers and shifts are exercised too.
  ASSERT_EQ(Set("ftr_dimsize", "39"), kVxOk);
  ASSERT_EQ(scFTRStart(instance_), kVxOk);
  const std::vector<int16_t> audio = TwentyOneFrames();
  const ScFtrAudioBlock block{audio.data(), static_cast<int32_t>(audio.size() * 2), 0, kFtrLastBlock};
  ASSERT_EQ(scFTRWriteData(instance_, &block), kVxOk);
  std::vector<int16_t> frames(kValues * 32);
  ScFtrData data{frames.data(), 0};
  ASSERT_EQ(scFTRReadData(instance_, &data, static_cast<int32_t>(frames.size() * 2)), kVxOk);
  ASSERT_EQ(data.bytes, kValues * 2 * 21);
  for (int32_t i = 0; i < data.bytes / 2; ++i) {
    const int16_t v = frames[static_cast<size_t>(i)];
    // Zero must be allowed because no multiplier or shift moves it. Any other value is at least 1
    // in size, and 1 times 65535 is already past 32767 before the left shift.
    EXPECT_TRUE(v == INT16_MAX || v == INT16_MIN || v == 0) << i << ": " << v;
  }
}

// The FFT holds 256 points at 8 kHz and 512 at 16 kHz: the 320- and
// 400-sample windows (40 and 50 ms at 8 kHz) do not fit the narrow one and
// are refused at the start, at the kernel and before any audio is read.
TEST_F(FeatureKeys, AWindowLongerThanTheFftIsRefused) {
  struct Case {
    const char* options;
    int32_t length;
    // The status code expected from both the kernel set-up and the start, not a yes-or-no flag.
    int32_t started;
  };
  const Case cases[] = {
      {"ftr_sourcerate=1250,ftr_windowsize=20", 160, kVxOk},
      {"ftr_sourcerate=1250,ftr_windowsize=25", 200, kVxOk},
      {"ftr_sourcerate=1250,ftr_windowsize=40", 320, kVxBadArgument},
      {"ftr_sourcerate=1250,ftr_windowsize=50", 400, kVxBadArgument},
      {"ftr_sourcerate=625,ftr_lohifreq=60~8000,ftr_windowsize=20", 320, kVxOk},
      {"ftr_sourcerate=625,ftr_lohifreq=60~8000,ftr_windowsize=25", 400, kVxOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    ScFtrInstance* s = nullptr;
    // Each case has an instance of its own, so its options apply to the global's defaults and not
    // to what the case before left behind.
    ASSERT_EQ(scFTRCreateInstance(global_, &s, nullptr, c.options), kVxOk);
    ASSERT_EQ(s->params.windowLength, c.length);
    FtrKernel kernel{};
    // The kernel is set up directly as well as through the start, so the limit is shown to hold
    // for callers that use the kernel alone.
    EXPECT_EQ(FtrKerSetParam(&kernel, &s->params), c.started);
    EXPECT_EQ(scFTRStart(s), c.started);
    if (c.started == kVxOk) {
      const std::vector<int16_t> audio(static_cast<size_t>(c.length) * 3, 1000);
      const ScFtrAudioBlock block{audio.data(), static_cast<int32_t>(audio.size() * 2), 0, kFtrLastBlock};
      EXPECT_EQ(scFTRWriteData(s, &block), kVxOk);
    }
    EXPECT_EQ(scFTRDestroyInstance(nullptr, s), kVxOk);
  }
}

// The exported kernel set-up takes a record its caller filled: a warp factor
// or band the keys would refuse is refused (3) before a table is built.
TEST_F(FeatureKeys, TheKernelRefusesAWarpOrBandTheKeysWouldRefuse) {
  struct Case {
    int32_t FtrParams::*field;
    int32_t value;
    int32_t code;
  };
  // The extreme values test the range check itself: INT32_MIN less 88 does not fit in 32 bits, so
  // a check that first turned the factor into a row offset could overflow.
  const Case cases[] = {
      {&FtrParams::warpAlpha, 88, kVxOk},         {&FtrParams::warpAlpha, 112, kVxOk},
      {&FtrParams::warpAlpha, 87, kVxBadArgument}, {&FtrParams::warpAlpha, 113, kVxBadArgument},
      {&FtrParams::warpAlpha, INT32_MIN, kVxBadArgument}, {&FtrParams::warpAlpha, INT32_MAX, kVxBadArgument},
      {&FtrParams::band, kFtrBand0To4000, kVxOk}, {&FtrParams::band, -1, kVxBadArgument},
      {&FtrParams::band, INT32_MIN, kVxBadArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // A fresh copy of the valid defaults for each case leaves the one changed field as the only
    // possible cause of a refusal.
    FtrParams params = P();
    params.*c.field = c.value;
    FtrKernel kernel{};
    EXPECT_EQ(FtrKerSetParam(&kernel, &params), c.code);
  }
}

// The exported entry sets a key as scFTRSetParam does, rebuilding a started
// instance under the new tables.
TEST_F(FeatureKeys, ExportedInstanceSetterAppliesTheKey) {
  ASSERT_EQ(scFTRStart(instance_), kVxOk);
  EXPECT_EQ(FtrInstSetParm(instance_, "ftr_sourcerate", "625"), kVxOk);
  EXPECT_EQ(P().rate, 16000);
  EXPECT_EQ(P().windowLength, 400);
  // A 400-sample window fits only the 16 kHz FFT, so being started again means the kernel was
  // rebuilt for the new rate and not kept from the old one.
  EXPECT_EQ(instance_->started, 1);
  EXPECT_EQ(FtrInstSetParm(instance_, "ftr_bogus", "1"), kVxBadArgument);
  EXPECT_EQ(FtrInstSetParm(nullptr, "ftr_type", "mfcc"), kVxBadArgument);
  EXPECT_EQ(FtrInstSetParm(instance_, "ftr_type", nullptr), kVxBadArgument);
}

// Options given to the global become the defaults of its instances, whose own options are applied
// on top. The global's options are judged together: a band up to 8000 Hz is refused at the default
// rate but accepted beside ftr_sourcerate=625. Spaces after the commas are allowed.
TEST(FeatureGlobal, OptionsAndConsistency) {
  EngineHeap heap;
  ScFtrGlobal* g = nullptr;
  EXPECT_EQ(scFTRInitialize(&g, heap.object, "ftr_lohifreq=0~8000"), kVxBadArgument);  // 8 kHz default
  EXPECT_EQ(scFTRInitialize(&g, heap.object, "ftr_type=mfcc,ftr_bogus=1"), kVxBadArgument);
  ASSERT_EQ(scFTRInitialize(&g, heap.object, "ftr_sourcerate=625, ftr_lohifreq=0~8000, ftr_type=mfcc"), kVxOk);
  EXPECT_EQ(g->params.band, kFtrBand0To8000);
  EXPECT_EQ(g->params.type, kFtrMfcc);
  ScFtrInstance* s = nullptr;
  ASSERT_EQ(scFTRCreateInstance(g, &s, nullptr, "ftr_dimsize=39"), kVxOk);
  EXPECT_EQ(s->params.dimSize, 39);
  EXPECT_EQ(s->params.type, kFtrMfcc);
  // Only the copy loses its magic number. The real global stays valid for the destroy and
  // uninitialise calls that end the test.
  ScFtrGlobal fake = *g;
  fake.magic = 0;
  ScFtrInstance* t = nullptr;
  EXPECT_EQ(scFTRCreateInstance(&fake, &t, nullptr, nullptr), kVxBadArgument);
  EXPECT_EQ(scFTRDestroyInstance(nullptr, s), kVxOk);
  EXPECT_EQ(scFTRUninitialize(g), kVxOk);
}

TEST(FeatureTables, TablesMadeOnceEqualTheirEntriesEvaluatedOneByOne) {
  const FtrCepstralTables& t = FtrCepstral();
  for (int32_t row = 0; row < kFtrLifterRows; ++row) {
    for (int32_t i = 0; i < kFtrCepstra; ++i)
      for (int32_t j = 0; j < kFtrChannels; ++j) ASSERT_EQ(t.dct[row][i][j], FtrDctEntry(row, i, j)) << row << i << j;
    for (int32_t n = 0; n < kFtrStatic; ++n) ASSERT_EQ(t.lifter[row][n], FtrLifter(row, n));
  }
  for (int32_t k = 0; k < kFtrCosRows; ++k)
    for (int32_t j = 0; j < kFtrCosColumns; ++j) ASSERT_EQ(t.cosMatrix[k][j], FtrCosMatrix(k, j));
  // A second call must return the same object, so the tables are shared and not built again for
  // each caller.
  EXPECT_EQ(&FtrCepstral(), &t);
}

TEST(FeatureTables, LifterAndLoudnessRows) {
  EXPECT_EQ(FtrLifter(0, 0), 5254);
  EXPECT_EQ(FtrLifter(0, 10), 24576);
  EXPECT_EQ(FtrLifter(0, 11), 24347);
  EXPECT_EQ(FtrLifter(0, 12), 2048);
  EXPECT_EQ(FtrLifter(1, 11), 22699);
  int16_t loud[kFtrChannels];
  FtrBuildLoudness(kFtrBand200To3400, false, 12, loud);
  // Strictly rising, so two neighbouring channels with equal weights would fail as well.
  for (int c = 1; c < kFtrChannels; ++c) EXPECT_GT(loud[c], loud[c - 1]);
  // Rising over the telephone band from a few hundred to about 18,500.
  EXPECT_NEAR(loud[0], 432, 150);
  EXPECT_NEAR(loud[kFtrChannels - 1], 18502, 1500);
}

TEST(FeatureTables, EveryBandBinHasAChannelAndWeightsAreShares) {
  for (int band = 0; band < 4; ++band) {
    for (bool linear : {false, true}) {
      // Entry k - 1 belongs to bin k, and 255 entries cover bins 1 to 255 of the 512-point FFT. At
      // 8 kHz only the first 127 are read.
      uint8_t index[255];
      int16_t weight[255];
      FtrBuildBandTable(band, linear, false, 12, index, weight);
      double lo, hi;
      FtrBandEdges(band, &lo, &hi);
      const int n = FtrBandRate(band) == 8000 ? 256 : 512;
      int previous = 0;
      for (int k = 1; k < n / 2; ++k) {
        // Bins are 31.25 Hz apart at both rates, 8000 / 256 and 16000 / 512. For a band from 200
        // to 3400 Hz, bin 7 at 218.75 Hz is the first inside and bin 108 at 3375 Hz the last. A
        // bin exactly on an edge counts as inside.
        const double f = k * FtrBandRate(band) / static_cast<double>(n);
        if (f < lo || f > hi) {
          EXPECT_EQ(index[k - 1], kFtrOutsideBand);
          continue;
        }
        // The index may be one past the last channel: such a bin lies above the top channel's
        // centre and still gives its weighted share to the channel below.
        ASSERT_LE(index[k - 1], kFtrChannels);
        // Channels may only rise with frequency. Equal neighbours are normal, since several bins
        // can fall to one channel.
        EXPECT_GE(index[k - 1], previous);
        previous = index[k - 1];
        EXPECT_GE(weight[k - 1], 0);
      }
      // If the highest index stopped short of the last channel, that channel would receive nothing
      // from any bin.
      EXPECT_GE(previous, kFtrChannels - 1);
    }
  }
}

}  // namespace
}  // namespace voxtest
