// LZ4_compressHC and XXH32 leave libcutilsplus, and a client that finds them
// there gets working forms: the LZ4 block decodes to the input, the hashes
// are xxHash's published values.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lz4.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "dynsyms/dynsyms.h"

namespace {

using CompressHC = int (*)(const char*, char*, int);
using Xxh32 = uint32_t (*)(const void*, size_t, uint32_t);

TEST(CompressionExports, BothNamesAreInTheDynamicTable) {
  std::set<std::string> names;
  for (const std::string& raw : dynsyms::Defined(CUTILSPLUS_LIBRARY)) names.insert(dynsyms::Readable(raw));
  ASSERT_GT(names.size(), 5u) << "nm listed nothing";
  EXPECT_TRUE(names.count("LZ4_compressHC"));
  EXPECT_TRUE(names.count("XXH32"));
}

class CompressionClient : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = dlopen(CUTILSPLUS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (library_) dlclose(library_);
  }
  template <typename T>
  T Entry(const char* name) {
    return reinterpret_cast<T>(dlsym(library_, name));
  }
  void* library_ = nullptr;
};

TEST_F(CompressionClient, CompressHCGivesABlockThatDecodesToTheInput) {
  auto compress = Entry<CompressHC>("LZ4_compressHC");
  ASSERT_NE(compress, nullptr);
  // A depth-map-like input: long flat runs with a ramp between them.
  std::vector<char> input(64 * 1024);
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>(i < 30000 ? 40 : (i / 64) & 0xFF);
  std::vector<char> block(LZ4_compressBound(static_cast<int>(input.size())));
  const int length = compress(input.data(), block.data(), static_cast<int>(input.size()));
  ASSERT_GT(length, 0);
  EXPECT_LT(length, static_cast<int>(input.size()) / 4);
  std::vector<char> back(input.size());
  ASSERT_EQ(LZ4_decompress_safe(block.data(), back.data(), length, static_cast<int>(back.size())),
            static_cast<int>(input.size()));
  EXPECT_EQ(back, input);
  EXPECT_EQ(compress("", block.data(), 0), 1);  // an empty input is one token
}

TEST_F(CompressionClient, Xxh32GivesThePublishedHashes) {
  auto hash = Entry<Xxh32>("XXH32");
  ASSERT_NE(hash, nullptr);
  EXPECT_EQ(hash("", 0, 0), 0x02CC5D05u);
  EXPECT_EQ(hash("abc", 3, 0), 0x32D153FFu);
  EXPECT_EQ(hash("", 0, 1), 0x0B2CB792u);
  const std::string longer = "Nobody inspects the spammish repetition";
  EXPECT_EQ(hash(longer.data(), longer.size(), 0), 0xE2293B2Fu);
}

}  // namespace
