// The qznet_ forwarders: memory and file calls answer as the C library does,
// a file path is taken under the platform root; the calls the codec never
// needs answer their fixed values.
#include <cstdio>
#include <cstring>
#include <string>

#include "gtest/gtest.h"
#include "guidenet/qznet.h"
#include "platform/root_testing.h"

namespace {

TEST(ShimForwarders, MemoryAsTheLibrary) {
  char block[8];
  EXPECT_EQ(qznet_memset(block, 'x', sizeof block), block);
  EXPECT_EQ(std::string(block, sizeof block), "xxxxxxxx");
  EXPECT_EQ(qznet_memcpy(block, "route", 5), block);
  EXPECT_EQ(std::string(block, 6), "routex");
  auto* made = static_cast<char*>(qznet_malloc(4));
  ASSERT_NE(made, nullptr);
  std::memcpy(made, "abc", 4);
  made = static_cast<char*>(qznet_realloc(made, 64));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made, "abc") << "kept over the reallocation";
  qznet_free(made);
  auto* zeroed = static_cast<unsigned char*>(qznet_calloc(3, 4));
  ASSERT_NE(zeroed, nullptr);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(zeroed[i], 0) << i;
  qznet_free(zeroed);
  char* copy = qznet_strdup("ring road");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "ring road");
  qznet_free(copy);
  qznet_free(nullptr);
}

// A file written, positioned and read back under the root; a path or mode
// missing opens nothing.
TEST(ShimForwarders, FilesUnderTheRoot) {
  platform::ScopedRoot root;
  FILE* out = qznet_fopen("/answer.txt", "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(qznet_fwrite("abcdef", 1, 6, out), 6u);
  EXPECT_EQ(qznet_fprintf(out, "%d-%s", 42, "x"), 4);
  EXPECT_EQ(qznet_fflush(out), 0);
  EXPECT_EQ(qznet_ftell(out), 10L);
  EXPECT_EQ(qznet_fclose(out), 0);

  FILE* in = std::fopen((root.path() + "/answer.txt").c_str(), "rb");
  ASSERT_NE(in, nullptr) << "the file lies under the root";
  std::fclose(in);
  in = qznet_fopen("/answer.txt", "rb");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(qznet_fseek(in, 3, SEEK_SET), 0);
  char read[16] = {};
  EXPECT_EQ(qznet_fread(read, 1, sizeof read, in), 7u);
  EXPECT_STREQ(read, "def42-x");
  EXPECT_EQ(qznet_feof(in), 0) << "never at an end the codec would act on";
  qznet_clearerr(in);
  EXPECT_EQ(qznet_fclose(in), 0);

  EXPECT_EQ(qznet_fopen(nullptr, "rb"), nullptr);
  EXPECT_EQ(qznet_fopen("/answer.txt", nullptr), nullptr);
  EXPECT_EQ(qznet_fopen("/no/such/folder/file.txt", "rb"), nullptr);
}

TEST(ShimForwarders, CallsTheCodecNeverNeedsAnswerFixedValues) {
  EXPECT_EQ(qznet_mkdir("/data"), 0);
  EXPECT_EQ(qznet_file_exist("/data"), 0);
  EXPECT_EQ(qznet_file_delete("/data/x"), 0);
  EXPECT_EQ(qznet_getFileUnderDir("/data", nullptr), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(qznet_printf("%s %d", "probe", 7), 7);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "probe 7");
}

}  // namespace
