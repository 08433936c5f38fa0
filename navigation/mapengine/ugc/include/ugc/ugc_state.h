// State of the user-contributed POI module. The engine runs on its caller's
// thread and its calls are serialised, so the state has no lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "navi/mek_ugc_records.h"
#include "ownedpath/ownedpath.h"
#include "ugc/ugc_file.h"

namespace ugc {

enum SyncStatus : uint8_t { kInStep = 0, kChanged = 1, kAdded = 2, kDeleted = 3 };

constexpr int32_t kDefaultLimit = 200;

struct UgcState {
  std::string folder;  // ends with its separator
  bool filePresent = false;
  int32_t maxResults = kDefaultLimit;
  int32_t maxRecords = kDefaultLimit;
  std::string version;
  std::vector<tagMEKUGCPOI> records;
  std::vector<bool> marked;  // for removal by the next merge, per record
  std::vector<tagMEKUGCPOI> output;
  std::vector<tagMEKUGCAREA> areas;
};

// Null when the module is not started.
UgcState* State();

// ugcpoi.dat in the user folder as the caller named it.
ownedpath::Place FilePlace(const UgcState& s);
// Replaces the file whole with the version and records given, through
// ownedpath (the user folder as named, the file never through a link; a
// temporary beside it, fsync, rename): 1, or 0 with the file as it was. The
// store's memory is the caller's to change once the file took the change.
int WriteWholeFile(UgcState* s, const std::string& version, const std::vector<tagMEKUGCPOI>& records);

// Name score of a GBK text in a record's name, in 2-byte units: 0 when the
// text's units do not all appear in order; shorter names score higher.
int32_t NameScore(const char* name, size_t nameBytes, const char* text);

}  // namespace ugc
