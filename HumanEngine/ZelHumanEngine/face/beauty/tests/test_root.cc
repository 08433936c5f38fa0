// Every test of this binary runs under its own HANDSET_ROOT, so the debug
// properties a test sets live in a temporary store and vanish afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class TemporaryRoot : public ::testing::Environment {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/hp_beauty_root.XXXXXX";
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(nullptr, dir);
    root_ = dir;
    std::filesystem::create_directories(root_ + "/dev/__properties__");
    setenv("HANDSET_ROOT", root_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("HANDSET_ROOT");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  std::string root_;
};

const ::testing::Environment* const kRoot = ::testing::AddGlobalTestEnvironment(new TemporaryRoot);

}  // namespace
