// The readers of the demo files (layouts in demo_files.h).
#include "demo_files.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clamp/clamp.h"
#include "guidemid/midtext_bounded.h"

namespace midguide {
namespace {

// The lines of the GBK text, each cut to kDemoLineSize - 1 bytes where a
// character ends.
std::vector<std::string> Lines(const uint8_t* text, size_t size) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < size) {
    size_t end = at;
    while (end < size && text[end] != '\n') ++end;
    size_t length = end - at;
    if (length > 0 && text[at + length - 1] == '\r') --length;
    const char* line = reinterpret_cast<const char*>(text + at);
    lines.emplace_back(line, GbkFittingLength(line, length, kDemoLineSize - 1));
    // Steps over the line feed. A last line without one is still kept, and a text ending in one
    // adds no empty line.
    at = end + 1;
  }
  return lines;
}

// The empty test comes first because the others read the first character.
bool Skipped(const std::string& line) { return line.empty() || line[0] == ' ' || line[0] == '#'; }

// The text after key up to the first of the stop characters (or the end).
std::string ValueAfter(const std::string& line, const char* key, const char* stops) {
  // The key matches at its first occurrence anywhere in the line, not only at the start of a
  // field. With key "radius=" and stop ";", "radius=40;" gives "40"; a missing key gives an empty
  // text.
  const size_t at = line.find(key);
  if (at == std::string::npos) return "";
  const size_t from = at + std::strlen(key);
  const size_t to = line.find_first_of(stops, from);
  return line.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

int32_t NumberAfter(const std::string& line, const char* key, const char* stops) {
  const std::string value = ValueAfter(line, key, stops);
  // A missing key or a value without digits gives 0, which callers cannot tell from a written 0.
  const long number = std::strtol(value.c_str(), nullptr, 10);
  return clamp::Saturate<int32_t>(number);
}

void CopyText(char* to, size_t size, const std::string& from) {
  // Size must be at least 1. With size 4, "abcde" keeps "abc", and the fill below always leaves a
  // closing zero.
  const size_t kept = from.size() < size - 1 ? from.size() : size - 1;
  std::memcpy(to, from.data(), kept);
  std::memset(to + kept, 0, size - kept);
}

// Splits the names of the languages at "::". An empty or missing part takes the first one:
// "A::::C" gives A, A, C and plain "A" gives A for every language. Parts beyond kDemoLanguages are
// ignored.
DemoName SplitName(const std::string& names) {
  DemoName name{};
  std::string parts[kDemoLanguages];
  size_t from = 0;
  for (int32_t i = 0; i < kDemoLanguages; ++i) {
    const size_t to = names.find("::", from);
    parts[i] = names.substr(from, to == std::string::npos ? std::string::npos : to - from);
    if (to == std::string::npos) break;
    from = to + 2;
  }
  for (int32_t i = 0; i < kDemoLanguages; ++i) {
    const std::string& part = parts[i].empty() ? parts[0] : parts[i];
    CopyBoundedGbkText(name.text[i], kDemoNameSize, part.c_str(), part.size() + 1);
  }
  return name;
}

// The line must start with '[', which callers check. "[City]" gives "City"; without a closing
// bracket the rest of the line is taken.
std::string Bracketed(const std::string& line) {
  const size_t end = line.find(']');
  return line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

DemoPoint ParsePoint(const std::string& line) {
  DemoPoint point{};
  const size_t key = line.find('=');
  if (key == std::string::npos) return point;
  const size_t comma = line.find(',', key + 1);
  // In "Start=Home,sp=123;" the '=' is at 5 and the comma at 10, so 10 - 5 - 1 = 4 characters give
  // "Home".
  point.name = SplitName(line.substr(key + 1, comma == std::string::npos ? std::string::npos : comma - key - 1));
  CopyText(point.code, kDemoCodeSize, ValueAfter(line, "sp=", ";"));
  return point;
}

}  // namespace

std::vector<DemoJourney> ParseDemoJourneys(const uint8_t* text, size_t size, int32_t* result) {
  *result = 0;
  std::vector<DemoJourney> journeys;
  int32_t pointLine = kDemoJourneyPoints;  // the next point line, or none
  for (const std::string& line : Lines(text, size)) {
    if (Skipped(line)) continue;
    if (line[0] == '[') {
      // Tested only when another header appears, so the last journey allowed still gets all its
      // lines, and those already read are returned with the error.
      if (journeys.size() == kMaxDemoJourneys) {
        *result = kDemoTooMany;
        break;
      }
      journeys.emplace_back();
      journeys.back().name = SplitName(Bracketed(line));
      // Lines of the new section before its "Start=" line are thus not taken as points.
      pointLine = kDemoJourneyPoints;
      continue;
    }
    if (journeys.empty()) continue;
    DemoJourney& journey = journeys.back();
    if (line.find("Options=") != std::string::npos) {
      journey.scaleLevel = NumberAfter(line, "scalelevel=", ",");
      journey.elevation = NumberAfter(line, "elevation=", ",");
      journey.mapMode = NumberAfter(line, "mapmode=", ",");
      journey.calcOption = NumberAfter(line, "calcoption=", ";");
      continue;
    }
    // The start line itself fills slot 0; each later line that is not skipped, a header or an
    // options line fills the next slot until all are used.
    if (line.find("Start=") != std::string::npos) pointLine = 0;
    if (pointLine < kDemoJourneyPoints) journey.points[pointLine++] = ParsePoint(line);
  }
  return journeys;
}

std::vector<DemoCategory> ParseDemoModels(const uint8_t* text, size_t size) {
  std::vector<DemoCategory> categories;
  for (const std::string& line : Lines(text, size)) {
    if (Skipped(line)) continue;
    if (line[0] == '[') {
      if (categories.size() == kMaxDemoCategories) break;
      categories.push_back({SplitName(Bracketed(line)), {}});
      continue;
    }
    // Only a line with ';' below a category header counts as a model.
    if (line.find(';') == std::string::npos || categories.empty()) continue;
    DemoCategory& category = categories.back();
    // One model line too many ends the whole reading, so the categories after it are left out as
    // well.
    if (category.models.size() == kMaxDemoModels) break;
    DemoModel model{};
    model.name = SplitName(ValueAfter(line, "Name=", ","));
    CopyText(model.code, kDemoModelCodeSize, ValueAfter(line, "sp=", ","));
    model.scaleLevel = NumberAfter(line, "scalelevel=", ",");
    model.elevation = NumberAfter(line, "elevation=", ",");
    model.radius = NumberAfter(line, "radius=", ";");
    category.models.push_back(model);
  }
  return categories;
}

}  // namespace midguide
