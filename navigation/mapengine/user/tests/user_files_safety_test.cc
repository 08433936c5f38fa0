// The user folder as a device meets it, through the MEK_ exports: links
// planted where the module owns its files (folders, files, temporaries,
// backups), and saves killed at every point of their writes.
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mapengine/mapengine.h"
#include "mapengine/mapengine_user.h"
#include "mapwriter/user_data.h"
#include "user/address_file.h"
#include "user/avoid_areas.h"
#include "user/params.h"
#include "user/track_file.h"
#include "user/user_files.h"
#include "user_fixture.h"

namespace {

using usertest::kX;
using usertest::kY;

tagMEKFAVORITE Favourite(int i) {
  tagMEKFAVORITE f{};
  f.x = kX + i * 100;
  f.y = kY;
  f.kind = 40;
  f.category = 0x00050000u;
  std::snprintf(f.name, sizeof f.name, "place %d", i);
  f.saved[0] = 26;
  return f;
}

tagMEKAVOIDINFO AvoidRoad(int32_t road) {
  tagMEKAVOIDINFO r{};
  r.meshNo = 5;
  r.roadNo = road;
  r.exclusion = static_cast<int32_t>(user::kAvoidAlways);
  std::snprintf(r.name, sizeof r.name, "road %d", road);
  return r;
}

class UserFilesSafetyTest : public UserTest {
 protected:
  // A track of the old layout, which loading rewrites.
  void WriteOldTrack(const std::string& name) const {
    root_.Write("user/trc/" + name + ".dat",
                mapwriter::BuildTrackFileV1(mapwriter::StraightTrack(name, 3, kX, kY, 1000)));
  }
  // Every write the module makes: the files of a start, a favourite saved
  // with its backup, an avoid area, a track rewritten on loading.
  void WriteEverything() {
    USER_Release();
    Start();
    MEK_SetParam(user::kParamBackup, 1);
    MEK_AddFavorite(Favourite(1));
    MEK_SaveFavorite(0);
    MEK_AddAvoidInfo(AvoidRoad(1));
    tagMEKTRACKPOS first{};
    MEK_LoadTrack("old", &first);
  }
  // Runs `save` in a child killed at ever larger file sizes until one save
  // goes through: each killed save must leave `file` exactly as it was, and
  // the one that finished must have changed it. The kills land before the
  // first byte, inside the header and at every doubling of the size after it.
  void KillAtEveryWrite(const std::string& file, const std::function<void()>& save) {
    const std::vector<uint8_t> before = ReadUserFile(file);
    ASSERT_FALSE(before.empty()) << file;
    int kills = 0;
    for (rlim_t limit = 0;; limit = limit < 64 ? limit + 16 : limit * 2) {
      SCOPED_TRACE(testing::Message() << file << " killed past " << limit << " bytes");
      const bool killed = ownedpath::SaveKilledAt(limit, save);
      const std::vector<uint8_t> now = ReadUserFile(file);
      if (killed) {
        ++kills;
        ASSERT_EQ(now, before);
        continue;
      }
      EXPECT_NE(now, before);
      break;
    }
    EXPECT_GE(kills, 5) << file;
  }
  void FreshUserFolder() {
    USER_Release();
    std::filesystem::remove_all(root_ / "user");
    root_.MakeFolder("user");
  }
};

// Each place the module owns, a link to a folder outside the user folder (or
// to a file in it); the module's writes must change nothing outside. The
// temporaries are ".<name>.~XXXXXX" (a stray one is removed, never
// followed); ".tmp" was the old temporary name.
TEST_F(UserFilesSafetyTest, PlantedLinksLeadNowhere) {
  struct Plant {
    const char* at;  // below the user folder
    bool folder;     // a link to the outside folder, else to its file of that name
  };
  const Plant plants[] = {
      {"address", true},
      {"address/address0.addr", false},
      {"address/.address0.addr.~AbCdEf", false},
      {"address/address0.addr.tmp", false},
      {"address/backup", true},
      {"address/backup/address0.addr", false},
      {"address/backup/.address0.addr.~AbCdEf", false},
      {"trc", true},
      {"trc/AvoidInfo.ai", false},
      {"trc/.AvoidInfo.ai.~AbCdEf", false},
      {"trc/AvoidInfo.ai.tmp", false},
      {"trc/old.dat", false},
      {"trc/.old.dat.~AbCdEf", false},
  };
  for (const Plant& p : plants) {
    SCOPED_TRACE(p.at);
    const ownedpath::OutsideFolder outside(root_ / "outside", {"address0.addr", "AvoidInfo.ai", "old.dat"});
    FreshUserFolder();
    WriteEverything();  // the folders and files exist, as on a device in use
    WriteOldTrack("old");
    const std::string name = std::filesystem::path(p.at).filename().string();
    const std::string target = p.folder ? outside.path() : outside.path() + "/" + name;
    ownedpath::PlantLink(std::filesystem::exists(target) ? target : outside.path() + "/keep", root_ / (std::string("user/") + p.at));
    WriteEverything();
    EXPECT_TRUE(outside.Unchanged());
  }
}

// Files moved outside the user folder, with links to them left in their
// places: a start reads none of them (the favourite, the avoid area and the
// track stay outside), and nothing outside changes.
TEST_F(UserFilesSafetyTest, ReadsNeverFollowAPlantedLink) {
  ASSERT_EQ(Start(), 1);
  ASSERT_GE(MEK_AddFavorite(Favourite(1)), 1);
  ASSERT_EQ(MEK_SaveFavorite(0), 1);
  ASSERT_EQ(MEK_AddAvoidInfo(AvoidRoad(1)), 1);
  WriteOldTrack("old");
  USER_Release();
  const std::string outside = root_ / "outside";
  std::filesystem::create_directories(outside);
  for (const char* file : {"address/address0.addr", "trc/AvoidInfo.ai", "trc/old.dat"}) {
    const std::string moved = outside + "/" + std::filesystem::path(file).filename().string();
    std::filesystem::rename(root_ / (std::string("user/") + file), moved);
    ownedpath::PlantLink(moved, root_ / (std::string("user/") + file));
  }
  const ownedpath::OutsideFolder unchanged(outside);
  ASSERT_EQ(Start(), 1);
  tagMEKFAVORITE* favourites = nullptr;
  EXPECT_EQ(MEK_GetFavorite(&favourites, 0), 0);
  tagMEKAVOIDINFO* avoid = nullptr;
  EXPECT_EQ(MEK_GetAllAvoidInfo(&avoid, 0), 0);
  tagMEKTRACKPOS first{};
  EXPECT_EQ(MEK_LoadTrack("old", &first), 0);
  EXPECT_TRUE(unchanged.Unchanged());
}

TEST_F(UserFilesSafetyTest, KilledSavesLeaveTheLastSavedFileWhole) {
  ASSERT_EQ(Start(), 1);
  MEK_SetParam(user::kParamBackup, 1);
  for (int i = 0; i < 40; ++i) ASSERT_GE(MEK_AddFavorite(Favourite(i)), 1);
  ASSERT_EQ(MEK_SaveFavorite(0), 1);
  ASSERT_EQ(MEK_AddAvoidInfo(AvoidRoad(1)), 1);
  WriteOldTrack("old");

  KillAtEveryWrite("address/address0.addr", [] {
    MEK_AddFavorite(Favourite(40));
    MEK_SaveFavorite(0);
  });
  KillAtEveryWrite("address/backup/address0.addr", [] {
    MEK_AddFavorite(Favourite(41));
    MEK_SaveFavorite(0);
  });
  KillAtEveryWrite("trc/AvoidInfo.ai", [] { MEK_AddAvoidInfo(AvoidRoad(2)); });
  KillAtEveryWrite("trc/old.dat", [] {
    tagMEKTRACKPOS first{};
    MEK_LoadTrack("old", &first);
  });
  // What the kills left behind (temporaries) is cleared by the next save,
  // and the files read back whole.
  ASSERT_EQ(MEK_AddFavorite(Favourite(42)), 1);
  ASSERT_EQ(MEK_SaveFavorite(0), 1);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_ / "user/address")) {
    EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
  }
  EXPECT_TRUE(user::SumMatches(ReadUserFile("address/address0.addr")));
  user::TrackFile track;
  EXPECT_EQ(user::ParseTrackFile(ReadUserFile("trc/old.dat"), &track), user::TrackFileState::kGood);
}

}  // namespace
