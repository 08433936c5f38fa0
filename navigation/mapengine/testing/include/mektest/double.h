// The engine's module calls as tests see them (the recorder tests link in
// place of the shipped library's trace sink, mapengine_link_modules
// TEST_DOUBLES). Never linked into a deliverable.
#pragma once

#include <string>
#include <vector>

namespace mektest {

// Every call of a stand-in module since the last Reset; no module stands in
// for another any more, so tests that link every module see none.
const std::vector<std::string>& Calls();
// The module functions the engine core called since the last Reset, by name
// ("MAP_Init").
const std::vector<std::string>& CoreCalls();
// Clears the calls.
void Reset();
// Clears only the calls (of the core and of any stand-in).
void ClearCalls();

}  // namespace mektest
