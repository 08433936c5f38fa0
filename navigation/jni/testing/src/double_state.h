// Shared state of the recording double: the call log, the canned answers by
// function name, and how calls and records are written into the log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "guidejni/middleware_calls.h"

namespace guidejnitest {

void Record(std::string call);

// The canned result of a function (`fallback` when none is set), its canned
// numbers and its canned texts (GBK bytes).
int Result(const std::string& name, int fallback = 0);
const std::vector<int>& Values(const std::string& name);
const std::vector<std::string>& Texts(const std::string& name);
// The canned number at index, or fallback.
int Value(const std::string& name, size_t index, int fallback = 0);

// Writing arguments into the log: numbers in decimal, texts in quotes with
// every byte outside printable ASCII as \xHH ("null" for none), records in
// braces, arrays in brackets.
std::string Text(const char* text);
std::string Field(const char* field, size_t size);
std::string Ints(const int* values, int count);
std::string Describe(const tagQPOI& poi);

inline std::string Arg(int value) { return std::to_string(value); }
inline std::string Arg(const char* text) { return Text(text); }
inline std::string Arg(const std::string& text) { return text; }

inline std::string Join() { return ""; }
template <typename First, typename... Rest>
std::string Join(const First& first, const Rest&... rest) {
  std::string tail = Join(rest...);
  return Arg(first) + (tail.empty() && sizeof...(rest) == 0 ? "" : "," + tail);
}

// Logs name(args...) and answers the canned result of name.
template <typename... Args>
int Call(const std::string& name, const Args&... args) {
  Record(name + "(" + Join(args...) + ")");
  return Result(name);
}

// Copies the canned text `index` of name into buffer, at most size bytes
// (unterminated when it fills them); the number of bytes copied.
size_t CopyText(const std::string& name, size_t index, char* buffer, size_t size);

// Writes the first canned value of name to out, when there is one.
inline void WriteValue(const std::string& name, int* out) {
  if (out != nullptr && !Values(name).empty()) *out = Values(name)[0];
}

}  // namespace guidejnitest
