// Call log and per-module settings shared by the module stand-ins.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>

namespace mektest {

void Record(std::string call);
// Registers a function that Reset runs.
void OnReset(void (*clear)());

// The settings of one module: ids it owns are stored and answered; others
// answer the module's value for unknown ids, and setting them returns 0.
class ParamStore {
 public:
  ParamStore(const char* module, std::initializer_list<uint32_t> owned, intptr_t unknownAnswer,
             int ownedResult = 1)
      : module_(module), owned_(owned), unknown_(unknownAnswer), owned_result_(ownedResult) {}

  int Set(uint32_t id, intptr_t value);
  intptr_t Get(uint32_t id) const;
  void Clear() { values_.clear(); }

 private:
  std::string module_;
  std::set<uint32_t> owned_;
  intptr_t unknown_;
  int owned_result_;
  std::map<uint32_t, intptr_t> values_;
};

// "NAME(a,b,...)" from printable arguments.
std::string CallText(const char* name, std::initializer_list<std::string> args);
std::string Text(const char* s);

}  // namespace mektest
