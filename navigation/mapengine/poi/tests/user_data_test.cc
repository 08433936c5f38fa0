// The user POI data set opened beside the main data: its index, area
// selection, cell records and block loads, its parameters and the priority
// check that depends on its version.
#include "poi/user_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_data.h"
#include "mapengine/mapengine_poi.h"
#include "modules/poi.h"
#include "poi/dictionary.h"
#include "poi/poi_state.h"

namespace {

constexpr uint32_t kUserCell = 297 * 576 + 397;  // the user block's base point

// Main data under the root, user data under <root>user/.
struct UserData {
  explicit UserData(mapwriter::PoiDataSet userSet = mapwriter::SyntheticUserPoiSet()) : user(std::move(userSet)) {
    mapwriter::WritePoiData(root, mapwriter::SyntheticPoiSet());
    mapwriter::WritePoiData(root, user, "user/");
  }
  ~UserData() { POI_Uninit(); }
  int Init(const std::string& folder = "user/") {
    return POI_Init(root.path().c_str(), (root.path() + folder).c_str(), 0, 0, 0);
  }
  poi::PoiUserState& state() { return *poi::PoiUser(); }
  // Name n of the loaded user area, as GBK.
  std::string LoadedName(size_t n) {
    const poi::PoiUserState& u = state();
    size_t at = 0;
    for (size_t i = 0; i < n; ++i) at += 2u * static_cast<size_t>(poi::PoiFlags(u.flagWords[i]).nameLength());
    std::vector<uint16_t> numbers;
    for (int k = 0; k < poi::PoiFlags(u.flagWords[n]).nameLength(); ++k, at += 2)
      numbers.push_back(static_cast<uint16_t>(u.names[at] | u.names[at + 1] << 8));
    return poi::CodesToBytes(poi::DecodeCodes(u.dict, numbers));
  }
  std::string PoiName(size_t n) const { return mapwriter::Gbk(user.areas[0].blocks[0].pois[n].name); }

  mapwriter::DataRoot root;
  mapwriter::PoiDataSet user;
};

TEST(PoiUserData, OpensBesideTheMainData) {
  UserData data;
  ASSERT_EQ(data.Init(), 1);
  poi::PoiUserState& u = data.state();
  EXPECT_EQ(u.open, 1);
  EXPECT_EQ(u.folder, data.root.path() + "user/userpoi/");
  EXPECT_EQ(POI_GetParam(73), poi::kUserFirst);
  EXPECT_EQ(POI_CheckUserVersion(), 1);
  EXPECT_EQ(u.header.versionText, "V 12.5.0060.0001");
  EXPECT_EQ(u.dict.characters(), poi::PoiIndex()->dict.characters());
  EXPECT_TRUE(u.dict.charPairs.empty());
  ASSERT_EQ(u.admin.areas.size(), 6u);
  EXPECT_EQ(u.admin.areas[1].number, 31);
  EXPECT_EQ(u.admin.areas[1].initials, "SHS");
  EXPECT_NE(u.indexFile, nullptr);
  EXPECT_NE(u.areaData, nullptr);  // china/allpoi.pdt of a national layout
  EXPECT_NE(u.meshIndexFile, nullptr);
  EXPECT_NE(u.meshDataFile, nullptr);
  EXPECT_EQ(poi::PoiIndex()->priority, 1);  // 19.x.x.3 beside a user set newer than 12.4.x.2

  EXPECT_EQ(POI_SetParam(73, 5), 0);
  EXPECT_EQ(POI_SetParam(73, 4), 1);
  EXPECT_EQ(POI_GetParam(73), poi::kUserOff);
  EXPECT_EQ(POI_SetParam(72, 1), 2);  // both data sets take the stop flag
  EXPECT_EQ(POI_GetUserParam(72), 1);
  EXPECT_EQ(POI_GetUserParam(99), -1);

  POI_Uninit();
  EXPECT_EQ(poi::PoiUser(), nullptr);
  EXPECT_EQ(POI_GetParam(73), -1);
  EXPECT_EQ(POI_SetParam(73, 2), 0);
}

TEST(PoiUserData, CodingSwitchReloadsTheUserWordTables) {
  UserData data;
  ASSERT_EQ(data.Init(), 1);
  const poi::Dictionary before = data.state().dict;
  EXPECT_EQ(POI_SetParam(34, 2), 2);
  EXPECT_EQ(POI_GetUserParam(34), 2);
  EXPECT_EQ(data.state().dict.codeA, before.codeB);
  EXPECT_EQ(data.state().dict.codeB, before.codeA);
  EXPECT_EQ(POI_SetParam(34, 0), 2);
  EXPECT_EQ(data.state().dict.codeA, before.codeA);
  EXPECT_EQ(POI_SetUserParam(34, 3), 0);
  // The index gone from disk and from the state: the tables stay as they are.
  data.state().indexFile.reset();
  EXPECT_EQ(POI_SetUserParam(34, 1), 0);
  EXPECT_EQ(POI_GetUserParam(34), 0);
}

TEST(PoiUserData, PriorityDependsOnTheUserVersion) {
  struct Case {
    const char* version;
    int open;
    int priority;
  } cases[] = {
      {"V 12.5.0060.0001", 1, 1}, {"V 12.4.0060.0003", 1, 1}, {"V 12.4.0060.0002", 1, 0},
      {"V 11.9.0060.0009", 1, 0}, {"V 13.0.0060.0000", 1, 1},
      {"V 11.0.0059.0001", 0, 1},  // not a user data set the engine reads: closed, no say
  };
  UserData data;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // Only the index changes: written without its cell table, which the
    // check does not read.
    mapwriter::PoiDataSet user = mapwriter::SyntheticUserPoiSet();
    user.versionText = c.version;
    user.cellsInIndex = false;
    data.root.Write("user/userpoi/idx/allidx.pdt", mapwriter::BuildPoiIndexFile(user));
    ASSERT_EQ(data.Init(), 1);
    EXPECT_EQ(data.state().open, c.open);
    EXPECT_EQ(poi::PoiIndex()->priority, c.priority);
  }
}

TEST(PoiUserData, RefusedFoldersLeaveTheSetClosedAndTheMainDataWorking) {
  UserData data;
  const std::string longFolder = "user/" + std::string(300 - data.root.path().size(), 'u') + "/";
  struct Case {
    const char* what;
    const char* folder;  // relative to the root; null = none
  } cases[] = {
      {"no folder", nullptr},
      {"a folder without userpoi", "other/"},
      {"a folder too long for its paths", longFolder.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = c.folder ? data.root.path() + c.folder : "";
    ASSERT_EQ(POI_Init(data.root.path().c_str(), c.folder ? folder.c_str() : nullptr, 0, 0, 0), 1);
    EXPECT_EQ(data.state().open, 0);
    EXPECT_EQ(POI_SelectUserArea(310101, 1), 0);
    EXPECT_EQ(POI_SetCurAdarea(310101), 1);  // the main data still selects
    EXPECT_EQ(poi::PoiIndex()->currentArea, 310101);
  }
  // Without the main index the user data is not opened.
  EXPECT_EQ(POI_Init((data.root.path() + "none/").c_str(), (data.root.path() + "user/").c_str(), 0, 0, 0), 0);
  EXPECT_EQ(data.state().open, 0);
  // A national user set without its data file stays closed.
  std::remove((data.root.path() + "user/userpoi/china/allpoi.pdt").c_str());
  ASSERT_EQ(data.Init(), 1);
  EXPECT_EQ(data.state().open, 0);
}

TEST(PoiUserData, SetCurAdareaSelectsTheUserAreaToo) {
  UserData data;
  ASSERT_EQ(data.Init(), 1);
  poi::PoiUserState& u = data.state();
  ASSERT_EQ(POI_SetCurAdarea(310101), 1);
  EXPECT_EQ(u.currentArea, 310101);
  EXPECT_EQ(u.districtSlot, 1);
  ASSERT_EQ(u.flagWords.size(), data.user.areas[0].blocks[0].pois.size());
  EXPECT_EQ(data.LoadedName(0), data.PoiName(0));
  EXPECT_EQ(data.LoadedName(15), data.PoiName(15));

  // The same code again answers from the state, without its file.
  std::unique_ptr<poi::DataFile> file = std::move(u.areaData);
  EXPECT_EQ(POI_SelectUserArea(310101, 1), poi::kSelectCity);
  // Another district of the loaded city needs no load either.
  EXPECT_EQ(POI_SelectUserArea(310104, 1), poi::kSelectCity);
  EXPECT_EQ(u.districtSlot, 2);
  u.areaData = std::move(file);
  EXPECT_EQ(POI_SelectUserArea(310199, 1), poi::kSelectFailed);  // no such district
  EXPECT_EQ(POI_SelectUserArea(310201, 1), poi::kSelectFailed);  // a district of no city in the table
  EXPECT_EQ(POI_SelectUserArea(450100, 1), poi::kSelectFailed);  // no such province
  EXPECT_EQ(POI_SelectUserArea(310000, 1), poi::kSelectProvince);
  EXPECT_EQ(POI_SelectUserArea(310000, 1), poi::kSelectProvince);  // again, from the state
  EXPECT_EQ(u.currentArea, 310000);
  EXPECT_EQ(u.citySlot, 0);
  EXPECT_EQ(POI_SetUserCurArea(310000), 1);
  EXPECT_EQ(POI_SetUserCurArea(0), 1);
  EXPECT_EQ(POI_SelectUserArea(0, 1), poi::kSelectFailed);
  // Beijing's city has no data in the user set: its selection is cleared.
  EXPECT_EQ(POI_SelectUserArea(110100, 1), poi::kSelectFailed);
  EXPECT_EQ(u.currentArea, 0);

  // With the user data off only the main data selects.
  ASSERT_EQ(POI_SetParam(73, 4), 1);
  ASSERT_EQ(POI_SetCurAdarea(310104), 1);
  EXPECT_EQ(poi::PoiIndex()->currentArea, 310104);
  EXPECT_EQ(u.currentArea, 0);
}

TEST(PoiUserData, CellRecordsLeadToBlocksThatLoad) {
  UserData data;
  ASSERT_EQ(data.Init(), 1);
  poi::PoiUserState& u = data.state();
  const auto records = poi::ReadUserMeshEntries(u, kUserCell);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].first, 3101);
  std::vector<poi::BlockDescriptor> descriptors;
  ASSERT_TRUE(poi::ReadBlockDescriptors(*u.meshDataFile, static_cast<uint64_t>(records[0].second), 1, &descriptors));
  const poi::BlockDescriptor& block = descriptors[0];
  EXPECT_EQ(block.baseX(), 121600000);
  EXPECT_EQ(block.poiCount(), 16);
  EXPECT_TRUE(poi::ReadUserMeshEntries(u, kUserCell - 1).empty());
  EXPECT_TRUE(poi::ReadUserMeshEntries(u, poi::kCellCount).empty());

  // One block loaded as the block-wise load does it.
  ASSERT_EQ(poi::LoadUserBlock(u, block, nullptr), 1);
  EXPECT_EQ(u.blocks[0].firstPoi(), 0);
  EXPECT_EQ(data.LoadedName(3), data.PoiName(3));
  EXPECT_EQ(u.nameCapacity, u.dict.counts.blockNameCapacity);
  poi::BlockDescriptor empty = block;
  empty.words[2] = 0;
  EXPECT_EQ(poi::LoadUserBlock(u, empty, nullptr), 0);
  poi::BlockDescriptor huge = block;
  huge.words[2] = u.dict.counts.blockPoiCapacity + 1;
  EXPECT_EQ(poi::LoadUserBlock(u, huge, nullptr), 0);
}

TEST(PoiUserData, PerCityFoldersKeepTheInitialsCase) {
  mapwriter::PoiDataSet user = mapwriter::SyntheticUserPoiSet();
  user.dataLayout = 3;
  user.blockCells.clear();
  UserData data(user);
  EXPECT_EQ(mapwriter::PoiAreaFolder(user, 1, 0), "SHS3101");
  ASSERT_EQ(data.Init(), 1);
  poi::PoiUserState& u = data.state();
  EXPECT_EQ(u.open, 1);
  EXPECT_EQ(u.areaData, nullptr);  // opened by the area selection
  EXPECT_EQ(poi::BuildUserAreaPath(u, 310100), data.root.path() + "user/userpoi/SHS3101/");
  EXPECT_EQ(poi::BuildUserAreaPath(u, 0), data.root.path() + "user/userpoi/china/");
  EXPECT_EQ(poi::BuildUserAreaPath(u, 450100), "");
  // No mesh lists with one data file per city: the mesh files are not open.
  const tagMEKMESHPOI* records = nullptr;
  EXPECT_EQ(POI_GetMeshPoiList(kUserCell, 0, &records), -1);
  // A city whose data file does not open is not selected, and nothing of it
  // stays; once there, it loads.
  const std::string file = data.root.path() + "user/userpoi/SHS3101/allpoi.pdt";
  ASSERT_EQ(std::rename(file.c_str(), (file + ".away").c_str()), 0);
  EXPECT_EQ(POI_SelectUserArea(310101, 1), poi::kSelectFailed);
  EXPECT_EQ(u.currentArea, 0);
  EXPECT_EQ(u.districtSlot, 0);
  ASSERT_EQ(std::rename((file + ".away").c_str(), file.c_str()), 0);
  ASSERT_EQ(POI_SelectUserArea(310101, 1), poi::kSelectCity);
  EXPECT_EQ(data.LoadedName(2), data.PoiName(2));
  EXPECT_TRUE(poi::ReadUserMeshEntries(u, kUserCell).empty());

  // Initials that are no folder name give no path.
  u.admin.areas[u.admin.areas[1].firstChild].initials = "S/.";
  EXPECT_EQ(poi::BuildUserAreaPath(u, 310100), "");
  u.header.dataLayout = 0;
  EXPECT_EQ(poi::BuildUserAreaPath(u, 310100), "");  // the national layouts have no area folders
}

TEST(PoiUserData, MemorySizeCountsBothStatesWhileOpen) {
  EXPECT_EQ(POI_GetMemorySize(), 0);
  UserData data;
  ASSERT_EQ(data.Init(), 1);
  poi::PoiUserState& u = data.state();
  const int64_t both = POI_GetMemorySize();
  u.open = 0;
  const int64_t mainOnly = POI_GetMemorySize();
  u.open = 1;
  const poi::CountBlock& c = u.dict.counts;
  EXPECT_EQ(both - mainOnly, 26 * c.words + 12 * c.letters + 20 * c.englishWords + 16 * c.characters +
                                 128 * c.adminAreas + 240024);
  ASSERT_EQ(POI_SelectUserArea(310101, 1), poi::kSelectCity);
  EXPECT_EQ(POI_GetMemorySize() - both,
            u.nameCapacity + 3 * int64_t{u.poiCapacity} + 128 * int64_t{u.blockCapacity});
  EXPECT_GT(u.nameCapacity, 0);

  ASSERT_EQ(POI_SelectArea(310101, poi::kModeNames), poi::kSelectCity);
  POI_FreeAreaBuffers(1);
  EXPECT_EQ(POI_GetMemorySize(), both);  // back to the tables alone: no area buffers
  EXPECT_TRUE(u.names.empty());
  EXPECT_TRUE(poi::PoiIndex()->names.empty());
  EXPECT_EQ(poi::PoiIndex()->currentArea, 0);
  EXPECT_EQ(u.currentArea, 0);
}

// A name search of the main data's city: the number found.
int32_t SearchMainCity(const char* utf8) {
  const std::string keyword = mapwriter::Gbk(utf8);
  tagMEKSEARCHCOND cond{};
  cond.adminCode = 310100;
  cond.keyword = keyword.c_str();
  return MEK_SearchPOI(cond, [](const tagMEKPOI*, int32_t) -> int32_t { return 0; });
}

TEST(PoiUserData, ResetMovesTheSetToAnotherFolderAndBack) {
  UserData data;
  mapwriter::PoiDataSet other = mapwriter::SyntheticUserPoiSet();
  other.versionText = "V 12.6.0060.0002";
  mapwriter::WritePoiData(data.root, other, "other/");
  ASSERT_EQ(data.Init(), 1);
  tagMEKVERSION v{};
  ASSERT_EQ(MEK_GetUserDataVersion(&v), 1);
  EXPECT_EQ(v.second, 5);
  EXPECT_EQ(MEK_GetUserDataVersion(nullptr), 0);

  POI_SetParam(73, poi::kUserAfter);
  POI_SetParam(72, 1);
  EXPECT_EQ(MEK_ResetUserPoiPath((data.root.path() + "other/").c_str(), 0, 0, 1), 1);
  ASSERT_EQ(MEK_GetUserDataVersion(&v), 1);
  EXPECT_EQ(v.second, 6);
  EXPECT_EQ(v.fourth, 2);
  EXPECT_EQ(data.state().stop, 1);                  // kept
  EXPECT_EQ(POI_GetParam(73), poi::kUserFirst);      // back to the default
  POI_SetParam(72, 0);

  // Refused folders keep the set open where it is.
  EXPECT_EQ(MEK_ResetUserPoiPath(std::string(300, 'a').c_str(), 0, 0, 1), 0);
  EXPECT_EQ(MEK_ResetUserPoiPath(nullptr, 0, 0, 1), 0);
  ASSERT_EQ(MEK_GetUserDataVersion(&v), 1);
  EXPECT_EQ(v.second, 6);

  // A folder without a user set closes it; the main data still answers.
  EXPECT_EQ(MEK_ResetUserPoiPath((data.root.path() + "none/").c_str(), 0, 0, 1), 0);
  EXPECT_EQ(MEK_GetUserDataVersion(&v), 0);
  EXPECT_GT(SearchMainCity("加油站"), 0);

  EXPECT_EQ(MEK_ResetUserPoiPath((data.root.path() + "user/").c_str(), 0, 0, 1), 1);
  ASSERT_EQ(MEK_GetUserDataVersion(&v), 1);
  EXPECT_EQ(v.second, 5);
}

TEST(PoiUserData, AnIndexWithABadCountIsRefusedAndTheMainDataAnswers) {
  UserData data;
  // The character count of the user dictionary raised past its limit.
  const std::string index = data.root.path() + "user/userpoi/idx/allidx.pdt";
  std::FILE* f = std::fopen(index.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  uint8_t section[4];
  std::fseek(f, 112 + 12, SEEK_SET);
  ASSERT_EQ(std::fread(section, 1, 4, f), 4u);
  const long dictionary = section[0] | section[1] << 8 | section[2] << 16 | long{section[3]} << 24;
  std::fseek(f, dictionary + 24, SEEK_SET);
  const uint8_t tooMany[2] = {0xFF, 0xFF};
  ASSERT_EQ(std::fwrite(tooMany, 1, 2, f), 2u);
  std::fclose(f);
  ASSERT_EQ(data.Init(), 1);
  EXPECT_EQ(data.state().open, 0);
  tagMEKVERSION v{};
  EXPECT_EQ(MEK_GetUserDataVersion(&v), 0);
  EXPECT_GT(SearchMainCity("加油站"), 0);
}

// A user index whose section table names no admin area table (word 1 is 0)
// is refused: the user set stays closed.
TEST(PoiUserData, AnIndexWithoutItsAdminTableIsRefused) {
  UserData data;
  const std::string index = data.root.path() + "user/userpoi/idx/allidx.pdt";
  std::FILE* f = std::fopen(index.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 112 + 4, SEEK_SET);
  const uint8_t none[4] = {0, 0, 0, 0};
  ASSERT_EQ(std::fwrite(none, 1, 4, f), 4u);
  std::fclose(f);
  ASSERT_EQ(data.Init(), 1);
  EXPECT_EQ(data.state().open, 0);
  tagMEKVERSION v{};
  EXPECT_EQ(MEK_GetUserDataVersion(&v), 0);
}

}  // namespace

