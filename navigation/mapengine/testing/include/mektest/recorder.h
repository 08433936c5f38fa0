// The engine's module calls as tests see them (the recorder tests link in
// place of the shipped library's trace sink, mapengine_link_modules
// TEST_SEAMS). Never linked into a deliverable.
#pragma once

#include <string>
#include <vector>

namespace mektest {

// The module functions the engine core called since the last Reset, by name
// ("MAP_Init").
const std::vector<std::string>& CoreCalls();
// Clears the recorded calls.
void Reset();

}  // namespace mektest
