// One engine per test process: every test starts from a reset double and its
// own temporary data root.
#pragma once

#include <string>

#include "gtest/gtest.h"
#include "mapwriter/data_root.h"
#include "mektest/recorder.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { mektest::Reset(); }

  mapwriter::DataRoot root_;
  std::string poi_ = root_ / "poi/";
  std::string user_ = root_ / "user/";
};
