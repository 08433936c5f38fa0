// Test double of the module: records the calls of the engine core.
#include <string>

#include "modules/tur.h"
#include "recorder.h"

int TUR_Init(const char* root, int32_t resourceSet) {
  mektest::Record(mektest::CallText("TUR_Init", {mektest::Text(root), std::to_string(resourceSet)}));
  return 1;
}
void TUR_Release() { mektest::Record("TUR_Release"); }
