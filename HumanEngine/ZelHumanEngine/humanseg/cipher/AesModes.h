// The CBC encryption of AES_cbc_crypto for callers that must know whether it
// ran: false (logged) when the key size is not 128, 192 or 256 bits or when
// libcrypto refused the work.
#pragma once

namespace humanseg {

bool AesCbcEncrypt(const unsigned char* in, unsigned char* out, unsigned size, const unsigned char* key,
                   unsigned keybits, const unsigned char* initVector);

}  // namespace humanseg
