/*
 * Checks the path, folder-name, text and data-file helpers that the engine's modules share. Most
 * tests call the helpers directly on literals, including null, overlong and malformed input. The
 * folder and file tests work on real temporary folders, and look above all at what a failed call
 * leaves in the caller's output.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "comm/data_file.h"
#include "comm/paths.h"
#include "mapwriter/data_root.h"
#include "engine_fixture.h"

namespace {

TEST(PathsTest, SeparatorAndJoins) {
  // The first separator in the path decides, even when both kinds occur; with none, or with a null
  // path, the answer is a slash.
  EXPECT_EQ(COMM_GetPathSeparator("C:\\data/map/"), '\\');
  EXPECT_EQ(COMM_GetPathSeparator("/data\\map"), '/');
  EXPECT_EQ(COMM_GetPathSeparator("nothing"), '/');
  EXPECT_EQ(COMM_GetPathSeparator(nullptr), '/');

  std::string path;
  ASSERT_TRUE(COMM_BuildPath(&path, "C:\\nav\\", {"dbdata", "china", "map.dat"}));
  EXPECT_EQ(path, "C:\\nav\\dbdata\\china\\map.dat");
  ASSERT_TRUE(COMM_BuildPath(&path, "/nav/", {"dbdata", "idx", "mapidx0.dat"}));
  EXPECT_EQ(path, "/nav/dbdata/idx/mapidx0.dat");
  EXPECT_FALSE(COMM_BuildPath(&path, nullptr, {"dbdata"}));
  // A refused join also empties the output, so the path from the join before it does not linger.
  EXPECT_EQ(path, "");
  // Too long for a path: refused, not cut.
  std::string root = "/" + std::string(250, 'r') + "/";
  // The root has 252 characters and the joined names add 20, which makes 272.
  EXPECT_FALSE(COMM_BuildPath(&path, root.c_str(), {"dbdata", "china", "map.dat"}));
  EXPECT_EQ(path, "");
}

TEST(PathsTest, FolderNamesFromDataFiles) {
  struct Case {
    const char* name;
    bool safe;
  };
  // Letters, digits and underscores pass, up to 8 characters. Separators, dots, blanks and bytes
  // outside ASCII are refused, so a name read from data cannot lead out of its folder.
  for (Case c : {Case{"c1101", true}, Case{"A_b9", true}, Case{"12345678", true}, Case{"123456789", false},
                 Case{"", false}, Case{"..", false}, Case{"a/b", false}, Case{"a\\b", false},
                 Case{"a b", false}, Case{"\xB1\xB1", false}}) {
    EXPECT_EQ(COMM_IsSafeFolderName(c.name, std::strlen(c.name)), c.safe) << c.name;
  }
  // An 8-byte field without terminator counts by its length.
  const char field[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  EXPECT_TRUE(COMM_IsSafeFolderName(field, sizeof field));
  EXPECT_FALSE(COMM_IsSafeFolderName(nullptr, 3));
}

TEST(PathsTest, Texts) {
  char buffer[8] = "keep";
  // The source comes first and the destination second. A null source returns null and leaves the
  // destination untouched.
  EXPECT_EQ(COMM_StrCopy(nullptr, buffer), nullptr);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(COMM_StrCopy("new", buffer), buffer);
  EXPECT_STREQ(buffer, "new");
  EXPECT_EQ(COMM_StrLen16(nullptr), 0);
  EXPECT_EQ(COMM_StrLen16("abc"), 3);
  std::string big(40000, 'x');
  // 40000 does not fit a signed 16-bit length and wraps to 40000 - 65536 = -25536, so long texts
  // report a negative length.
  EXPECT_EQ(COMM_StrLen16(big.c_str()), static_cast<int16_t>(40000));
}

class UserFolderTest : public EngineTest {};

TEST_F(UserFolderTest, UserFoldersAreOwnerOnly) {
  std::string folder = root_ / "tracks";
  EXPECT_EQ(COMM_MakeDir(folder.c_str()), 0);
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The mask strips the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(COMM_MakeDir(folder.c_str()), -1);  // exists already
}

// Data files: a folder of a data file's name is no file; a file cut after it
// was opened fails its reads and leaves the caller's bytes alone; bytes held
// in memory read whole up to the caller's limit.
TEST(PathsTest, DataFilesReadOnlyWhatIsThere) {
  mapwriter::DataRoot root;
  root.MakeFolder("map.dat");
  EXPECT_EQ(comm::DataFile::Open(root / "map.dat"), nullptr);
  EXPECT_EQ(comm::DataFile::Open(root / "missing.dat"), nullptr);

  root.Write("cut.dat", std::vector<uint8_t>(100, 7));
  auto file = comm::DataFile::Open(root / "cut.dat");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(truncate((root / "cut.dat").c_str(), 10), 0);
  std::vector<uint8_t> out = {1, 2};
  EXPECT_FALSE(file->ReadAt(50, 20, &out));
  EXPECT_FALSE(file->ReadAll(100, &out));
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2}));
  // Bytes 2 to 4 still lie within the 10 that remain, so earlier failed reads do not spoil the
  // file object. The output is replaced, not appended to.
  ASSERT_TRUE(file->ReadAt(2, 3, &out));
  EXPECT_EQ(out, (std::vector<uint8_t>{7, 7, 7}));

  const auto held = comm::DataFile::FromBytes({4, 5, 6});
  ASSERT_TRUE(held->ReadAll(3, &out));
  EXPECT_EQ(out, (std::vector<uint8_t>{4, 5, 6}));
  out = {9};
  // The limit is the largest size accepted: 3 bytes pass a limit of 3, but a limit of 2 fails and
  // yields no partial data.
  EXPECT_FALSE(held->ReadAll(2, &out));
  EXPECT_EQ(out, (std::vector<uint8_t>{9}));
}

}  // namespace
