// The secondary image cipher: OpenSSL's AES-256-CBC under the key and IV the
// key file's table gives, and nothing decrypted without a usable key file.
#include <android/log.h>
#include <cutils/properties.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <platform/log_capture.h>
#include <platform/root_testing.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "photo/SecondaryCipher.h"

namespace depthmap {
namespace {

using Bytes = std::vector<uint8_t>;

class SecondaryCipherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.resize(96);
    for (size_t i = 0; i < table_.size(); ++i) table_[i] = uint8_t(0xA7 ^ (i * 29 + 1));
    // The walk the camera's encryptor uses: key from index 0 by 1, 1, 2;
    // IV from index 95 backwards by 3, 1, 2.
    const int keySteps[] = {1, 1, 2}, ivSteps[] = {3, 1, 2};
    for (int i = 0, at = 0; i < 32; at += keySteps[i % 3], ++i) key_.push_back(table_[at]);
    for (int i = 0, at = 95; i < 16; at -= ivSteps[i % 3], ++i) iv_.push_back(table_[at]);
  }

  void WriteKeyFile(const std::string& systemPath, size_t size) {
    const std::string path = platform::RootPath(systemPath);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(table_.data()), size);
  }

  // OpenSSL over the whole blocks; the tail stays plain, as the camera leaves it.
  Bytes Encrypt(Bytes data) {
    const int whole = int(data.size() / 16 * 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int written = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key_.data(), iv_.data());
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, data.data(), &written, data.data(), whole);
    EVP_CIPHER_CTX_free(ctx);
    EXPECT_EQ(written, whole);
    return data;
  }

  static Bytes Random(size_t n) {
    std::mt19937 rng(11);
    Bytes b(n);
    for (uint8_t& v : b) v = uint8_t(rng());
    return b;
  }

  platform::ScopedRoot root_;
  Bytes table_, key_, iv_;
};

TEST_F(SecondaryCipherTest, DecryptsOpenSslCiphertextAndLeavesThePartialBlock) {
  WriteKeyFile(kDepthKeyDefaultPath, 96);
  for (size_t size : {16u, 33u, 4096u, 100005u}) {
    SCOPED_TRACE(size);
    const Bytes plain = Random(size);
    const Bytes cipher = Encrypt(plain);
    Bytes work = cipher;
    d(work.data(), int(work.size()));
    EXPECT_EQ(work, plain);
    // The last size mod 16 bytes were never encrypted and are left alone.
    EXPECT_TRUE(std::equal(cipher.end() - size % 16, cipher.end(), work.end() - size % 16));
  }
}

TEST_F(SecondaryCipherTest, TheKeyFileComesFromItsProperty) {
  WriteKeyFile("/data/local/other_key.bin", 96);
  ASSERT_EQ(property_set(kDepthKeyProperty, "/data/local/other_key.bin"), 0);
  const Bytes plain = Random(64);
  Bytes work = Encrypt(plain);
  EXPECT_TRUE(DecryptSecondary(work.data(), work.size()));
  EXPECT_EQ(work, plain);
}

TEST_F(SecondaryCipherTest, WithoutAUsableKeyFileNothingIsDecrypted) {
  struct Case {
    const char* name;
    size_t keyFileSize;  // 0: no file
  };
  for (const Case& c : {Case{"no key file", 0}, Case{"short key file", 95}, Case{"long key file", 97}}) {
    SCOPED_TRACE(c.name);
    platform::ScopedRoot fresh;
    if (c.keyFileSize) {
      table_.resize(c.keyFileSize, 0);
      WriteKeyFile(kDepthKeyDefaultPath, c.keyFileSize);
    }
    const Bytes cipher = Encrypt(Random(256));
    Bytes work = cipher;
    platform::LogCapture logs;
    EXPECT_FALSE(DecryptSecondary(work.data(), work.size()));
    d(work.data(), int(work.size()));
    EXPECT_EQ(work, cipher);
    EXPECT_TRUE(logs.Contains(ANDROID_LOG_ERROR, "LightDualLens", "nothing decrypted"));
  }
}

}  // namespace
}  // namespace depthmap
