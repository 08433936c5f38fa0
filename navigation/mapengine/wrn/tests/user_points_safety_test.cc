// dspoi.pat as a device meets it, through the MEK_WRN_ exports: links
// planted at the file and at its temporary's name, saves killed at every
// point of their write, and saves that fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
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

// While alive, this thread reads files as their mode bits say, even as root:
// the capabilities that override the bits leave its effective set.
class ModeBitsRule {
 public:
  ModeBitsRule() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~ModeBitsRule() {
    if (lowered_) syscall(SYS_capset, &header_, saved_);
  }
  ModeBitsRule(const ModeBitsRule&) = delete;
  ModeBitsRule& operator=(const ModeBitsRule&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2] = {};
  bool lowered_ = false;
};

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

// dspoi.pat there but unreadable is not a missing file: a start or a folder
// change leaves no user block, and a reload turns it off, so no save or
// write replaces the points the file holds. A missing file is an empty list.
TEST_F(WrnTest, AnUnreadableFileIsNeverSavedOver) {
  const std::string file = root_ / "user/dspoi.pat";
  const std::string folder = root_ / "user";
  struct Load {
    const char* what;
    std::function<int()> run;
  };
  const Load loads[] = {
      {"start", [&] {
         WRN_Init(root_.path().c_str(), folder.c_str());
         return MEK_WRN_GetUserData(nullptr, nullptr, 0);
       }},
      {"folder change", [&] { return MEK_WRN_SetUserDataPath(folder.c_str(), 0, 0, 0); }},
      {"reload", [] { return MEK_WRN_GetUserData(nullptr, nullptr, 1); }},
  };
  for (const Load& load : loads) {
    SCOPED_TRACE(load.what);
    Start(false);
    FillPoints(3);
    const std::vector<tagMEKUSERSAFEPOINT> before = Saved();
    ASSERT_EQ(before.size(), 3u);
    {
      ASSERT_EQ(chmod(file.c_str(), 0), 0);
      const ModeBitsRule modeBits;
      const int readable = open(file.c_str(), O_RDONLY);
      if (readable >= 0) close(readable);
      ASSERT_LT(readable, 0) << "this thread still reads a file of mode 0";
      EXPECT_EQ(load.run(), 0);
      EXPECT_EQ(MEK_WRN_SaveUserData(UserPoint(101, kCarX + 5, kCarY, 80, 1)), 0);
      EXPECT_EQ(MEK_WRN_ClearUserData(-1, nullptr), 0);
      EXPECT_EQ(MEK_WRN_WriteUserData(), 0);
    }
    ASSERT_EQ(chmod(file.c_str(), S_IRUSR | S_IWUSR), 0);
    EXPECT_EQ(MEK_WRN_SetUserDataPath(folder.c_str(), 0, 0, 0), 1);
    EXPECT_TRUE(SamePoints(Saved(), before));
    WRN_Release();
  }
  std::filesystem::remove(file);
  Start(false);
  EXPECT_TRUE(Saved().empty());
  EXPECT_EQ(MEK_WRN_SaveUserData(UserPoint(101, kCarX + 5, kCarY, 80, 1)), 1);
}

}  // namespace
