// The POI module's life, parameters and area selection.
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "comm/guarded.h"
#include "comm/last_error.h"
#include "comm/paths.h"
#include "comm/versions.h"
#include "modules/poi.h"
#include "poi/dictionary.h"
#include "poi/poi_state.h"
#include "poi/user_data.h"
#include "area_loading.h"

namespace poi {
namespace {

std::unique_ptr<PoiIndexState> g_index;
std::unique_ptr<PoiUserState> g_user;

constexpr int32_t kProvinceRaise = 100;

bool IsMunicipality(int32_t code) {
  return code == 110000 || code == 120000 || code == 310000 || code == 810000 || code == 820000;
}

constexpr AreaLimits kAreaLimits = {kMaxAreaBlocks, kMaxAreaPois, 0, kMaxAreaNameBytes};

void FreeAreaBuffers(PoiIndexState& s) {
  ClearAreaBuffers(s);
  s.nameOffsets.clear();
  s.blockBounds.clear();
  s.roadCounts = {};
  s.loadedBlockAreaPois = -1;
}

// Sizes the area buffers to the capacities; out-of-range capacities, or
// buffers that cannot be allocated, close the index until the next start.
bool AllocAreaBuffers(PoiIndexState& s) {
  s.nameOffsets.clear();
  s.blockBounds.clear();
  try {
    if (SizeAreaBuffers(s, kAreaLimits)) return true;
  } catch (const std::bad_alloc&) {
    s.open = 0;
    throw;  // the export answers the memory error
  }
  s.open = 0;
  return false;
}

bool LocateCurrent(PoiIndexState& s, int provinceSlot, int citySlot) {
  s.locator = AreaLocator{};
  s.externHead.clear();
  if (!s.areaData || !LocateArea(*s.areaData, s.header.dataLayout, provinceSlot, citySlot, &s.locator)) return false;
  if (s.locator.externHeadOffset > 0 && s.externFile)
    s.externFile->ReadAt(static_cast<uint64_t>(s.locator.externHeadOffset), kAreaHeadBytes, &s.externHead);
  return true;
}

int LoadAreaNames(PoiIndexState& s, int32_t code, int provinceSlot, int citySlot) {
  if (code / 100 == s.currentArea / 100 || !s.areaData) return 0;
  s.currentArea = 0;
  s.areaHead = AreaHead{};
  s.roadCounts = {};  // the blob is about to hold names
  s.nameOffsets.clear();
  s.blockBounds.clear();
  if (!LocateCurrent(s, provinceSlot, citySlot)) return 0;
  return LoadLocatedArea(s, code, FindAreaIndexEntry(s, code) != 0, AllocAreaBuffers);
}

int LoadAreaRoads(PoiIndexState& s, int provinceSlot, int citySlot) {
  s.nameOffsets.clear();
  s.blockBounds.clear();
  std::vector<uint8_t> raw;
  if (!LocateCurrent(s, provinceSlot, citySlot) ||
      !s.areaData->ReadAt(static_cast<uint64_t>(s.locator.headOffset), 16, &raw))
    return 0;
  bytes::Reader in(raw.data(), raw.size());
  int32_t n = 0, l = 0, m = 0;
  in.i32le(&n);
  in.i32le(&l);
  in.i32le(&m);
  if (n < 1 || l < 1 || m < 0) return 0;  // a negative m is damage of this city alone
  const int64_t total = int64_t(l) + 16 * int64_t(m);
  // Counts no area buffer can take close the index as AllocAreaBuffers does
  // (checked here, before 3n and 16m could overflow).
  if (n > kMaxAreaPois / 3 || total > kMaxAreaNameBytes) {
    s.open = 0;
    return 0;
  }
  const int32_t roundedL = (l + 3) & ~3;
  if (s.nameCapacity != total || s.poiCapacity < m || s.poiCapacity < 3 * n) {
    FreeAreaBuffers(s);
    s.nameCapacity = roundedL + 16 * m;
    s.poiCapacity = std::max(3 * n, m);
    s.blockCapacity = 24;
  }
  if (!AllocAreaBuffers(s)) return 0;
  s.roadCounts = {n, roundedL, m};
  std::vector<uint16_t> second, first;
  std::vector<uint8_t> names, items;
  uint64_t at = static_cast<uint64_t>(s.locator.headOffset) + 16;
  if (!ReadNumbers(*s.areaData, at, 2u * static_cast<size_t>(n), &second) ||
      !ReadNumbers(*s.areaData, at + 4u * static_cast<uint64_t>(n), static_cast<size_t>(n), &first) ||
      !s.areaData->ReadAt(at + 6u * static_cast<uint64_t>(n), static_cast<size_t>(l), &names) ||
      !s.areaData->ReadAt(at + 6u * static_cast<uint64_t>(n) + static_cast<uint64_t>(l), 16u * static_cast<size_t>(m),
                          &items))
    return 0;
  std::copy(first.begin(), first.end(), s.flagWords.begin());
  std::copy(second.begin(), second.end(), s.flagWords.begin() + n);
  std::copy(names.begin(), names.end(), s.names.begin());
  std::copy(items.begin(), items.end(), s.names.begin() + roundedL);
  return 1;
}

int LoadBlockTable(PoiIndexState& s, int32_t code, int provinceSlot, int citySlot) {
  if (code / 100 == s.currentArea / 100 || !s.areaData) return 0;
  s.areaHead = AreaHead{};
  if (!LocateCurrent(s, provinceSlot, citySlot) ||
      !ReadAreaHead(*s.areaData, static_cast<uint64_t>(s.locator.headOffset), &s.areaHead))
    return 0;
  s.currentArea = code;
  return 1;
}

int LoadBlock(PoiIndexState& s, const BlockDescriptor& d, const BlockDescriptor* next) {
  s.roadCounts = {};
  s.nameOffsets.clear();
  s.blockBounds.clear();
  const int32_t areaPois = s.loadedBlockAreaPois >= 0 ? s.loadedBlockAreaPois : s.areaHead.poiCount;
  const int loaded = LoadOneBlock(s, d, next, kMaxAreaNameBytes, AllocAreaBuffers);
  // The area's count outlives a block that failed, for the next block.
  s.loadedBlockFirst = d.firstPoi();
  s.loadedBlockAreaPois = areaPois;
  return loaded;
}

void ClearSelection(PoiIndexState& s) {
  s.provinceSlot = s.citySlot = 0;
  s.districtSlot = 0;
  s.currentArea = 0;
}

int SetIndexParam(PoiIndexState& s, uint32_t id, intptr_t value) {
  auto flag = [&](int32_t* field) {
    if (static_cast<uintptr_t>(value) >= 2) return 0;
    *field = static_cast<int32_t>(value);
    return 1;
  };
  switch (id) {
    case 34: {
      // A coding out of range is refused and leaves the one in force.
      if (value < 0 || value > 2) return 0;
      if (static_cast<Coding>(value) == s.coding) return 1;
      // The word tables depend on the coding: reread them under the new one.
      // A reread that fails (memory included) leaves the coding and tables
      // in force.
      if (!s.open) {
        s.coding = static_cast<Coding>(value);
        return 0;
      }
      if (ReloadWordTables(s, static_cast<Coding>(value)) == 0) return 0;
      s.coding = static_cast<Coding>(value);
      return 1;
    }
    case 40: return flag(&s.blockWise);
    case 68: return flag(&s.outsideMainland);
    case 72: return flag(&s.stop);
    case 74:
      if (value != 5 && value != 6) return 0;
      s.areaListing = static_cast<int32_t>(value);
      return 1;
    case 75: return flag(&s.narrow);
    default: return 0;
  }
}

int32_t CheckedFlag(int32_t v) { return v == 0 || v == 1 ? v : 0; }

// POI records carry their priority from index version 20 (19.x.x.3 on),
// unless a user data set older than 12.4.x.3 is searched beside them. Taken
// at start, where the user data's order is always its default 2 (never off).
bool VersionCarriesPriority(const std::string& text, const PoiUserState& user) {
  tagMEKVERSION v{};
  COMM_ParseVersionText(&v, text.c_str());
  if (!(v.first >= 20 || (v.first == 19 && v.fourth > 2))) return false;
  tagMEKVERSION u{};
  if (!user.open || !UserVersion(user, &u)) return true;
  return u.first > 12 || (u.first == 12 && u.second > 4) || (u.first == 12 && u.second == 4 && u.fourth > 2);
}

}  // namespace

PoiIndexState* PoiIndex() { return g_index.get(); }
PoiUserState* PoiUser() { return g_user.get(); }

}  // namespace poi

using poi::PoiIndexState;

namespace poi {
namespace {

// The parameters given at start and the root, on a cleared state.
void TakeStartParameters(PoiIndexState& s, const char* root, int32_t coding, int32_t blockWise,
                         int32_t outsideMainland) {
  s.coding = coding >= 0 && coding <= 2 ? static_cast<Coding>(coding) : Coding::kGbk;
  s.blockWise = CheckedFlag(blockWise);
  s.outsideMainland = CheckedFlag(outsideMainland);
  s.areaListing = 6;
  s.narrow = 0;
  s.separator = COMM_GetPathSeparator(root);
  s.root = root;
}

// Reads the index, opens the national files and the user data: 1 when the
// index opened, else 0.
int OpenIndex(PoiIndexState& s, const char* userFolder) {
  s.open = 1;
  const int read = ReadIndexFile(s);
  if (read < 1) s.open = 0;
  if (s.open) {
    std::string path = BuildAreaPath(s, 0), file;
    if (COMM_BuildPath(&file, path.c_str(), {"allextern.pdt"})) s.externFile = DataFile::Open(file);
    if (s.header.dataLayout < 2) {
      if (!COMM_BuildPath(&file, path.c_str(), {"allpoi.pdt"}) || !(s.areaData = DataFile::Open(file))) {
        COMM_SetLastError(mekerr::kPoiFile);
        s.open = 0;
      }
      if (COMM_BuildPath(&file, path.c_str(), {"allpoi.idx"})) s.areaIndexFile = DataFile::Open(file);
      ReadAreaIndexEntries(s);
    } else {
      ReadExtAdarea(s);
      ProbeAreaFiles(s);
    }
  }
  // A missing national data file answers 0 too: the index answers nothing.
  const int opened = s.open ? 1 : 0;
  POI_InitUserData(userFolder, static_cast<int32_t>(s.coding));
  s.priority = VersionCarriesPriority(s.header.versionText, *g_user) ? 1 : 0;
  return opened;
}

}  // namespace
}  // namespace poi

int POI_Init(const char* poiDataRoot, const char* userFolder, int32_t coding, int32_t blockWise,
             int32_t outsideMainland) {
  // States that cannot be allocated leave the module stopped (the engine's
  // start frees both).
  poi::g_index = std::make_unique<PoiIndexState>();
  poi::g_user = std::make_unique<poi::PoiUserState>();
  if (!poiDataRoot || std::strlen(poiDataRoot) > poi::kMaxRootChars) return 0;  // refused, never cut
  poi::TakeStartParameters(*poi::g_index, poiDataRoot, coding, blockWise, outsideMainland);
  const int opened = COMM_Guarded(mekerr::kPoiMemory, -1, [&] { return poi::OpenIndex(*poi::g_index, userFolder); });
  if (opened >= 0) return opened;
  // Memory ran out part way through the tables: what was read is dropped,
  // and both states stay closed with the parameters of the start, which the
  // getters answer, until the next start.
  POI_ReleaseUserData();
  poi::g_index.reset();
  poi::g_index = std::make_unique<PoiIndexState>();
  poi::TakeStartParameters(*poi::g_index, poiDataRoot, coding, blockWise, outsideMainland);
  return 0;
}

void POI_Uninit() {
  POI_ReleaseUserData();
  poi::g_index.reset();
  poi::g_user.reset();
}

int POI_SetParam(uint32_t id, intptr_t value) {
  int result = POI_SetUserParam(id, value);
  if (poi::g_index) result += poi::SetIndexParam(*poi::g_index, id, value);
  return result;
}

intptr_t POI_GetParam(uint32_t id) {
  if (id == 73) return POI_GetUserParam(id);
  const PoiIndexState* s = poi::g_index.get();
  if (!s) return -1;
  switch (id) {
    case 34: return static_cast<intptr_t>(s->coding);
    case 40: return s->blockWise;
    case 68: return s->outsideMainland;
    case 72: return s->stop;
    case 74: return s->areaListing;
    case 75: return s->narrow;
    default: return -1;
  }
}

int POI_SelectArea(int32_t code, int mode) {
  PoiIndexState* sp = poi::g_index.get();
  const int p = static_cast<int8_t>(code / 10000), c = static_cast<int8_t>(code / 100 % 100),
            d = static_cast<int8_t>(code % 100);
  if (!sp || !sp->open || p < 1) return poi::kSelectFailed;
  PoiIndexState& s = *sp;
  // Province slots come from the table and are never negative here, so the
  // 1 of a negative slot is never answered.
  if (code == s.currentArea)
    return s.provinceSlot < 0 ? poi::kSelectNoCity : c > 0 && s.citySlot >= 0 ? poi::kSelectCity : poi::kSelectProvince;
  s.rememberedKeyword.clear();
  s.rememberedMatchCount = 0;
  const int province = poi::FindProvince(s, p);
  if (province < 0) return poi::kSelectFailed;
  if (c == 0) {
    s.provinceSlot = static_cast<int16_t>(province);
    s.citySlot = 0;
    s.districtSlot = 0;
    if (code / 100 != s.currentArea / 100) poi::FreeAreaBuffers(s);
    s.currentArea = code;
    return poi::kSelectProvince;
  }
  const int city = poi::FindChild(s, province, c);
  if (city < 0) return poi::kSelectFailed;
  int32_t district = 0;
  if (d > 0) {
    const int k = poi::FindChild(s, city, d);
    if (k < 0) return poi::kSelectFailed;
    district = k - s.admin.areas[static_cast<size_t>(city)].firstChild + 1;
  }
  const int citySlot = city - s.admin.areas[static_cast<size_t>(province)].firstChild;
  s.provinceSlot = static_cast<int16_t>(province);
  s.citySlot = static_cast<int16_t>(citySlot);
  s.districtSlot = district;
  if (code / 100 == s.currentArea / 100) {
    s.currentArea = code;
    return poi::kSelectCity;
  }
  s.lastCategory = 0;
  s.loadedBlockAreaPois = -1;
  int loaded = 0;
  if (s.header.dataLayout == 2 || s.header.dataLayout == 3) loaded = poi::OpenAreaFiles(s, code) ? 1 : 0;
  switch (mode) {
    case poi::kModeNames: loaded = poi::LoadAreaNames(s, code, province, citySlot); break;
    case poi::kModeRoads: loaded = poi::LoadAreaRoads(s, province, citySlot); break;
    case poi::kModeBlockTable: loaded = poi::LoadBlockTable(s, code, province, citySlot); break;
    default: break;
  }
  if (loaded < 1) {
    poi::ClearSelection(s);
    return loaded;
  }
  s.currentArea = code;
  return poi::kSelectCity;
}

int POI_LoadBlock(const poi::BlockDescriptor* block, const poi::BlockDescriptor* next) {
  PoiIndexState* s = poi::g_index.get();
  return s && block ? poi::LoadBlock(*s, *block, next) : 0;
}

void POI_FreeAreaBuffers(int) {
  if (poi::g_index) poi::FreeAreaBuffers(*poi::g_index);
  if (poi::g_user) poi::FreeUserAreaBuffers(*poi::g_user);
}

int POI_SetCurAdarea(int32_t code) {
  if (poi::IsMunicipality(code)) code += poi::kProvinceRaise;
  if (poi::g_user && poi::g_user->dataOrder != poi::kUserOff) POI_SetUserCurArea(code);
  PoiIndexState* s = poi::g_index.get();
  if (!s) return 1;
  if (code != 0 && code % 10000 != 0)
    return POI_SelectArea(code, s->blockWise == 1 ? poi::kModeBlockTable : poi::kModeNames) == poi::kSelectCity;
  return 1;
}

size_t POI_GetTextByIndex(const uint16_t* numbers, int count, char* out, int len) {
  const PoiIndexState* s = poi::g_index.get();
  if (!s || count < 0 || len <= 0) return 0;
  return poi::GetTextByIndex(s->dict, s->coding, s->narrow == 1, numbers, static_cast<size_t>(count), out,
                             static_cast<size_t>(len));
}

namespace poi {
namespace {

// The version text of a file's 112-byte header.
int ReadHeaderVersion(const std::string& path, tagMEKVERSION* version) {
  std::vector<uint8_t> raw;
  std::unique_ptr<DataFile> f = path.empty() ? nullptr : DataFile::Open(path);
  if (!f || !f->ReadAt(0, kIndexHeaderBytes, &raw)) return 0;
  raw.back() = 0;
  COMM_ParseVersionText(version, reinterpret_cast<const char*>(raw.data()) + 4);
  return 1;
}

int AreaFileVersion(const PoiIndexState& s, int32_t code, tagMEKVERSION* version) {
  std::string path;
  const std::string folder = BuildAreaPath(s, code);
  return !folder.empty() && COMM_BuildPath(&path, folder.c_str(), {"allpoi.pdt"}) ? ReadHeaderVersion(path, version) : 0;
}

// With one file per city there is no province file: a province's version is
// in its cities' files, the asked city's first, then each city of the
// province in table order.
int ProvinceVersionFromCities(const PoiIndexState& s, int32_t code, tagMEKVERSION* version) {
  if (code / 100 % 100 != 0 && AreaFileVersion(s, code / 100 * 100, version)) return 1;
  const int province = FindProvince(s, code / 10000);
  if (province < 0) return 0;
  const AdminArea& p = s.admin.areas[static_cast<size_t>(province)];
  for (int i = 0; i < p.childCount && p.firstChild + i < static_cast<int>(s.admin.areas.size()); ++i) {
    const int32_t city = code / 10000 * 10000 + s.admin.areas[static_cast<size_t>(p.firstChild + i)].number * 100;
    if (AreaFileVersion(s, city, version)) return 1;
  }
  return 0;
}

}  // namespace
}  // namespace poi

int POI_GetIndexVersion(const char* root, tagMEKVERSION* version) {
  std::string path;
  if (!version || !COMM_BuildPath(&path, root, {"dbdata", "idx", "allidx.pdt"})) return 0;
  return poi::ReadHeaderVersion(path, version);
}

int POI_GetDataVerByAdaCode(int32_t code, tagMEKVERSION* version) {
  // Chongqing's data may lie under either of its two cities.
  constexpr int32_t kChongqing = 500000, kChongqingFirst = 500100, kChongqingSecond = 500200;
  const PoiIndexState* s = poi::g_index.get();
  if (!s || !s->open || !version) return 0;
  switch (s->header.versionLayout) {
    case 1:
      COMM_ParseVersionText(version, s->header.versionText.c_str());
      return 1;
    case 2:
      if (s->header.dataLayout == 3) return poi::ProvinceVersionFromCities(*s, code, version);
      return poi::AreaFileVersion(*s, code / 10000 * 10000, version);
    default: break;
  }
  int32_t city = code / 100 * 100;
  if (poi::IsMunicipality(city)) city += poi::kProvinceRaise;
  if (city == kChongqing)
    return poi::AreaFileVersion(*s, kChongqingFirst, version) || poi::AreaFileVersion(*s, kChongqingSecond, version);
  return poi::AreaFileVersion(*s, city, version);
}
