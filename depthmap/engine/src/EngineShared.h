// What the engine's sources share: the flags every aligned block of theirs is
// asked for with, and a file that closes itself.
#pragma once

#include <cstdio>
#include <memory>

namespace android {

constexpr unsigned kAllocFlags = 257;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using OwnedFile = std::unique_ptr<FILE, FileCloser>;

}  // namespace android
