// The categorylist.ini reader on any bytes: every entry's fields stay
// terminated within their sizes, and the look-up stays inside the list.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "category_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<midsearch::CategoryName> names = midsearch::ParseCategoryNames(data, size);
  for (const midsearch::CategoryName& entry : names) {
    if (strnlen(entry.code, sizeof entry.code) == sizeof entry.code) std::abort();
    if (strnlen(entry.name, sizeof entry.name) == sizeof entry.name) std::abort();
  }
  for (int32_t code : {0, 10100, -1, 2147483647}) {
    const char* name = midsearch::FindCategoryName(names, code);
    if (name != nullptr && strnlen(name, 100) == 100) std::abort();
  }
  return 0;
}
