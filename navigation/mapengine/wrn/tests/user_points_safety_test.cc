// dspoi.pat as a device meets it, through the MEK_WRN_ exports: links
// planted at the file and at its temporary's name, saves killed at every
// point of their write, and saves that fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mapengine/mapengine_wrn.h"
#include "ownedpath/ownedpath_testing.h"
#include "wrn/wrn_state.h"
#include "wrn_fixture.h"

namespace {

using namespace wrntest;

// The points as reloaded from the file (reload 1) or as the module holds them (0).
std::vector<tagMEKUSERSAFEPOINT> Saved(int32_t reload = 1) {
  int32_t count = -1;
  tagMEKUSERSAFEPOINT* points = nullptr;
  EXPECT_EQ(MEK_WRN_GetUserData(&count, &points, reload), 1);
  return count > 0 ? std::vector<tagMEKUSERSAFEPOINT>(points, points + count) : std::vector<tagMEKUSERSAFEPOINT>{};
}

bool SamePoints(const std::vector<tagMEKUSERSAFEPOINT>& a, const std::vector<tagMEKUSERSAFEPOINT>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].type != b[i].type) return false;
  }
  return true;
}

void FillPoints(int n) {
  for (int i = 0; i < n; ++i) MEK_WRN_SaveUserData(UserPoint(4, kCarX + 10 * i, kCarY, 60));
  MEK_WRN_WriteUserData();
}

// Every change the module writes, through its exports.
void ChangeEverything() {
  MEK_WRN_SaveUserData(UserPoint(101, kCarX + 5, kCarY, 80, 1));
  MEK_WRN_DeleteUserData(UserPoint(4, kCarX, kCarY, 0, 1));
  int32_t remaining = 0;
  MEK_WRN_ClearUserData(4, &remaining);
  MEK_WRN_WriteUserData();
  MEK_WRN_ClearUserData(-1, &remaining);
}

TEST_F(WrnTest, PlantedLinksLeadNowhere) {
  for (const char* at : {"dspoi.pat", ".dspoi.pat.~AbCdEf", "dspoi.pat.tmp"}) {
    SCOPED_TRACE(at);
    const ownedpath::OutsideFolder outside(root_ / "outside", {"dspoi.pat"});
    Start(false);
    FillPoints(3);
    const std::string target = std::string(at) == "dspoi.pat" ? "/dspoi.pat" : "/keep";
    ownedpath::PlantLink(outside.path() + target, root_ / (std::string("user/") + at));
    ChangeEverything();
    EXPECT_TRUE(outside.Unchanged());
    WRN_Release();
  }
}

// 200 points (the most the module keeps); each change runs in a child
// killed once the file passes a given size (before its first byte, in its
// count, and at every doubling after): the file must then hold the last
// saved points, whole.
TEST_F(WrnTest, KilledSavesLeaveTheLastSavedFileWhole) {
  struct Change {
    const char* what;
    void (*run)();
  };
  const Change changes[] = {
      {"save", [] { MEK_WRN_SaveUserData(UserPoint(101, kCarX + 5, kCarY, 80, 1)); }},
      {"delete", [] { MEK_WRN_DeleteUserData(UserPoint(4, kCarX + 10, kCarY, 0, 1)); }},
      {"clear a type", [] { MEK_WRN_ClearUserData(4, nullptr); }},
      {"write", [] {
         MEK_WRN_SaveUserData(UserPoint(22, kCarX + 7, kCarY));
         MEK_WRN_WriteUserData();
       }},
  };
  for (const Change& c : changes) {
    WRN_Release();
    std::filesystem::remove(root_ / "user/dspoi.pat");
    Start(false);
    FillPoints(int(wrn::kMaxUserPoints));
    const std::vector<tagMEKUSERSAFEPOINT> before = Saved();
    ASSERT_EQ(before.size(), wrn::kMaxUserPoints);
    int kills = 0;
    for (rlim_t limit = 0;; limit = limit < 64 ? limit + 16 : limit * 2) {
      SCOPED_TRACE(testing::Message() << c.what << " killed past " << limit << " bytes");
      if (!ownedpath::SaveKilledAt(limit, c.run)) break;
      ++kills;
      ASSERT_TRUE(SamePoints(Saved(), before));
    }
    EXPECT_GE(kills, 1) << c.what;
    EXPECT_FALSE(SamePoints(Saved(), before)) << c.what;  // the change that finished is on disk
  }
}

// A change whose save fails (the user folder is gone for a moment) is not
// kept in memory either: the module goes on with what the file holds.
TEST_F(WrnTest, AFailedSaveLeavesMemoryAsTheFile) {
  struct Change {
    const char* what;
    int (*run)();
  };
  const Change changes[] = {
      {"save", [] { return MEK_WRN_SaveUserData(UserPoint(101, kCarX + 5, kCarY, 80, 1)); }},
      {"replace", [] { return MEK_WRN_SaveUserData(UserPoint(28, kCarX, kCarY, 40, 1)); }},
      {"delete", [] { return MEK_WRN_DeleteUserData(UserPoint(4, kCarX + 10, kCarY, 0, 1)); }},
      {"clear a type", [] { return MEK_WRN_ClearUserData(4, nullptr); }},
      {"clear all", [] { return MEK_WRN_ClearUserData(-1, nullptr); }},
  };
  Start(false);
  FillPoints(3);
  const std::vector<tagMEKUSERSAFEPOINT> before = Saved();
  ASSERT_EQ(before.size(), 3u);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    std::filesystem::rename(root_ / "user", root_ / "user-away");
    EXPECT_EQ(c.run(), 0);
    EXPECT_TRUE(SamePoints(Saved(0), before));
    std::filesystem::rename(root_ / "user-away", root_ / "user");
    EXPECT_TRUE(SamePoints(Saved(1), before));
  }
}

}  // namespace
