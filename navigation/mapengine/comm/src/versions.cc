/*
 * Fills version records from text or from the engine's own constant, and compares two records. A
 * successful fill ends in PrintVersionText, so the text field is rebuilt from the numbers in one
 * fixed form. The two comparisons look at different fields, and their results 1 and 2 have
 * opposite senses.
 */
#include "comm/versions.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exportguard/export_guard.h"
#include "mapengine/mapengine.h"

namespace {
constexpr tagMEKVERSION kEngineVersion{6, 1, 2010, 139, {}};
// Texts this long or longer do not fit the 32-byte fields they come from.
constexpr size_t kMaxVersionText = 30;
constexpr int kVersionNumbers = 4;

void PrintVersionText(tagMEKVERSION* v) {
  std::snprintf(v->text, sizeof v->text, "V %d.%d.%04d.%04d", v->first, v->second, v->third,
                v->fourth);
}
}  // namespace

void COMM_ScanVersionNumbers(tagMEKVERSION* version, const char* text) {
  if (version == nullptr) return;
  *version = tagMEKVERSION{};
  // Null or overlong text leaves the record all zero, with an empty text field.
  if (text == nullptr || std::strlen(text) >= kMaxVersionText) return;
  // The added dot closes the last number, so the dot search in the loop succeeds each time. "V
  // 6.1.2010.0139" gives 6, 1, 2010 and 139, and numbers the text lacks stay 0.
  std::string rest = std::string(text) + ".";
  size_t pos = rest.find_first_of("0123456789");
  uint16_t* numbers[kVersionNumbers] = {&version->first, &version->second, &version->third,
                                        &version->fourth};
  for (int i = 0; i < kVersionNumbers && pos != std::string::npos && pos < rest.size(); ++i) {
    size_t dot = rest.find('.', pos);
    std::string piece = rest.substr(pos, dot - pos);
    *numbers[i] = static_cast<uint16_t>(std::strtol(piece.c_str(), nullptr, 10));
    pos = dot + 1;
  }
  PrintVersionText(version);
}

void COMM_ParseVersionText(tagMEKVERSION* version, const char* text) {
  COMM_ScanVersionNumbers(version, text);
}

int COMM_GetMapEngineVer(tagMEKVERSION* version) {
  if (version == nullptr) return 0;
  *version = kEngineVersion;
  PrintVersionText(version);
  return 1;
}

int MEK_GetMapEngineVer(tagMEKVERSION* version) try { return COMM_GetMapEngineVer(version); } EXPORT_GUARD(0)

int MEK_DataVerCompare(const tagMEKVERSION* a, const tagMEKVERSION* b) try {
  if (a == nullptr || b == nullptr) return -1;
  // Differences in second and third are ignored. 1 means a is higher, 2 means b is.
  if (a->first == b->first && a->fourth == b->fourth) return 0;
  if (a->first != b->first) return a->first > b->first ? 1 : 2;
  return a->fourth > b->fourth ? 1 : 2;
} EXPORT_GUARD(-1)

int MEK_NaviVerCompDataVer(const tagMEKVERSION* a, const tagMEKVERSION* b) try {
  constexpr int kYearDivisor = 100;
  if (a == nullptr || b == nullptr) return -1;
  // Only the hundreds count: 2010 and 2099 both give 20 and match. Here 1 means a is lower.
  int ya = a->third / kYearDivisor, yb = b->third / kYearDivisor;
  if (ya == yb) return 0;
  return ya < yb ? 1 : 2;
} EXPORT_GUARD(-1)
