// The map data root the guidance module was started with (ending in a
// separator), under which the guidance data files lie.
#pragma once

#include <string>

namespace guide {

const std::string& ModuleRoot();

}  // namespace guide
