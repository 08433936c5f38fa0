// Builds model records and stream mixtures in their stored byte layout.
#pragma once

#include <cstdint>
#include <vector>

#include "bytes/bytes.h"
#include "voxprint/likelihood.h"

namespace voxtest {

struct ComponentSpec {
  std::vector<int16_t> mean = std::vector<int16_t>(kEvpDim, 0);
  std::vector<int16_t> precision = std::vector<int16_t>(kEvpDim, 16384);
  int32_t weight = 32767;
  int32_t logConst = -50;
};

constexpr uint32_t kStateHeader = 208;  // words 4 and 5, the dimension at byte 206

// A state or stream mixture: header with M, component offset, size and D.
inline void WriteMixture(bytes::Writer& w, const std::vector<ComponentSpec>& components) {
  const size_t start = w.size();
  w.zeros(kStateHeader);
  w.patch_u32le(start + 16, static_cast<uint32_t>(components.size()));
  w.patch_u32le(start + 20, kStateHeader);
  w.patch_u32le(start + 24, static_cast<uint32_t>(kStateHeader + 176 * components.size()));
  w.patch_u16le(start + 206, kEvpDim);
  for (const ComponentSpec& c : components) {
    for (int16_t v : c.mean) w.i16le(v);
    for (int16_t v : c.precision) w.i16le(v);
    w.i32le(c.weight);
    w.i32le(0);
    w.i32le(c.logConst);
    w.i32le(0);
  }
}

inline std::vector<uint8_t> Mixture(const std::vector<ComponentSpec>& components) {
  bytes::Writer w;
  WriteMixture(w, components);
  return w.data();
}

// A left-to-right model: entry[s - 1] into state s, entry[Ns - 1] the exit.
inline std::vector<uint8_t> Model(const std::vector<std::vector<ComponentSpec>>& states,
                                  const std::vector<int32_t>& entry, const std::vector<int32_t>& selfLoop) {
  const uint32_t ns = static_cast<uint32_t>(states.size());
  bytes::Writer w;
  w.zeros(44);
  const uint32_t entryAt = 44, selfAt = entryAt + 4 * ns, offsetsAt = selfAt + 4 * ns;
  for (int32_t v : entry) w.i32le(v);
  for (int32_t v : selfLoop) w.i32le(v);
  w.zeros(4 * ns);
  for (uint32_t s = 0; s < ns; ++s) {
    w.patch_u32le(offsetsAt + 4 * s, static_cast<uint32_t>(w.size()));
    WriteMixture(w, states[s]);
  }
  w.patch_u32le(16, ns);
  w.patch_u32le(20, static_cast<uint32_t>(w.size()));
  w.patch_u32le(24, entryAt);
  w.patch_u32le(32, selfAt);
  w.patch_u32le(40, offsetsAt);
  return w.data();
}

// T frames of 40 values: dimension 0 from `first`, all others `rest`.
inline std::vector<int16_t> Frames(const std::vector<int16_t>& first, int16_t rest = 0) {
  std::vector<int16_t> f(first.size() * kEvpDim, rest);
  for (size_t t = 0; t < first.size(); ++t) f[t * kEvpDim] = first[t];
  return f;
}

}  // namespace voxtest
