// Test double of the module: records the calls of the engine core.
#include "modules/ugc.h"
#include "recorder.h"

int UGC_Init(const char* userFolder) {
  mektest::Record(mektest::CallText("UGC_Init", {mektest::Text(userFolder)}));
  return 1;
}
void UGC_Release() { mektest::Record("UGC_Release"); }
