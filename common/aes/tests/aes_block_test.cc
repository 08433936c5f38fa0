// The block cipher and the modes' own rules (partial blocks, IV and counter
// handling), against FIPS-197 appendix C and hand-checked expectations.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "aes/aes.h"

namespace {

// Takes two digits at a time through base-16 stoi, so "69c4" gives 0x69, 0xC4. An odd last digit
// is dropped, and an empty string gives an empty vector.
std::vector<uint8_t> Hex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// The cast wraps modulo 256: Counting(16, 0xF0) runs from 0xF0 to 0xFF, and a seventeenth byte
// would be 0x00.
std::vector<uint8_t> Counting(size_t n, uint8_t start = 0) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(start + i);
  return v;
}

TEST(AesBlock, Fips197AppendixCBothWaysInPlaceAndApart) {
  struct Vector {
    int keybits;
    int rounds;
    const char* ciphertext;
  };
  const Vector vectors[] = {
      {128, 10, "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {192, 12, "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {256, 14, "8ea2b7ca516745bfeafc49904b496089"},
  };
  const std::vector<uint8_t> plain = Hex("00112233445566778899aabbccddeeff");
  for (const Vector& v : vectors) {
    const std::vector<uint8_t> key = Counting(v.keybits / 8);
    const std::vector<uint8_t> expected = Hex(v.ciphertext);
    // Sized for the longest key, so one buffer serves the three sizes. The decrypt setup below
    // overwrites the encrypt schedule, so both encryptions have to come before it.
    unsigned long rk[RKLENGTH(256)];

    ASSERT_EQ(rijndaelSetupEncrypt(rk, key.data(), v.keybits), v.rounds);
    std::array<uint8_t, 16> out{};
    rijndaelEncrypt(rk, v.rounds, plain.data(), out.data());
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), expected) << v.keybits;
    std::array<uint8_t, 16> same;
    std::copy(plain.begin(), plain.end(), same.begin());
    rijndaelEncrypt(rk, v.rounds, same.data(), same.data());
    EXPECT_EQ(same, out) << v.keybits;

    ASSERT_EQ(rijndaelSetupDecrypt(rk, key.data(), v.keybits), v.rounds);
    rijndaelDecrypt(rk, v.rounds, expected.data(), out.data());
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), plain) << v.keybits;
    // `same` still holds the ciphertext from the in-place encryption, and `out` was just checked
    // against the plaintext, so equality here proves in-place decryption.
    rijndaelDecrypt(rk, v.rounds, same.data(), same.data());
    EXPECT_EQ(same, out) << v.keybits;
  }
}

TEST(AesBlock, OnlyTheThreeKeySizesSetUp) {
  const std::vector<uint8_t> key = Counting(32);
  unsigned long rk[RKLENGTH(256)];
  // A round count of 0 is how setup reports refusal. The key has 32 bytes, so 512 bits must be
  // refused without reading that much key.
  for (int bits : {0, 64, 160, 224, 512}) {
    EXPECT_EQ(rijndaelSetupEncrypt(rk, key.data(), bits), 0) << bits;
    EXPECT_EQ(rijndaelSetupDecrypt(rk, key.data(), bits), 0) << bits;
  }
}

// With 160 or 64 bits no cipher is chosen and no context is made, so the mode functions return
// before they write output, save an IV or step the counter. The void C entry points report
// nothing, so untouched buffers are the sign of failure that a caller can see.
TEST(AesModes, AnUnsupportedKeySizeLeavesOutputIvAndCounterAlone) {
  const std::vector<uint8_t> key = Counting(32);
  const std::vector<uint8_t> iv = Counting(16, 0x50);
  std::vector<uint8_t> in = Counting(48, 1);
  for (int mode : {1, 0}) {
    std::vector<uint8_t> out(48, 0xEE), ivCopy = iv;
    AES_cbc_crypto(in.data(), out.data(), 48, key.data(), 160, ivCopy.data(), mode);
    EXPECT_EQ(out, std::vector<uint8_t>(48, 0xEE)) << mode;
    // In-place decryption is the one path that writes the IV back, and it does so after a
    // successful run, so this call with mode 0 is what gives the IV check below its force.
    AES_cbc_crypto(in.data(), in.data(), 48, key.data(), 160, ivCopy.data(), mode);
    EXPECT_EQ(in, Counting(48, 1)) << mode;
    EXPECT_EQ(ivCopy, iv) << mode;
  }
  std::vector<uint8_t> out(48, 0xEE), counter = iv;
  AES_ctr_crypto(in.data(), out.data(), 48, key.data(), 64, counter.data());
  EXPECT_EQ(out, std::vector<uint8_t>(48, 0xEE));
  EXPECT_EQ(counter, iv);
}

TEST(AesCbc, PartialBlockIsZeroPaddedOnEncryptAndLeftAloneOnDecrypt) {
  const std::vector<uint8_t> key = Counting(32, 0x40);
  const std::vector<uint8_t> iv = Counting(16, 0xA0);
  std::vector<uint8_t> twenty = Counting(20, 1);

  // 20 bytes encrypt to the same 32 bytes as the 20 bytes followed by 12 zeros.
  std::vector<uint8_t> out(40, 0xEE);
  // One copy serves both encryptions because encrypting leaves the IV as it was.
  std::vector<uint8_t> ivCopy = iv;
  AES_cbc_crypto(twenty.data(), out.data(), 20, key.data(), 256, ivCopy.data(), 1);
  std::vector<uint8_t> padded = twenty;
  padded.resize(32, 0);
  std::vector<uint8_t> reference(32);
  AES_cbc_crypto(padded.data(), reference.data(), 32, key.data(), 256, ivCopy.data(), 1);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 32), reference);
  // Encryption rounds 20 bytes up to 32, so the output needs room for whole blocks; the 8 bytes
  // after that must keep their fill.
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 32, out.end()), std::vector<uint8_t>(8, 0xEE));
  EXPECT_EQ(ivCopy, iv);

  std::vector<uint8_t> back(32);
  // The 12 padding zeros come back as data: the padded size does not tell the original length, so
  // the caller has to keep it.
  AES_cbc_crypto(out.data(), back.data(), 32, key.data(), 256, ivCopy.data(), 0);
  EXPECT_EQ(back, padded);

  // Decrypting 20 bytes handles one block; the last four stay as they were.
  std::vector<uint8_t> partial(out.begin(), out.begin() + 20);
  std::vector<uint8_t> dest(20, 0x77);
  AES_cbc_crypto(partial.data(), dest.data(), 20, key.data(), 256, ivCopy.data(), 0);
  EXPECT_EQ(std::vector<uint8_t>(dest.begin(), dest.begin() + 16), std::vector<uint8_t>(padded.begin(), padded.begin() + 16));
  EXPECT_EQ(std::vector<uint8_t>(dest.begin() + 16, dest.end()), std::vector<uint8_t>(4, 0x77));
  // In place this also replaces ivCopy with the first ciphertext block, so ivCopy no longer equals
  // iv from here on.
  AES_cbc_crypto(partial.data(), partial.data(), 20, key.data(), 256, ivCopy.data(), 0);
  EXPECT_EQ(std::vector<uint8_t>(partial.begin() + 16, partial.end()),
            std::vector<uint8_t>(out.begin() + 16, out.begin() + 20));
}

TEST(AesCbc, InitVectorRules) {
  const std::vector<uint8_t> key = Counting(16, 9);
  const std::vector<uint8_t> iv = Counting(16, 0x30);
  const std::vector<uint8_t> plain = Counting(64, 3);
  std::vector<uint8_t> cipher(64);
  std::vector<uint8_t> ivUsed = iv;
  // The C function takes a non-const input pointer; with separate buffers it just reads the input,
  // so casting away const does not change `plain`.
  AES_cbc_crypto(const_cast<uint8_t*>(plain.data()), cipher.data(), 64, key.data(), 128, ivUsed.data(), 1);
  EXPECT_EQ(ivUsed, iv) << "encryption keeps the IV";

  std::vector<uint8_t> apart(64);
  AES_cbc_crypto(cipher.data(), apart.data(), 64, key.data(), 128, ivUsed.data(), 0);
  EXPECT_EQ(apart, plain);
  EXPECT_EQ(ivUsed, iv) << "decryption apart keeps the IV";

  std::vector<uint8_t> inPlace = cipher;
  // The last ciphertext block has to be saved before decryption overwrites it, since it becomes
  // the new IV.
  AES_cbc_crypto(inPlace.data(), inPlace.data(), 64, key.data(), 128, ivUsed.data(), 0);
  EXPECT_EQ(inPlace, plain);
  EXPECT_EQ(ivUsed, std::vector<uint8_t>(cipher.end() - 16, cipher.end())) << "in place leaves the last block";

  // That IV continues the chain: the next buffer decrypts as if it were one stream.
  std::vector<uint8_t> first(cipher.begin(), cipher.begin() + 32), second(cipher.begin() + 32, cipher.end());
  ivUsed = iv;
  // Leaves ciphertext bytes 16 to 31 in ivUsed, the block that CBC combines with the first block
  // of `second`. Running the two calls in the other order, or resetting the IV between them, would
  // garble that block.
  AES_cbc_crypto(first.data(), first.data(), 32, key.data(), 128, ivUsed.data(), 0);
  AES_cbc_crypto(second.data(), second.data(), 32, key.data(), 128, ivUsed.data(), 0);
  first.insert(first.end(), second.begin(), second.end());
  EXPECT_EQ(first, plain);
}

TEST(AesCtr, CounterStepsItsFirstFourBytesLittleEndian) {
  struct Case {
    std::array<uint8_t, 5> before;
    std::array<uint8_t, 5> after;
  };
  // Five bytes show the four that step and the one after them. FF FF FF 7F is 0x7FFFFFFF and
  // becomes 0x80000000, a carry through three bytes; four FFs wrap to zero and the carry is lost,
  // leaving the fifth byte alone.
  const Case cases[] = {
      {{0x00, 0x00, 0x00, 0x00, 0x55}, {0x01, 0x00, 0x00, 0x00, 0x55}},
      {{0xFF, 0x00, 0x00, 0x00, 0x55}, {0x00, 0x01, 0x00, 0x00, 0x55}},
      {{0xFF, 0xFF, 0xFF, 0x7F, 0x55}, {0x00, 0x00, 0x00, 0x80, 0x55}},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x55}, {0x00, 0x00, 0x00, 0x00, 0x55}},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00, 0x00, 0xFF}},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 16> counter;
    // The fill marks bytes 5 to 15, so a write past the tested five would show.
    counter.fill(0xC3);
    std::copy(c.before.begin(), c.before.end(), counter.begin());
    AES_ctr_inc(counter.data());
    EXPECT_TRUE(std::equal(c.after.begin(), c.after.end(), counter.begin()));
    EXPECT_TRUE(std::all_of(counter.begin() + 5, counter.end(), [](uint8_t b) { return b == 0xC3; }));
  }
}

TEST(AesCtr, StepsOncePerBlockIncludingAPartialOneAndWorksInPlace) {
  const std::vector<uint8_t> key = Counting(24, 0x11);
  const std::vector<uint8_t> start = Counting(16, 0xF0);
  const std::vector<uint8_t> plain = Counting(20, 5);

  std::vector<uint8_t> counter = start;
  std::vector<uint8_t> apart(20);
  AES_ctr_crypto(const_cast<uint8_t*>(plain.data()), apart.data(), 20, key.data(), 192, counter.data());
  // 20 bytes need (20 + 15) / 16 = 2 blocks, so the counter moves twice. The first byte goes from
  // 0xF0 to 0xF2 without a carry. The 12 unused keystream bytes are dropped, so a following call
  // starts on a new block.
  std::vector<uint8_t> twice = start;
  AES_ctr_inc(twice.data());
  AES_ctr_inc(twice.data());
  EXPECT_EQ(counter, twice);

  // The keystream of block k is E(start stepped k times).
  unsigned long rk[RKLENGTH(256)];
  // CTR encrypts the counter in both directions, so the encrypt schedule is the right one for
  // checking the keystream.
  const int rounds = rijndaelSetupEncrypt(rk, key.data(), 192);
  std::vector<uint8_t> block = start;
  uint8_t stream[16];
  // The first pass checks 16 bytes and the second the remaining 4; the min stops the inner loop at
  // the end of the data.
  for (size_t pos = 0; pos < 20; pos += 16) {
    rijndaelEncrypt(rk, rounds, block.data(), stream);
    for (size_t i = pos; i < std::min<size_t>(pos + 16, 20); ++i) EXPECT_EQ(apart[i], plain[i] ^ stream[i - pos]) << i;
    AES_ctr_inc(block.data());
  }

  std::vector<uint8_t> inPlace = plain;
  counter = start;
  AES_ctr_crypto(inPlace.data(), inPlace.data(), 20, key.data(), 192, counter.data());
  EXPECT_EQ(inPlace, apart);
  // Going back to the same start yields the same keystream, and XORing it a second time restores
  // the plaintext. Without the reset the counter would continue two blocks on.
  counter = start;
  AES_ctr_crypto(inPlace.data(), inPlace.data(), 20, key.data(), 192, counter.data());
  EXPECT_EQ(inPlace, plain);
}

}  // namespace
