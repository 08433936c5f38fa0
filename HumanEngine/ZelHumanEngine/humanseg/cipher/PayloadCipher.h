// The payload cipher of the merge result blob (C linkage, exported).
#pragma once

#include "base/Export.h"

HP_API_BEGIN

#ifdef __cplusplus
extern "C" {
#endif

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
