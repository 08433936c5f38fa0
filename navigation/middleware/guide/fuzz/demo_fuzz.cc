// The demo file readers on any bytes: the counts stay within their limits
// and every name and code stays terminated within its field.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "demo_files.h"

namespace {

// strnlen stops at the field size and returns it when no terminator was found, so equality means
// an unterminated name, detected without reading past the field.
void CheckName(const midguide::DemoName& name) {
  for (const char* text : name.text) {
    if (strnlen(text, midguide::kDemoNameSize) == midguide::kDemoNameSize) std::abort();
  }
}

}  // namespace

// Gives the same bytes to both readers, each of which must cope with input meant for the other. A
// broken limit calls abort, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t result = 0;
  const std::vector<midguide::DemoJourney> journeys = midguide::ParseDemoJourneys(data, size, &result);
  if (journeys.size() > midguide::kMaxDemoJourneys) std::abort();
  for (const midguide::DemoJourney& journey : journeys) {
    CheckName(journey.name);
    for (const midguide::DemoPoint& point : journey.points) {
      CheckName(point.name);
      if (strnlen(point.code, sizeof point.code) == sizeof point.code) std::abort();
    }
  }
  const std::vector<midguide::DemoCategory> categories = midguide::ParseDemoModels(data, size);
  if (categories.size() > midguide::kMaxDemoCategories) std::abort();
  for (const midguide::DemoCategory& category : categories) {
    CheckName(category.name);
    // The limit on models holds for each category by itself, not for their total.
    if (category.models.size() > midguide::kMaxDemoModels) std::abort();
    for (const midguide::DemoModel& model : category.models) {
      CheckName(model.name);
      if (strnlen(model.code, sizeof model.code) == sizeof model.code) std::abort();
    }
  }
  return 0;
}
