// The version of an icon resource file: the text at its start and the
// numbers in it ("V 6.1.2010.0139" reads 6, 1, 2010, 139).
#include <cstring>
#include <iterator>

#include "exportguard/export_guard.h"
#include "guidemid/midsys.h"
#include "guidemid/midutil.h"
#include "navi/mek_version_records.h"

namespace {

constexpr int32_t kVersionBytes = 32;
constexpr size_t kDigitsKept = 4;
constexpr size_t kSkipped = 2;  // the letter and the blank before the numbers

void ReadNumbers(const char* text, tagMEKVERSION* version) {
  uint16_t* numbers[] = {&version->first, &version->second, &version->third, &version->fourth};
  const size_t length = std::strlen(text);
  if (length <= 1) return;
  char digits[kDigitsKept + 1] = {};
  size_t held = 0;
  size_t filled = 0;
  for (size_t at = kSkipped; at <= length && filled < std::size(numbers); ++at) {
    if (text[at] != '.' && text[at] != '\0') {
      if (held < kDigitsKept) digits[held++] = text[at];
      continue;
    }
    *numbers[filled++] = static_cast<uint16_t>(MidSys_Atoi(digits));
    std::memset(digits, 0, sizeof digits);
    held = 0;
  }
}

}  // namespace

int QZMID_GetResourceVersion(const char* path, tagMEKVERSION* version) try {
  if (path == nullptr || version == nullptr) return 1;
  *version = tagMEKVERSION{};
  FILE* file = MidSys_Fopen(path, "r");
  if (file == nullptr) return 1;
  char text[kVersionBytes + 1] = {};
  MidSys_Fread(text, kVersionBytes, file);
  MidSys_Fclose(file);
  // The record's text keeps its terminator: a 32-character text loses its
  // last character there, the numbers are read from all of it.
  const size_t kept = strnlen(text, sizeof version->text - 1);
  std::memcpy(version->text, text, kept);
  ReadNumbers(text, version);
  return 0;
} EXPORT_GUARD(1)
