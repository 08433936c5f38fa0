/*
 * Decrypts the secondary image in place with AES-256-CBC, taking key and IV from a table loaded
 * from the key file on each call. If the table can't be loaded, the buffer stays as it was. The
 * exported entry point forwards positive sizes and drops the result.
 */
#include "photo/SecondaryCipher.h"

#include <exportguard/export_guard.h>

#include "servicelog/ServiceLog.h"

#include "aes/cbc.h"
#include "keyfile/keyfile.h"

namespace depthmap {

namespace {

constexpr unsigned kKeyBits = 256;

}  // namespace

// The key walks up the table (indexes 0, 1, 2, 4, 5, 6, 8 and so on), the IV down from the last
// byte (0, 3, 4, 6, 9 back from it).
void BuildDepthKey(const uint8_t table[kDepthKeyTableSize], uint8_t key[kDepthKeyBytes], uint8_t iv[kDepthIvBytes]) {
  static constexpr int kKeySteps[] = {1, 1, 2};
  static constexpr int kIvSteps[] = {3, 1, 2};
  for (size_t i = 0, index = 0; i < kDepthKeyBytes; index += kKeySteps[i % 3], ++i) key[i] = table[index];
  for (size_t i = 0, index = kDepthKeyTableSize - 1; i < kDepthIvBytes; index -= kIvSteps[i % 3], ++i)
    iv[i] = table[index];
}

bool DecryptSecondary(uint8_t* buffer, size_t size) {
  // The cipher call takes the size as unsigned, and the cast there would cut a larger one.
  if (!buffer || size > UINT32_MAX) return false;
  uint8_t table[kDepthKeyTableSize];
  if (keyfile::LoadTable(kDepthKeyProperty, kDepthKeyDefaultPath, table, sizeof(table)) != keyfile::Status::kOk) {
    ZLOGE(ServiceLog(), "No usable key file for the secondary image, nothing decrypted");
    return false;
  }
  uint8_t key[kDepthKeyBytes];
  uint8_t iv[kDepthIvBytes];
  BuildDepthKey(table, key, iv);
  keyfile::Wipe(table, sizeof(table));
  const bool done = aes::CbcDecrypt(buffer, buffer, static_cast<unsigned>(size), key, kKeyBits, iv);
  keyfile::Wipe(key, sizeof(key));
  keyfile::Wipe(iv, sizeof(iv));
  return done;
}

}  // namespace depthmap

extern "C" void d(unsigned char* buffer, int size) try {
  if (size > 0) depthmap::DecryptSecondary(buffer, size_t(size));
} EXPORT_GUARD_VOID()
