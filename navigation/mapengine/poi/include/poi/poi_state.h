// The main POI index state: one instance behind the module pointer, made by
// POI_Init and freed by POI_Uninit. The engine runs on its caller's thread
// and takes no locks; every POI_ call touches this state from that thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "navi/mek_poi_records.h"
#include "poi/adarea.h"
#include "poi/area_file.h"
#include "poi/area_state.h"
#include "poi/candidates.h"
#include "poi/index_file.h"

namespace poi {

constexpr size_t kMaxRootChars = 259;
constexpr size_t kAreaIndexEntries = 512;
constexpr size_t kAreaListEntries = 48;
// Candidates a search core holds, and records of one delivered batch.
constexpr size_t kSearchCandidates = 1024;
constexpr size_t kSearchResults = 512;
constexpr int32_t kMaxAreaBlocks = 6000;
constexpr int32_t kMaxAreaPois = 800000;
constexpr int32_t kMaxAreaNameBytes = 7340032;
// Whole-file reads of the index files stop here.
constexpr size_t kMaxIndexFileBytes = 64u << 20;

enum SelectResult : int { kSelectFailed = 0, kSelectNoCity = 1, kSelectCity = 100, kSelectProvince = 10000 };
enum SelectMode : int { kModeNames = 1, kModeRoads = 2, kModeBlockTable = 3 };

struct AreaIndexEntry {
  int16_t cityCode = 0;  // admin code / 100
  int32_t postingOffset = 0;
  int32_t pairOffset = 0;
};

struct PoiIndexState : AreaState {
  int32_t blockWise = 0;
  int32_t outsideMainland = 0;
  int32_t areaListing = 6;
  int32_t narrow = 0;
  int16_t priority = 0;

  CategoryTree categories;
  // The index image kept for the cell table (allidx.pdt or allidx1.pdt) and
  // where its table starts; the mesh table of allidx3.pdt.
  std::unique_ptr<DataFile> cellFile;
  uint64_t cellTable = 0;
  std::unique_ptr<DataFile> thirdIndex;

  std::vector<uint8_t> externHead;
  std::array<int32_t, 3> roadCounts{};

  std::vector<AreaIndexEntry> areaIndex;
  int32_t areaIndexValue = 0;
  std::array<tagMEKCATEGORYITEM, kCategoryListEntries> categoryList{};
  std::array<tagMEKADAREAITEM, kAreaListEntries> areaList{};
  // Simplified GBK names of the admin records (at most 32 bytes), built on
  // the first lookup that needs them.
  std::vector<std::string> simplifiedNames;
  // The search's candidates and the batch of records it hands out.
  std::vector<Candidate> candidates = std::vector<Candidate>(kSearchCandidates);
  std::vector<tagMEKPOI> results = std::vector<tagMEKPOI>(kSearchResults);
  int32_t resultCount = 0;
  // The answers about one POI: its gates, its related POIs, an area's members.
  std::array<tagMEKPOIGATE, 20> gates{};
  std::array<tagMEKRELATEDPOI, 48> related{};
  std::array<tagMEKAREAMEMBER, 48> members{};

  std::string root;
  std::unique_ptr<DataFile> areaIndexFile, externFile;
};

// The state behind the module pointer; null before POI_Init and after POI_Uninit.
PoiIndexState* PoiIndex();

// The folder of an admin code's area files ("" when it has none); the
// initials of the area record must pass the engine's folder name rule.
std::string BuildAreaPath(const PoiIndexState& s, int32_t code);
// Record index of the province numbered p, -1 when absent.
int FindProvince(const PoiIndexState& s, int p);
// Record index of the child numbered n of record parent, -1 when absent.
int FindChild(const PoiIndexState& s, int parent, int n);

// Reads the index files under the state's root: 2 with allidx.pdt, 1 with
// only the dictionary of allidx2.pdt, 0 on failure.
int ReadIndexFile(PoiIndexState& s);
// Rereads the dictionary for another coding (the word, character pair and
// phrase tables depend on it); the area and category trees and their status
// stay. 1 when read, 0 with the tables in force unchanged.
int ReloadWordTables(PoiIndexState& s, Coding coding);
bool OpenAreaFiles(PoiIndexState& s, int32_t code);
// Reads the entries of the open allpoi.idx (the first 512).
bool ReadAreaIndexEntries(PoiIndexState& s);
int32_t FindAreaIndexEntry(PoiIndexState& s, int32_t code);
std::vector<std::pair<int32_t, int32_t>> GetCellEntries(const PoiIndexState& s, uint32_t cell);

}  // namespace poi

int POI_SelectArea(int32_t code, int mode);
int POI_SetCurAdarea(int32_t code);
// Loads one block of the selected area (block-wise searches); next is the
// descriptor that follows it in the area's table, or null. 1, or 0.
int POI_LoadBlock(const poi::BlockDescriptor* block, const poi::BlockDescriptor* next);
// Frees the area buffers of the index and the user data (the argument, 1 in
// its call form, is not read); both forget their current area.
void POI_FreeAreaBuffers(int both);
// Road k (1 and up) of the loaded road list: its name length in characters
// and byte offset in the list's names; 0 when there is no such road.
int POI_GetRoadNameSpan(int32_t k, int32_t* offset);
// Its name as dictionary numbers, and the initials of that name.
std::vector<uint16_t> POI_GetRoadName(int32_t k);
std::string POI_GetRoadInitials(int32_t k);
size_t POI_GetTextByIndex(const uint16_t* numbers, int count, char* out, int len);
