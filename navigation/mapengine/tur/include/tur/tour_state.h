// The tour data module's state, shared by its source files. The engine runs
// on its caller's thread only (no locks); lists handed out stay valid until
// the next call that fills the same list.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/data_file.h"
#include "comm/gbk.h"
#include "navi/mek_poi_records.h"
#include "navi/mek_tour_records.h"
#include "tur/tour_area.h"
#include "tur/tour_index.h"

namespace tur {

// Layout modes: one POI and picture file for the country, per province, per city.
constexpr uint8_t kNational = 1, kPerProvince = 2, kPerCity = 3;
constexpr int32_t kProvinceStep = 10000;
constexpr int32_t kCityStep = 100;
constexpr size_t kMaxResults = 512;
constexpr size_t kMaxNextChars = 512;
constexpr int32_t kLevelStep = 100;  // condition codes: level x 100 + class
constexpr size_t kMaxKeywordBytes = 256;

// A sight name of the next-character list: its ids and level code x 100.
struct SightName {
  Ids ids;
  int16_t level = 0;
};

struct TourState {
  bool active = false;
  TourIndex index;
  std::vector<uint8_t> indexBytes;  // the area descriptions are read from it
  std::string tourFolder;
  int32_t resolution = 0;

  // The POI file of the current area and, in mode 1, its province directory.
  std::unique_ptr<comm::DataFile> poiFile;
  std::string poiPath;
  std::vector<AreaEntry> provinceDirectory;

  // The picture file of the last picture request and its directory.
  std::unique_ptr<comm::DataFile> picFile;
  int32_t picArea = -1;
  bool picDirectoryLoaded = false;
  std::vector<uint32_t> picDirectory;
  std::vector<std::vector<uint8_t>> picParts;
  std::vector<tagMEKTOURPICPART> picPartRecords;

  std::string text;  // the description decoded last
  size_t textBytes = 0;
  tagMEKTOURSPLIT split{};

  std::vector<tagMEKTOURCLASS> classList;
  std::vector<tagMEKTOURCLASS> levelList;
  std::vector<tagMEKTOURADMIN> provinceList;
  std::vector<tagMEKTOURADMIN> adminList;

  std::vector<tagMEKTOURSIGHT> results;
  std::vector<tagMEKTOURROUTE> routes;
  std::vector<std::vector<tagMEKTOURSIGHT>> routeSights;
  std::array<tagMEKTOURLEVELCOUNT, kLevelLists + 1> levelCounts{};

  bool nameListValid = false;
  int32_t nameListArea = 0, nameListCode = 0;
  std::vector<SightName> nameList;
  std::vector<tagMEKNEXTCHAR> nextChars;
};

// The state while the module is active, else null.
TourState* Active();

// Copies a text into a fixed field with its terminator; a longer text is
// cut, never overrun.
template <size_t N>
void CopyText(char (&field)[N], const std::string& text) {
  std::fill(field, field + N, '\0');
  std::copy_n(text.data(), std::min(text.size(), N - 1), field);
}
// As CopyText for decoded GBK names: cut at a whole character.
template <size_t N>
void CopyName(char (&field)[N], const std::string& gbk) {
  CopyText(field, gbk.substr(0, GbkFit(gbk.data(), gbk.size(), N - 1)));
}

// The POI file of an area (mode 1: the national file, 2: the province's,
// 3: the city's), opened unless it is the open one; its header becomes the
// state's. Null when it does not open.
const comm::DataFile* OpenPoiFile(TourState* s, int32_t area);
// The area folder of a code under the layout mode ("z44" for province 44 in
// mode 2); empty for mode 1 and codes of 10000 or less. False when the area
// is not in the index.
bool AreaFolder(const TourState& s, int32_t area, std::string* folder);
// The path of a file of an area below the tour folder: folder/<area>/name.
std::string AreaPath(const TourState& s, const std::string& tourFolder, const char* folder, int32_t area,
                     const char* name);

// Visits the area blocks of an area code in file order; the visitor answers
// false to stop. The file is valid during the call only.
using BlockVisitor = std::function<bool(const comm::DataFile& file, uint64_t block, int32_t area)>;
void WalkAreas(TourState* s, int32_t area, const BlockVisitor& visit);
// The area block of one city; false when there is none.
bool FindCityBlock(TourState* s, int32_t city, const comm::DataFile** file, uint64_t* block);

// A sight record from a level list entry.
tagMEKTOURSIGHT SightRecord(const TourIndex& index, const Sight& sight, int32_t area, uint8_t level);

}  // namespace tur
