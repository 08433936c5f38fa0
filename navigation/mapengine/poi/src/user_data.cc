// Opening and closing the user data set, its parameters and its area
// selection.
#include <cstring>
#include <string>

#include "comm/paths.h"
#include "poi/poi_state.h"
#include "poi/user_data.h"

namespace poi {
namespace {

constexpr int kUserLoadNames = 1;

bool IsCoding(intptr_t value) { return value >= 0 && value <= 2; }

// With the current area at 0, the next selection of the same city counts as a new one and loads it
// again.
void ClearUserSelection(PoiUserState& u) {
  u.provinceSlot = u.citySlot = 0;
  u.districtSlot = 0;
  u.currentArea = 0;
}

}  // namespace
}  // namespace poi

using poi::PoiUserState;

// Needs the main data open already. The state is emptied before that is checked, so a refused call
// also closes a user set that was open. The result is 1 only when the index was read, its version
// fits and, for layouts other than 2 and 3, the area data file opened.
int POI_InitUserData(const char* userFolder, int32_t coding) {
  PoiUserState* up = poi::PoiUser();
  if (!up) return 0;
  PoiUserState& u = *up;
  u = PoiUserState{};
  const poi::PoiIndexState* main = poi::PoiIndex();
  if (!userFolder || !main || !main->open) return 0;
  // Nothing is loaded yet: the coding is taken as it stands, the tables are
  // then read in it.
  u.coding = poi::IsCoding(coding) ? static_cast<poi::Coding>(coding) : poi::Coding::kGbk;
  // Each opening starts with the user data asked first; another order has to be set again
  // afterwards through parameter 73.
  u.dataOrder = poi::kUserFirst;
  u.separator = COMM_GetPathSeparator(userFolder);
  // Folders of 260 bytes or more are refused, never cut.
  if (!COMM_BuildPath(&u.folder, userFolder, {"userpoi", ""})) return 0;
  u.open = 1;
  int result = poi::ReadUserIndex(u);
  // The version comes from the header that ReadUserIndex has just filled, so this check cannot
  // come earlier.
  if (result <= 0 || (result = POI_CheckUserVersion()) != 1) {
    u.open = 0;
    return result;
  }
  // Layouts 2 and 3 have their data file opened per city by POI_SelectUserArea, so there is none
  // to open yet.
  if (u.header.dataLayout == 2 || u.header.dataLayout == 3) return result;
  result = poi::OpenUserAreaData(u, 0) ? 1 : 0;
  if (result <= 0) {
    u.open = 0;
    return result;
  }
  // The results of these two are not looked at: the set stays open without either file.
  poi::OpenUserIndexFile(u);
  poi::OpenUserChinaData(u);
  return result;
}

int POI_ReleaseUserData() {
  PoiUserState* u = poi::PoiUser();
  if (!u) return 0;
  const int32_t order = u->dataOrder;
  *u = PoiUserState{};  // closes the four files and frees every buffer
  u->dataOrder = order;
  return 1;
}

int POI_ResetUserData(const char* userFolder) {
  PoiUserState* u = poi::PoiUser();
  std::string folder;
  // A folder that cannot be a path (missing, 260 bytes or more) leaves the
  // open set as it is.
  if (!u || !userFolder || !COMM_BuildPath(&folder, userFolder, {"userpoi", ""})) return 0;
  // Both values are read before the release, which empties the state. The coding goes back in
  // through the opening, while the stop flag can only be restored after it, because the opening
  // empties the state once more.
  const int32_t coding = static_cast<int32_t>(u->coding), stop = u->stop;
  POI_ReleaseUserData();
  const int result = POI_InitUserData(userFolder, coding);
  u->stop = stop;
  return result;
}

int POI_GetUserVersion(tagMEKVERSION* version) {
  const PoiUserState* u = poi::PoiUser();
  if (!u || !u->open || !version) return 0;
  return poi::UserVersion(*u, version) ? 1 : 0;
}

// An unknown id and a missing state both answer -1, a value that none of the setter's ranges
// admits.
intptr_t POI_GetUserParam(uint32_t id) {
  const PoiUserState* u = poi::PoiUser();
  if (!u) return -1;
  switch (id) {
    case 34: return static_cast<intptr_t>(u->coding);
    case 72: return u->stop;
    case 73: return u->dataOrder;
    default: return -1;
  }
}

int POI_SetUserParam(uint32_t id, intptr_t value) {
  PoiUserState* u = poi::PoiUser();
  if (!u) return 0;
  switch (id) {
    case 72:
      if (value != 0 && value != 1) return 0;
      u->stop = static_cast<int32_t>(value);
      return 1;
    case 73:
      if (value < poi::kUserFirst || value > poi::kUserOff) return 0;
      u->dataOrder = static_cast<int32_t>(value);
      return 1;
    case 34: {
      if (!poi::IsCoding(value)) return 0;
      const poi::Coding coding = static_cast<poi::Coding>(value);
      // The same coding counts as success without reading the index file again.
      if (coding == u->coding) return 1;
      // On a closed set the reload gives 0, so the call returns 0 even though the coding is
      // stored.
      const int reloaded = poi::ReloadUserWordTables(*u, coding);
      // A closed set has no tables to keep in step; an open one keeps its
      // coding with the tables it still holds.
      if (reloaded || !u->open) u->coding = coding;
      return reloaded;
    }
    default: return 0;
  }
}

int POI_CheckUserVersion() {
  const PoiUserState* u = poi::PoiUser();
  tagMEKVERSION version;
  return u && poi::UserVersion(*u, &version) && version.third == poi::kUserDataVersion ? 1 : 0;
}

// A code splits into two digits each for province, city and district: 110105 gives 11, 1 and 5. A
// district or city that is not found fails before the slots are written, so the previous slots
// stand, though the remembered keyword is already cleared.
int POI_SelectUserArea(int32_t code, int mode) {
  PoiUserState* up = poi::PoiUser();
  const int p = static_cast<int8_t>(code / 10000), c = static_cast<int8_t>(code / 100 % 100),
            d = static_cast<int8_t>(code % 100);
  if (!up || !up->open || p <= 0) return poi::kSelectFailed;
  PoiUserState& u = *up;
  // Slots are never negative here (a failed selection clears them to 0), so
  // a repeated code answers 100 or 10000.
  if (code == u.currentArea)
    return u.provinceSlot < 0 ? poi::kSelectNoCity : c > 0 && u.citySlot >= 0 ? poi::kSelectCity : poi::kSelectProvince;
  u.rememberedKeyword.clear();
  const int province = poi::FindProvince(u.admin, p);
  if (province < 0) return poi::kSelectFailed;
  // A province alone loads nothing. Its code still differs from its cities' codes without the
  // district part (1100 against 1101), so choosing a city next does load.
  if (c == 0) {
    u.provinceSlot = static_cast<int16_t>(province);
    u.citySlot = 0;
    u.districtSlot = 0;
    u.currentArea = code;
    return poi::kSelectProvince;
  }
  const int city = poi::FindChild(u.admin, province, c);
  if (city < 0) return poi::kSelectFailed;
  int32_t district = 0;
  if (d > 0) {
    const int k = poi::FindChild(u.admin, city, d);
    if (k < 0) return poi::kSelectFailed;
    // District slots count from 1, because 0 stands for no district: with the first child at 40,
    // index 42 becomes 3. City slots count from 0.
    district = k - u.admin.areas[static_cast<size_t>(city)].firstChild + 1;
  }
  const int citySlot = city - u.admin.areas[static_cast<size_t>(province)].firstChild;
  u.provinceSlot = static_cast<int16_t>(province);
  u.citySlot = static_cast<int16_t>(citySlot);
  u.districtSlot = district;
  // Only a change of province or city loads anything. Going from 110105 to 110108 keeps 1101, so
  // just the district slot changes.
  if (code / 100 != u.currentArea / 100) {
    u.lastCategory = 0;
    int loaded = 1;
    // This must precede LoadUserArea, which returns 0 when no data file is open.
    if (u.header.dataLayout == 2 || u.header.dataLayout == 3) loaded = poi::OpenUserAreaData(u, code) ? 1 : 0;
    if (loaded > 0 && mode == poi::kUserLoadNames) loaded = poi::LoadUserArea(u, code, province, citySlot);
    // A failed load clears the slots written above, so no selection points at an area whose
    // entries are not there.
    if (loaded < 1) {
      poi::ClearUserSelection(u);
      return loaded;
    }
  }
  // Set last on purpose of order: LoadUserArea refuses a code whose city equals that of the
  // current area.
  u.currentArea = code;
  return poi::kSelectCity;
}

// Codes without a city part, such as 0 or 110000, answer 1 but leave the selection as it was.
int POI_SetUserCurArea(int32_t code) {
  if (code == 0 || code % 10000 == 0) return 1;
  return POI_SelectUserArea(code, poi::kUserLoadNames) == poi::kSelectCity ? 1 : 0;
}

// The size is worked out from table counts and buffer capacities, not measured. Each state counts
// only while it is open, so with both closed the answer is 0.
int64_t POI_GetMemorySize() {
  constexpr int64_t kIndexBuffers = 262292, kUserBuffers = 240024;
  // The table bytes every state holds for its dictionary, admin areas and
  // loaded area.
  const auto tables = [](const poi::Dictionary& d, int32_t nameCapacity, int32_t poiCapacity, int32_t blockCapacity) {
    const poi::CountBlock& c = d.counts;
    // The factors are widened before multiplying, so large counts do not overflow 32 bits.
    return int64_t{nameCapacity} + 26 * int64_t{c.words} + 12 * int64_t{c.letters} + 20 * int64_t{c.englishWords} +
           3 * int64_t{poiCapacity} + 16 * int64_t{c.characters} + 128 * (int64_t{c.adminAreas} + blockCapacity);
  };
  int64_t size = 0;
  if (const poi::PoiIndexState* s = poi::PoiIndex(); s && s->open) {
    const poi::CountBlock& c = s->dict.counts;
    size += tables(s->dict, s->nameCapacity, s->poiCapacity, s->blockCapacity) + 136 * int64_t{c.categories} +
            4 * int64_t{c.charPairs} + 40 * static_cast<int64_t>(s->dict.phrasePairs.size()) + kIndexBuffers;
  }
  if (const PoiUserState* u = poi::PoiUser(); u && u->open)
    size += tables(u->dict, u->nameCapacity, u->poiCapacity, u->blockCapacity) + kUserBuffers;
  return size;
}
