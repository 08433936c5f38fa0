/*
 * Exercises the A-law store directly, on a buffer owned by the test. One test fills it with
 * synthesised speech, checks the decoded quality, then removes an utterance and follows how the
 * remaining entries and bytes shift. The other builds a small valid store, corrupts one word or
 * shortens the stated size, and expects check, add and remove to refuse it with the same code and
 * without writing.
 */
#include "voxprint/alaw_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "speech_fixtures.h"
#include "voxprint/g711.h"

namespace voxtest {
namespace {

std::vector<uint8_t> Encode(const std::vector<int16_t>& x) {
  std::vector<uint8_t> a(x.size());
  for (size_t i = 0; i < x.size(); ++i) a[i] = linear2alaw(x[i]);
  return a;
}

// Copies the bytes out, so the result stays valid for comparison after the store has been
// rearranged.
std::vector<uint8_t> Bytes(const std::vector<uint8_t>& store, const EvpAlawEntry& e) {
  return std::vector<uint8_t>(store.begin() + e.offset, store.begin() + e.offset + e.length);
}

TEST(AlawStore, SpokenUtterancesRoundTripAndARemovedOneLeavesNoGap) {
  const int count = 5;
  // Sized as the manager sizes it: 16 kHz steps, 1000 frames at most.
  std::vector<uint8_t> store(static_cast<size_t>(EvpAlawStoreSize(count, 160, 1000, 320)));
  ASSERT_EQ(EvpAlawStoreInit(store.data(), store.size(), count), kVxOk);
  std::vector<std::vector<int16_t>> speech;
  for (int i = 0; i < count; ++i) speech.push_back(Speak(TestPhrases()[i % TestPhrases().size()], 16000, 100 + i));
  for (int i = 0; i < count; ++i) {
    const std::vector<uint8_t> a = Encode(speech[i]);
    ASSERT_EQ(EvpAlawStoreAdd(store.data(), store.size(), i, a.data(), static_cast<int32_t>(a.size())), kVxOk);
  }
  // Index 5 would be a sixth utterance in a store initialised for five, so even ten bytes are
  // refused.
  const std::vector<uint8_t> more(10);
  EXPECT_EQ(EvpAlawStoreAdd(store.data(), store.size(), 5, more.data(), 10), kVxNoMemory);  // no free entry

  // Decoded audio is the speech within A-law's quantisation.
  for (int i = 0; i < count; ++i) {
    EvpAlawEntry e{};
    ASSERT_EQ(EvpAlawStoreEntry(store.data(), store.size(), i, &e), kVxOk);
    ASSERT_EQ(e.index, i);
    ASSERT_EQ(static_cast<size_t>(e.length), speech[i].size());
    double signal = 0, error = 0;
    for (int k = 0; k < e.length; ++k) {
      const int16_t back = alaw2linear(store[e.offset + k]);
      // Accumulated in double because the sum of squared 16-bit samples soon exceeds a 32-bit
      // integer.
      signal += static_cast<double>(speech[i][k]) * speech[i][k];
      error += static_cast<double>(back - speech[i][k]) * (back - speech[i][k]);
    }
    // 30 dB means the coding error holds less than a thousandth of the signal's energy.
    EXPECT_GT(10 * std::log10(signal / error), 30.0);
  }

  // Rejecting utterance 2 of 5 moves 3 and 4 down by its length.
  EvpAlawEntry second{}, third{}, fourth{};
  EvpAlawStoreEntry(store.data(), store.size(), 1, &second);
  EvpAlawStoreEntry(store.data(), store.size(), 2, &third);
  EvpAlawStoreEntry(store.data(), store.size(), 3, &fourth);
  // Taken before the removal, which overwrites these positions when it closes the gap.
  const std::vector<uint8_t> thirdBytes = Bytes(store, third), fourthBytes = Bytes(store, fourth);
  ASSERT_EQ(EvpAlawStoreRemove(store.data(), store.size(), 1), kVxOk);
  EvpAlawEntry e{};
  ASSERT_EQ(EvpAlawStoreEntry(store.data(), store.size(), 1, &e), kVxOk);
  // Entries close up as well as data: position 1 now describes utterance 2, so position and
  // utterance index no longer agree.
  EXPECT_EQ(e.index, 2);
  EXPECT_EQ(e.offset, third.offset - second.length);
  EXPECT_EQ(Bytes(store, e), thirdBytes);
  ASSERT_EQ(EvpAlawStoreEntry(store.data(), store.size(), 2, &e), kVxOk);
  EXPECT_EQ(e.index, 3);
  EXPECT_EQ(Bytes(store, e), fourthBytes);
  ASSERT_EQ(EvpAlawStoreEntry(store.data(), store.size(), 4, &e), kVxOk);
  // The vacated entry ends up last, marked free by index -1.
  EXPECT_EQ(e.index, -1);
  EXPECT_EQ(e.offset, 0);
  // Removal looks up the utterance index, not the position. Position 1 is occupied, but no entry
  // carries index 1 any more.
  EXPECT_EQ(EvpAlawStoreRemove(store.data(), store.size(), 1), kVxBadArgument);
  // The freed entry takes the next utterance at the end of the data.
  EXPECT_EQ(EvpAlawStoreAdd(store.data(), store.size(), 1, more.data(), 10), kVxOk);
}

TEST(AlawStore, DamagedStoresAreRefused) {
  // 32 header bytes, three 16-byte entries and 100 data bytes make 180. The two adds use 70 of the
  // data bytes, so the used end is at 150.
  std::vector<uint8_t> good(32 + 3 * 16 + 100);
  ASSERT_EQ(EvpAlawStoreInit(good.data(), good.size(), 3), kVxOk);
  const std::vector<uint8_t> data(40, 0xD5);
  ASSERT_EQ(EvpAlawStoreAdd(good.data(), good.size(), 0, data.data(), 40), kVxOk);
  ASSERT_EQ(EvpAlawStoreAdd(good.data(), good.size(), 1, data.data(), 30), kVxOk);
  ASSERT_EQ(EvpAlawStoreCheck(good.data(), good.size(), nullptr), kVxOk);

  // Overwrites one 32-bit little-endian word in a copy, leaving the good store intact for the
  // other cases.
  auto patched = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> s = good;
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return s;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> store;
    // Passed separately from the vector's own size, so a cut store can be simulated without
    // shortening the buffer.
    size_t size;
    int32_t code;
  };
  // The cut at 149 is one byte short of the used end. A count of 0x10000000 times 16 bytes is
  // exactly 2^32, which would wrap to 0 in 32-bit arithmetic; likewise 0x7FFFFFF0 plus a data
  // offset of 80 exceeds the signed range. Index 0xFFFFFFF0 reads as -16, distinct from the -1 of
  // a free entry.
  const std::vector<Case> cases = {
      {"cut inside the header", good, 20, kVxDamaged},
      {"cut inside the entries", good, 60, kVxDamaged},
      {"cut inside the data", good, 32 + 48 + 69, kVxDamaged},
      {"other version", patched(4, 0x20130101), good.size(), kVxBadNumber},
      {"count past the buffer", patched(8, 0x10000000), good.size(), kVxDamaged},
      {"header size", patched(0, 36), good.size(), kVxDamaged},
      {"used end past the buffer", patched(16, 100000), good.size(), kVxDamaged},
      {"entry offset inside the table", patched(32, 40), good.size(), kVxDamaged},
      {"entry length past the data", patched(36, 0x7FFFFFF0), good.size(), kVxDamaged},
      {"negative index", patched(40, 0xFFFFFFF0), good.size(), kVxDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> s = c.store;
    const std::vector<uint8_t> before = s;
    EXPECT_EQ(EvpAlawStoreCheck(s.data(), c.size, nullptr), c.code);
    EXPECT_EQ(EvpAlawStoreAdd(s.data(), c.size, 2, data.data(), 5), c.code);
    EXPECT_EQ(EvpAlawStoreRemove(s.data(), c.size, 0), c.code);
    // A refused add or remove must leave the bytes exactly as they were.
    EXPECT_EQ(s, before);
  }
}

}  // namespace
}  // namespace voxtest
