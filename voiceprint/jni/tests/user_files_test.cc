/*
 * Exercises WorkFolder and the name checks against a real folder tree in /tmp. Each test gets a
 * fresh root holding vox20log with its user and spkmodel folders, opens a WorkFolder on it, and
 * then looks at the files directly as well as through the read calls. Counts, user records and
 * models are written and read back, and then damaged, blocked by a failing write or replaced by
 * links. The link tests compare a folder beside the root, which must stay untouched whatever the
 * calls return.
 */
#include "user_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "failcalls/failcalls.h"
#include "ownedpath/ownedpath_testing.h"

namespace voxfiles {
namespace {

class UserFilesTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the X's in place, so the pattern has to be a writable array. mkdir makes one
  // level at a time, so the parent comes first in the list.
  void SetUp() override {
    char pattern[] = "/tmp/voxfilesXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    for (const char* folder : {"/vox20log", "/vox20log/user", "/vox20log/spkmodel"})
      ASSERT_EQ(mkdir((root + folder).c_str(), 0700), 0);
  }
  // Removes links inside the root without following them. Whatever a test puts beside the root,
  // such as root + "-sdcard", is not covered here.
  void TearDown() override { std::system(("rm -rf " + root).c_str()); }
  // Gives "" for a file that cannot be opened as well as for an empty one.
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string root;
};

TEST_F(UserFilesTest, NamesThatCannotLeaveTheUserFolder) {
  // Blanks and control characters are refused along with path parts, since a record is one line
  // with blanks between its fields.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "two words", "tab\t", "bell\a", "del\x7f"})
    EXPECT_FALSE(ValidUserName(bad)) << bad;
  // One value past the limit; the longest accepted name has its own test below.
  EXPECT_FALSE(ValidUserName(std::string(247, 'a')));
  EXPECT_TRUE(ValidUserName("Ann-Marie_2"));
  EXPECT_TRUE(ValidPassPhrase(std::string(63, 'p')));
  EXPECT_FALSE(ValidPassPhrase(std::string(64, 'p')));
  // A newline would end the record early. Blanks are fine, because the phrase is the last field.
  EXPECT_FALSE(ValidPassPhrase("line\nbreak"));
}

TEST_F(UserFilesTest, CountAndUserRecordsRoundTrip) {
  WorkFolder work(root);
  // -1 stands for "no count": nothing has written usernum.cfg yet, and Prepare then starts it at
  // 0.
  EXPECT_EQ(work.ReadCount(), -1);
  work.Prepare();
  EXPECT_EQ(work.ReadCount(), 0);
  EXPECT_TRUE(work.WriteCount(7));
  EXPECT_EQ(Read(work.File("usernum.cfg")), "7 \n");
  work.Prepare();  // keeps a readable count
  EXPECT_EQ(work.ReadCount(), 7);
  // Damaged counts, and one the next enrolment could not raise, are no count.
  for (const char* text : {"abc", "-7", "2147483647", "99999999999", ""}) {
    // The stream is a temporary, so the file is closed and flushed before ReadCount opens it.
    std::ofstream(work.File("usernum.cfg")) << text;
    EXPECT_EQ(work.ReadCount(), -1) << text;
  }
  // The highest count accepted: one more enrolment makes it 2147483647, which still fits an
  // int32_t.
  std::ofstream(work.File("usernum.cfg")) << "2147483646 \n";
  EXPECT_EQ(work.ReadCount(), 2147483646);
  // A phrase with blanks comes back whole.
  const UserRecord alice{root + "/vox20log/spkmodel/m.irf", "alice", "my voice is my password"};
  ASSERT_TRUE(work.WriteUser(alice));
  // Order matters: path and name hold no blanks here, so the reader can give everything after the
  // second blank to the phrase.
  EXPECT_EQ(Read(root + "/vox20log/user/alice"), alice.modelPath + " alice my voice is my password\n");
  UserRecord back;
  ASSERT_TRUE(work.ReadUser("alice", &back));
  EXPECT_EQ(back.modelPath, alice.modelPath);
  EXPECT_EQ(back.passPhrase, alice.passPhrase);
  // The name is checked on reading as well as on writing.
  EXPECT_FALSE(work.ReadUser("../vox20log/usernum.cfg", &back));
  EXPECT_FALSE(work.WriteUser({"p", "../escape", "x"}));
  // A damaged record is not taken.
  std::ofstream(root + "/vox20log/user/bob") << "onlyonefield\n";
  EXPECT_FALSE(work.ReadUser("bob", &back));
  EXPECT_TRUE(work.ResetUsers());
  EXPECT_EQ(work.ReadCount(), 0);
  EXPECT_EQ(Read(work.File("userlist.cfg")), "");
}

TEST_F(UserFilesTest, ModelsGetUniqueOwnerOnlyFilesAndAreReadOnlyFromTheirFolder) {
  WorkFolder work(root);
  const std::vector<uint8_t> model = {1, 2, 3, 4};
  const std::string first = work.SaveModel("2026-12-13-21-00-00", model.data(), model.size()).path;
  // The same stem again must not overwrite the first model; it gets "-1" before the extension.
  const std::string second = work.SaveModel("2026-12-13-21-00-00", model.data(), model.size()).path;
  EXPECT_EQ(first, root + "/vox20log/spkmodel/2026-12-13-21-00-00.irf");
  EXPECT_EQ(second, root + "/vox20log/spkmodel/2026-12-13-21-00-00-1.irf");
  struct stat st {};
  ASSERT_EQ(stat(first.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::vector<uint8_t> back;
  ASSERT_TRUE(work.ReadModel(second, &back));
  EXPECT_EQ(back, model);
  // Paths from a user record that leave the model folder, or lead through a link.
  std::ofstream(root + "/outside.irf") << "data";
  EXPECT_FALSE(work.ReadModel(root + "/outside.irf", &back));
  // This path begins with the model folder's name, so comparing prefixes alone would accept it.
  EXPECT_FALSE(work.ReadModel(root + "/vox20log/spkmodel/../../outside.irf", &back));
  // Here the path itself stays inside the folder; only the link leads out.
  ASSERT_EQ(symlink((root + "/outside.irf").c_str(), (root + "/vox20log/spkmodel/link.irf").c_str()), 0);
  EXPECT_FALSE(work.ReadModel(root + "/vox20log/spkmodel/link.irf", &back));
  // back held the four model bytes from the successful read, so a refused read has to clear it.
  EXPECT_TRUE(back.empty());
  const SavedModel refused = work.SaveModel("../x", model.data(), model.size());
  EXPECT_EQ(refused.path, "");
  // made is false because the name was turned down before a file existed; the failed writes below
  // report true.
  EXPECT_FALSE(refused.made);

  // A model the disk refuses is removed: no file is left that a record could
  // name, and the save tells it from a file that could not be made.
  for (int error : {ENOSPC, EIO}) {
    // The failure lasts for one round of the loop. Creating the file still works and only the
    // write fails, hence an empty path with made set.
    failcalls::Failing failing(failcalls::kWrite, error);
    const SavedModel cut = work.SaveModel("2026-12-13-21-00-01", model.data(), model.size());
    EXPECT_EQ(cut.path, "") << error;
    EXPECT_TRUE(cut.made) << error;
  }
  EXPECT_FALSE(std::filesystem::exists(root + "/vox20log/spkmodel/2026-12-13-21-00-01.irf"));
}

// The longest valid name is saved, record and all.
TEST_F(UserFilesTest, TheLongestValidNameIsSaved) {
  WorkFolder work(root);
  // Built from the constant, so the test follows the limit if it changes.
  const std::string name(kLongestUserName, 'n');
  ASSERT_TRUE(ValidUserName(name));
  ASSERT_TRUE(work.WriteUser({"m.irf", name, "phrase"}));
  UserRecord back;
  ASSERT_TRUE(work.ReadUser(name, &back));
  EXPECT_EQ(back.passPhrase, "phrase");
}

TEST_F(UserFilesTest, AFailedRewriteLeavesNoTemporary) {
  WorkFolder work(root);
  ASSERT_TRUE(work.WriteCount(3));
  // A folder that holds a file stands where the count belongs: it cannot be replaced.
  ASSERT_EQ(std::system(("rm " + work.File("usernum.cfg") + " && mkdir -p " + work.File("usernum.cfg/x")).c_str()), 0);
  // A file cannot be renamed over a folder that is not empty, so the rewrite fails at its last
  // step, when the new content has already been written elsewhere.
  EXPECT_FALSE(work.WriteCount(4));
  // The three entries are user, spkmodel and the usernum.cfg folder. A leftover temporary would be
  // a fourth.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work.Path()), std::filesystem::directory_iterator()), 3);
}

// The folder Java names may be a link (shared storage); vox20log and all
// below it belong to the natives, and a link planted at any of their levels
// receives nothing.
TEST_F(UserFilesTest, NoFileIsWrittenThroughALinkBelowTheNamedFolder) {
  // The outside files carry the names the calls below write, so a write that followed a link would
  // land on one of them.
  ownedpath::OutsideFolder outside(root + "-outside", {"usernum.cfg", "userlist.cfg", "alice", "m.irf"});
  const std::vector<uint8_t> model = {1, 2, 3};
  // Each pair is the place of the link below the root and its target below the outside folder; an
  // empty target is the outside folder itself.
  const std::vector<std::pair<std::string, std::string>> links = {
      {"vox20log", ""},
      {"vox20log/spkmodel", ""},
      {"vox20log/user", ""},
      {"vox20log/usernum.cfg", "/usernum.cfg"},
      {"vox20log/userlist.cfg", "/userlist.cfg"},
      {"vox20log/user/alice", "/alice"},
      {"vox20log/spkmodel/m.irf", "/m.irf"}};
  for (const auto& [level, target] : links) {
    SCOPED_TRACE(level);
    // Every round starts from a new tree, since the one before left its link and files behind.
    std::filesystem::remove_all(root + "/vox20log");
    for (const char* folder : {"/vox20log/user", "/vox20log/spkmodel"})
      std::filesystem::create_directories(root + folder);
    ownedpath::PlantLink(outside.path() + target, root + "/" + level);
    WorkFolder work(root);
    // Results are ignored on purpose: which calls succeed depends on the level. With user linked,
    // for example, the model can still be saved.
    work.Prepare();
    work.WriteCount(1);
    work.AppendUser({"m.irf", "alice", "phrase"});
    work.WriteUser({"m.irf", "alice", "phrase"});
    work.SaveModel("m", model.data(), model.size());
    work.AppendText("use_time.log", "line\n");
    work.ResetUsers();
    std::vector<uint8_t> back;
    // rfind with position 0 tests for a prefix, so this is true for vox20log, spkmodel and
    // spkmodel/m.irf.
    const bool modelLinked = level == "vox20log" || level.rfind("vox20log/spkmodel", 0) == 0;
    // The model must be readable exactly when no link lies on its path. For vox20log/user/alice
    // modelLinked is false, so the read has to succeed.
    EXPECT_NE(work.ReadModel(root + "/vox20log/spkmodel/m.irf", &back), modelLinked);
    EXPECT_TRUE(outside.Unchanged());
  }
}

TEST_F(UserFilesTest, TheNamedFolderMayBeALink) {
  const std::string linked = root + "-sdcard";
  ASSERT_EQ(symlink(root.c_str(), linked.c_str()), 0);
  WorkFolder work(linked);
  work.Prepare();
  EXPECT_TRUE(work.WriteCount(2));
  EXPECT_EQ(work.ReadCount(), 2);
  const std::vector<uint8_t> model = {1, 2, 3};
  const std::string path = work.SaveModel("m", model.data(), model.size()).path;
  std::vector<uint8_t> back;
  // The path SaveModel hands out must be accepted again even though the root is reached through a
  // link.
  EXPECT_TRUE(work.ReadModel(path, &back));
  // The link lies beside the root, so TearDown would leave it. Reading through the real root
  // afterwards shows where the data went.
  unlink(linked.c_str());
  EXPECT_EQ(Read(root + "/vox20log/usernum.cfg"), "2 \n");
}

}  // namespace
}  // namespace voxfiles
