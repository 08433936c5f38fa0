// A C file that closes itself when it goes out of scope.
#pragma once

#include <cstdio>
#include <memory>

namespace comm {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace comm
