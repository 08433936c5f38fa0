// AES (FIPS-197) for 128-, 192- and 256-bit keys and its CBC and CTR modes
// over whole buffers, shared by the imaging libraries. C linkage: callers link
// these by name. The modes run on libcrypto; the block functions are this
// library's own. Built with hidden visibility: the functions below may leave a
// shared library, and each library's version script says whether they do.
//
// Round-key schedules are arrays of RKLENGTH(keybits) words, each holding a
// 32-bit value (key byte 0 is the most significant byte of word 0).
#pragma once

#define AES_API __attribute__((visibility("default")))

#define KEYLENGTH(keybits) ((keybits) / 8)
#define RKLENGTH(keybits) ((keybits) / 8 + 28)
#define NROUNDS(keybits) ((keybits) / 32 + 6)

#ifdef __cplusplus
extern "C" {
#endif

// Both return the number of rounds (10, 12, 14), or 0 when keybits is not
// 128, 192 or 256. The decryption schedule is that of the equivalent inverse
// cipher (round keys reversed, InvMixColumns on all but the first and last).
AES_API int rijndaelSetupEncrypt(unsigned long* rk, const unsigned char* key, int keybits);
AES_API int rijndaelSetupDecrypt(unsigned long* rk, const unsigned char* key, int keybits);

// One 16-byte block; `in` and `out` may be the same buffer.
AES_API void rijndaelEncrypt(const unsigned long* rk, int nrounds, const unsigned char in[16],
                             unsigned char out[16]);
AES_API void rijndaelDecrypt(const unsigned long* rk, int nrounds, const unsigned char in[16],
                             unsigned char out[16]);

// CBC; mode 1 encrypts, any other value decrypts.
// Encryption never changes `initVector`; a final partial block is padded with
// zero bytes and written whole, so `out` must hold `size` rounded up to 16.
// Decryption handles whole blocks only (a trailing partial block is neither
// read nor written); in place (`in` == `out`) it leaves the last ciphertext
// block in `initVector`, apart it leaves `initVector` unchanged.
AES_API void AES_cbc_crypto(unsigned char* in, unsigned char* out, unsigned size, const unsigned char* key,
                            unsigned keybits, unsigned char* initVector, int mode);

// Steps a CTR counter block: bytes 0..3 as a little-endian 32-bit number, +1
// modulo 2^32; bytes 4..15 never change.
AES_API void AES_ctr_inc(unsigned char* counter);

// CTR (encryption and decryption alike): one keystream block per data block,
// the counter stepped after every block including a final partial one, so the
// counter is left at the value for the next block.
AES_API void AES_ctr_crypto(unsigned char* in, unsigned char* out, unsigned size, const unsigned char* key,
                            unsigned keybits, unsigned char* counter);

#ifdef __cplusplus
}
#endif
