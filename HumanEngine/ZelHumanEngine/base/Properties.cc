/*
 * Reads system properties into a zeroed local buffer and converts the text, with an empty result
 * standing for a property that is not set.
 */
#include "base/Properties.h"

#include <cutils/properties.h>

#include <cstdlib>

namespace base {

namespace {

bool Read(const char* key, char (&value)[PROPERTY_VALUE_MAX]) {
  return property_get(key, value, "") > 0;
}

}  // namespace

std::optional<int> PropertyInt(const char* key) {
  char value[PROPERTY_VALUE_MAX] = {};
  if (!Read(key, value)) return std::nullopt;
  // Text that does not start with a number gives 0, not an empty result.
  return std::atoi(value);
}

std::optional<double> PropertyDouble(const char* key) {
  char value[PROPERTY_VALUE_MAX] = {};
  if (!Read(key, value)) return std::nullopt;
  return std::atof(value);
}

bool DebugSwitchOn(const char* key) { return PropertyInt(key).value_or(0) == 1; }

}  // namespace base
