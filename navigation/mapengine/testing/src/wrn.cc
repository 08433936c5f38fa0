// Test double of the module: records the calls of the engine core.
#include <string>

#include "modules/wrn.h"
#include "recorder.h"

int WRN_Init(const char* root, const char* userFolder) {
  mektest::Record(mektest::CallText("WRN_Init", {mektest::Text(root), mektest::Text(userFolder)}));
  return 1;
}
void WRN_Release() { mektest::Record("WRN_Release"); }
int WRN_SetSystemParam(int32_t id, intptr_t value) {
  mektest::Record(mektest::CallText("WRN_SetSystemParam", {std::to_string(id), std::to_string(value)}));
  return 1;
}
