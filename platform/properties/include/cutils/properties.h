// Android system properties. The store is one file per key in
// "/dev/__properties__" under the configured root, so separate processes see
// each other's values. Keys starting "ro." can be set only once.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define PROPERTY_KEY_MAX 32
#define PROPERTY_VALUE_MAX 92

// Copies the value (or, when the key is unset or empty, default_value) into
// `value`, which holds PROPERTY_VALUE_MAX bytes; returns the length copied.
int property_get(const char* key, char* value, const char* default_value);

// 0 on success; -1 for a bad key, a value of PROPERTY_VALUE_MAX bytes or more,
// a second set of a "ro." key, or a store that cannot be written.
int property_set(const char* key, const char* value);

#ifdef __cplusplus
}
#endif
