// Readers shared by the probe service's answers (root "response"). Internal.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guidenet/xml_accessor.h"

namespace prb {

// The text of the root's child element into out (size bytes), as stored.
bool ChildText(XmlAccessorOps* ops, XmlFileAccessor* accessor, const char* name, char* out, size_t size);
// The answer's status: its number, PRB_STATUS_NOT_PARSED for a text longer
// than 10 characters, -1 without a status.
int32_t ReadStatus(XmlAccessorOps* ops, XmlFileAccessor* accessor);
// An attribute value with its surrounding double quotes removed, into out.
void Unquoted(const char* value, char* out, size_t size);
// Frees the module's configuration (the last configuration answer's).
void FreeConfig();

}  // namespace prb
