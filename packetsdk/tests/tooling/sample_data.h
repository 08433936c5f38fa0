// Test tooling: deterministic inputs for round trips and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace packetsdk_test {

// Words drawn from a small vocabulary, compressible the way reply texts are.
inline std::vector<uint8_t> SampleText(size_t size, unsigned seed) {
  static const char* const kWords[] = {"the",    "packet", "reply",  "server", "user",    "data",
                                       "length", "of",     "a",      "and",    "message", "status",
                                       "ok",     "error",  "time",   "token",  "\"id\":", "{\"list\":[",
                                       "}",      ",",      "\n",     "value",  "network", "request"};
  std::mt19937 rng(seed);
  std::vector<uint8_t> out;
  while (out.size() < size) {
    const std::string word = kWords[rng() % (sizeof kWords / sizeof kWords[0])];
    out.insert(out.end(), word.begin(), word.end());
    out.push_back(' ');
  }
  out.resize(size);
  return out;
}

inline std::vector<uint8_t> SampleRandom(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(size);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

}  // namespace packetsdk_test
