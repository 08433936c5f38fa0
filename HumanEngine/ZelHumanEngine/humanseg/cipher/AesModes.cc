// CBC and CTR over whole buffers.
#include <cstring>

#include "humanseg/cipher/AesCipher.h"
#include "keyfile/keyfile.h"

namespace {

constexpr unsigned kBlock = 16;

// Each byte is read before its position is written, so `dst` may be the same buffer as `a` or `b`;
// the callers below rely on this.
void Xor(unsigned char* dst, const unsigned char* a, const unsigned char* b, unsigned n) {
  for (unsigned i = 0; i < n; ++i) dst[i] = a[i] ^ b[i];
}

void CbcEncrypt(const unsigned long* rk, int nrounds, const unsigned char* in, unsigned char* out,
                unsigned size, const unsigned char* initVector) {
  unsigned char chain[kBlock];
  std::memcpy(chain, initVector, kBlock);
  // A size of 20 gives whole = 16 and a rest of 4, so two blocks, 32 bytes, are written to `out`.
  const unsigned whole = size / kBlock * kBlock;
  for (unsigned pos = 0; pos < whole; pos += kBlock) {
    Xor(chain, in + pos, chain, kBlock);
    rijndaelEncrypt(rk, nrounds, chain, out + pos);
    // The ciphertext just written becomes the next chain value. Input is consumed before its block
    // is overwritten, so `in` and `out` may be the same buffer.
    std::memcpy(chain, out + pos, kBlock);
  }
  if (const unsigned rest = size - whole) {
    // Zero padding: bytes past the input keep the chain bytes as they are.
    Xor(chain, in + whole, chain, rest);
    rijndaelEncrypt(rk, nrounds, chain, out + whole);
  }
}

void CbcDecryptInPlace(const unsigned long* rk, int nrounds, unsigned char* data, unsigned size,
                       unsigned char* initVector) {
  // Decrypting in place destroys the ciphertext block that the next block must be XORed with, so
  // it is saved first and then moved into `initVector`.
  unsigned char kept[kBlock];
  for (unsigned pos = 0; pos + kBlock <= size; pos += kBlock) {
    std::memcpy(kept, data + pos, kBlock);
    rijndaelDecrypt(rk, nrounds, data + pos, data + pos);
    Xor(data + pos, data + pos, initVector, kBlock);
    std::memcpy(initVector, kept, kBlock);
  }
}

void CbcDecryptApart(const unsigned long* rk, int nrounds, const unsigned char* in, unsigned char* out,
                     unsigned size, const unsigned char* initVector) {
  // The previous ciphertext is read straight from `in` without a copy, so writing `out` must not
  // disturb it.
  const unsigned char* chain = initVector;
  for (unsigned pos = 0; pos + kBlock <= size; pos += kBlock) {
    rijndaelDecrypt(rk, nrounds, in + pos, out + pos);
    Xor(out + pos, out + pos, chain, kBlock);
    chain = in + pos;
  }
}

}  // namespace

extern "C" void AES_cbc_crypto(unsigned char* in, unsigned char* out, unsigned size, const unsigned char* key,
                               unsigned keybits, unsigned char* initVector, int mode) {
  // Sized for the longest schedule, 256 / 8 + 28 = 60 words; 128-bit keys fill 44 and 192-bit keys
  // 52.
  unsigned long rk[RKLENGTH(256)];
  if (mode == 1) {
    const int nrounds = rijndaelSetupEncrypt(rk, key, static_cast<int>(keybits));
    if (nrounds) CbcEncrypt(rk, nrounds, in, out, size, initVector);
  } else {
    const int nrounds = rijndaelSetupDecrypt(rk, key, static_cast<int>(keybits));
    if (nrounds && in == out)
      CbcDecryptInPlace(rk, nrounds, out, size, initVector);
    else if (nrounds)
      CbcDecryptApart(rk, nrounds, in, out, size, initVector);
  }
  keyfile::Wipe(rk, sizeof(rk));
}

extern "C" void AES_ctr_inc(unsigned char* counter) {
  // The carry moves on only when a byte wraps to zero: FF 00 00 00 becomes 00 01 00 00.
  for (int i = 0; i < 4; ++i)
    if (++counter[i] != 0) break;
}

extern "C" void AES_ctr_crypto(unsigned char* in, unsigned char* out, unsigned size, const unsigned char* key,
                               unsigned keybits, unsigned char* counter) {
  unsigned long rk[RKLENGTH(256)];
  const int nrounds = rijndaelSetupEncrypt(rk, key, static_cast<int>(keybits));
  unsigned char stream[kBlock];
  // An unsupported key size gives zero rounds, so the loop never starts and both `out` and the
  // counter stay as they were.
  for (unsigned pos = 0; nrounds && pos < size; pos += kBlock) {
    rijndaelEncrypt(rk, nrounds, counter, stream);
    const unsigned n = size - pos < kBlock ? size - pos : kBlock;
    Xor(out + pos, in + pos, stream, n);
    AES_ctr_inc(counter);
  }
  keyfile::Wipe(rk, sizeof(rk));
  keyfile::Wipe(stream, sizeof(stream));
}
