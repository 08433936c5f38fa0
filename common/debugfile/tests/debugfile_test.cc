/*
 * Runs debugfile against a scoped root and checks the outcome with ordinary file calls on the real
 * path. Besides the plain round trip it covers the refusals: links at any level, malformed names,
 * a relative root and a FIFO. For those it checks a failing result and, where something could have
 * been damaged or created, that the disk is unchanged. Permission bits are compared exactly, for
 * folders as well as files.
 */
#include "debugfile/debugfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/root_testing.h"

namespace {

class DebugFileTest : public ::testing::Test {
 protected:
  platform::ScopedRoot scopedRoot_;
  // Has to be declared after scopedRoot_: members are initialised in declaration order, and this
  // one reads the other.
  const std::string root_ = scopedRoot_.path();
};

TEST_F(DebugFileTest, WritesOwnerOnlyUnderTheRootAndReadsBackExactSizes) {
  const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
  ASSERT_TRUE(debugfile::Write("/data/preview/1_buffer.yuv", data.data(), data.size()));
  struct stat st;
  ASSERT_EQ(stat((root_ + "/data/preview/1_buffer.yuv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The 9 is a marker: it has to survive the failed read below, which shows that out is left
  // untouched.
  std::vector<uint8_t> back = {9};
  int fd = debugfile::OpenForRead("/data/preview/1_buffer.yuv");
  ASSERT_GE(fd, 0);
  // The file holds 5 bytes, so asking for 6 fails on the size check before anything is read. The
  // offset is still 0, and the same descriptor serves the next call.
  EXPECT_FALSE(debugfile::ReadExactly(fd, 6, &back));
  EXPECT_EQ(back, std::vector<uint8_t>{9});
  ASSERT_TRUE(debugfile::ReadExactly(fd, 5, &back));
  EXPECT_EQ(back, data);
  close(fd);
  EXPECT_LT(debugfile::OpenForRead("/data/preview/missing"), 0);
}

TEST_F(DebugFileTest, NeverWritesOrReadsThroughALink) {
  std::filesystem::create_directories(root_ + "/data/preview");
  const std::string target = root_ + "/elsewhere";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // link is tried.
  std::ofstream(target) << "keep";
  symlink(target.c_str(), (root_ + "/data/preview/link").c_str());
  const char byte = 'x';
  EXPECT_FALSE(debugfile::Write("/data/preview/link", &byte, 1));
  EXPECT_LT(debugfile::OpenForRead("/data/preview/link"), 0);
  std::ifstream in(target);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "keep");
}

// A folder link at any level of the path, whether it points outside the root
// or inside it, stops the dump: nothing is written through it.
TEST_F(DebugFileTest, NeverWalksThroughALinkedFolderAtAnyLevel) {
  const std::string outside = root_ + "-outside";
  std::filesystem::create_directories(outside);
  const char byte = 'x';
  const std::vector<std::string> links = {"/data", "/data/preview", "/data/preview/faces"};
  for (const std::string& link : links) {
    // Clears the previous round, so that one link exists at a time. remove_all deletes a link
    // itself, not what it points to.
    std::filesystem::remove_all(root_ + "/data");
    // Makes real folders above the link: none for "/data", and "/data/preview" for the deepest
    // case.
    std::filesystem::create_directories(std::filesystem::path(root_ + link).parent_path());
    std::filesystem::create_directory_symlink(outside, root_ + link);
    EXPECT_FALSE(debugfile::Write("/data/preview/faces/1.yuv", &byte, 1)) << link;
    EXPECT_LT(debugfile::OpenForRead("/data/preview/faces/1.yuv"), 0) << link;
    EXPECT_TRUE(std::filesystem::is_empty(outside)) << link;
  }
  // This folder lies beside the scoped root, not in it, so the test removes it itself.
  std::filesystem::remove_all(outside);
}

TEST_F(DebugFileTest, RefusesDotDotEmptyAndRelativeNames) {
  const char byte = 'x';
  // Names the root's own folder beside the root.
  const std::string escaped = std::filesystem::path(root_).filename().string() + "-escaped";
  // The first name climbs three levels from two folders deep and so would end beside the root,
  // where the check after the loop looks for it. The others have a ".." or "." inside, no leading
  // slash, an empty component or no file name.
  for (const std::string& name : {"/data/preview/../../../" + escaped, std::string("/data/../data/preview/a"),
                                  std::string("data/preview/a"), std::string("a"), std::string(),
                                  std::string("/data//preview/a"), std::string("/data/preview/"),
                                  std::string("/data/./preview/a"), std::string("/")}) {
    EXPECT_FALSE(debugfile::Write(name, &byte, 1)) << name;
    EXPECT_EQ(debugfile::OpenText(name), nullptr) << name;
    EXPECT_LT(debugfile::OpenForRead(name), 0) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(root_).parent_path() / escaped));
  // Several of these names start with a valid "/data", so a walk that created folders before
  // checking the whole name would leave one behind.
  EXPECT_FALSE(std::filesystem::exists(root_ + "/data")) << "no folder made for a refused name";
}

// A relative root would resolve against the working folder: nothing is
// written there, nor read from there.
TEST_F(DebugFileTest, RefusesARelativeRoot) {
  const std::filesystem::path work = std::filesystem::current_path();
  // With the working folder at root_, "relative" names a real folder that holds a readable file.
  // The failures below therefore come from the root being relative, not from something missing.
  std::filesystem::current_path(root_);
  setenv(platform::kRootEnv, "relative", 1);
  std::filesystem::create_directories(root_ + "/relative/data/preview");
  { std::ofstream(root_ + "/relative/data/preview/old") << "x"; }
  const char byte = 'x';
  EXPECT_FALSE(debugfile::Write("/data/preview/a", &byte, 1));
  EXPECT_EQ(debugfile::OpenText("/data/preview/b"), nullptr);
  EXPECT_LT(debugfile::OpenForRead("/data/preview/old"), 0);
  // The working folder belongs to the whole process, so it is put back for the tests that follow.
  std::filesystem::current_path(work);
  EXPECT_FALSE(std::filesystem::exists(root_ + "/relative/data/preview/a"));
  EXPECT_FALSE(std::filesystem::exists(root_ + "/relative/data/preview/b"));
}

// Missing folders are made owner-only; an earlier dump is replaced only when
// it is a plain file, and comes out owner-only whatever its mode was.
TEST_F(DebugFileTest, MakesOwnerOnlyFoldersAndReplacesOnlyPlainFiles) {
  const std::vector<uint8_t> data = {7, 8};
  ASSERT_TRUE(debugfile::Write("/data/preview/deep/er/dump.bin", data.data(), data.size()));
  for (const char* folder : {"/data", "/data/preview", "/data/preview/deep", "/data/preview/deep/er"}) {
    struct stat st;
    ASSERT_EQ(stat((root_ + folder).c_str(), &st), 0) << folder;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
  const std::string dump = root_ + "/data/preview/deep/er/dump.bin";
  // Loosens the mode so that the next write has something to tighten. That write is 1 byte over an
  // earlier 2, so a size of 1 proves the old content was cut.
  chmod(dump.c_str(), 0666);
  const uint8_t one = 1;
  ASSERT_TRUE(debugfile::Write("/data/preview/deep/er/dump.bin", &one, 1));
  struct stat st;
  ASSERT_EQ(stat(dump.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 1);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Nothing reads from this FIFO, so an ordinary blocking open for writing would hang; the test
  // also shows that the refusal returns.
  ASSERT_EQ(mkfifo((root_ + "/data/preview/pipe").c_str(), 0600), 0);
  EXPECT_FALSE(debugfile::Write("/data/preview/pipe", &one, 1)) << "a FIFO is not a dump file";
}

// A log kept across calls: written at its end, owner-only, never through a
// link, and never into a folder it would have to make.
TEST_F(DebugFileTest, AppendsToOwnerOnlyFilesInExistingFolders) {
  std::filesystem::create_directories(root_ + "/data/log");
  // The file is opened and closed for each line, so the second round has to find the first line
  // and add to it.
  for (const char* line : {"one\n", "two\n"}) {
    FILE* f = debugfile::OpenTextForAppend("/data/log/trace.txt");
    ASSERT_NE(f, nullptr);
    fputs(line, f);
    fclose(f);
  }
  std::ifstream in(root_ + "/data/log/trace.txt");
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "one\ntwo\n");
  struct stat st;
  ASSERT_EQ(stat((root_ + "/data/log/trace.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const std::string target = root_ + "/elsewhere";
  std::ofstream(target) << "keep";
  symlink(target.c_str(), (root_ + "/data/log/link").c_str());
  EXPECT_LT(debugfile::OpenForAppend("/data/log/link"), 0);
  // Still the 4 bytes of "keep", so nothing was appended through the link.
  EXPECT_EQ(std::filesystem::file_size(target), 4u);
  EXPECT_LT(debugfile::OpenForAppend("/data/missing/trace.txt"), 0);
  // Appending must not create the folder, unlike Write, which makes missing ones.
  EXPECT_FALSE(std::filesystem::exists(root_ + "/data/missing"));
  EXPECT_LT(debugfile::OpenForAppend("data/log/trace.txt"), 0) << "relative";
}

TEST_F(DebugFileTest, TextDumpsAndBaseNames) {
  FILE* f = debugfile::OpenText("/data/preview/similarity.txt");
  ASSERT_NE(f, nullptr);
  fputs("0.5\n", f);
  fclose(f);
  EXPECT_TRUE(std::filesystem::exists(root_ + "/data/preview/similarity.txt"));

  // Folders in front are dropped, whatever they are, and a name with no usable last part gives an
  // empty string.
  EXPECT_EQ(debugfile::BaseName("../../etc/passwd"), "passwd");
  EXPECT_EQ(debugfile::BaseName("face.fb"), "face.fb");
  EXPECT_EQ(debugfile::BaseName("dir/.."), "");
  EXPECT_EQ(debugfile::BaseName("dir/"), "");
  EXPECT_EQ(debugfile::BaseName(nullptr), "");
}

}  // namespace
