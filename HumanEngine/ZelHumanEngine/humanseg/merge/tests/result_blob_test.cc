// The merge result blob: layout, padding, encryption under the key file's
// key, the mask stream, and the refusals that write nothing.
#include <cutilsplus/MaskPattern.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "humanseg/merge/MergeResultBlob.h"
#include "merge_test_support.h"

namespace {

// Checks that one call writes a header, the encrypted padded payload and the mask stream back to
// back, by decrypting and decoding each part again. Output buffers and lengths start at marker
// values, so a stray write shows up as a changed marker. The success cases run over several
// payload lengths, the refusals share one set of outputs, and a last test pins the size bound.
constexpr int kW = 64, kH = 48;

std::vector<uint8_t> Payload(int n) {
  std::vector<uint8_t> p(n);
  // Bytes run 7, 38, 69 and wrap at 256, so a shifted or truncated payload compares unequal.
  for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(i * 31 + 7);
  return p;
}

std::vector<uint8_t> Mask() {
  std::vector<uint8_t> m(kW * kH, 0);
  // The rectangle's top row and left column are 128 and its inside is 255, so the stream must
  // carry a middle level besides the two extremes.
  for (int y = 10; y < 40; ++y)
    for (int x = 12; x < 50; ++x) m[y * kW + x] = (x == 12 || y == 10) ? 128 : 255;
  return m;
}

// `padded` is `n` rounded up to a multiple of 16, with a negative `n` counting as empty.
struct BlobCase {
  int n;
  int padded;
};

class BlobLayout : public ::testing::TestWithParam<BlobCase> {};

TEST_P(BlobLayout, PadsEncryptsAndAppendsTheMaskStream) {
  const BlobCase c = GetParam();
  MergeKeyRoot root;
  const std::vector<uint8_t> payload = Payload(c.n > 0 ? c.n : 0), mask = Mask();
  // The call gets a copy of the mask, which leaves `mask` untouched for the comparison after
  // decoding.
  std::vector<uint8_t> work = mask, out(20000, 0xEE);
  int result_len = -7, mask_len = -7;
  ASSERT_EQ(merge::WriteMergeResultBlob(payload.data(), c.n, work.data(), kW, kH, out.data(), out.size(),
                                        &result_len, &mask_len),
            merge::BlobStatus::kOk);
  EXPECT_EQ(result_len, 8 + c.padded);
  const uint8_t head[8] = {'z', 'e', 'l', 'I', 0xF1, 0xF2, 0xF3, 0xF4};
  EXPECT_EQ(memcmp(out.data(), head, 8), 0);

  std::vector<uint8_t> plain = root.Decrypt(out.data() + 8, c.padded);
  std::vector<uint8_t> expected = payload;
  // Padding must decrypt to zeros: for 1000 bytes, the last 8 of 1008.
  expected.resize(c.padded, 0);
  EXPECT_EQ(plain, expected);

  ASSERT_GT(mask_len, 4);
  // 0x55 occurs nowhere in the mask, so a pixel the decoder skips fails the comparison.
  std::vector<uint8_t> decoded(kW * kH, 0x55);
  ASSERT_EQ(decMaskPattern(out.data() + result_len, mask_len, decoded.data(), kW, kH), 1);
  EXPECT_EQ(decoded, mask);
  EXPECT_EQ(out[result_len + mask_len], 0xEE) << "nothing written past the blob";
}

INSTANTIATE_TEST_SUITE_P(WorkedNumbers, BlobLayout,
                         ::testing::Values(BlobCase{1000, 1008},  // resultLen 1016, mask at 1016
                                           BlobCase{1024, 1024},  // no padding: resultLen 1032
                                           BlobCase{1, 16}, BlobCase{-1, 0}));  // failed re-encode: empty payload

TEST(BlobRefusals, WriteNothing) {
  const std::vector<uint8_t> payload = Payload(1000);
  std::vector<uint8_t> out(20000, 0xEE);
  int result_len = -7, mask_len = -7;
  {
    MergeKeyRoot root;
    std::vector<uint8_t> work = Mask();
    // 8 + 1008 bytes of head and payload fit, the mask stream does not.
    EXPECT_EQ(merge::WriteMergeResultBlob(payload.data(), 1000, work.data(), kW, kH, out.data(), 1020, &result_len,
                                          &mask_len),
              merge::BlobStatus::kNoRoom);
    EXPECT_EQ(merge::WriteMergeResultBlob(payload.data(), 1000, nullptr, kW, kH, out.data(), out.size(),
                                          &result_len, &mask_len),
              merge::BlobStatus::kBadArgument);
    work = Mask();
    // `work` holds only 64 * 48 = 3072 bytes, so a width of 40000 has to be refused before any
    // pixel is read.
    EXPECT_EQ(merge::WriteMergeResultBlob(payload.data(), 1000, work.data(), 40000, kH, out.data(), out.size(),
                                          &result_len, &mask_len),
              merge::BlobStatus::kBadArgument);
  }
  {
    // The arguments are otherwise those of a call that succeeds, so the missing key alone decides
    // the status.
    MergeKeyRoot no_key(false);
    std::vector<uint8_t> work = Mask();
    EXPECT_EQ(merge::WriteMergeResultBlob(payload.data(), 1000, work.data(), kW, kH, out.data(), out.size(),
                                          &result_len, &mask_len),
              merge::BlobStatus::kCipherFailed);
  }
  // Checked once after all four refusals, since they share `out` and both lengths.
  for (uint8_t b : out) ASSERT_EQ(b, 0xEE);
  EXPECT_EQ(result_len, -7);
  EXPECT_EQ(mask_len, -7);
}

TEST(BlobBound, CoversTheLargestBlob) {
  // The bound allows one byte per mask pixel: 8 + 1008 + 3072 = 4088.
  EXPECT_EQ(merge::MergeResultBlobBound(1000, kW, kH), 8u + 1008u + kW * kH);
  EXPECT_EQ(merge::MergeResultBlobBound(-1, kW, kH), 8u + kW * kH);
}

}  // namespace
