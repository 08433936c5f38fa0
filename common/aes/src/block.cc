// The AES block cipher in the four-table round formulation. The tables are
// derived at compile time from the FIPS-197 S-box, which is itself computed
// from its definition (multiplicative inverse in GF(2^8), then the affine map).
#include "aes/aes.h"

#include <array>
#include <cstdint>

namespace {

using Table = std::array<uint32_t, 256>;
using Bytes = std::array<uint8_t, 256>;

// Multiplies by 2 in GF(2^8): when the top bit is shifted out, 0x1b folds it back, so 0x80 becomes
// 0x1b.
constexpr uint8_t XTime(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0)); }

// Shift and add, with XOR as the addition: Mul(0x57, 3) is 0x57 ^ 0xae = 0xf9.
constexpr uint8_t Mul(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  while (b) {
    if (b & 1) product ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return product;
}

constexpr uint8_t Rotl8(uint8_t x, int n) { return static_cast<uint8_t>((x << n) | (x >> (8 - n))); }

constexpr Bytes MakeSbox() {
  // 3 generates the multiplicative group: walk its powers to get logarithms.
  Bytes exp{}, log{};
  // The 255 powers of 3 visit each nonzero byte once, so `log` is filled for all but 0 and
  // exp[255] is never set.
  uint8_t x = 1;
  for (int i = 0; i < 255; ++i) {
    exp[i] = x;
    log[x] = static_cast<uint8_t>(i);
    x = Mul(x, 3);
  }
  Bytes sbox{};
  for (int v = 0; v < 256; ++v) {
    // The inverse of 3^k is 3^(255-k). The remainder matters for v = 1, where k = 0 would
    // otherwise read the unset exp[255]. Zero has no inverse and is mapped to 0.
    const uint8_t inv = v == 0 ? 0 : exp[(255 - log[v]) % 255];
    // For v = 1 the inverse is 1, the rotations XOR to 0x1f, and 0x1f ^ 0x63 gives 0x7c.
    sbox[v] = static_cast<uint8_t>(inv ^ Rotl8(inv, 1) ^ Rotl8(inv, 2) ^ Rotl8(inv, 3) ^ Rotl8(inv, 4) ^ 0x63);
  }
  return sbox;
}

// Relies on `box` being a permutation; a repeated value would overwrite one entry and leave
// another at 0.
constexpr Bytes Invert(const Bytes& box) {
  Bytes inv{};
  for (int v = 0; v < 256; ++v) inv[box[v]] = static_cast<uint8_t>(v);
  return inv;
}

constexpr uint32_t Word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return uint32_t(b0) << 24 | uint32_t(b1) << 16 | uint32_t(b2) << 8 | uint32_t(b3);
}

// The case n = 0 is split off because a 32-bit shift of a 32-bit word is undefined, and would not
// compile in a constant expression.
constexpr uint32_t Ror(uint32_t w, int n) { return n == 0 ? w : (w >> n) | (w << (32 - n)); }

// Column (2s, s, s, 3s): one S-box lookup and MixColumns for one byte.
constexpr Table MakeTe(const Bytes& s, int rotate) {
  Table t{};
  // Entry 0 has s = 0x63, so the unrotated word is 0xc66363a5; rotated by 8 it is 0xa5c66363, the
  // same contribution for a byte one row lower.
  for (int v = 0; v < 256; ++v) t[v] = Ror(Word(Mul(s[v], 2), s[v], s[v], Mul(s[v], 3)), rotate);
  return t;
}

// Column (14s, 9s, 13s, 11s): inverse S-box and InvMixColumns.
constexpr Table MakeTd(const Bytes& si, int rotate) {
  Table t{};
  for (int v = 0; v < 256; ++v)
    t[v] = Ror(Word(Mul(si[v], 14), Mul(si[v], 9), Mul(si[v], 13), Mul(si[v], 11)), rotate);
  return t;
}

constexpr Bytes kSbox = MakeSbox();
constexpr Bytes kInvSbox = Invert(kSbox);
// One table for each byte position in a column, so a round needs only lookups and XORs and no
// rotation at run time.
constexpr Table kTe0 = MakeTe(kSbox, 0), kTe1 = MakeTe(kSbox, 8), kTe2 = MakeTe(kSbox, 16),
                kTe3 = MakeTe(kSbox, 24);
constexpr Table kTd0 = MakeTd(kInvSbox, 0), kTd1 = MakeTd(kInvSbox, 8), kTd2 = MakeTd(kInvSbox, 16),
                kTd3 = MakeTd(kInvSbox, 24);

static_assert(kSbox[0x00] == 0x63 && kSbox[0x53] == 0xed && kSbox[0xff] == 0x16, "FIPS-197 S-box");

constexpr uint8_t B0(uint32_t w) { return static_cast<uint8_t>(w >> 24); }
constexpr uint8_t B1(uint32_t w) { return static_cast<uint8_t>(w >> 16); }
constexpr uint8_t B2(uint32_t w) { return static_cast<uint8_t>(w >> 8); }
constexpr uint8_t B3(uint32_t w) { return static_cast<uint8_t>(w); }

// Builds the word byte by byte, so neither the host's byte order nor the alignment of `p` matters.
uint32_t Load(const unsigned char* p) { return Word(p[0], p[1], p[2], p[3]); }

void Store(unsigned char* p, uint32_t w) {
  p[0] = B0(w);
  p[1] = B1(w);
  p[2] = B2(w);
  p[3] = B3(w);
}

uint32_t SubWord(uint32_t w) { return Word(kSbox[B0(w)], kSbox[B1(w)], kSbox[B2(w)], kSbox[B3(w)]); }

// Zero doubles as the error value that both setup functions pass on to their callers.
int RoundsFor(int keybits) {
  return keybits == 128 || keybits == 192 || keybits == 256 ? NROUNDS(keybits) : 0;
}

}  // namespace

extern "C" int rijndaelSetupEncrypt(unsigned long* rk, const unsigned char* key, int keybits) {
  const int nrounds = RoundsFor(keybits);
  // Returns before `rk` is touched, so a bad key size leaves the schedule as it was.
  if (!nrounds) return 0;
  const int nk = keybits / 32;
  // One group of four words for each round plus the initial key addition: 60 words for 256 bits,
  // which is RKLENGTH(256).
  const int words = 4 * (nrounds + 1);
  for (int i = 0; i < nk; ++i) rk[i] = Load(key + 4 * i);
  uint8_t rcon = 1;
  for (int i = nk; i < words; ++i) {
    // `unsigned long` may be 64 bits wide; the schedule keeps only 32-bit values in it, hence the
    // casts.
    uint32_t temp = static_cast<uint32_t>(rk[i - 1]);
    if (i % nk == 0) {
      // Rotates the word left by one byte before the S-box; the round constant goes into the top
      // byte and doubles after each use.
      temp = SubWord((temp << 8) | (temp >> 24)) ^ (uint32_t(rcon) << 24);
      rcon = XTime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      // Only 256-bit keys (nk = 8) get here: an extra substitution halfway through each group of
      // eight words.
      temp = SubWord(temp);
    }
    rk[i] = static_cast<uint32_t>(rk[i - nk]) ^ temp;
  }
  return nrounds;
}

extern "C" int rijndaelSetupDecrypt(unsigned long* rk, const unsigned char* key, int keybits) {
  const int nrounds = rijndaelSetupEncrypt(rk, key, keybits);
  if (!nrounds) return 0;
  // Swaps whole round keys from both ends and keeps the word order inside each. With 10 rounds,
  // words 0..3 trade with 40..43, and the middle key at 20 stays put.
  for (int i = 0, j = 4 * nrounds; i < j; i += 4, j -= 4)
    for (int k = 0; k < 4; ++k) {
      const unsigned long t = rk[i + k];
      rk[i + k] = rk[j + k];
      rk[j + k] = t;
    }
  // Td(S(x)) is InvMixColumns of x, which the equivalent inverse cipher needs
  // on every round key but the first and the last.
  for (int i = 4; i < 4 * nrounds; ++i) {
    const uint32_t w = static_cast<uint32_t>(rk[i]);
    rk[i] = kTd0[kSbox[B0(w)]] ^ kTd1[kSbox[B1(w)]] ^ kTd2[kSbox[B2(w)]] ^ kTd3[kSbox[B3(w)]];
  }
  return nrounds;
}

extern "C" void rijndaelEncrypt(const unsigned long* rk, int nrounds, const unsigned char in[16],
                                unsigned char out[16]) {
  // The whole block is read into locals before anything is stored, which is what lets `in` and
  // `out` be the same buffer.
  uint32_t s0 = Load(in) ^ uint32_t(rk[0]), s1 = Load(in + 4) ^ uint32_t(rk[1]);
  uint32_t s2 = Load(in + 8) ^ uint32_t(rk[2]), s3 = Load(in + 12) ^ uint32_t(rk[3]);
  for (int r = 1; r < nrounds; ++r) {
    const unsigned long* k = rk + 4 * r;
    // Taking byte 1 from the next column, byte 2 from the one after and byte 3 from the third does
    // ShiftRows as part of the lookup.
    const uint32_t t0 = kTe0[B0(s0)] ^ kTe1[B1(s1)] ^ kTe2[B2(s2)] ^ kTe3[B3(s3)] ^ uint32_t(k[0]);
    const uint32_t t1 = kTe0[B0(s1)] ^ kTe1[B1(s2)] ^ kTe2[B2(s3)] ^ kTe3[B3(s0)] ^ uint32_t(k[1]);
    const uint32_t t2 = kTe0[B0(s2)] ^ kTe1[B1(s3)] ^ kTe2[B2(s0)] ^ kTe3[B3(s1)] ^ uint32_t(k[2]);
    const uint32_t t3 = kTe0[B0(s3)] ^ kTe1[B1(s0)] ^ kTe2[B2(s1)] ^ kTe3[B3(s2)] ^ uint32_t(k[3]);
    // Each new column needs bytes of all four old ones, so the state is replaced only when all
    // four are ready.
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  const unsigned long* k = rk + 4 * nrounds;
  // The last round has no MixColumns, so it uses the plain S-box and not the kTe tables.
  Store(out, Word(kSbox[B0(s0)], kSbox[B1(s1)], kSbox[B2(s2)], kSbox[B3(s3)]) ^ uint32_t(k[0]));
  Store(out + 4, Word(kSbox[B0(s1)], kSbox[B1(s2)], kSbox[B2(s3)], kSbox[B3(s0)]) ^ uint32_t(k[1]));
  Store(out + 8, Word(kSbox[B0(s2)], kSbox[B1(s3)], kSbox[B2(s0)], kSbox[B3(s1)]) ^ uint32_t(k[2]));
  Store(out + 12, Word(kSbox[B0(s3)], kSbox[B1(s0)], kSbox[B2(s1)], kSbox[B3(s2)]) ^ uint32_t(k[3]));
}

// Needs the schedule and round count from rijndaelSetupDecrypt; its key order and transformed
// inner keys are what let this loop have the same shape as encryption.
extern "C" void rijndaelDecrypt(const unsigned long* rk, int nrounds, const unsigned char in[16],
                                unsigned char out[16]) {
  uint32_t s0 = Load(in) ^ uint32_t(rk[0]), s1 = Load(in + 4) ^ uint32_t(rk[1]);
  uint32_t s2 = Load(in + 8) ^ uint32_t(rk[2]), s3 = Load(in + 12) ^ uint32_t(rk[3]);
  for (int r = 1; r < nrounds; ++r) {
    const unsigned long* k = rk + 4 * r;
    // The columns are taken in the opposite direction to encryption (s0, s3, s2, s1), which undoes
    // ShiftRows.
    const uint32_t t0 = kTd0[B0(s0)] ^ kTd1[B1(s3)] ^ kTd2[B2(s2)] ^ kTd3[B3(s1)] ^ uint32_t(k[0]);
    const uint32_t t1 = kTd0[B0(s1)] ^ kTd1[B1(s0)] ^ kTd2[B2(s3)] ^ kTd3[B3(s2)] ^ uint32_t(k[1]);
    const uint32_t t2 = kTd0[B0(s2)] ^ kTd1[B1(s1)] ^ kTd2[B2(s0)] ^ kTd3[B3(s3)] ^ uint32_t(k[2]);
    const uint32_t t3 = kTd0[B0(s3)] ^ kTd1[B1(s2)] ^ kTd2[B2(s1)] ^ kTd3[B3(s0)] ^ uint32_t(k[3]);
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  const unsigned long* k = rk + 4 * nrounds;
  // The final round again leaves out the column mixing, and its key is the first four words of the
  // original encryption key.
  Store(out, Word(kInvSbox[B0(s0)], kInvSbox[B1(s3)], kInvSbox[B2(s2)], kInvSbox[B3(s1)]) ^ uint32_t(k[0]));
  Store(out + 4, Word(kInvSbox[B0(s1)], kInvSbox[B1(s0)], kInvSbox[B2(s3)], kInvSbox[B3(s2)]) ^ uint32_t(k[1]));
  Store(out + 8, Word(kInvSbox[B0(s2)], kInvSbox[B1(s1)], kInvSbox[B2(s0)], kInvSbox[B3(s3)]) ^ uint32_t(k[2]));
  Store(out + 12, Word(kInvSbox[B0(s3)], kInvSbox[B1(s2)], kInvSbox[B2(s1)], kInvSbox[B3(s0)]) ^ uint32_t(k[3]));
}
