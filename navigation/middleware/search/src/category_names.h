// The category name list of "categorylist.ini" (resource folder): one entry
// per line "<code>,<name>[;...]" (a line without "," is a code alone); lines that begin with a line feed, "#", a
// blank or a tab are skipped. The code keeps at most 9 bytes, the name at
// most 99 (both terminated); a line longer than kMaxCategoryLine bytes keeps
// its first kMaxCategoryLine and its rest is skipped, never read as a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace midsearch {

constexpr size_t kMaxCategoryLine = 512;

struct CategoryName {
  char code[10];
  char name[100];
};

std::vector<CategoryName> ParseCategoryNames(const uint8_t* text, size_t size);
// The name of the first entry whose code begins with the decimal category
// code, or null.
const char* FindCategoryName(const std::vector<CategoryName>& names, int32_t category);

}  // namespace midsearch
