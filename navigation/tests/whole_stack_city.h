// The writer's city for tests that run the whole stack in one process: written
// once for a test suite, with the GL driver on softpipe without LLVM (the
// driver's own allocations and threads stay as the other whole-stack tests
// have them).
#pragma once

#include <cstdlib>

#include "city_root.h"
#include "gtest/gtest.h"

namespace navtest {

template <typename Base>
class WholeStackCity : public Base {
 protected:
  static void SetUpTestSuite() {
    setenv("GALLIUM_DRIVER", "softpipe", 1);
    setenv("DRAW_USE_LLVM", "0", 1);
    city_ = guidejnitest::WriteCityRoot("127.0.0.1:9").release();
  }
  static void TearDownTestSuite() {
    delete city_;
    city_ = nullptr;
  }
  static inline guidejnitest::CityRoot* city_ = nullptr;
};

}  // namespace navtest
