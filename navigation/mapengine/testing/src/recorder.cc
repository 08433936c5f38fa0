#include <string>
#include <vector>

#include "mektest/double.h"
#include "modules/call_trace.h"

namespace mektest {
namespace {
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
std::vector<std::string>& CoreLog() {
  static std::vector<std::string> log;
  return log;
}
}  // namespace

const std::vector<std::string>& Calls() { return Log(); }
const std::vector<std::string>& CoreCalls() { return CoreLog(); }

void ClearCalls() {
  Log().clear();
  CoreLog().clear();
}

void Reset() { ClearCalls(); }

}  // namespace mektest

void COMM_TraceModuleCall(const char* function) noexcept {
  try {
    mektest::CoreLog().emplace_back(function);
  } catch (...) {
    // A trace that cannot grow leaves the test to find the call missing.
  }
}
