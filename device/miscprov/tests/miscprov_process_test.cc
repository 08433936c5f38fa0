// Runs the miscprov program on a temporary root as the boot sequence would.
#include <cutils/properties.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "misc_block.h"
#include "ownedpath/ownedpath_testing.h"
#include "platform/root_testing.h"

namespace miscprov {
namespace {

namespace fs = std::filesystem;

// WriteImage and Image use the same device name, so a change here must be made there too.
constexpr char kMiscLine[] = "mmcblk0p17: 00100000 00000200 \"misc\"\n";

struct RunResult {
  int status;
  std::string out;
  // The added newline ties the match to the end of a line: a value with extra characters after it
  // does not match, though text before it on the line is allowed.
  bool Has(const std::string& line) const { return out.find(line + "\n") != std::string::npos; }
};

// Gives each test its own root and a partition image. image_ is the copy in memory: a test edits
// it, writes it out, runs the program, then compares the file with it to see what the run changed.
class MiscprovTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"proc/driver", "dev/block", "data/security"}) fs::create_directories(Path(dir));
    Write("proc/emmc", std::string("mmcblk0p1: 00020000 00000200 \"sbl1\"\n") + kMiscLine);
    Write("proc/driver/hdf", "");
    // The 512 bytes past the block are part of each whole-image comparison, so a write beyond the
    // block is noticed as well.
    image_ = MiscBlock(kMiscBlockSize + 512, 0xA5);  // the partition is larger than the block
    SetField(kUsernameOffset, kUsernameSize, std::string("SecUalice"));
    SetField(kEnableLogOffset, kEnableLogSize, std::string("log=on"));
    SetField(kZipInfoOffset, kZipInfoSize, std::string("zip-42"));
    WriteImage();
  }
  std::string Path(const std::string& rel) const { return root_.path() + "/" + rel; }
  void Write(const std::string& rel, const std::string& data) {
    std::ofstream(Path(rel), std::ios::binary | std::ios::trunc) << data;
  }
  // A missing file reads as an empty string, just like an empty one.
  std::string Read(const std::string& rel) const {
    std::ifstream in(Path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Pads with zeros or cuts to the field's size, so a text of exactly that size has no terminator.
  // Only image_ changes; the program sees it after WriteImage.
  void SetField(size_t offset, size_t size, std::string text) {
    text.resize(size, '\0');
    std::copy(text.begin(), text.end(), image_.begin() + offset);
  }
  void WriteImage() { Write("dev/block/mmcblk0p17", std::string(image_.begin(), image_.end())); }
  std::string Image() const { return Read("dev/block/mmcblk0p17"); }

  // Collects standard output up to its end before pclose, so the program can't stall on a full
  // pipe. The child inherits this process's environment, which is how a test can point it at
  // another root.
  RunResult RunMiscprov() {
    RunResult run{};
    FILE* pipe = popen(MISCPROV_PATH, "r");
    if (!pipe) return {-1, ""};
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), pipe)) > 0) run.out.append(buf, n);
    const int status = pclose(pipe);
    // An exit status keeps just eight bits, so a program ending with -1 reports 255; the signed
    // char turns that back into -1. A run ended by a signal gives -100.
    run.status = WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : -100;
    return run;
  }
  static std::string Property(const char* key) {
    char value[PROPERTY_VALUE_MAX];
    property_get(key, value, "<unset>");
    return value;
  }

  platform::ScopedRoot root_;
  MiscBlock image_;
};

TEST_F(MiscprovTest, CopiesFieldsOnceAndWritesTheDebugSwitch) {
  RunResult run = RunMiscprov();
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(run.Has("[SECURITY] This Module is for refs/heads/common/lboot3-master")) << run.out;
  EXPECT_TRUE(run.Has("[SECURITY] misc on mmcblk0p17"));
  EXPECT_TRUE(run.Has("[SECURITY] Check username magic pass                       : alice"));
  EXPECT_TRUE(run.Has("[SECURITY] read property username                          : alice"));
  EXPECT_TRUE(run.Has("[SECURITY] write to /proc/driver/hdf                       : log=on"));
  EXPECT_TRUE(run.Has("[SECURITY] read1 to /proc/driver/hdf                       : log=on"));
  EXPECT_TRUE(run.Has("[SECURITY] propert_get zip info(read_zip_info)             : zip-42"));
  EXPECT_TRUE(run.Has("[SECURITY] No Debug File Exists"));
  EXPECT_EQ(Property("ro.un"), "alice");
  EXPECT_EQ(Property("ro.di"), "zip-42");
  // The kernel gets the 66-byte text with its terminating zero.
  EXPECT_EQ(Read("proc/driver/hdf"), "log=on" + std::string(61, '\0'));
  // With no debug file, the run must leave the whole partition as it was.
  EXPECT_EQ(Image(), std::string(image_.begin(), image_.end()));
  struct stat st {};
  ASSERT_EQ(stat(Path("dev/block/mmcblk0p17").c_str(), &st), 0);
  // The fixture's stream creates the file with 0666 less the umask, 0644 under the usual 022, so
  // 0660 has to come from the run.
  EXPECT_EQ(st.st_mode & 0777, 0660u);

  // ro.* keep their first value for the rest of the boot.
  SetField(kUsernameOffset, kUsernameSize, "SecUbob");
  SetField(kZipInfoOffset, kZipInfoSize, "zip-43");
  WriteImage();
  run = RunMiscprov();
  ASSERT_EQ(run.status, 0) << run.out;
  // Both runs share one root, so the second starts with the property already set: it reads bob
  // from the block, yet alice stays.
  EXPECT_TRUE(run.Has("[SECURITY] read property username before set               : alice"));
  EXPECT_TRUE(run.Has("[SECURITY] Check username magic pass                       : bob"));
  EXPECT_TRUE(run.Has("[SECURITY] read property username                          : alice"));
  EXPECT_EQ(Property("ro.un"), "alice");
  EXPECT_EQ(Property("ro.di"), "zip-42");
}

// /proc/driver/hdf as a pipe: it takes the switch but cannot be read back
// from its start. The failed read is reported and the run goes on to the
// zip info.
TEST_F(MiscprovTest, AnHdfThatCannotBeReadBackIsReportedAndTheRunGoesOn) {
  // mkfifo fails on an existing path, so the fixture's regular file has to go first.
  fs::remove(Path("proc/driver/hdf"));
  ASSERT_EQ(mkfifo(Path("proc/driver/hdf").c_str(), 0600), 0);
  // The reader must be open before the run: without one, a writer's open would block or fail.
  // O_NONBLOCK lets this open return with no writer yet, and the written bytes wait in the pipe
  // until they are read below.
  const int reader = open(Path("proc/driver/hdf").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const RunResult run = RunMiscprov();
  char taken[128] = {};
  const ssize_t n = read(reader, taken, sizeof taken);
  close(reader);
  ASSERT_EQ(run.status, 0) << run.out;
  // Six characters and 61 zeros make 67 bytes: the 66-byte text and its terminator.
  EXPECT_EQ(std::string(taken, n > 0 ? static_cast<size_t>(n) : 0), "log=on" + std::string(61, '\0'));
  EXPECT_TRUE(run.Has("[SECURITY] write to /proc/driver/hdf                       : log=on")) << run.out;
  EXPECT_TRUE(run.Has("[SECURITY] read /proc/driver/hdf failed:Illegal seek")) << run.out;
  EXPECT_EQ(Property("ro.un"), "alice");
  EXPECT_EQ(Property("ro.di"), "zip-42");
}

// A name without the magic is no failure: the run ends with 0, prints the text it found and sets a
// fixed value.
TEST_F(MiscprovTest, UsernameWithoutMagicIsUnknown) {
  SetField(kUsernameOffset, kUsernameSize, "alice");
  WriteImage();
  const RunResult run = RunMiscprov();
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(run.Has("[SECURITY] Check username magic fail                       : alice")) << run.out;
  EXPECT_EQ(Property("ro.un"), "unknown");
}

TEST_F(MiscprovTest, UnterminatedUsernameStopsAtItsField) {
  const std::string name(kUsernameSize - 4, 'z');
  SetField(kUsernameOffset, kUsernameSize, "SecU" + name);
  // The name fills its field to the last byte, so a read that looked for a zero would take in this
  // X.
  image_[kUsernameOffset + kUsernameSize] = 'X';  // the next field follows without a zero
  WriteImage();
  const RunResult run = RunMiscprov();
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(run.Has("[SECURITY] read misc username(boot_ptr->username)          : SecU" + name)) << run.out;
  EXPECT_EQ(Property("ro.un"), name);
}

TEST_F(MiscprovTest, DebugFileOfExactly66BytesIsWritten) {
  // One byte short and one byte long are both treated as no file. These runs come first because
  // the accepted size changes the partition.
  for (size_t size : {65, 67}) {
    SCOPED_TRACE(size);
    Write("data/security/hdf_debug", std::string(size, 'd'));
    const RunResult run = RunMiscprov();
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(run.Has("[SECURITY] No Debug File Exists")) << run.out;
    EXPECT_EQ(Image(), std::string(image_.begin(), image_.end()));
  }

  const std::string text(66, 'd');
  Write("data/security/hdf_debug", text);
  const RunResult run = RunMiscprov();
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(run.Has("[SECURITY] write misc zellog: " + text)) << run.out;
  std::string expected(image_.begin(), image_.end());
  // 66 characters and two zeros replace exactly 68 bytes. A replacement of any other length would
  // shift everything behind the field and fail the comparison.
  expected.replace(kEnableLogOffset, kEnableLogSize, text + std::string(2, '\0'));
  EXPECT_EQ(Image(), expected);
}

TEST_F(MiscprovTest, DebugFileMustBeAPlainFileOwnedBySystem) {
  // The target has the accepted size, so the link alone is the reason for refusal.
  Write("debug_target", std::string(66, 'd'));
  ASSERT_EQ(symlink(Path("debug_target").c_str(), Path("data/security/hdf_debug").c_str()), 0);
  RunResult run = RunMiscprov();
  EXPECT_TRUE(run.Has("[SECURITY] No Debug File Exists")) << run.out;
  EXPECT_EQ(Image(), std::string(image_.begin(), image_.end()));

  if (geteuid() == 0) {
    // The link must go first, or Write and chown would both follow it and act on debug_target.
    fs::remove(Path("data/security/hdf_debug"));
    Write("data/security/hdf_debug", std::string(66, 'd'));
    ASSERT_EQ(chown(Path("data/security/hdf_debug").c_str(), 2000, 2000), 0);
    run = RunMiscprov();
    EXPECT_TRUE(run.Has("[SECURITY] No Debug File Exists")) << run.out;
    EXPECT_EQ(Image(), std::string(image_.begin(), image_.end()));
  }
}

// A linked /dev/block or /proc/driver below the root is never followed; the
// root itself may be reached through a link.
TEST_F(MiscprovTest, NoLinkBelowTheRootIsFollowed) {
  for (const std::string folder : {"dev/block", "proc/driver"}) {
    SCOPED_TRACE(folder);
    ownedpath::OutsideFolder outside(root_.path() + "-outside", {"hdf", "mmcblk0p17"});
    // A run sets the mode of the partition it opens, so a followed link could show in the
    // permissions even with the contents unchanged.
    const fs::perms mode = fs::status(outside.path() + "/mmcblk0p17").permissions();
    // The real folder is set aside and put back after the run, so the second pass meets just one
    // link.
    fs::rename(Path(folder), Path(folder + ".real"));
    ownedpath::PlantLink(outside.path(), Path(folder));
    const RunResult run = RunMiscprov();
    // Without the partition the run can't go on, but an hdf it can't reach doesn't fail it.
    EXPECT_EQ(run.status, folder == "dev/block" ? -1 : 0) << run.out;
    EXPECT_TRUE(outside.Unchanged());
    EXPECT_EQ(fs::status(outside.path() + "/mmcblk0p17").permissions(), mode);
    // Removes the link itself, not the folder it points to.
    fs::remove(Path(folder));
    fs::rename(Path(folder + ".real"), Path(folder));
  }
  const std::string linked = root_.path() + "-link";
  fs::create_directory_symlink(root_.path(), linked);
  // Only the child needs the linked path; the variable goes back to the real root straight after
  // the run.
  setenv(platform::kRootEnv, linked.c_str(), 1);
  const RunResult run = RunMiscprov();
  setenv(platform::kRootEnv, root_.path().c_str(), 1);
  fs::remove(linked);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(Read("proc/driver/hdf"), "log=on" + std::string(61, '\0'));
}

// Each case must end with -1 and its own message, with both properties unset and hdf still empty.
// The short image comes last because it overwrites the partition file, which nothing here
// restores.
TEST_F(MiscprovTest, PartitionFailuresEndBeforeAnyChange) {
  struct Case {
    const char* name;
    std::string emmc;  // empty: no partition list at all
    bool short_image;
    const char* message;
  } cases[] = {
      {"no misc line", "mmcblk0p1: 00020000 00000200 \"sbl1\"\n", false, "[SECURITY] can't find misc partition"},
      {"no list", "", false, "[SECURITY] can't open /proc/emmc"},
      {"device escapes the folder", "../../data: 1 2 \"misc\"\n", false, "[SECURITY] can't find misc partition"},
      {"no device file", "mmcblk0p18: 1 2 \"misc\"\n", false, "[SECURITY] misc_dev open failed"},
      {"short image", kMiscLine, true, "[SECURITY] read whole misc failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops properties left from an earlier case, so that an unset value speaks for this run
    // alone.
    fs::remove_all(Path("dev/__properties__"));
    if (c.emmc.empty())
      fs::remove(Path("proc/emmc"));
    else
      Write("proc/emmc", c.emmc);
    // A hundred bytes are fewer than one block, so the device opens but the full read can't
    // succeed.
    if (c.short_image) Write("dev/block/mmcblk0p17", std::string(100, 'x'));
    const RunResult run = RunMiscprov();
    EXPECT_EQ(run.status, -1) << run.out;
    EXPECT_TRUE(run.Has(c.message)) << run.out;
    EXPECT_EQ(Property("ro.un"), "<unset>");
    EXPECT_EQ(Property("ro.di"), "<unset>");
    EXPECT_EQ(Read("proc/driver/hdf"), "");
  }
}

}  // namespace
}  // namespace miscprov
