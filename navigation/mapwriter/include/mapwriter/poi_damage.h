// Damage done on disk to the POI index (dbdata/idx/allidx.pdt) or to one
// city of the national POI area data file (dbdata/china/allpoi.pdt, data
// layouts 0 and 1), for the reader's failure paths. The city is found
// through its province base and locator as the engine finds it; the files'
// layouts are in the POI module's include/poi/index_file.h and area_file.h.
#pragma once

#include <string>

#include "mapwriter/data_root.h"

namespace mapwriter {

enum class PoiAreaDamage {
  kHeadPastFile,           // the locator's head offset lies 8 bytes before the end of the file
  kCountsPastFile,         // the head's POI count puts the flag words past the end of the file
  kNameEndPastFile,        // the head's name end lies 2 bytes past the end of the file
  kNameOffsetNegative,     // the head's name offset is -2 (the name length stays positive)
  kNameLengthPastBlob,     // the city's last flag word claims a name of 31 characters
  kAddressOffsetNegative,  // every block descriptor's address offset is -1
  kCutInNames,             // the file ends one character before the end of the city's names
  kExternHeadPastFile,     // the locator's external head lies 16 bytes before the end of allextern.pdt
  kCutAfterFirstDescriptor,  // the file ends after the city's first block descriptor
  kNoBlocks,               // the head's block count is 0 (its POI count stays)
  kBlocksBelowZero,        // the head's block count is -1
  kLastBlockPastPois,      // the city's last block descriptor counts one POI more than the city holds
};

// Damages the city at the province and city slots of the national area file
// written under root (areaFile: that file's path under root when not the
// main data's, e.g. "user/userpoi/china/allpoi.pdt"); throws
// std::logic_error when there is no such city.
void DamagePoiArea(const DataRoot& root, int provinceSlot, int citySlot, PoiAreaDamage damage,
                   const std::string& areaFile = "");

// Sets the road count n, name bytes L and crossing record count m at the
// head of a city written as crossing data (a road list) in the national
// area file under root, leaving the rest as written.
void SetPoiRoadListCounts(const DataRoot& root, int provinceSlot, int citySlot, int32_t roads, int32_t nameBytes,
                          int32_t records);

enum class PoiIndexDamage {
  kCutInCategories,   // the index ends inside the first category's name
  kTopWithoutEntries, // the first top category claims 0 entries (itself included)
  kCutInAdminAreas,   // the index ends inside the first admin area record
  kCutInHeader,       // the index ends inside its 112-byte header
  kCutInSections,     // the index ends inside its section table (127 bytes)
};

// Damages the index written under root (its header, section table,
// category tree or admin area table in allidx.pdt).
void DamagePoiIndex(const DataRoot& root, PoiIndexDamage damage);

}  // namespace mapwriter
