// The call log shared by the doubles.
#include "calls.h"

namespace midtest {
namespace {

// The log is built on first use, so a call recorded during static initialisation already finds it.
std::vector<std::string>& Log() {
  static std::vector<std::string> calls;
  return calls;
}

}  // namespace

// This is the live log, not a copy: Reset empties it under a reference still held.
const std::vector<std::string>& Calls() { return Log(); }

std::vector<std::string> CallsStartingWith(const std::string& prefix) {
  std::vector<std::string> matching;
  for (const std::string& call : Log()) {
    if (call.compare(0, prefix.size(), prefix) == 0) matching.push_back(call);
  }
  return matching;
}

void Record(const std::string& call) { Log().push_back(call); }

void Reset() {
  Log().clear();
  ResetEngines();
}

}  // namespace midtest
