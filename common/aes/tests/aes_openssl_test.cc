// CBC and long CTR runs against OpenSSL's AES.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <random>
#include <vector>

#include "aes/aes.h"

namespace {

// Sizes other than 128 and 192 fall through to the 256-bit cipher, so callers must pass one of the
// three real sizes.
const EVP_CIPHER* Cbc(int bits) {
  return bits == 128 ? EVP_aes_128_cbc() : bits == 192 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
}
const EVP_CIPHER* Ecb(int bits) {
  return bits == 128 ? EVP_aes_128_ecb() : bits == 192 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
}

// With padding off the input must be whole blocks, or the final call fails and the expectation
// reports it. The output gets one spare block and is then cut to the bytes written. `iv` may be
// null for ECB.
std::vector<uint8_t> OpenSsl(const EVP_CIPHER* cipher, bool encrypt, const std::vector<uint8_t>& key,
                             const uint8_t* iv, const std::vector<uint8_t>& in) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::vector<uint8_t> out(in.size() + 16);
  int n = 0, tail = 0;
  EXPECT_EQ(EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), iv, encrypt ? 1 : 0), 1);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  EXPECT_EQ(EVP_CipherUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size())), 1);
  EXPECT_EQ(EVP_CipherFinal_ex(ctx, out.data() + n, &tail), 1);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(n + tail);
  return out;
}

// Keeps the low byte of each draw. The generator is passed by reference and moves on, so
// successive calls differ while a fixed seed repeats the same data on each run.
std::vector<uint8_t> Random(std::mt19937& rng, size_t n) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

TEST(AesAgainstOpenSsl, CbcBothWaysForEveryKeySize) {
  std::mt19937 rng(2024);
  for (int bits : {128, 192, 256}) {
    // Multiples of 16, as the unpadded reference requires.
    for (size_t size : {16u, 48u, 1024u, 65536u}) {
      const std::vector<uint8_t> key = Random(rng, bits / 8), iv = Random(rng, 16), plain = Random(rng, size);
      const std::vector<uint8_t> expected = OpenSsl(Cbc(bits), true, key, iv.data(), plain);

      std::vector<uint8_t> ivCopy = iv, cipher(size);
      AES_cbc_crypto(const_cast<uint8_t*>(plain.data()), cipher.data(), size, key.data(), bits, ivCopy.data(), 1);
      ASSERT_EQ(cipher, expected) << bits << " " << size;

      std::vector<uint8_t> back = cipher;
      AES_cbc_crypto(back.data(), back.data(), size, key.data(), bits, ivCopy.data(), 0);
      // Uses `iv`, because the in-place call has just replaced ivCopy with the last ciphertext
      // block.
      EXPECT_EQ(back, OpenSsl(Cbc(bits), false, key, iv.data(), cipher)) << bits << " " << size;
      EXPECT_EQ(back, plain);
    }
  }
}

// OpenSSL's CTR steps a big-endian 128-bit counter, ours the first four bytes
// little-endian, so the reference keystream is built from ECB blocks of
// counters stepped here by hand; the run crosses the 32-bit wrap.
TEST(AesAgainstOpenSsl, LongCtrRunAcrossTheCounterWrap) {
  std::mt19937 rng(7);
  for (int bits : {128, 256}) {
    // 70000 bytes are 4375 blocks, and the 5 extra bytes make a partial one, 4376 in all. That
    // takes many 64-block batches and ends in a short one.
    const size_t size = 70000 + 5;
    const std::vector<uint8_t> key = Random(rng, bits / 8), plain = Random(rng, size);
    std::vector<uint8_t> start = Random(rng, 16);
    start[0] = 0x00;
    start[1] = 0xFF;
    start[2] = 0xFF;
    start[3] = 0xFF;  // 0xFFFFFF00: wraps after 256 blocks

    std::vector<uint8_t> counters;
    std::vector<uint8_t> block = start;
    const size_t blocks = (size + 15) / 16;
    for (size_t k = 0; k < blocks; ++k) {
      counters.insert(counters.end(), block.begin(), block.end());
      // The top byte is widened before its shift so that it cannot land in an int's sign bit. The
      // unsigned increment wraps to zero after 0xFFFFFFFF, and bytes 4 to 15 stay fixed.
      uint32_t low = block[0] | block[1] << 8 | block[2] << 16 | uint32_t(block[3]) << 24;
      ++low;
      for (int i = 0; i < 4; ++i) block[i] = static_cast<uint8_t>(low >> (8 * i));
    }
    const std::vector<uint8_t> stream = OpenSsl(Ecb(bits), true, key, nullptr, counters);

    std::vector<uint8_t> counter = start, out(size);
    AES_ctr_crypto(const_cast<uint8_t*>(plain.data()), out.data(), size, key.data(), bits, counter.data());
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(out[i], plain[i] ^ stream[i]) << bits << " byte " << i;
    // Both were stepped once per block, the partial one included: 256 steps reach zero and the
    // other 4120 leave the low word at 0x1018.
    EXPECT_EQ(counter, block);
  }
}

}  // namespace
