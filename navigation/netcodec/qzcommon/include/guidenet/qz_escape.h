// XML escaping of values written into XML texts. Internal to the codec.
#pragma once

#include <cstddef>

namespace qz {

// Escapes text into output (room bytes, terminated): '&', '<', '>', '"' and
// '\'' as entities, so no value can close a tag, an attribute or a CDATA
// section. An escape that does not fit whole is left out with the rest. The
// characters written.
size_t EscapeXml(const char* text, char* output, size_t room);

}  // namespace qz
