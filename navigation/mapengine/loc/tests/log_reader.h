// Reads a drained positioning log back: splits it into records, checks each
// record's check field, and turns sample records into the samples that made
// them. Test tooling; the module itself never reads its log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "navi/mek_loc_records.h"

namespace loctest {

struct LogRecord {
  std::string text;   // up to and including the final space
  bool checkOk;       // "!" and two hex digits matching the text, then "\n"
  int32_t type;       // sign type of a sample record, -1 for other records
  tagMEKSIGNDATA sample;  // the words the record carries; the rest zero
};

// Every line of the log; a line that is not a record comes back with
// checkOk false and its text as it stands.
std::vector<LogRecord> ReadLog(const std::string& log);

}  // namespace loctest
