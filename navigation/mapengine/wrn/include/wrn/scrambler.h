// The block scrambler of the safety files. Each user point record of
// dspoi.pat and each mesh header and safety record of safedata.pat is stored
// scrambled on its own, in blocks of 32 bytes (a shorter last block with its
// own length). It hides the records from a casual look and is a format, not a
// secret: the key and the table are fixed here, and the map data writer uses
// this same header so that reader and writer cannot drift.
//
// Per block of n bytes: a running byte r starts at n; each byte b becomes
// c = S[(b ^ K[i]) + r] and r = c, where K is the 32-byte key and S a fixed
// permutation of the 256 byte values. Unscrambling runs the inverse.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace wrn {

constexpr size_t kScrambleBlock = 32;

namespace scramble_detail {

// 167 is odd, so i * 167 + 91 runs through every byte value once.
constexpr std::array<uint8_t, 256> MakeTable() {
  std::array<uint8_t, 256> table{};
  for (size_t i = 0; i < 256; ++i) table[i] = uint8_t(i * 167 + 91);
  return table;
}
constexpr std::array<uint8_t, 256> MakeInverse(const std::array<uint8_t, 256>& table) {
  std::array<uint8_t, 256> inverse{};
  for (size_t i = 0; i < 256; ++i) inverse[table[i]] = uint8_t(i);
  return inverse;
}
constexpr std::array<uint8_t, kScrambleBlock> MakeKey() {
  std::array<uint8_t, kScrambleBlock> key{};
  uint8_t k = 0x5a;
  for (size_t i = 0; i < kScrambleBlock; ++i) {
    k = uint8_t(k * 29 + 17 + i);
    key[i] = k;
  }
  return key;
}

constexpr std::array<uint8_t, 256> kTable = MakeTable();
constexpr std::array<uint8_t, 256> kInverse = MakeInverse(kTable);
constexpr std::array<uint8_t, kScrambleBlock> kKey = MakeKey();

}  // namespace scramble_detail

inline void Scramble(uint8_t* data, size_t size) {
  using namespace scramble_detail;
  for (size_t start = 0; start < size; start += kScrambleBlock) {
    const size_t n = size - start < kScrambleBlock ? size - start : kScrambleBlock;
    uint8_t running = uint8_t(n);
    for (size_t i = 0; i < n; ++i) {
      const uint8_t c = kTable[uint8_t((data[start + i] ^ kKey[i]) + running)];
      data[start + i] = c;
      running = c;
    }
  }
}

inline void Unscramble(uint8_t* data, size_t size) {
  using namespace scramble_detail;
  for (size_t start = 0; start < size; start += kScrambleBlock) {
    const size_t n = size - start < kScrambleBlock ? size - start : kScrambleBlock;
    uint8_t running = uint8_t(n);
    for (size_t i = 0; i < n; ++i) {
      const uint8_t c = data[start + i];
      data[start + i] = uint8_t(uint8_t(kInverse[c] - running) ^ kKey[i]);
      running = c;
    }
  }
}

}  // namespace wrn
