// A fuzz seed of the engine's fuzz targets: the byte that chooses what the
// target feeds, then the bytes the writer made. Used by the seed programs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace mapwriter {

// Writes <mode><body> to the path; false (and the reason on stderr) when it cannot.
inline bool WriteFuzzSeed(const std::string& path, uint8_t mode, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> seed{mode};
  seed.insert(seed.end(), body.begin(), body.end());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(seed.data(), 1, seed.size(), f) != seed.size() || std::fclose(f) != 0) {
    std::perror(path.c_str());
    return false;
  }
  return true;
}

}  // namespace mapwriter
