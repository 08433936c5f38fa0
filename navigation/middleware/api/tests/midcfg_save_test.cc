// The save of QconfigUser.dat: whole or not at all, and never through a link
// planted below the base folder.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "failalloc/sweep.h"
#include "guidemid/midparam.h"
#include "ownedpath/ownedpath_testing.h"
#include "settings_fixture.h"

namespace {

constexpr MidParamId kLanguageParam = 0x1;
constexpr const char* kUserFile = "Config/QconfigUser.dat";

mapwriter::QconfigDat SavingDat() {
  mapwriter::QconfigDat dat;
  dat.userFields = {{8000, 4, "Language", 0}, {10132, 260, "Text", 1}, {8128, 4, "DayNight", 0}};
  dat.values.SetI32(midcfg::kLanguage, 1);
  return dat;
}

class MidConfigSaveTest : public ::testing::Test {
 protected:
  MidConfigSaveTest() {
    midtest::Reset();
    files_.MakeFolder("Config");
    files_.WriteDat(SavingDat());
    EXPECT_EQ(MidCfg_Load(kBase), 0);
  }
  ~MidConfigSaveTest() override { MidCfg_Cleanup(); }

  // Saves with the language given; the bytes of the user file after it.
  std::vector<uint8_t> SaveLanguage(int32_t language) {
    MidParam_Set(kLanguageParam, &language);
    EXPECT_EQ(MidCfg_SaveUserConfig(), 0);
    return files_.Read(kUserFile);
  }
  // The descriptors the process holds open.
  static size_t OpenDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
  }
  std::set<std::string> ConfigEntries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(files_.HostPath("Config")))
      names.insert(entry.path().filename().string());
    return names;
  }

  SettingsFiles files_;
};

// The save runs in a child whose file size limit kills it (SIGXFSZ) once it
// has written `limit` bytes, for limits inside and at the ends of every
// field: each time the last settings stay whole, and the next save clears
// what the killed ones left.
TEST_F(MidConfigSaveTest, ASaveKilledAtEveryWriteLeavesTheLastSettingsWhole) {
  const std::vector<uint8_t> last = SaveLanguage(2);
  ASSERT_EQ(last.size(), 4u + 4 + 260 + 4 + 4);
  const int32_t next = 3;
  MidParam_Set(kLanguageParam, &next);
  for (size_t limit : {0, 1, 4, 6, 8, 9, 100, 268, 270, 272, 274, 275}) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      const rlimit noCore{0, 0};
      const rlimit size{limit, limit};
      setrlimit(RLIMIT_CORE, &noCore);
      setrlimit(RLIMIT_FSIZE, &size);
      MidCfg_SaveUserConfig();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "limit " << limit << " status " << status;
    ASSERT_EQ(files_.Read(kUserFile), last) << "killed after " << limit << " bytes";
  }
  EXPECT_GT(ConfigEntries().size(), 1u);  // the killed saves' temporaries

  const std::vector<uint8_t> saved = SaveLanguage(next);
  ASSERT_EQ(saved.size(), last.size());
  EXPECT_EQ(saved[4], next);
  EXPECT_EQ(ConfigEntries(), std::set<std::string>{"QconfigUser.dat"});
}

// Links at the file, at its folder and at the save's temporary names, live
// or dangling: the save writes nothing outside the base folder. A link at
// the file is replaced by the file itself; one at the folder stops the save.
TEST_F(MidConfigSaveTest, LinksBelowTheBaseAreNeverWrittenThrough) {
  const std::vector<uint8_t> saved = SaveLanguage(2);
  ownedpath::OutsideFolder outside(files_.HostPath("") + "../../../outside-" + std::to_string(getpid()),
                                   {"QconfigUser.dat"});
  ownedpath::OutsideFolder outsideConfig(outside.path() + "-config", {"QconfigUser.dat"});

  struct Case {
    const char* name;
    std::string target;
    std::string at;
    bool saved;
  };
  const std::vector<Case> cases = {
      {"file", outside.path() + "/QconfigUser.dat", kUserFile, true},
      {"dangling file", outside.path() + "/made", kUserFile, true},
      {"folder", outsideConfig.path(), "Config", false},
      {"dangling folder", outside.path() + "/none", "Config", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files_.MakeFolder("Config");
    ownedpath::PlantLink(c.target, files_.HostPath(c.at));
    const std::vector<uint8_t> after = SaveLanguage(4);
    EXPECT_TRUE(outside.Unchanged());
    EXPECT_TRUE(outsideConfig.Unchanged());
    EXPECT_EQ(std::filesystem::is_symlink(files_.HostPath(c.at)), !c.saved);
    if (c.saved) {
      EXPECT_EQ(after.at(4), 4);
    }
    std::filesystem::remove(files_.HostPath(c.at));
  }

  // Temporaries a killed save would have left, planted as links: removed
  // themselves, never followed, and the save goes through.
  files_.MakeFolder("Config");
  for (const char* stray : {".QconfigUser.dat.~AAAAAA", ".QconfigUser.dat.~zzzzzz"})
    ownedpath::PlantLink(outside.path() + "/QconfigUser.dat", files_.HostPath(std::string("Config/") + stray));
  EXPECT_EQ(SaveLanguage(5).size(), saved.size());
  EXPECT_EQ(LiveI32(midcfg::kLanguage), 5);
  EXPECT_TRUE(outside.Unchanged());
  EXPECT_EQ(ConfigEntries(), std::set<std::string>{"QconfigUser.dat"});
  EXPECT_FALSE(std::filesystem::is_symlink(files_.HostPath(kUserFile)));
}

// Memory running out at each block of a save in turn (one block and every
// block from it on): the save answers 0 and the user file holds either the
// last settings or the new ones, never a mix, and no temporary is left; with
// the memory back the next save writes the new settings.
TEST_F(MidConfigSaveTest, ASaveShortOfMemoryLeavesTheLastSettingsWhole) {
  const std::vector<uint8_t> last = SaveLanguage(2);
  const std::vector<uint8_t> next = SaveLanguage(3);
  ASSERT_EQ(next.size(), last.size());
  ASSERT_EQ(next[4], 3);
  for (const failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
    long k = 0;
    bool kept = false;
    for (;; ++k) {
      SCOPED_TRACE(testing::Message() << "block " << k << " " << failalloc::ModeName(mode));
      files_.Write(kUserFile, last);
      failalloc::Refuse(k, mode, failalloc::kEveryAllocator);
      const int32_t answer = MidCfg_SaveUserConfig();
      const long refused = failalloc::Stop();
      EXPECT_EQ(answer, 0);
      const std::vector<uint8_t> after = files_.Read(kUserFile);
      if (after != next) {
        EXPECT_EQ(after, last);
        kept = true;
      }
      EXPECT_EQ(ConfigEntries(), std::set<std::string>{"QconfigUser.dat"});
      ASSERT_EQ(MidCfg_SaveUserConfig(), 0);
      EXPECT_EQ(files_.Read(kUserFile), next);
      if (refused == 0) break;
    }
    EXPECT_GT(k, 0);
    EXPECT_TRUE(kept) << "no refusal reached the user file";
  }
}

// A user file written by a first session, then a second session's load with
// memory refused at each block in turn (one block and every block from it on,
// which refuses the open of the user file too) and its clean-up's save with the
// memory back: the user file is never replaced by settings that did not hold
// it, byte for byte, and no refusal leaves a stream open. Language 2 is the
// user file's, 1 value block 2's (the load went without the user file), 0 value
// block 1's (the load fell back).
TEST_F(MidConfigSaveTest, AUserFileTheLoadCouldNotReadIsKept) {
  SaveLanguage(2);
  EXPECT_EQ(MidCfg_Cleanup(), 0);
  const std::vector<uint8_t> saved = files_.Read(kUserFile);
  ASSERT_GT(saved.size(), 4u);
  ASSERT_EQ(saved[4], 2);
  const size_t descriptors = OpenDescriptors();
  for (const failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
    long k = 0;
    bool withoutUserFile = false;
    for (;; ++k) {
      SCOPED_TRACE(testing::Message() << "block " << k << " " << failalloc::ModeName(mode));
      failalloc::Refuse(k, mode, failalloc::kEveryAllocator);
      const int32_t answer = MidCfg_Load(kBase);
      const long refused = failalloc::Stop();
      EXPECT_EQ(answer, 0);
      if (LiveI32(midcfg::kLanguage) == 1) withoutUserFile = true;
      EXPECT_EQ(MidCfg_Cleanup(), 0);
      EXPECT_EQ(files_.Read(kUserFile), saved);
      EXPECT_EQ(OpenDescriptors(), descriptors);
      if (refused == 0) break;
    }
    EXPECT_GT(k, 0);
    EXPECT_TRUE(withoutUserFile) << "no refusal kept the load from the user file";
  }
  ASSERT_EQ(MidCfg_Load(kBase), 0);
  EXPECT_EQ(LiveI32(midcfg::kLanguage), 2);
}

}  // namespace
