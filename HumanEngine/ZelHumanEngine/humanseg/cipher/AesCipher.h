// AES (FIPS-197) for 128-, 192- and 256-bit keys, its CBC and CTR modes over
// whole buffers, and the payload cipher of the merge result blob. C linkage:
// other libraries link these by name. The modes run on libcrypto; the block
// functions are this library's own.
//
// Round-key schedules are arrays of RKLENGTH(keybits) words, each holding a
// 32-bit value (key byte 0 is the most significant byte of word 0).
#pragma once

#include "base/Export.h"

HP_API_BEGIN

#define KEYLENGTH(keybits) ((keybits) / 8)
#define RKLENGTH(keybits) ((keybits) / 8 + 28)
#define NROUNDS(keybits) ((keybits) / 32 + 6)

#ifdef __cplusplus
extern "C" {
#endif

// Both return the number of rounds (10, 12, 14), or 0 when keybits is not
// 128, 192 or 256. The decryption schedule is that of the equivalent inverse
// cipher (round keys reversed, InvMixColumns on all but the first and last).
int rijndaelSetupEncrypt(unsigned long* rk, const unsigned char* key, int keybits);
int rijndaelSetupDecrypt(unsigned long* rk, const unsigned char* key, int keybits);

// One 16-byte block; `in` and `out` may be the same buffer.
void rijndaelEncrypt(const unsigned long* rk, int nrounds, const unsigned char in[16], unsigned char out[16]);
void rijndaelDecrypt(const unsigned long* rk, int nrounds, const unsigned char in[16], unsigned char out[16]);

// CBC; mode 1 encrypts, any other value decrypts.
// Encryption never changes `initVector`; a final partial block is padded with
// zero bytes and written whole, so `out` must hold `size` rounded up to 16.
// Decryption handles whole blocks only (a trailing partial block is neither
// read nor written); in place (`in` == `out`) it leaves the last ciphertext
// block in `initVector`, apart it leaves `initVector` unchanged.
void AES_cbc_crypto(unsigned char* in, unsigned char* out, unsigned size, const unsigned char* key,
                    unsigned keybits, unsigned char* initVector, int mode);

// Steps a CTR counter block: bytes 0..3 as a little-endian 32-bit number, +1
// modulo 2^32; bytes 4..15 never change.
void AES_ctr_inc(unsigned char* counter);

// CTR (encryption and decryption alike): one keystream block per data block,
// the counter stepped after every block including a final partial one, so the
// counter is left at the value for the next block.
void AES_ctr_crypto(unsigned char* in, unsigned char* out, unsigned size, const unsigned char* key,
                    unsigned keybits, unsigned char* counter);

// Encrypts `size` bytes of `buffer` in place with AES-256-CBC under the merge
// payload key and initialisation vector, built from the key file's table (see
// keyfile/keyfile.h). Returns 0 on success; -1, encrypting nothing, when there
// is no usable key file, when size is negative or not a multiple of 16, or
// when libcrypto cannot set up the cipher (memory). A size of 0 succeeds
// without reading the key file.
int e(unsigned char* buffer, int size);

#ifdef __cplusplus
}
#endif

HP_API_END
