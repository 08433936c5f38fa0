// The names of the call fuzzer's table (calls_fuzz.cc), for the test that
// checks it calls every export of the shipped library.
#pragma once

#include <string>
#include <vector>

namespace draw3d_fuzz {

// Every export the fuzzer's table calls, by name.
std::vector<std::string> CalledExports();
// The exports it runs without some value classes (held_back.h).
std::vector<std::string> HeldExports();

}  // namespace draw3d_fuzz
