// The log keeps its path and its banner flag for the whole run, as on the
// device: each case starts a new run.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "gtest/gtest.h"
#include "guidemid/midlog.h"
#include "guidemid/midlog_testing.h"
#include "guidemid/midsys.h"
#include "ownedpath/ownedpath_testing.h"
#include "platform/root_testing.h"

namespace {

// Exercises the middleware's log and its file streams against a scratch root that stands in for
// the device's file system. Log cases follow one order: start a new run, reset with a base folder,
// write lines, then read the file back through the host path. The run's state lives outside the
// fixture, so it has to be cleared around each case. The later cases plant links beside real files
// to check what opening for writing refuses, and end with the stream modes.
constexpr const char* kBase = "/sdcard/navi/";

class MidLogTest : public ::testing::Test {
 protected:
  // The new run comes first so that a path kept by an earlier case is forgotten. The folder is
  // made here because a reset does not create a missing one.
  MidLogTest() {
    midlog_testing::StartNewRun();
    std::filesystem::create_directories(root_.path() + kBase);
  }
  ~MidLogTest() override { midlog_testing::StartNewRun(); }  // no later case writes under this root

  std::string LogPath(const std::string& base = kBase) const { return root_.path() + base + "TarvoLog.txt"; }
  // A file that cannot be opened reads as "", so an empty result alone does not prove that the
  // file exists.
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The search resumes one character after a match, so overlapping matches count: "aa" occurs
  // twice in "aaa".
  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  platform::ScopedRoot root_;
};

TEST_F(MidLogTest, NothingIsWrittenBeforeTheReset) {
  // The result is 0 although nothing is written, so callers cannot use it to tell whether a line
  // reached the file.
  EXPECT_EQ(QLOG("TAG ", "before %d\n", 1), 0);
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
  MidLog_Reset(kBase);
  EXPECT_EQ(QLOG(nullptr, "after\n"), 0);
  EXPECT_EQ(Count(Read(LogPath()), "before"), 0u);
}

TEST_F(MidLogTest, ResetEmptiesTheLastRunAndTheBannerComesOnce) {
  // The temporary stream closes at the end of this statement, so the old line is on disk before
  // the reset empties the file.
  std::ofstream(LogPath()) << "line of an earlier run\n";
  MidLog_Reset(kBase);
  // The reset leaves the file empty; the banner arrives with the first line logged.
  EXPECT_EQ(Read(LogPath()), "");
  EXPECT_EQ(QLOG("MidCfg: ", "loaded %d fields\n", 42), 0);
  EXPECT_EQ(QLOG(nullptr, "%s\n", "second"), 0);

  std::string log = Read(LogPath());
  // The match must span the whole log, so a second banner before "second" would fail it. The day
  // may be padded with a space, as in "Jan  5".
  const std::regex banner(
      "\n={54}\n=                   GuideMid v1\\.0                    =\n"
      "=           Build: [A-Z][a-z]{2} [ 123][0-9] [0-9]{4}  [0-9]{2}:[0-9]{2}:[0-9]{2}             =\n"
      "={54}\n"
      "MidCfg: loaded 42 fields\nsecond\n");
  EXPECT_TRUE(std::regex_match(log, banner)) << log;
}

TEST_F(MidLogTest, OnlyTheFirstResetOfTheRunCounts) {
  std::filesystem::create_directories(root_.path() + "/sdcard/other/");
  MidLog_Reset(kBase);
  // Written after the first reset, so a second reset that took effect would empty it.
  std::ofstream(LogPath("/sdcard/other/")) << "kept\n";
  MidLog_Reset("/sdcard/other/");
  QLOG(nullptr, "to the first\n");
  EXPECT_EQ(Read(LogPath("/sdcard/other/")), "kept\n");
  EXPECT_EQ(Count(Read(LogPath()), "to the first\n"), 1u);
}

TEST_F(MidLogTest, LongMessagesAreCutToTheBuffer) {
  MidLog_Reset(kBase);
  QLOG("T:", "%s", std::string(700, 'm').c_str());
  std::string log = Read(LogPath());
  // The cut applies to the formatted message alone: the tag comes on top of it, and one place of
  // the buffer goes to the terminator.
  EXPECT_EQ(log.substr(log.find("T:")), "T:" + std::string(kMidLogMessageSize - 1, 'm'));
}

TEST_F(MidLogTest, AnOverlongBaseLeavesLoggingOff) {
  // 8 + 260 + 1 = 269 characters, before the file name is added.
  const std::string longBase = "/sdcard/" + std::string(260, 'd') + "/";
  MidLog_Reset(longBase.c_str());
  QLOG(nullptr, "lost\n");
  // Still unset: a later base with room is taken.
  MidLog_Reset(kBase);
  QLOG(nullptr, "kept\n");
  std::string log = Read(LogPath());
  EXPECT_EQ(Count(log, "lost"), 0u);
  EXPECT_EQ(Count(log, "kept\n"), 1u);
}

TEST_F(MidLogTest, ABaseThatCannotBeOpenedWritesNothing) {
  MidLog_Reset("/sdcard/missing/");
  EXPECT_EQ(QLOG(nullptr, "nowhere\n"), 0);
  EXPECT_FALSE(std::filesystem::exists(root_.path() + "/sdcard/missing"));
  EXPECT_EQ(QLOG_NULL("tag", "%d", 1), 0);
  reportMemoryStatus("QZMID_Startup Enter");
}

TEST_F(MidLogTest, ARelativeBaseNamesNoFile) {
  // This folder is in the process's working directory, not under the scratch root, so the case
  // must remove it itself.
  std::filesystem::create_directories("sdcard-relative");
  MidLog_Reset("sdcard-relative/");
  QLOG(nullptr, "nowhere\n");
  EXPECT_FALSE(std::filesystem::exists("sdcard-relative/TarvoLog.txt"));
  std::filesystem::remove_all("sdcard-relative");
}

// A link planted at the log, live or dangling, is refused by the reset and by
// every line: nothing outside the base folder is emptied, grown or made.
TEST_F(MidLogTest, ALinkAtTheLogIsNeverWrittenThrough) {
  ownedpath::OutsideFolder outside(root_.path() + "-outside", {"log"});
  // "log" exists, making the link live; the other name does not, making it dangling, and a write
  // through it would create the file.
  for (const char* target : {"log", "made-by-the-log"}) {
    SCOPED_TRACE(target);
    ownedpath::PlantLink(outside.path() + "/" + target, LogPath());
    MidLog_Reset(kBase);
    EXPECT_EQ(QLOG("TAG ", "line %d\n", 1), 0);
    EXPECT_TRUE(outside.Unchanged());
    EXPECT_TRUE(std::filesystem::is_symlink(LogPath()));
  }
}

TEST_F(MidLogTest, TheLogIsTheOwnersAlone) {
  MidLog_Reset(kBase);
  QLOG(nullptr, "line\n");
  // The mask leaves the permission bits alone, which must be exactly 0600.
  EXPECT_EQ(std::filesystem::status(LogPath()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Streams that write take the file's folder as named and refuse a link or a
// non-file at the file; reading follows the path as it stands.
TEST_F(MidLogTest, WritingStreamsNeverOpenThroughALink) {
  ownedpath::OutsideFolder outside(root_.path() + "-outside", {"data"});
  const std::string device = std::string(kBase) + "data.bin";
  ownedpath::PlantLink(outside.path() + "/data", root_.path() + device);
  // "r+" and "rb+" belong here because they can write, though they neither create nor empty a
  // file.
  for (const char* mode : {"w", "wb+", "a", "a+", "r+", "rb+"}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(MidSys_Fopen(device.c_str(), mode), nullptr);
  }
  EXPECT_TRUE(outside.Unchanged());
  FILE* read = MidSys_Fopen(device.c_str(), "rb");
  ASSERT_NE(read, nullptr);
  MidSys_Fclose(read);

  std::filesystem::create_directories(root_.path() + kBase + "folder");
  EXPECT_EQ(MidSys_Fopen((std::string(kBase) + "folder").c_str(), "a"), nullptr);
  EXPECT_EQ(MidSys_Fopen(device.c_str(), "x"), nullptr);
}

TEST_F(MidLogTest, WritingStreamsKeepTheirModes) {
  const std::string device = std::string(kBase) + "modes.txt";
  FILE* file = MidSys_Fopen(device.c_str(), "wb+");
  ASSERT_NE(file, nullptr);
  std::fputs("first", file);
  MidSys_Fclose(file);
  file = MidSys_Fopen(device.c_str(), "a+");
  ASSERT_NE(file, nullptr);
  std::fputs(" second", file);
  MidSys_Fclose(file);
  file = MidSys_Fopen(device.c_str(), "r+");
  ASSERT_NE(file, nullptr);
  // "r+" starts at offset 0 and overwrites in place, so one byte turns "first second" into "First
  // second".
  std::fputs("F", file);
  MidSys_Fclose(file);
  EXPECT_EQ(Read(root_.path() + device), "First second");
  file = MidSys_Fopen(device.c_str(), "w");
  ASSERT_NE(file, nullptr);
  MidSys_Fclose(file);
  EXPECT_EQ(Read(root_.path() + device), "");
  // Opening for writing creates a missing file but not its missing folder.
  EXPECT_EQ(MidSys_Fopen((std::string(kBase) + "absent/x").c_str(), "w"), nullptr);
}

}  // namespace
