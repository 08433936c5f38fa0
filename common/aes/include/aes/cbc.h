// The CBC mode of AES_cbc_crypto for callers that must know whether it ran:
// false (logged) when the key size is not 128, 192 or 256 bits or when
// libcrypto refused the work.
#pragma once

namespace aes {

// Encrypts `size` bytes; a final partial block is padded with zeros and
// written whole, so `out` holds `size` rounded up to 16. `initVector` stays.
bool CbcEncrypt(const unsigned char* in, unsigned char* out, unsigned size, const unsigned char* key,
                unsigned keybits, const unsigned char* initVector);

// Decrypts the whole 16-byte blocks of `size` bytes; the trailing partial
// block of `out` is not written. `in` and `out` may be the same buffer.
bool CbcDecrypt(const unsigned char* in, unsigned char* out, unsigned size, const unsigned char* key,
                unsigned keybits, const unsigned char* initVector);

}  // namespace aes
