#include <string>
#include <vector>

#include "mektest/recorder.h"
#include "modules/call_trace.h"

namespace mektest {
namespace {
std::vector<std::string>& CoreLog() {
  static std::vector<std::string> log;
  return log;
}
}  // namespace

const std::vector<std::string>& CoreCalls() { return CoreLog(); }

void Reset() { CoreLog().clear(); }

}  // namespace mektest

void COMM_TraceModuleCall(const char* function) noexcept {
  try {
    mektest::CoreLog().emplace_back(function);
  } catch (...) {
    // A trace that cannot grow leaves the test to find the call missing.
  }
}
