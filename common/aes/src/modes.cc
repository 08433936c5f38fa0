// CBC and CTR over whole buffers on libcrypto's AES (AES-NI where the CPU has
// it). The key schedule lives in the cipher context, which libcrypto wipes
// when the context is freed; our own key-derived buffers are wiped here.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <zellog/zellog.h>

#include <cstring>
#include <memory>

#include "aes/aes.h"
#include "aes/cbc.h"

namespace {

zellog::Gate kLog("AES");

constexpr unsigned kBlock = 16;
// EVP lengths are ints: long buffers go through in pieces of whole blocks.
constexpr unsigned kMaxPiece = 1u << 30;
// Counter blocks encrypted per ECB call in CTR mode.
constexpr unsigned kCtrBatchBlocks = 64;

enum class Mode { kCbc, kEcb };

const EVP_CIPHER* Cipher(Mode mode, unsigned keybits) {
  switch (keybits) {
    case 128: return mode == Mode::kCbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 192: return mode == Mode::kCbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    case 256: return mode == Mode::kCbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    default: return nullptr;
  }
}

struct ContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// A context keyed for `mode` without padding, or null (logged) for a key size
// other than 128, 192 or 256 bits or when libcrypto refuses.
Context Start(Mode mode, unsigned keybits, const unsigned char* key, const unsigned char* iv, bool encrypt) {
  const EVP_CIPHER* cipher = Cipher(mode, keybits);
  if (cipher == nullptr) {
    ZLOGE(kLog, "AES: %u-bit keys are not supported", keybits);
    return nullptr;
  }
  Context ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
    ZLOGE(kLog, "AES: libcrypto refused a %u-bit context", keybits);
    return nullptr;
  }
  return ctx;
}

// Runs `size` bytes (whole blocks) through the context.
bool Update(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned size) {
  for (unsigned done = 0; done < size;) {
    const unsigned piece = size - done < kMaxPiece ? size - done : kMaxPiece;
    int written = 0;
    if (EVP_CipherUpdate(ctx, out + done, &written, in + done, static_cast<int>(piece)) != 1 ||
        written != static_cast<int>(piece)) {
      ZLOGE(kLog, "AES: libcrypto refused %u bytes", piece);
      return false;
    }
    done += piece;
  }
  return true;
}

}  // namespace

bool aes::CbcEncrypt(const unsigned char* in, unsigned char* out, unsigned size, const unsigned char* key,
                     unsigned keybits, const unsigned char* initVector) {
  Context ctx = Start(Mode::kCbc, keybits, key, initVector, true);
  if (!ctx) return false;
  const unsigned whole = size / kBlock * kBlock;
  if (!Update(ctx.get(), out, in, whole)) return false;
  const unsigned rest = size - whole;
  if (rest == 0) return true;
  // Zero padding; the context carries the chain on from the last whole block.
  unsigned char last[kBlock] = {};
  std::memcpy(last, in + whole, rest);
  const bool ok = Update(ctx.get(), out + whole, last, kBlock);
  OPENSSL_cleanse(last, sizeof(last));
  return ok;
}

bool aes::CbcDecrypt(const unsigned char* in, unsigned char* out, unsigned size, const unsigned char* key,
                     unsigned keybits, const unsigned char* initVector) {
  Context ctx = Start(Mode::kCbc, keybits, key, initVector, false);
  return ctx && Update(ctx.get(), out, in, size / kBlock * kBlock);
}

namespace {

// In place, the caller's IV continues the chain into a following buffer.
void ChainedCbcDecrypt(const unsigned char* in, unsigned char* out, unsigned size, const unsigned char* key,
                       unsigned keybits, unsigned char* initVector) {
  const unsigned whole = size / kBlock * kBlock;
  unsigned char lastCipher[kBlock] = {};
  if (whole > 0) std::memcpy(lastCipher, in + whole - kBlock, kBlock);
  if (aes::CbcDecrypt(in, out, size, key, keybits, initVector) && in == out && whole > 0)
    std::memcpy(initVector, lastCipher, kBlock);
}

bool CtrCrypt(const unsigned char* in, unsigned char* out, unsigned size, const unsigned char* key,
              unsigned keybits, unsigned char* counter) {
  Context ctx = Start(Mode::kEcb, keybits, key, nullptr, true);
  if (!ctx) return false;
  unsigned char counters[kCtrBatchBlocks * kBlock];
  unsigned char stream[kCtrBatchBlocks * kBlock];
  bool ok = true;
  for (unsigned pos = 0; ok && pos < size;) {
    const unsigned bytes = size - pos < sizeof(stream) ? size - pos : static_cast<unsigned>(sizeof(stream));
    const unsigned blocks = (bytes + kBlock - 1) / kBlock;
    for (unsigned b = 0; b < blocks; ++b) {
      std::memcpy(counters + b * kBlock, counter, kBlock);
      AES_ctr_inc(counter);
    }
    ok = Update(ctx.get(), stream, counters, blocks * kBlock);
    for (unsigned i = 0; ok && i < bytes; ++i) out[pos + i] = in[pos + i] ^ stream[i];
    pos += bytes;
  }
  OPENSSL_cleanse(stream, sizeof(stream));
  return ok;
}

}  // namespace

extern "C" void AES_cbc_crypto(unsigned char* in, unsigned char* out, unsigned size, const unsigned char* key,
                               unsigned keybits, unsigned char* initVector, int mode) {
  if (mode == 1)
    aes::CbcEncrypt(in, out, size, key, keybits, initVector);
  else
    ChainedCbcDecrypt(in, out, size, key, keybits, initVector);
}

extern "C" void AES_ctr_inc(unsigned char* counter) {
  for (int i = 0; i < 4; ++i)
    if (++counter[i] != 0) break;
}

extern "C" void AES_ctr_crypto(unsigned char* in, unsigned char* out, unsigned size, const unsigned char* key,
                               unsigned keybits, unsigned char* counter) {
  CtrCrypt(in, out, size, key, keybits, counter);
}
