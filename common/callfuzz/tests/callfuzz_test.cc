#include "callfuzz/callfuzz.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

// Every input of one byte value repeated: each choice takes that value.
std::vector<uint8_t> Repeated(uint8_t value, size_t count = 64) { return std::vector<uint8_t>(count, value); }

TEST(CallFuzz, AnEndedInputGivesTheFirstChoiceOfEach) {
  callfuzz::Input in(nullptr, 0);
  EXPECT_TRUE(in.Done());
  EXPECT_EQ(in.Int<int32_t>(), 0);
  EXPECT_EQ(in.Out<int32_t>(), nullptr);
  EXPECT_EQ(in.Text(16), nullptr);
  EXPECT_EQ(in.Handle(0), 0);
}

TEST(CallFuzz, TextsFillTheirRoomWithThreeByteAndGbkCharacters) {
  const std::vector<uint8_t> utf8 = Repeated(3), gbk = Repeated(4);
  callfuzz::Input a(utf8.data(), utf8.size()), b(gbk.data(), gbk.size());
  // A room of 10 bytes holds three three-byte characters and the terminator,
  // or four two-byte ones.
  EXPECT_STREQ(a.Text(10), "\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad");
  EXPECT_STREQ(b.Text(10), "\xd6\xd0\xd6\xd0\xd6\xd0\xd6\xd0");
}

TEST(CallFuzz, HeldClassesAreLeftOut) {
  // Byte 0 picks the boundary table, byte 5 its INT_MAX; held, the plain
  // table's sixth entry.
  const std::vector<uint8_t> bytes = {0, 5};
  callfuzz::Input open(bytes.data(), bytes.size()), held(bytes.data(), bytes.size());
  EXPECT_EQ(open.Int<int32_t>(), std::numeric_limits<int32_t>::max());
  held.Hold(callfuzz::kHoldIntEnds);
  EXPECT_EQ(held.Int<int32_t>(), 128);
  const std::vector<uint8_t> nan = {1, 0};  // the boundary table's NaN
  callfuzz::Input real(nan.data(), nan.size());
  EXPECT_TRUE(std::isnan(real.Real<float>()));
}

TEST(CallFuzz, HandlesComeKeptOrReleased) {
  const std::vector<uint8_t> bytes = {0, 1};
  callfuzz::Input in(bytes.data(), bytes.size());
  in.Keep(2, 7);
  in.Keep(2, 9);
  in.Release(2, 9);
  EXPECT_EQ(in.Handle(2), 7);
  EXPECT_EQ(in.Handle(2), 9);
}

TEST(CallFuzz, KeptHandlesAreNeverReleasedOnesNorMadeUp) {
  const std::vector<uint8_t> bytes = {0, 1, 0};
  callfuzz::Input in(bytes.data(), bytes.size());
  EXPECT_EQ(in.KeptHandle(3), 0);
  in.Keep(3, 7);
  in.Keep(3, 9);
  in.Release(3, 7);
  EXPECT_EQ(in.KeptHandle(3), 9);
  EXPECT_EQ(in.KeptHandle(3), 9);
  EXPECT_EQ(in.Kept(3), std::vector<intptr_t>{9});
}

TEST(CallFuzz, RoomsAreExactlyTheirLength) {
  // Byte 1: not null; byte 3 picks the largest length.
  const std::vector<uint8_t> bytes = {1, 3};
  callfuzz::Input in(bytes.data(), bytes.size());
  const auto room = in.OutRoom<uint16_t>(40);
  ASSERT_NE(room.data, nullptr);
  EXPECT_EQ(room.length, 40);
}

}  // namespace
