// Text helpers of the map-layer module. Internal.
#pragma once

#include <cstddef>
#include <string>

#include "guidenet/ptx.h"

namespace mly {

// '<' name '>' value '</' name '>'.
std::string Element(const char* name, const std::string& value);

// The element's first entry as text (a text, or an attribute's value without
// its quotes), cut to size - 1 and terminated; its length, 0 without one.
size_t ElementText(PtxElement* element, char* output, size_t size);

}  // namespace mly
