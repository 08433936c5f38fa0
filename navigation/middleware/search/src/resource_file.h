// Whole files of the resource folder ("%s%s" of the resource path and the
// name), read at once.
#pragma once

#include <cstdint>
#include <vector>

namespace midsearch {

// 0 read; 1 no resource path; 3 missing, empty, unreadable or larger than limit bytes.
int ReadResourceFile(const char* name, long limit, std::vector<uint8_t>* bytes);

}  // namespace midsearch
