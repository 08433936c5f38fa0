// One engine per test process: every test starts from a stopped engine, the
// last-error word at 0 as at load, a reset double and its own temporary data
// root, whatever the cases before it left.
#pragma once

#include <string>

#include "comm/last_error.h"
#include "gtest/gtest.h"
#include "mapengine/mapengine.h"
#include "mapwriter/data_root.h"
#include "mektest/recorder.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MEK_Release();
    mektest::Reset();
    COMM_ClearLastError();
  }

  mapwriter::DataRoot root_;
  std::string poi_ = root_ / "poi/";
  std::string user_ = root_ / "user/";
};
