// Files, paths, folders and the finder, in a temporary device root: every
// system path the tests use lands under it.
#include <android/log.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pi/Runtime.h"
#include "platform/log_capture.h"
#include "platform/root_path.h"

namespace nspi {
namespace {

// Gives each test a fresh, empty device root and removes it afterwards, so tests can reuse paths
// such as "/f.bin" without meeting. The pi calls take system paths like "/a", while direct
// platform calls such as stat need the real place, from Host().
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/pi_files_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // Has to come before the test's first pi file call, which would otherwise work on the
    // machine's real "/".
    setenv(platform::kRootEnv, root_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv(platform::kRootEnv);
    std::string command = "rm -rf '" + root_ + "'";
    ASSERT_EQ(system(command.c_str()), 0);
  }
  // Where a system path really is.
  std::string Host(const std::string& path) const { return root_ + path; }
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file on return. Parent folders are not made, and an existing file is replaced.
  void MakeFile(const std::string& path, const std::string& contents) {
    std::ofstream(Host(path), std::ios::binary) << contents;
  }
  // A missing file also reads as "", so an empty result does not prove that the file exists.
  std::string Contents(const std::string& path) {
    std::ifstream in(Host(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Starts with Reset, so it lists everything wherever the finder stood, and leaves it at the end.
  // Folders are marked with a trailing "/".
  static std::vector<std::string> Listing(iFileFinder* finder) {
    std::vector<std::string> names;
    for (finder->Reset(); !finder->End(); finder->MoveNext())
      names.push_back(std::string(finder->Name().c_str()) + (finder->IsDirectory() ? "/" : ""));
    return names;
  }

  // Has no trailing slash, so a system path can be appended as it is: root_ + "/a".
  std::string root_;
};

TEST_F(FilesTest, OpenFlagsDecideCreationParentsAndErrors) {
  piSetErrno(0);
  // Reading alone does not create: a missing file gives null and 2, no such file.
  EXPECT_EQ(piCreateFile("/missing.txt", eFileFlag_Read), nullptr);
  EXPECT_EQ(piGetErrno(), 2u);

  cSmartPtr<iFile> created = piCreateFile("/made.txt", eFileFlag_Read | eFileFlag_Write);
  ASSERT_FALSE(created.IsNull());
  EXPECT_TRUE(created->IsOpen());
  // The file reports the path it was asked for, without the device root in front.
  EXPECT_EQ(std::string(created->GetPath().c_str()), "/made.txt");
  struct stat info;
  ASSERT_EQ(stat(Host("/made.txt").c_str(), &info), 0);
  // The mask removes the file type bits from st_mode. With no mode given, a new file is open to
  // its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  EXPECT_EQ(piCreateFile("/no/such/folder/a.log", eFileFlag_Write), nullptr);
  // A missing parent folder is reported as 22, invalid argument, where the missing file above gave
  // 2. Callers can tell the two cases apart.
  EXPECT_EQ(piGetErrno(), 22u);
  cSmartPtr<iFile> nested = piCreateFile("/no/such/folder/a.log", eFileFlag_Write | eFileFlag_CreateParents);
  ASSERT_FALSE(nested.IsNull());
  EXPECT_TRUE(piDirectoryExists("/no/such/folder"));

  EXPECT_EQ(piCreateFile(nullptr, eFileFlag_Read), nullptr);
  EXPECT_EQ(piGetErrno(), 22u);
  cSmartPtr<iFile> logFile = piCreateFileWithMode("/log.txt", eFileFlag_Write, 0640);
  ASSERT_EQ(stat(Host("/log.txt").c_str(), &info), 0);
  // A umask can take bits away from the requested mode. The usual 022 leaves 0640 whole, as
  // neither group nor others ask for write.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(FilesTest, WriteStartsAtZeroAndTruncatesOnlyWhenAsked) {
  MakeFile("/old.txt", "0123456789");
  {
    // The inner block ends the pointer's life before the contents are read back. Two bytes written
    // at offset 0 replace "01" and leave the other eight.
    cSmartPtr<iFile> file = piCreateFile("/old.txt", eFileFlag_Write);
    EXPECT_EQ(file->GetSize(), 10);
    EXPECT_EQ(file->Write("ab", 2), 2);
  }
  EXPECT_EQ(Contents("/old.txt"), "ab23456789");
  {
    cSmartPtr<iFile> file = piCreateFile("/old.txt", eFileFlag_Write | eFileFlag_Truncate);
    // The size is already 0 on opening, before anything is written.
    EXPECT_EQ(file->GetSize(), 0);
  }
  EXPECT_EQ(Contents("/old.txt"), "");
}

TEST_F(FilesTest, SeekReadResizeAndClosedFile) {
  MakeFile("/f.bin", std::string(100, 'x'));
  cSmartPtr<iFile> file = piCreateFile("/f.bin", eFileFlag_Read | eFileFlag_Write);
  // The second argument picks the origin: 0 the start, 1 the current offset, 2 the end. The result
  // is the new offset from the start, so 5 from offset 10 gives 15.
  EXPECT_EQ(file->Seek(0, 2), 100);
  EXPECT_EQ(file->GetSize(), 100);
  EXPECT_EQ(file->Seek(10, 0), 10);
  EXPECT_EQ(file->Seek(5, 1), 15);
  EXPECT_EQ(file->Seek(3, 7), 3);  // an unknown origin counts from the start
  char buffer[8];
  EXPECT_EQ(file->Read(buffer, 8), 8);
  // The unknown origin left the offset at 3, and reading 8 bytes moved it to 11.
  EXPECT_EQ(file->GetOffset(), 11);
  // A null buffer is a failure, -1, while a length of zero is a read of nothing, 0.
  EXPECT_EQ(file->Read(nullptr, 8), -1);
  EXPECT_EQ(file->Read(buffer, 0), 0);
  // Offsets beyond 32 bits reach the platform whole.
  const unsigned long long big = 5ull << 30;
  // 5ull << 30 is 5368709120, more than 32 bits can hold. Cut to 32 bits it would come out as
  // 1073741824, which the size check would catch.
  EXPECT_TRUE(file->Resize(big));
  EXPECT_EQ(file->GetSize(), static_cast<long long>(big));
  EXPECT_EQ(file->Seek(big - 1, 0), static_cast<long long>(big - 1));
  // Shrinks the file to a size the reopened file can be recognised by at the end.
  EXPECT_TRUE(file->Resize(4));

  // On a closed file, reads and writes fail with -1, but Seek and GetSize answer 0 and Flush
  // answers true. A caller who needs to know must ask IsOpen().
  file->Close();
  EXPECT_FALSE(file->IsOpen());
  EXPECT_EQ(file->Read(buffer, 1), -1);
  EXPECT_EQ(file->Write("a", 1), -1);
  EXPECT_EQ(file->Seek(0, 0), 0);
  EXPECT_EQ(file->GetSize(), 0);
  EXPECT_TRUE(file->Flush());
  // Open() goes back to the same path and keeps the contents: the 4 bytes are still there.
  EXPECT_TRUE(file->Open());
  EXPECT_EQ(file->GetSize(), 4);
}

// What the platform refuses for the way a file was opened answers the
// call's failure with the platform's number: no read from a file opened to
// write (9, bad descriptor for reading), no resize of one opened to read (22,
// not open for writing), no offset beyond what the platform can hold (22).
TEST_F(FilesTest, CallsThePlatformRefusesAnswerWithItsNumber) {
  MakeFile("/f.bin", std::string(100, 'x'));
  char buffer[8];
  cSmartPtr<iFile> writeOnly = piCreateFile("/f.bin", eFileFlag_Write);
  ASSERT_FALSE(writeOnly.IsNull());
  EXPECT_EQ(writeOnly->Read(buffer, sizeof buffer), -1);
  EXPECT_EQ(piGetErrno(), 9u);
  cSmartPtr<iFile> readOnly = piCreateFile("/f.bin", eFileFlag_Read);
  ASSERT_FALSE(readOnly.IsNull());
  EXPECT_FALSE(readOnly->Resize(10));
  EXPECT_EQ(piGetErrno(), 22u);
  EXPECT_EQ(readOnly->GetSize(), 100) << "the file is as it was";
  // 1ull << 63 is one more than the largest signed 64-bit offset, so the platform cannot take it.
  EXPECT_EQ(readOnly->Seek(1ull << 63, 0), -1);
  EXPECT_EQ(piGetErrno(), 22u);
}

// Uses no fixture, as these calls work on the text of a path and, for relative ones, the working
// directory.
TEST(PathsTest, TextOperations) {
  struct Case {
    const char* path;
    const char* abs;
  } cases[] = {
      {"/a/b/../c/./d/", "/a/c/d"}, {"/..", "/"}, {"/", "/"}, {"//x//y", "/x/y"}, {"/a/../../b", "/b"},
  };
  // In "/a/b/../c/./d/" the ".." drops b, the "." is skipped and the last slash goes, leaving
  // "/a/c/d". In "/a/../../b" the second ".." has nothing left to drop, so the result is "/b".
  for (const Case& c : cases) EXPECT_STREQ(piAbsPath(c.path).c_str(), c.abs) << c.path;
  EXPECT_STREQ(piAbsPath("").c_str(), "");
  EXPECT_STREQ(piAbsPath(nullptr).c_str(), "");

  // With a null buffer getcwd allocates the result, which free() releases below. The working
  // directory belongs to the whole process, so it is put back. The checks in between are EXPECTs,
  // so a failure there still reaches that step.
  char* cwd = getcwd(nullptr, 0);
  ASSERT_EQ(chdir("/tmp"), 0);
  EXPECT_STREQ(piAbsPath("x/y").c_str(), "/tmp/x/y");
  // The working directory comes with a trailing slash, so a name can be appended directly.
  EXPECT_STREQ(piGetWorkingDirectory().c_str(), "/tmp/");
  ASSERT_EQ(chdir(cwd), 0);
  free(cwd);

  // The directory keeps its slash, so directory and base name together give the path again: "/a/"
  // and "b.txt". Without a slash the whole text is the base name.
  EXPECT_STREQ(piGetDirectory("/a/b.txt").c_str(), "/a/");
  EXPECT_STREQ(piGetDirectory("b.txt").c_str(), "");
  EXPECT_STREQ(piGetBaseName("/a/b.txt").c_str(), "b.txt");
  EXPECT_STREQ(piGetBaseName("b.txt").c_str(), "b.txt");
  EXPECT_STREQ(piGetBaseName("/a/").c_str(), "");
  EXPECT_STREQ(piGetBaseName(nullptr).c_str(), "");
}

// Only system paths (from '/') are taken under the device root: a relative
// path is the working directory's, as the platform reads it.
TEST_F(FilesTest, ARelativePathIsTheWorkingDirectorys) {
  const std::string work = Host("/work");
  ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
  char* cwd = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(work.c_str()), 0);
  cSmartPtr<iFile> file = piCreateFile("relative.txt", eFileFlag_Write);
  // The answer is stored and checked only after the old working directory is back. A failed ASSERT
  // before that would leave the process in a folder that TearDown deletes.
  const bool found = piFileExists("relative.txt");
  ASSERT_EQ(chdir(cwd), 0);
  free(cwd);
  ASSERT_FALSE(file.IsNull());
  EXPECT_TRUE(found);
  EXPECT_TRUE(std::ifstream(work + "/relative.txt").good());
  // Looks in the other possible place as well: the file must not have been taken under the device
  // root.
  EXPECT_FALSE(std::ifstream(Host("/relative.txt")).good());
}

TEST_F(FilesTest, FoldersCreateExistAndDelete) {
  EXPECT_FALSE(piDirectoryExists(""));
  EXPECT_FALSE(piCreateDirectory("", 0));
  EXPECT_EQ(piGetErrno(), 22u);

  // As for files, a missing parent is 22 unless the flag asks for parents to be made.
  EXPECT_FALSE(piCreateDirectory("/t/u/v", 0));
  EXPECT_EQ(piGetErrno(), 22u);
  EXPECT_TRUE(piCreateDirectory("/t/u/v", eFileFlag_CreateParents));
  EXPECT_TRUE(piDirectoryExists("/t/u"));
  EXPECT_TRUE(piDirectoryExists("/t/u/v"));
  struct stat info;
  ASSERT_EQ(stat(Host("/t/u/v").c_str(), &info), 0);  // really under the root
  EXPECT_TRUE(piCreateDirectory("/t/u/v", 0));        // existing: fine

  MakeFile("/t/file", "x");
  EXPECT_TRUE(piFileExists("/t/file"));
  EXPECT_FALSE(piFileExists("/t/u"));
  // The link points to an existing regular file and still does not count as one, so piFileExists
  // does not follow links. Both names are host paths, as symlink knows nothing of the device root.
  ASSERT_EQ(symlink(Host("/t/file").c_str(), Host("/t/link").c_str()), 0);
  EXPECT_FALSE(piFileExists("/t/link"));

  // Not recursive: the file and the link go, the subfolder stays, rmdir fails.
  EXPECT_FALSE(piDeleteDirectory("/t", false));
  EXPECT_FALSE(piFileExists("/t/file"));
  EXPECT_TRUE(piDirectoryExists("/t/u/v"));
  EXPECT_TRUE(piDeleteDirectory("/t", true));
  EXPECT_FALSE(piDirectoryExists("/t"));
  // The number comes from the existence check just above: asking for a missing folder leaves 2.
  EXPECT_EQ(piGetErrno(), 2u);
  EXPECT_TRUE(piDeleteDirectory("/t", true));  // missing: nothing to do
}

// ".." at the device's "/" stays there: nothing lands beside the root on this
// machine (a root one level down, so a regression writes only into the test's
// own folder).
TEST_F(FilesTest, DotDotStaysInsideTheRoot) {
  ASSERT_TRUE(piCreateDirectory("/inner", 0));
  // From here "/" means the inner folder. A ".." that escaped would put its file directly in
  // root_, where the checks below look.
  setenv(platform::kRootEnv, Host("/inner").c_str(), 1);
  cSmartPtr<iFile> file = piCreateFile("/../file", eFileFlag_Write);
  EXPECT_FALSE(file.IsNull());
  EXPECT_TRUE(piCreateDirectory("/../folder", 0));
  // Back to the outer root before checking, so that "/file" names the place beside the inner root
  // and "/inner/file" the place inside it.
  setenv(platform::kRootEnv, root_.c_str(), 1);
  EXPECT_FALSE(piFileExists("/file")) << "written beside the root";
  EXPECT_FALSE(piDirectoryExists("/folder")) << "made beside the root";
  EXPECT_TRUE(piFileExists("/inner/file"));
  EXPECT_TRUE(piDirectoryExists("/inner/folder"));
}

// Refused arguments and failed parent folders are reported with the
// assertion texts callers grep their logs for.
TEST_F(FilesTest, FailuresReportTheirAssertionTexts) {
  MakeFile("/plain", "x");  // a file where a parent folder would have to be
  struct Case {
    const char* what;
    // Each lambda turns its call into a bool that is false on failure, so one loop can check them
    // all.
    std::function<bool()> call;
    int priority;
    // The failed condition as the library's source spells it. Renaming strParent or muFlags there
    // changes these texts. The priority differs too: an empty path is a warning when asked about
    // and an error when creating.
    const char* text;
  } cases[] = {
      {"exists, empty", [] { return piDirectoryExists(""); }, ANDROID_LOG_WARN, "!piIsStringEmpty(pszPath)"},
      {"create, empty", [] { return piCreateDirectory("", 0); }, ANDROID_LOG_ERROR, "!piIsStringEmpty(pszPath)"},
      {"absolute, empty", [] { return !piAbsPath("").Empty(); }, ANDROID_LOG_WARN, "luSize > 0"},
      {"create, parent is a file", [] { return piCreateDirectory("/plain/a/b", eFileFlag_CreateParents); },
       ANDROID_LOG_WARN, "piCreateDirectory(strParent.c_str(), flags)"},
      {"open, parent is a file",
       [] {
         cSmartPtr<iFile> file = piCreateFile("/plain/a/f", eFileFlag_Write | eFileFlag_CreateParents);
         return !file.IsNull();
       },
       ANDROID_LOG_WARN, "piCreateDirectory(strParent.c_str(), muFlags)"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so a text logged by an earlier one cannot satisfy this check.
    platform::LogCapture capture;
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_TRUE(capture.Contains(c.priority, "piAssert", std::string("piAssert failed:") + c.text + ", "))
        << c.what;
  }
}

TEST_F(FilesTest, RenameRemoveAndLongNames) {
  // 255 bytes is the longest single name on the usual Linux file systems, and the slash does not
  // count towards it. One byte more must be refused with ENAMETOOLONG.
  const std::string longName = "/" + std::string(255, 'n');
  cSmartPtr<iFile> file = piCreateFile(longName.c_str(), eFileFlag_Write);
  ASSERT_FALSE(file.IsNull());
  EXPECT_EQ(file->Write("data", 4), 4);
  // Lets go of the file before it is renamed and read back.
  file = nullptr;
  const std::string tooLong = "/" + std::string(256, 'n');
  EXPECT_EQ(piCreateFile(tooLong.c_str(), eFileFlag_Write), nullptr);
  EXPECT_EQ(piGetErrno(), static_cast<unsigned>(ENAMETOOLONG));

  EXPECT_TRUE(piRenameFile(longName.c_str(), "/renamed"));
  EXPECT_FALSE(piFileExists(longName.c_str()));
  EXPECT_EQ(Contents("/renamed"), "data");
  EXPECT_FALSE(piRenameFile("/absent", "/other"));
  EXPECT_EQ(piGetErrno(), 2u);
  EXPECT_TRUE(piDeleteFile("/renamed"));
  // A second delete is an error with number 2, unlike piDeleteDirectory, which accepts a missing
  // folder.
  EXPECT_FALSE(piDeleteFile("/renamed"));
  EXPECT_EQ(piGetErrno(), 2u);
  EXPECT_FALSE(piDeleteFile(nullptr));
}

TEST_F(FilesTest, FinderSortsFiltersAndCounts) {
  ASSERT_TRUE(piCreateDirectory("/logs/sending", eFileFlag_CreateParents));
  MakeFile("/logs/20140101.000000.0.log", "a");
  MakeFile("/logs/20140102.000000.0.log", "b");
  MakeFile("/logs/.hidden", "h");
  cSmartPtr<iFileFinder> finder = piCreateFileFinder();
  EXPECT_TRUE(finder->End());

  // The count includes the folder even though the listing leaves it out: two logs and "sending"
  // make 3. The dot file is neither counted nor listed.
  EXPECT_EQ(finder->Search("/logs", eFindFlag_Descending), 3);
  EXPECT_EQ(Listing(finder), (std::vector<std::string>{"20140102.000000.0.log", "20140101.000000.0.log"}));
  // Listing left the finder at the end, so it has to be rewound before the single steps.
  finder->Reset();
  // Path() is the bare entry name here, without the searched folder in front.
  EXPECT_STREQ(finder->Path().c_str(), finder->Name().c_str());
  EXPECT_TRUE(finder->MoveNext());
  // Stepping from the last entry to the end still answers true. Only a step taken at the end
  // answers false, so a loop should test End().
  EXPECT_TRUE(finder->MoveNext());
  EXPECT_TRUE(finder->End());
  EXPECT_STREQ(finder->Name().c_str(), "");
  EXPECT_STREQ(finder->Path().c_str(), "");
  EXPECT_FALSE(finder->IsDirectory());
  EXPECT_FALSE(finder->MoveNext());

  EXPECT_EQ(finder->Search("/logs", eFindFlag_Directories | eFindFlag_Descending), 3);
  // Files and folders share one order by name. "s" sorts after "2", so the folder comes first when
  // descending and last when ascending.
  EXPECT_EQ(Listing(finder), (std::vector<std::string>{"sending/", "20140102.000000.0.log", "20140101.000000.0.log"}));
  EXPECT_EQ(finder->Search("/logs", eFindFlag_Directories), 3);
  EXPECT_EQ(Listing(finder), (std::vector<std::string>{"20140101.000000.0.log", "20140102.000000.0.log", "sending/"}));

  ASSERT_TRUE(piCreateDirectory("/hidden", 0));
  MakeFile("/hidden/.only", "x");
  EXPECT_EQ(finder->Search("/hidden", eFindFlag_Directories), 0);
  // The three entries of the previous search are gone, although this one found nothing.
  EXPECT_TRUE(finder->End());
  // A missing folder counts 0 like an empty one. Only the error number, 2, tells them apart.
  EXPECT_EQ(finder->Search("/absent", 0), 0);
  EXPECT_EQ(piGetErrno(), 2u);
  EXPECT_TRUE(finder->End());
  EXPECT_EQ(finder->Search(nullptr, 0), 0);
}

}  // namespace
}  // namespace nspi
