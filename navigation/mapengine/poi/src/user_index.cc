// Reading the user data's files into its state; layouts in user_data.h,
// index_file.h and area_file.h.
#include <algorithm>

#include "comm/paths.h"
#include "comm/versions.h"
#include "poi/poi_state.h"
#include "poi/user_data.h"
#include "area_loading.h"

namespace poi {
namespace {

constexpr AreaLimits kUserAreaLimits = {kMaxUserAreaBlocks, kMaxUserAreaPois, 1, kMaxUserAreaNameBytes};
constexpr uint16_t kCountBit15 = 0x8000;

// The caches over the loaded entries go with the buffers they describe.
void DropEntryCaches(PoiUserState& u) {
  u.nameOffsets.clear();
  u.blockBounds.clear();
}

bool AllocUserAreaBuffers(PoiUserState& u) {
  DropEntryCaches(u);
  return SizeAreaBuffers(u, kUserAreaLimits);
}

std::unique_ptr<DataFile> OpenIn(const PoiUserState& u, std::initializer_list<const char*> names) {
  std::string path;
  return COMM_BuildPath(&path, u.folder.c_str(), names) ? DataFile::Open(path) : nullptr;
}

// The dictionary at section word 3 of the index image, read for a coding.
bool ReadUserDictionary(const std::vector<uint8_t>& index, const IndexHeader& header, Coding coding,
                        Dictionary* out) {
  bytes::Reader in(index.data(), index.size());
  Dictionary dict;
  if (header.sections[3] <= 0 || !in.seek(static_cast<size_t>(header.sections[3])) ||
      !ReadDictionary(in, coding, &dict, false))
    return false;
  // The user data's own limit: a word count without bit 15 (the count block
  // reader already refuses characters with it).
  if ((dict.counts.words & kCountBit15) != 0) return false;
  *out = std::move(dict);
  return true;
}

}  // namespace

int ReadUserIndex(PoiUserState& u) {
  std::unique_ptr<DataFile> file = OpenIn(u, {"idx", "allidx.pdt"});
  std::vector<uint8_t> index;
  if (!file || !file->ReadAll(kMaxIndexFileBytes, &index) || !ReadUserIndexImage(u, index)) return 0;
  u.indexFile = std::move(file);
  return 1;
}

bool ReadUserIndexImage(PoiUserState& u, const std::vector<uint8_t>& index) {
  bytes::Reader in(index.data(), index.size());
  IndexHeader header;
  Dictionary dict;
  AdminTable admin;
  if (!ReadIndexHeader(in, &header) || !ReadUserDictionary(index, header, u.coding, &dict) ||
      header.sections[1] <= 0 || !in.seek(static_cast<size_t>(header.sections[1])) ||
      !ReadAdminTable(in, dict, &admin))
    return false;
  u.header = std::move(header);
  u.dict = std::move(dict);
  u.admin = std::move(admin);
  return true;
}

int ReloadUserWordTables(PoiUserState& u, Coding coding) {
  std::vector<uint8_t> index;
  Dictionary dict;
  if (!u.open || !u.indexFile || !u.indexFile->ReadAll(kMaxIndexFileBytes, &index) ||
      !ReadUserDictionary(index, u.header, coding, &dict))
    return 0;
  u.dict = std::move(dict);
  return 1;
}

std::string BuildUserAreaPath(const PoiUserState& u, int32_t code) {
  const std::string folder = AreaFolderName(u.admin, u.header.dataLayout, code, false);
  std::string path;
  if (!folder.empty()) COMM_BuildPath(&path, u.folder.c_str(), {folder.c_str(), ""});
  return path;
}

bool OpenUserIndexFile(PoiUserState& u) {
  u.meshIndexFile = OpenIn(u, {"idx", "allidx.pdt"});
  return u.meshIndexFile != nullptr;
}

bool OpenUserChinaData(PoiUserState& u) {
  u.meshDataFile = OpenIn(u, {"china", "allpoi.pdt"});
  return u.meshDataFile != nullptr;
}

bool OpenUserAreaData(PoiUserState& u, int32_t code) {
  u.areaData.reset();
  const std::string folder = BuildUserAreaPath(u, code);
  std::string path;
  if (folder.empty() || !COMM_BuildPath(&path, folder.c_str(), {"allpoi.pdt"})) return false;
  u.areaData = DataFile::Open(path);
  return u.areaData != nullptr;
}

std::vector<std::pair<int32_t, int32_t>> ReadUserMeshEntries(const PoiUserState& u, uint32_t cell) {
  // Without a cell table in the index the user data has none.
  if (!u.open || !u.indexFile || u.header.sections[2] <= 0) return {};
  return ReadCellEntries(*u.indexFile, static_cast<uint64_t>(u.header.sections[2]), cell);
}

void FreeUserAreaBuffers(PoiUserState& u) {
  ClearAreaBuffers(u);
  DropEntryCaches(u);
  u.loadedBlockAreaPois = -1;
}

int LoadUserArea(PoiUserState& u, int32_t code, int provinceSlot, int citySlot) {
  // Never true through POI_SelectUserArea, which loads only another city and
  // opens its data file first; kept for direct callers (the fuzz target).
  if (code / 100 == u.currentArea / 100 || !u.areaData) return 0;
  u.currentArea = 0;
  u.areaHead = AreaHead{};
  u.locator = AreaLocator{};
  u.loadedBlockAreaPois = -1;
  if (!LocateArea(*u.areaData, u.header.dataLayout, provinceSlot, citySlot, &u.locator)) return 0;
  return LoadLocatedArea(u, code, false, AllocUserAreaBuffers);
}

int LoadUserBlock(PoiUserState& u, const BlockDescriptor& block, const BlockDescriptor* next) {
  DropEntryCaches(u);
  const int loaded = LoadOneBlock(u, block, next, kMaxUserAreaNameBytes, AllocUserAreaBuffers);
  // Entries keep their numbers within the area, whose head the block names.
  u.loadedBlockFirst = block.firstPoi();
  u.loadedBlockAreaPois = u.areaHead.poiCount;
  return loaded;
}

bool UserVersion(const PoiUserState& u, tagMEKVERSION* version) {
  *version = tagMEKVERSION{};
  if (u.header.versionText.empty()) return false;
  COMM_ParseVersionText(version, u.header.versionText.c_str());
  return true;
}

}  // namespace poi
