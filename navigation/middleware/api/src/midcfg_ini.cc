// Qconfig.ini: "name=value" lines over the live block, for the names of
// table 1. A line belongs to the first name (in table order) that occurs
// anywhere in it; its value is the text after the first "name=". Numbers are
// "%d", "%d,%d" or "%d,%d,%d,%d" by type; a number that does not parse
// leaves its field as it was. Texts beginning with a dot are resolved against
// the base path.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "guidemid/midsys.h"
#include "midcfg_record.h"

namespace midcfg {
namespace {

constexpr const char* kIniFile = "Qconfig.ini";
constexpr size_t kMaxNumbers = 4;

const Descriptor* FirstNameIn(const std::vector<Descriptor>& table, const char* line) {
  for (const Descriptor& descriptor : table) {
    if (!descriptor.name.empty() && std::strstr(line, descriptor.name.c_str()) != nullptr) return &descriptor;
  }
  return nullptr;
}

size_t NumbersOf(uint32_t type) {
  switch (type) {
    case kMidCfgInt: case kMidCfgIntAlt: return 1;
    case kMidCfgIntPair: case kMidCfgIntPairAlt: return 2;
    case kMidCfgIntQuad: return 4;
    default: return 0;
  }
}

// n comma-separated decimal numbers, as "%d,%d,..." reads them; false when
// one is missing or out of range.
bool ParseNumbers(const char* text, size_t n, int32_t* out) {
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && *text++ != ',') return false;
    char* end = nullptr;
    long number = std::strtol(text, &end, 10);
    if (end == text || number < INT32_MIN || number > INT32_MAX) return false;
    out[i] = static_cast<int32_t>(number);
    text = end;
  }
  return true;
}

void ApplyNumbers(uint8_t* live, const Descriptor& descriptor, const char* value, size_t wanted) {
  int32_t numbers[kMaxNumbers] = {};
  if (!ParseNumbers(value, wanted, numbers)) return;
  uint8_t encoded[kMaxNumbers * 4];
  for (size_t i = 0; i < kMaxNumbers; ++i) {
    const auto word = static_cast<uint32_t>(numbers[i]);
    for (size_t b = 0; b < 4; ++b) encoded[4 * i + b] = static_cast<uint8_t>(word >> (8 * b));
  }
  std::memcpy(live + descriptor.offset, encoded, std::min<size_t>(descriptor.size, sizeof encoded));
}

void ApplyText(uint8_t* live, const Descriptor& descriptor, const char* value, const char* basePath) {
  if (value[0] == '\0') return;
  char text[kMidPathSize] = {};
  CopyText(text, sizeof text, value);
  if (text[0] == '.' && !MidCfg_ResolvePath(basePath, text, text)) return;
  std::memcpy(live + descriptor.offset, text, std::min<size_t>(descriptor.size, sizeof text));
}

void ApplyLine(Record& record, char* line, const char* basePath) {
  const Descriptor* descriptor = FirstNameIn(record.tables[kIniKeys], line);
  if (descriptor == nullptr) return;
  std::string key = descriptor->name + "=";
  char value[kMidPathSize];
  MidSys_ValueAfter(line, key.c_str(), value, sizeof value);
  if (std::strstr(line, key.c_str()) == nullptr) return;
  if (descriptor->type == kMidCfgText) {
    ApplyText(record.live.data(), *descriptor, value, basePath);
  } else if (size_t wanted = NumbersOf(descriptor->type)) {
    ApplyNumbers(record.live.data(), *descriptor, value, wanted);
  }
}

}  // namespace

void ApplyIni(Record& record, const char* basePath) {
  if (record.tables[kIniKeys].empty()) return;
  char path[kMidPathSize];
  if (!JoinPath(basePath, kIniFile, path)) return;
  const MidSysStream ini(MidSys_Fopen(path, "r"));
  if (ini == nullptr) return;
  char line[kMidPathSize];
  while (MidSys_Fgets(line, sizeof line, ini.get()) != nullptr) ApplyLine(record, line, basePath);
}

}  // namespace midcfg
