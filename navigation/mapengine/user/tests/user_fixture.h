// A started user data module over a fresh user folder; files are written and
// read through the map data writer's root ("user/trc/AvoidInfo.ai").
#pragma once

#include <string>
#include <vector>

#include "mapengine/mapengine_user.h"
#include "comm/last_error.h"
#include "gtest/gtest.h"
#include "mapwriter/data_root.h"
#include "mektest/recorder.h"
#include "ownedpath/ownedpath_testing.h"
#include "user/user_bodies.h"

namespace usertest {
// A point in Beijing (1e-6 degree) that the tracks start from.
constexpr int32_t kX = 116300000;
constexpr int32_t kY = 39900000;
}  // namespace usertest

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.MakeFolder("user");
    mektest::Reset();
    COMM_ClearLastError();
  }
  void TearDown() override { USER_Release(); }

  int Start() { return USER_Init(folder_.c_str()); }
  std::vector<uint8_t> ReadUserFile(const std::string& relative) const {
    return root_.Read("user/" + relative, 0, FileSize("user/" + relative));
  }
  size_t FileSize(const std::string& relative) const;
  bool Exists(const std::string& relative) const;

  mapwriter::DataRoot root_;
  std::string folder_ = root_ / "user/";
};
