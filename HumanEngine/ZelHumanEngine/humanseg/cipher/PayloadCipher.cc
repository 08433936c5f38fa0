
/*
 * Encrypts a buffer in place with AES-256-CBC under a key and initialisation vector picked from a
 * key file's table. `e` rejects bad arguments first, then loads the table, derives the pair
 * through BuildPayloadKey and runs the cipher. Table, key and vector live on the stack for one
 * call and are wiped once the cipher has run, whether or not it succeeded.
 */
#include <cstdint>

#include "aes/cbc.h"
#include "base/LogGates.h"
#include "humanseg/cipher/PayloadCipher.h"
#include "humanseg/cipher/PayloadKey.h"
#include "keyfile/keyfile.h"

namespace humanseg {

void BuildPayloadKey(const uint8_t table[96], uint8_t key[kPayloadKeyBytes], uint8_t iv[kPayloadIvBytes]) {
  static constexpr int kKeySteps[] = {1, 2, 1, 3};
  static constexpr int kIvSteps[] = {2, 1, 3};
  // The step is applied after the byte is taken, so the key begins with indices 0, 1, 3, 4, 7, 8.
  for (int i = 0, index = 0; i < kPayloadKeyBytes; index += kKeySteps[i % 4], ++i) key[i] = table[index];
  for (int i = 0, index = 95; i < kPayloadIvBytes; index -= kIvSteps[i % 3], ++i) iv[i] = table[index];
}

}  // namespace humanseg

namespace {
zellog::Gate& kLog = hplog::HumanProcess();
}

extern "C" int e(unsigned char* buffer, int size) {
  if (size == 0) return 0;
  if (!buffer || size < 0 || size % 16 != 0) {
    ZLOGE(kLog, "Encrypt!! refused: %d bytes at %p, whole 16-byte blocks only", size, buffer);
    return -1;
  }
  uint8_t table[keyfile::kMergeKeyTableSize];
  if (keyfile::LoadTable(keyfile::kMergeKeyProperty, keyfile::kMergeKeyDefaultPath, table, sizeof(table)) !=
      keyfile::Status::kOk) {
    ZLOGE(kLog, "Encrypt!! no usable key file, nothing encrypted");
    return -1;
  }
  uint8_t key[humanseg::kPayloadKeyBytes];
  uint8_t iv[humanseg::kPayloadIvBytes];
  humanseg::BuildPayloadKey(table, key, iv);
  const bool encrypted = aes::CbcEncrypt(buffer, buffer, static_cast<unsigned>(size), key, 256, iv);
  keyfile::Wipe(table, sizeof(table));
  keyfile::Wipe(key, sizeof(key));
  keyfile::Wipe(iv, sizeof(iv));
  return encrypted ? 0 : -1;
}
