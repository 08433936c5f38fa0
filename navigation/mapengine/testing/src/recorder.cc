#include "recorder.h"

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
std::vector<void (*)()>& Clearers() {
  static std::vector<void (*)()> clearers;
  return clearers;
}
}  // namespace

void Record(std::string call) { Log().push_back(std::move(call)); }
void OnReset(void (*clear)()) { Clearers().push_back(clear); }

const std::vector<std::string>& Calls() { return Log(); }
const std::vector<std::string>& CoreCalls() { return CoreLog(); }

std::vector<std::string> CallsStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& call : Log()) {
    if (call.compare(0, prefix.size(), prefix) == 0) out.push_back(call);
  }
  return out;
}

void ClearCalls() {
  Log().clear();
  CoreLog().clear();
}

void Reset() {
  ClearCalls();
  for (auto clear : Clearers()) clear();
}

int ParamStore::Set(uint32_t id, intptr_t value) {
  Record(CallText((module_ + "_SetParam").c_str(), {std::to_string(id), std::to_string(value)}));
  if (owned_.count(id) == 0) return 0;
  values_[id] = value;
  return owned_result_;
}

intptr_t ParamStore::Get(uint32_t id) const {
  Record(CallText((module_ + "_GetParam").c_str(), {std::to_string(id)}));
  if (owned_.count(id) == 0) return unknown_;
  auto it = values_.find(id);
  return it == values_.end() ? 0 : it->second;
}

std::string CallText(const char* name, std::initializer_list<std::string> args) {
  std::string text = name;
  if (args.size() == 0) return text;
  text += '(';
  bool first = true;
  for (const std::string& a : args) {
    if (!first) text += ',';
    text += a;
    first = false;
  }
  return text + ')';
}

std::string Text(const char* s) { return s != nullptr ? s : "null"; }

}  // namespace mektest

void COMM_TraceModuleCall(const char* function) noexcept {
  try {
    mektest::CoreLog().emplace_back(function);
  } catch (...) {
    // A trace that cannot grow leaves the test to find the call missing.
  }
}
