// State and text readers shared by the bus planning codec's files. Internal.
#pragma once

#include <string>
#include <vector>

#include "guidenet/bus_planning.h"
#include "guidenet/xml_accessor.h"

namespace bus {

XmlFileAccessor& Accessor();
// Sets the module's accessor up on first use.
void EnsureAccessor();

// The text of the element's child element of that name: its first entry (a
// text, or a clear or attribute value, the latter without its quotes); empty
// when there is none.
std::string ChildText(PtxElement* element, const char* name);
// ChildText cut to 1024 bytes and passed through the conversion hook.
std::string ChildGbk(PtxElement* element, const char* name);
// Numbers separated by `separator`, read with atol.
std::vector<int32_t> Numbers(const std::string& text, char separator);
// The query of NET_ByBusReqCombStr (may throw std::bad_alloc).
int WriteQuery(const BusPlanRequest* request, char* output, int outputSize);

}  // namespace bus
