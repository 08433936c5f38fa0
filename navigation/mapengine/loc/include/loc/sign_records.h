// The sample records by sign type (navi/mek_loc_records.h) as the module
// takes them in: their sizes, their time words and their log records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "loc/text_log.h"
#include "navi/mek_loc_records.h"

namespace loc {

// Bytes of a type's record; 0 for the empty marker and unknown types.
size_t SignRecordSize(int32_t type);
// Index of the record's time word, -1 when it has none.
int SignTimeWord(int32_t type);
// The record's time stamp; 0 for a type without one.
int32_t SignTime(int32_t type, const tagMEKSIGNDATA& sample);

// Copies the record of the type (and no byte past it) from the caller's
// sample; the rest of *out is zero. A gyro burst of fewer than 10 readings
// gets its unused readings zeroed, as it is logged and stored.
void TakeSample(int32_t type, const void* sample, tagMEKSIGNDATA* out);

// The sample's log record text (ending in one space) into out; its length, 0
// when it does not fit. Unknown types give an "@ERR" record.
int32_t FormatSignRecord(int32_t type, const tagMEKSIGNDATA& sample, char* out, size_t size);

// Formats and appends the sample's record; its length with the check field,
// 0 when it could not be formatted.
int32_t LogSample(TextLog& log, int32_t type, const tagMEKSIGNDATA& sample);

}  // namespace loc
