// The vector font in the form the fuzz target takes: its 128 KB Unicode map
// cut out (libFuzzer mutates small inputs far faster) and its map offset set
// to kHarnessMap, which the target replaces with a map of its own appended
// to the input. Any other map offset is used as the input gives it.
#pragma once

#include <cstdint>
#include <vector>

namespace draw3d_fuzz {

constexpr uint32_t kHarnessMap = 0xFFFFFFFF;
constexpr size_t kMapOffsetAt = 0xA4;
constexpr size_t kMapBytes = 0x10000 * 2;
// The offsets that follow the map in a writer-made font.
constexpr size_t kOffsetsAfterMap[] = {0x8C, 0x90, 0x94, 0x98};

inline uint32_t U32At(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void PutU32At(std::vector<uint8_t>* f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*f)[at + i] = uint8_t(v >> (8 * i));
}

// The map of a writer-made font.
inline std::vector<uint8_t> MapOf(const std::vector<uint8_t>& font) {
  const size_t at = U32At(font.data() + kMapOffsetAt);
  return std::vector<uint8_t>(font.begin() + at, font.begin() + at + kMapBytes);
}

// A writer-made font (its map before its index and areas) without its map.
inline std::vector<uint8_t> WithoutMap(const std::vector<uint8_t>& font) {
  const size_t at = U32At(font.data() + kMapOffsetAt);
  std::vector<uint8_t> seed(font.begin(), font.begin() + at);
  seed.insert(seed.end(), font.begin() + at + kMapBytes, font.end());
  for (size_t field : kOffsetsAfterMap) PutU32At(&seed, field, U32At(font.data() + field) - uint32_t(kMapBytes));
  PutU32At(&seed, kMapOffsetAt, kHarnessMap);
  return seed;
}

}  // namespace draw3d_fuzz
