// A temporary root for tests and benchmarks: a fresh folder under /tmp that
// HANDSET_ROOT names while the object lives, removed with all it holds when
// the object goes, HANDSET_ROOT then naming what it named before. Construction throws when no folder can be made, so a test
// never runs against the real root.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/root_path.h"

namespace platform {

class ScopedRoot {
 public:
  ScopedRoot() {
    if (const char* previous = getenv(kRootEnv)) previous_ = previous;
    char pattern[] = "/tmp/handset_root.XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary root under /tmp");
    path_ = pattern;
    setenv(kRootEnv, path_.c_str(), 1);
  }
  ~ScopedRoot() {
    if (previous_.empty()) {
      unsetenv(kRootEnv);
    } else {
      setenv(kRootEnv, previous_.c_str(), 1);
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScopedRoot(const ScopedRoot&) = delete;
  ScopedRoot& operator=(const ScopedRoot&) = delete;

  // The folder itself, without a trailing slash.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// Writes `size` bytes as the file a device path names under the root
// HANDSET_ROOT names (its folder must be there).
inline void WriteUnderRoot(const std::string& systemPath, const void* data, size_t size) {
  std::ofstream out(RootPath(systemPath), std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace platform
