// Test helpers of the merge: a temporary root with the merge key file, and
// the blob payload decryption written out with OpenSSL.
#pragma once

#include <openssl/evp.h>
#include <platform/root_path.h>
#include <platform/root_testing.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "keyfile/keyfile.h"

class MergeKeyRoot {
 public:
  explicit MergeKeyRoot(bool withKey = true) {
    table_.resize(keyfile::kMergeKeyTableSize);
    for (size_t i = 0; i < table_.size(); ++i) table_[i] = static_cast<uint8_t>(0x3C ^ (i * 29 + 5));
    if (withKey) {
      const std::string path = platform::RootPath(keyfile::kMergeKeyDefaultPath);
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(table_.data()), table_.size());
    }
  }
  // The key walks the table forward from 0 by 1, 2, 1, 3; the IV backward
  // from 95 by 2, 1, 3.
  std::vector<uint8_t> Decrypt(const uint8_t* data, size_t size) const {
    uint8_t key[32], iv[16];
    const int key_steps[] = {1, 2, 1, 3}, iv_steps[] = {2, 1, 3};
    for (int i = 0, index = 0; i < 32; index += key_steps[i % 4], ++i) key[i] = table_[index];
    for (int i = 0, index = 95; i < 16; index -= iv_steps[i % 3], ++i) iv[i] = table_[index];
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::vector<uint8_t> out(size + 16);
    int n = 0, tail = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_DecryptUpdate(ctx, out.data(), &n, data, static_cast<int>(size));
    EVP_DecryptFinal_ex(ctx, out.data() + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(n + tail);
    return out;
  }

 private:
  platform::ScopedRoot root_;
  std::vector<uint8_t> table_;
};
