// Memory running short while a start cleans the log folder: the listing of
// the folder runs with its k-th block refused, one block and every block
// from it on, through operator new and the C allocator. A refusal reaches the
// caller as the exception its export guard answers, or leaves files the
// listing could not name; either way the folder's handle is closed (nothing
// is left behind) and the newest file is kept.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "failalloc/sweep.h"
#include "log_files.h"
#include "platform/root_testing.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kCleaned = 0, kFilesLeft = 1, kNoMemory = 2, kNewestLost = 3;
constexpr char kCache[] = "/data/app/cache";
constexpr int kFiles = 5;

// Log file names longer than any small-string room, so that each name read
// from the folder is a block of its own; the last is the newest.
std::string FileName(int i) { return "2014030" + std::to_string(i) + ".080000.0" + std::string(40, '0') + ".log"; }

class LogFolderCleaningSweep : public ::testing::TestWithParam<failalloc::SweepPart> {
 protected:
  static void SetUpTestSuite() { root_ = new platform::ScopedRoot(); }
  static void TearDownTestSuite() {
    delete cache_;
    cache_ = nullptr;
    delete paths_;
    paths_ = nullptr;
    delete root_;
  }

  static fs::path LogFolder() { return fs::path(root_->path() + kCache) / "log"; }

  static void Arrange() {
    if (cache_ == nullptr) cache_ = new nspi::cStringUTF8(kCache);
    if (paths_ == nullptr) paths_ = new std::vector<std::string>();
    fs::create_directories(LogFolder());
    paths_->clear();
    for (int i = 0; i < kFiles; ++i) {
      std::ofstream(LogFolder() / FileName(i)) << i;
      paths_->push_back((LogFolder() / FileName(i)).string());
    }
  }

  // Looked at with access(2), which asks for no memory while the blocks are
  // refused.
  static int64_t Clean() {
    try {
      nslog::logCleanFolder(*cache_, "log", true);
    } catch (const std::bad_alloc&) {
      return kNoMemory;
    }
    if (access((*paths_)[kFiles - 1].c_str(), F_OK) != 0) return kNewestLost;
    for (int i = 0; i < kFiles - 1; ++i) {
      if (access((*paths_)[i].c_str(), F_OK) == 0) return kFilesLeft;
    }
    return kCleaned;
  }

  static const std::vector<failalloc::SweepCall>& Calls() {
    static const std::vector<failalloc::SweepCall> calls = {
        {"log folder cleaning", Arrange, Clean, kCleaned, {kFilesLeft, kNoMemory}},
    };
    return calls;
  }

  static platform::ScopedRoot* root_;
  // Made with the memory there.
  static nspi::cStringUTF8* cache_;
  static std::vector<std::string>* paths_;
};

platform::ScopedRoot* LogFolderCleaningSweep::root_ = nullptr;
nspi::cStringUTF8* LogFolderCleaningSweep::cache_ = nullptr;
std::vector<std::string>* LogFolderCleaningSweep::paths_ = nullptr;

TEST_P(LogFolderCleaningSweep, Clean) {
  failalloc::SweepTablePart(Calls(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Parts, LogFolderCleaningSweep, ::testing::ValuesIn(failalloc::SweepParts(1)),
                         failalloc::SweepPartName);

}  // namespace
