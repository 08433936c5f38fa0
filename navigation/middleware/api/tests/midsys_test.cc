/*
 * Exercises the MidSys layer of text, memory, number, checksum, sorting, file and clock calls,
 * fixing the exact answer each gives on ordinary, null, empty and oversized input. Several of
 * these answers differ from the C library's, so the expected values act as the contract callers
 * rely on. Many tests run a table of cases through one call, or fill a buffer with marker values
 * first so that a write that is missing or goes too far shows up. The file test works inside a
 * temporary root, and its steps depend on the stream position left by the step before.
 */
#include <cmath>
#include <cstdarg>
#include <cwchar>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midsys.h"
#include "platform/root_testing.h"

namespace {

TEST(MidSysText, NullTolerantCopiesAndLengths) {
  EXPECT_EQ(MidSys_Strlen(nullptr), 0);
  EXPECT_EQ(MidSys_TextLen(nullptr), 0);
  EXPECT_EQ(MidSys_Strlen("navi"), 4);

  char text[16] = "map";
  EXPECT_EQ(MidSys_Strcat(text, nullptr), text);
  EXPECT_STREQ(text, "map");
  MidSys_Strcat(text, "view");
  EXPECT_STREQ(text, "mapview");

  // The copy variants differ on a null source: this one answers null and leaves the destination
  // alone, while MidSys_StrcpyRet still answers the destination.
  EXPECT_EQ(MidSys_StrcpySafe(text, nullptr), nullptr);
  EXPECT_EQ(MidSys_StrcpySafe(nullptr, "x"), nullptr);
  EXPECT_STREQ(text, "mapview");
  EXPECT_EQ(MidSys_StrcpyRet(text, nullptr), text);
  EXPECT_EQ(MidSys_StrcpyRet(text, "car"), text);
  EXPECT_STREQ(text, "car");
  EXPECT_EQ(MidSys_StrcpyDst(text, "road"), text);
  EXPECT_STREQ(text, "road");

  // Only A to Z may change. The digit, the dot and the byte 0xC3 must pass through, since altering
  // bytes above 0x7F would corrupt multi-byte text.
  char mixed[] = "Qconfig.INI 9Z\xC3";
  MidSys_ToLower(mixed);
  EXPECT_STREQ(mixed, "qconfig.ini 9z\xC3");
}

TEST(MidSysText, AllocationRefusesSizesThatAreNotPositive) {
  EXPECT_EQ(MidSys_Malloc(0), nullptr);
  EXPECT_EQ(MidSys_Malloc(-8), nullptr);
  EXPECT_EQ(MidSys_Calloc(-1, 4), nullptr);
  // Four items of four bytes make 16, so index 15 is the last byte and shows that the clearing
  // reaches the end.
  auto* block = static_cast<uint8_t*>(MidSys_Calloc(4, 4));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[15], 0);
  MidSys_Free(block);
  MidSys_Free(nullptr);
}

TEST(MidSysText, ValueAfterCutsLineEndsAndFitsTheOutput) {
  struct Case {
    const char* line;
    const char* key;
    size_t outSize;
    const char* value;
  };
  // An output of 4 bytes holds "abc" and the terminator, so "abcdef" is cut. A missing key gives
  // an empty text, and the lone "\n" covers a line shorter than the two characters looked at for
  // line ends.
  const Case cases[] = {
      {"MapPath=./map/\r\n", "MapPath=", 64, "./map/"},
      {"MapPath=./map/\n", "MapPath=", 64, "./map/"},
      {"x\rMapPath=a\r", "MapPath=", 64, "a"},  // only the last two characters are cut
      {"MapPath=./map/", "Other=", 64, ""},
      {"MapPath=abcdef", "MapPath=", 4, "abc"},
      {"\n", "k", 8, ""},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    char out[64];
    // With no zero byte in the buffer beforehand, a correct comparison proves that the call wrote
    // the terminator itself, also when the key is missing.
    std::memset(out, 'z', sizeof out);
    MidSys_ValueAfter(line.data(), c.key, out, c.outSize);
    EXPECT_STREQ(out, c.value) << c.line;
  }
  // The carriage return at index 1 lies outside the last two characters, so it must still be in
  // the caller's line after the call.
  char kept[] = "x\rMapPath=a\r";
  char out[8];
  MidSys_ValueAfter(kept, "MapPath=", out, sizeof out);
  EXPECT_EQ(kept[1], '\r');
}

TEST(MidSysText, SprintfCutsToTheBuffer) {
  char out[8];
  std::memset(out, 'z', sizeof out);
  // The full text "abcdef-12345" has 12 characters, but 8 bytes hold 7 and the terminator. The
  // answer is the length stored, not the length wanted as snprintf would give.
  EXPECT_EQ(MidSys_Sprintf(out, sizeof out, "%s-%d", "abcdef", 12345), 7);
  EXPECT_STREQ(out, "abcdef-");
  EXPECT_EQ(MidSys_Sprintf(out, sizeof out, "%d", 42), 2);
  EXPECT_STREQ(out, "42");
  // With size 0 there is no room even for a terminator, so the earlier "42" has to survive.
  EXPECT_EQ(MidSys_Sprintf(out, 0, "%d", 42), 0);
  EXPECT_STREQ(out, "42");
}

// MidSys_Format through a caller of its own, so that a missing or failing
// format reaches it as a host's would.
int32_t FormatThrough(char* out, size_t size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int32_t length = MidSys_Format(out, size, format, arguments);
  va_end(arguments);
  return length;
}

// No output, no format or a format the C library cannot write give 0 and,
// where there is room, an empty text.
TEST(MidSysText, FormatFailuresLeaveAnEmptyText) {
  char out[8] = "before";
  EXPECT_EQ(FormatThrough(nullptr, sizeof out, "%d", 7), 0);
  EXPECT_EQ(FormatThrough(out, sizeof out, nullptr, 7), 0);
  EXPECT_STREQ(out, "");
  // The null format above already emptied the buffer. Refilling it makes the next empty result the
  // work of the failing conversion.
  std::strcpy(out, "before");
  // A lone surrogate is no character in the C locale: the library fails.
  EXPECT_EQ(FormatThrough(out, sizeof out, "%lc", static_cast<wint_t>(0xD800)), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(FormatThrough(out, sizeof out, "%s", "abc"), 3);
  EXPECT_STREQ(out, "abc");
}

// The plain wrappers answer as the C library does; a reallocation to no size
// is refused and leaves the block as it was.
TEST(MidSysText, PlainWrappersAnswerAsTheLibrary) {
  char text[16] = {};
  EXPECT_EQ(MidSys_Strcpy(text, "ring road"), text);
  EXPECT_STREQ(text, "ring road");
  char copy[16] = {};
  // The five bytes carry no terminator; the zeroed array supplies the one the comparison needs.
  EXPECT_EQ(MidSys_Memcpy(copy, text, 5), copy);
  EXPECT_STREQ(copy, "ring ");
  struct Case {
    const char *a, *b;
    int sign;
  };
  for (const Case& c : {Case{"abc", "abc", 0}, Case{"abc", "abd", -1}, Case{"b", "abc", 1}, Case{"", "a", -1}}) {
    const int answer = MidSys_Strcmp(c.a, c.b);
    // The C library promises only the sign of a comparison, so the answer is reduced to -1, 0 or 1
    // before it is checked.
    EXPECT_EQ((answer > 0) - (answer < 0), c.sign) << c.a << " " << c.b;
  }
  EXPECT_EQ(MidSys_Strstr(text, "road"), text + 5);
  EXPECT_EQ(MidSys_Strstr(text, "lane"), nullptr);
  EXPECT_EQ(MidSys_StrstrText(text, "ring"), text);
  EXPECT_EQ(MidSys_StrstrText(text, ""), text);
  EXPECT_EQ(MidSys_StrstrText(text, "roads"), nullptr);

  auto* block = static_cast<char*>(MidSys_Malloc(4));
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "abc", 4);
  EXPECT_EQ(MidSys_Realloc(block, 0), nullptr);
  EXPECT_EQ(MidSys_Realloc(block, -5), nullptr);
  EXPECT_STREQ(block, "abc") << "a refused reallocation keeps the block";
  // Once this succeeds the old pointer is no longer valid, so only the grown block is freed.
  auto* grown = static_cast<char*>(MidSys_Realloc(block, 64));
  ASSERT_NE(grown, nullptr);
  EXPECT_STREQ(grown, "abc");
  MidSys_Free(grown);
}

TEST(MidSysNumbers, AtofAcceptsOnlyDecimalForms) {
  // The expected values repeat the parser's arithmetic, because they are compared exactly. The
  // first decimal digit weighs 0.1, but the second weighs 0.1 times the float 0.1 widened to
  // double, about 0.01000000015. For "-2.25" this gives roughly -2.25000000075, which is within
  // the 1e-8 allowed further down.
  const double drift = static_cast<double>(0.1f);
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {".5", 0.5},
      {"-2.25", -(2.0 + 2 * 0.1 + 5 * (0.1 * drift))},
      {"+12", 12.0},
      {"12abc", 12.0},
      {"5.", 5.0},
      {".", 0.0},
      {"", 0.0},
      {"abc", 0.0},
      {"0.01", 0.0 + 1 * (0.1 * drift)},
      {"3.14x", 3.0 + 1 * 0.1 + 4 * (0.1 * drift)},
      {" 7", 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(MidSys_Atof(c.text), c.value) << c.text;
  EXPECT_NEAR(MidSys_Atof("-2.25"), -2.25, 1e-8);
  EXPECT_NE(MidSys_Atof("0.01"), 0.01);  // the weights drift as they always did
  // Minus zero compares equal to zero, so only the sign bit can show that the minus is applied
  // although no digit follows.
  EXPECT_TRUE(std::signbit(MidSys_Atof("-x")));
  EXPECT_EQ(MidSys_Atof(nullptr), 0.0);
  EXPECT_EQ(MidSys_Atoi("-17km"), -17);
  EXPECT_EQ(MidSys_Atoi(nullptr), 0);
  EXPECT_EQ(MidSys_AtoiText("+42 m"), 42);  // as atoi reads it
  // A leading blank is skipped here, whereas MidSys_Atof stops at it and gives 0 for " 7".
  EXPECT_EQ(MidSys_AtoiText(" -8"), -8);
  EXPECT_EQ(MidSys_AtoiText("km"), 0);
}

TEST(MidSysNumbers, Utf8ToUcs2CountsThenConverts) {
  // One character each of 1, 2 and 3 bytes, then "B": 7 bytes become 4 units. The literal is split
  // because "B" is a hex digit and would otherwise be read as part of the escape before it.
  const char* text = "A\xC3\xA9\xE4\xB8\xAD" "B";
  EXPECT_EQ(MidSys_Utf8ToUcs2(nullptr, 10, text), 4);
  uint16_t out[6] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  // A capacity of 0 only counts, just as a null output does, and leaves the buffer untouched.
  EXPECT_EQ(MidSys_Utf8ToUcs2(out, 0, text), 4);
  EXPECT_EQ(out[0], 0xFFFF);
  EXPECT_EQ(MidSys_Utf8ToUcs2(out, 6, text), 4);
  EXPECT_EQ(out[0], u'A');
  EXPECT_EQ(out[1], 0x00E9);
  EXPECT_EQ(out[2], 0x4E2D);
  EXPECT_EQ(out[3], u'B');
  EXPECT_EQ(out[4], 0xFFFF);  // no terminator

  uint16_t two[3] = {0, 0, 0xFFFF};
  // When the output is too small the answer is the number of units written, not the 4 needed, and
  // the third element guards against a write beyond the capacity.
  EXPECT_EQ(MidSys_Utf8ToUcs2(two, 2, text), 2);
  EXPECT_EQ(two[1], 0x00E9);
  EXPECT_EQ(two[2], 0xFFFF);

  // Counting stops at the first sequence that is not 1 to 3 bytes long.
  EXPECT_EQ(MidSys_Utf8ToUcs2(nullptr, 0, "ab\xF0\x9F\x98\x80" "cd"), 2);
  EXPECT_EQ(MidSys_Utf8ToUcs2(nullptr, 0, "a\xE4\xB8"), 1);  // cut at the end
  // 0x80 can only continue a sequence, so counting ends there and the "b" behind it is not
  // reached.
  EXPECT_EQ(MidSys_Utf8ToUcs2(nullptr, 0, "a\x80" "b"), 1);
  EXPECT_EQ(MidSys_Utf8ToUcs2(nullptr, 0, nullptr), 0);
}

TEST(MidSysChecksum, OnlyTheFirstQuarterOfTheWordsCount) {
  uint8_t data[40];
  for (size_t i = 0; i < sizeof data; ++i) data[i] = static_cast<uint8_t>(i + 1);
  const uint32_t w0 = 0x04030201, w1 = 0x08070605, w2 = 0x0C0B0A09;
  struct Case {
    int32_t size;
    uint32_t sum;
  };
  // The number of whole words is divided by four and rounded up, and that many leading words are
  // XORed. So 19 bytes hold 4 words and use 1, 20 bytes hold 5 and use 2, and 36 bytes hold 9 and
  // use 3. The words are read in little-endian order.
  const Case cases[] = {{0, 0}, {3, 0}, {4, w0}, {19, w0}, {20, w0 ^ w1}, {35, w0 ^ w1}, {36, w0 ^ w1 ^ w2},
                        {40, w0 ^ w1 ^ w2}, {-4, 0}};
  for (const Case& c : cases) EXPECT_EQ(MidSys_Checksum(data, c.size), c.sum) << c.size;
  EXPECT_EQ(MidSys_Checksum(nullptr, 8), 0u);
}

struct Keyed {
  int key;
  char name;
};

// The arguments are the stored pointers themselves, not pointers to array slots as qsort would
// pass. A negative answer puts the first record earlier.
int32_t CompareKeys(const void* a, const void* b) {
  return static_cast<const Keyed*>(a)->key - static_cast<const Keyed*>(b)->key;
}

std::string Names(void* const* entries, size_t count) {
  std::string names;
  for (size_t i = 0; i < count; ++i) names += static_cast<const Keyed*>(entries[i])->name;
  return names;
}

TEST(MidSysSort, SelectionSortTakesTheLastOfEqualKeys) {
  // Each pass swaps the last of the smallest remaining keys into place: "abcdef" becomes "ebcdaf",
  // "edcbaf", "edbcaf", "edbfac" and finally "edbfca".
  Keyed records[] = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}, {2, 'f'}};
  void* entries[6];
  for (int i = 0; i < 6; ++i) entries[i] = &records[i];
  EXPECT_EQ(MidSys_SortPointers(entries, 6, CompareKeys), kMidSortDone);
  // Worked by hand through the selection order: not what a stable sort gives
  // ("ebdacf").
  EXPECT_EQ(Names(entries, 6), "edbfca");

  void* one[] = {&records[0]};
  EXPECT_EQ(MidSys_SortPointers(one, 1, CompareKeys), kMidSortDone);
  EXPECT_EQ(MidSys_SortPointers(entries, 0, CompareKeys), kMidSortRefused);
  EXPECT_EQ(MidSys_SortPointers(nullptr, 6, CompareKeys), kMidSortRefused);
  EXPECT_EQ(MidSys_SortPointers(entries, 6, nullptr), kMidSortRefused);
}

TEST(MidSysFiles, BlocksSizesAndLinesUnderTheRoot) {
  platform::ScopedRoot root;
  // Opening a file for writing does not create its directories, so they must exist under the root
  // first.
  std::filesystem::create_directories(root.path() + "/sdcard/navi");
  FILE* file = MidSys_Fopen("/sdcard/navi/blocks.bin", "w+b");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(std::filesystem::exists(root.path() + "/sdcard/navi/blocks.bin"));
  // The 13 bytes go out as one block, and the answer counts blocks, not bytes.
  EXPECT_EQ(MidSys_Fwrite("line one\nrest", 13, file), 1);
  EXPECT_EQ(MidSys_Fflush(file), 0);
  // A stream open for update needs a flush or a seek between writing and reading. From offset 5
  // exactly 8 bytes remain, which the read below takes as one block.
  EXPECT_EQ(MidSys_Fseek(file, 5, SEEK_SET), 0);
  EXPECT_EQ(MidSys_FileSize(file), 13);
  EXPECT_EQ(MidSys_Ftell(file), 5);  // back where it was

  char buffer[32];
  EXPECT_EQ(MidSys_Fread(buffer, 8, file), 1);
  EXPECT_EQ(std::string(buffer, 8), "one\nrest");
  EXPECT_EQ(MidSys_Fread(buffer, 1, file), 0);  // at the end: no whole block
  EXPECT_NE(MidSys_Feof(file), 0);
  buffer[0] = 'x';
  // At the end of the file MidSys_Fgets empties the buffer, while MidSys_FgetsRaw leaves it as it
  // was; the 'x' tells them apart.
  EXPECT_EQ(MidSys_Fgets(buffer, sizeof buffer, file), nullptr);
  EXPECT_EQ(buffer[0], '\0');
  buffer[0] = 'x';
  EXPECT_EQ(MidSys_FgetsRaw(buffer, sizeof buffer, file), nullptr);
  EXPECT_EQ(buffer[0], 'x');
  MidSys_Fseek(file, 0, SEEK_SET);
  EXPECT_EQ(MidSys_Fread(buffer, 14, file), 0);  // longer than the file
  MidSys_Fseek(file, 0, SEEK_SET);
  ASSERT_NE(MidSys_Fgets(buffer, sizeof buffer, file), nullptr);
  EXPECT_STREQ(buffer, "line one\n");
  EXPECT_EQ(MidSys_Fclose(file), 0);

  EXPECT_EQ(MidSys_Fopen("sdcard/navi/blocks.bin", "rb"), nullptr);  // relative: names no file
  EXPECT_EQ(MidSys_Fopen(nullptr, "rb"), nullptr);
}

TEST(MidSysTime, LocalDateTimeRecord) {
  MidDateTime now{};
  MidSys_GetLocalDateTime(&now);
  EXPECT_GE(now.year, 2024);
  EXPECT_LE(now.year, 9999);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_LE(now.hour, 23);
  EXPECT_LE(now.minute, 59);
  // The upper bound is 60 to allow for a leap second.
  EXPECT_LE(now.second, 60);
  EXPECT_EQ(now.tail, kMidDateTimeTail);
  EXPECT_GT(MidSys_Time(), 1700000000L);
}

}  // namespace
