// The user POI data set: a second data set with the main one's file layout
// under <user folder>userpoi/ (no dbdata level): the index idx/allidx.pdt
// (header, section table, dictionary without character or phrase pairs,
// admin area table, and at section word 2 a cell table whose 8-byte records
// are (area code / 100, offset of a block descriptor in china/allpoi.pdt)),
// and the area data china/allpoi.pdt (data layouts 0, 1) or one allpoi.pdt
// per province or city in folders named by the area's initials, kept as
// stored, and number (userpoi/SHS3101/). The set is used only when the
// third number of its version text is 60.
//
// One instance lives beside the main index state, made by POI_Init and freed
// by POI_Uninit, on the engine's one calling thread like the main state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "navi/mek_version_records.h"
#include "poi/area_file.h"
#include "poi/area_state.h"
#include "poi/index_file.h"
#include "poi/poi_state.h"
#include "poi/search.h"

namespace poi {

constexpr int32_t kMaxUserAreaBlocks = 6000;
constexpr int32_t kMaxUserAreaPois = 500000;
constexpr int32_t kMaxUserAreaNameBytes = 5242880;
// Third number of the version text of a user data set the engine reads.
constexpr uint16_t kUserDataVersion = 60;

// Parameter 73: the order the user data is searched in, or off.
enum UserDataOrder : int32_t { kUserFirst = 2, kUserAfter = 3, kUserOff = 4 };

struct PoiUserState : AreaState {
  int32_t dataOrder = kUserFirst;
  std::string folder;  // <user folder>userpoi<sep>
  // The index, and the second handles on the index and on china/allpoi.pdt
  // that the mesh POI lists read.
  std::unique_ptr<DataFile> indexFile, meshIndexFile, meshDataFile;
  // The last sub-area list handed out.
  std::array<tagMEKADAREAITEM, kAreaListEntries> areaList{};
};

// The state beside the main index state; null before POI_Init and after
// POI_Uninit.
PoiUserState* PoiUser();

// Reads the user index into the state (header, dictionary, admin areas) and
// keeps the file open: 1, or 0 when it is missing or damaged.
int ReadUserIndex(PoiUserState& u);
// The same over the index's bytes; the state changes only when it reads.
bool ReadUserIndexImage(PoiUserState& u, const std::vector<uint8_t>& index);
// Rereads the word tables of the open index for another coding; the old
// tables stay when that fails. 1, or 0.
int ReloadUserWordTables(PoiUserState& u, Coding coding);
// The folder of an admin code's user area files, "" when it has none.
std::string BuildUserAreaPath(const PoiUserState& u, int32_t code);
// The second handle on the index and china/allpoi.pdt; true when it opened.
bool OpenUserIndexFile(PoiUserState& u);
bool OpenUserChinaData(PoiUserState& u);
// Closes the area data file and opens the code's allpoi.pdt; true when open.
bool OpenUserAreaData(PoiUserState& u, int32_t code);
// The (area code / 100, block descriptor offset) records of a cell of the
// user cell table; none without a cell table.
std::vector<std::pair<int32_t, int32_t>> ReadUserMeshEntries(const PoiUserState& u, uint32_t cell);
// Loads the names of a selected area (whole-area mode only): 1, or 0.
int LoadUserArea(PoiUserState& u, int32_t code, int provinceSlot, int citySlot);
// Loads one block of the selected area, as the main state's block load.
int LoadUserBlock(PoiUserState& u, const BlockDescriptor& block, const BlockDescriptor* next);
void FreeUserAreaBuffers(PoiUserState& u);
// The parsed version text of the user index; false when it does not parse.
bool UserVersion(const PoiUserState& u, tagMEKVERSION* version);

}  // namespace poi

// Opens the user data set of a user folder with a coding (0-2): above 0 on
// success; the set stays closed without a folder, without the main index,
// or when its index or (layouts 0, 1) data file is missing or refused.
int POI_InitUserData(const char* userFolder, int32_t coding);
int POI_ReleaseUserData();
// Reopens the user data set under another user folder with the coding and
// stop flag in force; the data order returns to 2. The opening's result; a
// folder that cannot be a path (none, 260 bytes or more) is refused with 0
// and the open set stays.
int POI_ResetUserData(const char* userFolder);
// The user index's version: 1, or 0 while the set is closed.
int POI_GetUserVersion(tagMEKVERSION* version);
// Records of the user data's candidates (in the main state's candidate
// array) appended to the main state's result buffer: category bit 31 set,
// POI number, flags and record word 0, no category penalty. 1, or 0 when
// either data set is closed. The whole-area builder, and that of one loaded
// block, whose twins must also score the same.
int POI_BuildUserResultRecords(int keywordLength, int count);
int POI_BuildUserBlockResultRecords(int keywordLength, int count);
// One city of the user data by the request's kind (the request prepared):
// the number found.
int32_t POI_DispatchUserSearch(const poi::SearchRequest& request);
// The characters that can follow the keyword in the names (kind 0) or their
// initials (kind 2) of the request's user city, in the user state's list:
// the number of matching names, -1 without a city part while the set is open
// or for names in the single-byte coding, 0 otherwise.
int32_t POI_GetUserNextCharSet(const poi::SearchRequest& request);
// Kinds 4 and 10 over the user data: the POIs within the radius of the
// point, handed out block by block; the number handed out.
int32_t POI_SearchUserAround(const poi::SearchRequest& request);
// The user POI nearest to the request's point within 500 m, of its category
// (word 1, 0 any): 1 with *out, or 0 leaving *out as it was.
int POI_GetUserNearestPOI(const poi::SearchRequest& request, tagMEKPOI* out);
// The user dictionary's English words that begin with the keyword (blanks
// dropped, any case): 1 with the list (at most 48, owned by the user
// state), 0 while the set is closed or has no English words.
int POI_GetUserEnglishWordSet(const std::string& keyword, int32_t* count, const tagMEKENGLISHWORD** list);
// The twins of main data functions that nothing in the engine calls.
// The parts of an area in the user admin table, as POI_ListSubAreas lists
// them (one item per part and one for the whole area, at most 48, filtered
// by the main listing parameters): the list (owned by the user state) with
// *count, or null and 0 for a negative code, a province part above 99 or a
// closed set.
const tagMEKADAREAITEM* POI_GetUserAreaList(int32_t code, int32_t* count);
// The user dictionary's numbers as letter record numbers (words by their
// characters' letter records); empty while the set is closed.
std::vector<uint16_t> POI_ExpandUserLetterNumbers(const std::vector<uint16_t>& numbers);
// The letters A to Z that follow the keyword in the English names of the
// request's user city (single-byte coding), in the user state's list: the
// number of matching names; 0 while the set is closed or the city cannot be
// selected.
int32_t POI_NextUserLetters(const poi::SearchRequest& request);
// Kind 1 over the request's user city, as the category core of the main data.
int32_t POI_SearchUserCategoryAlt(const poi::SearchRequest& request);

intptr_t POI_GetUserParam(uint32_t id);
int POI_SetUserParam(uint32_t id, intptr_t value);
// 10000 province level, 100 city or district level, 1 a cached selection of
// a province without city, 0 not found. Mode 1 loads the area's names.
int POI_SelectUserArea(int32_t code, int mode);
int POI_SetUserCurArea(int32_t code);
// 1 when the version text parses with 60 as its third number.
int POI_CheckUserVersion();
// Bytes held by the tables of both states while they are open.
int64_t POI_GetMemorySize();
