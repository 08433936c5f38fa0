// The category name list reader.
#include "category_names.h"

#include <cstdio>
#include <cstring>

#include "guidemid/midtext_bounded.h"

namespace midsearch {
namespace {

// Copies [begin, end) cut to the field, terminated.
template <size_t N>
void CopyField(char (&to)[N], const uint8_t* begin, const uint8_t* end) {
  // The last byte is kept for the terminator: a code of 12 bytes in the 10-byte field keeps its
  // first 9.
  size_t length = static_cast<size_t>(end - begin);
  if (length > N - 1) length = N - 1;
  std::memcpy(to, begin, length);
  std::memset(to + length, 0, N - length);
}

void ParseLine(const uint8_t* line, size_t length, std::vector<CategoryName>* out) {
  if (length == 0 || line[0] == '#' || line[0] == ' ' || line[0] == '\t') return;
  // The cut comes before the search for separators, so a comma or semicolon beyond the limit is
  // not seen.
  if (length > kMaxCategoryLine) length = kMaxCategoryLine;
  const uint8_t* end = line + length;
  while (end > line && (end[-1] == '\r')) --end;
  const auto* comma = static_cast<const uint8_t*>(std::memchr(line, ',', static_cast<size_t>(end - line)));
  if (comma == nullptr) comma = end;  // a code without a name
  // For "101,Food;x" the code is "101" and the name "Food"; without a comma the name is empty and
  // the whole line is the code.
  const uint8_t* name = comma < end ? comma + 1 : end;
  const auto* semicolon = static_cast<const uint8_t*>(std::memchr(name, ';', static_cast<size_t>(end - name)));
  CategoryName entry{};
  CopyField(entry.code, line, comma);
  const uint8_t* nameEnd = semicolon != nullptr ? semicolon : end;
  CopyBoundedGbkText(entry.name, sizeof entry.name, reinterpret_cast<const char*>(name),
                     static_cast<size_t>(nameEnd - name));
  out->push_back(entry);
}

}  // namespace

std::vector<CategoryName> ParseCategoryNames(const uint8_t* text, size_t size) {
  std::vector<CategoryName> names;
  if (text == nullptr) return names;
  size_t at = 0;
  while (at < size) {
    const auto* feed = static_cast<const uint8_t*>(std::memchr(text + at, '\n', size - at));
    // A last line without a line feed ends at the end of the text and is still parsed.
    const size_t end = feed != nullptr ? static_cast<size_t>(feed - text) : size;
    ParseLine(text + at, end - at, &names);
    at = end + 1;
  }
  return names;
}

const char* FindCategoryName(const std::vector<CategoryName>& names, int32_t category) {
  char code[16];
  const int length = std::snprintf(code, sizeof code, "%d", category);
  for (const CategoryName& entry : names) {
    // Only the digits of the category are compared, so the order of the file decides: category 12
    // takes an entry "1201" if it stands before "12". The name returned points into the vector and
    // lasts only as long as its entry.
    if (std::strncmp(entry.code, code, static_cast<size_t>(length)) == 0) return entry.name;
  }
  return nullptr;
}

}  // namespace midsearch
