// Every test of this binary runs under its own HANDSET_ROOT, so the debug
// properties a test sets live in a temporary store and vanish afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/root_testing.h"

namespace {

class TemporaryRoot : public ::testing::Environment {
 public:
  void SetUp() override {
    root_ = std::make_unique<platform::ScopedRoot>();
    std::filesystem::create_directories(root_->path() + "/dev/__properties__");
  }
  void TearDown() override { root_.reset(); }

 private:
  std::unique_ptr<platform::ScopedRoot> root_;
};

const ::testing::Environment* const kRoot = ::testing::AddGlobalTestEnvironment(new TemporaryRoot);

}  // namespace
