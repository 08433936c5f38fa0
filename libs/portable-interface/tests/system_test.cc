/*
 * Checks number parsing, the random device and the system name lookups by calling each one and
 * comparing its answer with a fixed expectation. The parsing cases are rows of a table run by one
 * loop, with the row's text streamed into the failure message. Text without a number parses to 0
 * and text out of range to the nearest bound, so the result alone cannot tell bad input from a
 * real value.
 */
#include <errno.h>
#include <stdint.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "pi/required/Diagnostics.h"
#include "pi/required/System.h"

namespace nspi {
namespace {

TEST(NumberParsing, Int32AtItsBounds) {
  const struct {
    std::string text;
    unsigned length;
    // Base 0 takes the base from the prefix, as strtol does: "0x1F" reads as 31 and "010" as octal
    // 8.
    int base;
    int expected;
  } kCases[] = {
      {"42abc", 5, 10, 42},
      {"ff", 2, 16, 255},
      {"0x1F", 4, 16, 31},
      {"0x1F", 4, 0, 31},
      {"010", 3, 0, 8},
      {"  -17", 5, 10, -17},
      {"+5", 2, 10, 5},
      {"-", 1, 10, 0},
      {"abc", 3, 10, 0},
      {"12345", 3, 10, 123},  // only `length` bytes are read
      {"2147483647", 10, 10, INT32_MAX},
      {"2147483648", 10, 10, INT32_MAX},  // saturates as a 32-bit strtol
      {"-2147483648", 11, 10, INT32_MIN},
      {"-2147483649", 11, 10, INT32_MIN},
      {"99999999999999999999999", 23, 10, INT32_MAX},
      {"7", 0, 10, 0},
      {std::string(128, '1'), 128, 10, 0},
      {std::string(126, '0') + "42", 127, 10, 4},  // 127 bytes are read: the last digit is cut off
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(piStrToInt32(c.text.c_str(), c.length, c.base), c.expected) << c.text << " length " << c.length;
  }
  EXPECT_EQ(piStrToInt32(nullptr, 3, 10), 0);

  // Cleared first, so that the ERANGE below can only come from this call; 4294967296 is 2^32 and
  // does not fit in 32 bits.
  errno = 0;
  piStrToInt32("4294967296", 10, 10);
  EXPECT_EQ(errno, ERANGE);
}

TEST(NumberParsing, Int64AtItsBounds) {
  const struct {
    std::string text;
    int base;
    int64_t expected;
  } kCases[] = {
      {"12345678901", 10, 12345678901LL},
      {"9223372036854775807", 10, INT64_MAX},
      {"9223372036854775808", 10, INT64_MAX},
      {"-9223372036854775809", 10, INT64_MIN},
      {"-0x10", 16, -16},
      {" 12 34", 10, 12},
      {"", 10, 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(piStrToInt64(c.text.c_str(), static_cast<unsigned>(c.text.size()), c.base), c.expected) << c.text;
  }
}

TEST(RandomDevice, ReadsTheBytesAskedFor) {
  iRandomDevice* raw = piCreateRandowmDevice();
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->GetRefCount(), 0);
  // The count starts at 0, so this smart pointer takes the first reference and releases the device
  // at scope end.
  cSmartPtr<iRandomDevice> device(raw);
  unsigned char first[16] = {}, second[16] = {};
  EXPECT_EQ(device->Read(first, sizeof first), 16);
  EXPECT_EQ(device->Read(second, sizeof second), 16);
  // Built from pointer ranges, so a zero byte does not cut the comparison short.
  EXPECT_NE(std::string(first, first + 16), std::string(second, second + 16));
  EXPECT_EQ(piGetErrno(), 0u);
  EXPECT_EQ(device->Read(nullptr, 4), -1);
}

TEST(SystemNames, StorageAndNetworkNames) {
  EXPECT_STREQ(piExternalStorageStateName(1).c_str(), "Available");
  EXPECT_STREQ(piExternalStorageStateName(0).c_str(), "Unavailable");
  EXPECT_STREQ(piExternalStorageStateName(2).c_str(), "Unavailable");
  const struct {
    int type;
    const char* name;
  } kNetworks[] = {{0, "Unavailable"}, {1, "Unknown"}, {2, "Mobile"}, {3, "WIFI"}, {4, "Unknown"}, {-1, "Unknown"}};
  for (const auto& n : kNetworks) EXPECT_STREQ(piNetworkTypeName(n.type).c_str(), n.name) << n.type;
  EXPECT_EQ(piGetProcessId(), static_cast<int>(getpid()));
}

}  // namespace
}  // namespace nspi
