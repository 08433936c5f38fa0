// Attribute files of an industrial-I/O device folder ("<dir>/<attribute>").
#pragma once

#include <cstddef>
#include <string>

// Writes `length` bytes of `value`: 0 or -errno.
int sysfs_set_input_attr(const char* devpath, const char* attr, const char* value, int length);
// Writes the value as a 12-byte record: its decimal text, a terminating zero
// and zero filling. 0 or -errno.
int sysfs_set_input_attr_by_int(const char* devpath, const char* attr, int value);
// Reads up to 12 bytes, drops the last byte read (the attribute's line end)
// and any CR or LF before it: 0 or -errno.
int sysfs_get_input_attr(const char* devpath, const char* attr, std::string* value);
// The attribute as one decimal int; false when unreadable or not a number.
bool sysfs_get_input_attr_int(const char* devpath, const char* attr, int* value);

// An attribute's text from the `count` bytes read: the last byte (its line
// end) dropped, then any CR or LF before it.
std::string AttributeText(const char* bytes, size_t count);
// One decimal int in int's range, the whole text; false otherwise.
bool ParseAttributeInt(const std::string& text, int* value);
