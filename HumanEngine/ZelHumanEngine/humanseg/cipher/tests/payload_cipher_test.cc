// `e`, the merge payload cipher: AES-256-CBC under the key file's key, and
// nothing encrypted without a usable key file.
#include <android/log.h>
#include <cutils/properties.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "humanseg/cipher/PayloadCipher.h"
#include "keyfile/keyfile.h"
#include "platform/log_capture.h"
#include "platform/root_testing.h"

namespace {

// Gives each test a scoped root, a known key table and an independent calculation of the expected
// ciphertext. No key file exists until a test calls WriteKeyFile.
class PayloadCipherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.resize(96);
    // As 37 is odd, the 96 low bytes all differ, so a walk that picks a wrong index yields a
    // different key or vector.
    for (size_t i = 0; i < table_.size(); ++i) table_[i] = static_cast<uint8_t>(0xB5 ^ (i * 37));
  }

  // `size` is the number of table bytes written and must not exceed 96; a smaller value produces a
  // truncated key file.
  void WriteKeyFile(const std::string& device_path, size_t size) {
    const std::string path = platform::RootPath(device_path);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(table_.data()), size);
  }

  // The documented walk: key forward from 0 by 1, 2, 1, 3; IV backward from 95 by 2, 1, 3.
  std::vector<uint8_t> ExpectedCipher(const std::vector<uint8_t>& plain) const {
    // The walk is written out again here instead of calling BuildPayloadKey, so an error in that
    // function shows up as a ciphertext mismatch.
    uint8_t key[32], iv[16];
    const int keySteps[] = {1, 2, 1, 3}, ivSteps[] = {2, 1, 3};
    int index = 0;
    for (int i = 0; i < 32; ++i) {
      key[i] = table_[index];
      index += keySteps[i % 4];
    }
    index = 95;
    for (int i = 0; i < 16; ++i) {
      iv[i] = table_[index];
      index -= ivSteps[i % 3];
    }
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::vector<uint8_t> out(plain.size() + 16);
    int n = 0, tail = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
    // With padding left on, a whole-block plaintext would gain an extra 16-byte block and never
    // match the output of `e`.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(n + tail);
    return out;
  }

  static std::vector<uint8_t> Payload(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 13 + 1);
    return v;
  }

  // Must be declared before `root_`, whose initialiser reads its path; members are initialised in
  // declaration order.
  platform::ScopedRoot scopedRoot_;
  const std::string root_ = scopedRoot_.path();
  std::vector<uint8_t> table_;
};

TEST_F(PayloadCipherTest, EncryptsWithTheKeyFromTheConfiguredFile) {
  WriteKeyFile(keyfile::kMergeKeyDefaultPath, 96);
  for (size_t size : {16u, 1008u, 1024u}) {
    std::vector<uint8_t> buffer = Payload(size);
    ASSERT_EQ(e(buffer.data(), static_cast<int>(size)), 0) << size;
    EXPECT_EQ(buffer, ExpectedCipher(Payload(size))) << size;
  }

  // The property points at another file: that file's table is used.
  table_[0] ^= 0xFF;
  // Index 0 supplies the first key byte and index 95 the first vector byte, so both change. The
  // default file still holds the old table, and reading it would fail the comparison.
  table_[95] ^= 0xFF;
  WriteKeyFile("/vendor/etc/camera/merge.key", 96);
  ASSERT_EQ(property_set(keyfile::kMergeKeyProperty, "/vendor/etc/camera/merge.key"), 0);
  std::vector<uint8_t> buffer = Payload(64);
  ASSERT_EQ(e(buffer.data(), 64), 0);
  EXPECT_EQ(buffer, ExpectedCipher(Payload(64)));
}

TEST_F(PayloadCipherTest, FailsClosedWithoutAUsableKeyFile) {
  platform::LogCapture logs;
  std::vector<uint8_t> buffer = Payload(32);
  EXPECT_EQ(e(buffer.data(), 32), -1);
  EXPECT_EQ(buffer, Payload(32));
  EXPECT_TRUE(logs.Contains(ANDROID_LOG_ERROR, "ZEL_HumanProcess", "no usable key file"));

  // One byte short: the missing index 95 is where the vector walk starts.
  WriteKeyFile(keyfile::kMergeKeyDefaultPath, 95);
  EXPECT_EQ(e(buffer.data(), 32), -1);
  EXPECT_EQ(buffer, Payload(32));
}

TEST_F(PayloadCipherTest, SizesOutsideWholeBlocksChangeNothing) {
  WriteKeyFile(keyfile::kMergeKeyDefaultPath, 96);
  std::vector<uint8_t> buffer = Payload(48);
  EXPECT_EQ(e(buffer.data(), 0), 0);
  EXPECT_EQ(buffer, Payload(48));
  // 20 and 47 are not multiples of 16; -16 is one, so only the sign check can refuse it.
  for (int size : {20, -16, 47}) {
    EXPECT_EQ(e(buffer.data(), size), -1) << size;
    EXPECT_EQ(buffer, Payload(48)) << size;
  }
  EXPECT_EQ(e(nullptr, 16), -1);

  // Nothing to encrypt needs no key.
  std::filesystem::remove(platform::RootPath(keyfile::kMergeKeyDefaultPath));
  EXPECT_EQ(e(buffer.data(), 0), 0);
}

}  // namespace
