// What the doubles share: the call log and their resets.
#pragma once

#include <new>
#include <sstream>
#include <string>

#include "midtest/doubles.h"

namespace midtest {

void Record(const std::string& call);
void ResetEngines();

// "Name(a,b,c)" from the arguments.
template <typename... Args>
std::string CallText(const char* name, const Args&... args) {
  std::ostringstream text;
  text << name << '(';
  [[maybe_unused]] const char* separator = "";
  ((text << separator << args, separator = ","), ...);
  text << ')';
  return text.str();
}

// The engine's exports the doubles stand for never throw: a call that
// cannot be logged for want of memory is left out of the log.
template <typename... Args>
void RecordCall(const char* name, const Args&... args) {
  try {
    Record(CallText(name, args...));
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace midtest
