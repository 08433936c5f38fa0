// The ring-buffered logger and its console and single-file back ends.
#include <android/log.h>
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pi/Runtime.h"
#include "platform/log_capture.h"
#include "platform/root_path.h"

namespace nspi {
namespace {

// Keeps every line it is given, with its level.
class RecordingBackend : public cLogBackendImpl {
 public:
  explicit RecordingBackend(int level) : cLogBackendImpl(level) {}
  // Takes the text by its length, yet first expects a zero at text[length], so the caller must
  // hand over length + 1 readable bytes. The lock covers writers only: the tests read lines and
  // levels without it, hence only once draining is over.
  void Write(int level, const char* text, unsigned length) override {
    std::lock_guard<std::mutex> lock(mutex_);
    EXPECT_EQ(text[length], '\0');
    lines.push_back(std::string(text, length));
    levels.push_back(level);
  }
  void Close() override {}
  std::mutex mutex_;
  std::vector<std::string> lines;
  std::vector<int> levels;
};

// The part of a log line after its time stamp "## YYYY-MM-DD HH:MM:SS.mmm ";
// "<bad stamp>" when the stamp does not have that shape.
std::string AfterStamp(const std::string& line) {
  // Here 'd' stands for one digit and every other character for itself, 27 characters in all. A
  // shorter line is turned away first, so line[i] stays in range.
  const std::string shape = "## dddd-dd-dd dd:dd:dd.ddd ";
  if (line.size() < shape.size()) return "<bad stamp>";
  for (size_t i = 0; i < shape.size(); ++i) {
    // isdigit is defined only for unsigned char values and EOF, so a negative char must be cast
    // first.
    const bool ok = shape[i] == 'd' ? isdigit(static_cast<unsigned char>(line[i])) != 0 : line[i] == shape[i];
    if (!ok) return "<bad stamp>";
  }
  return line.substr(shape.size());
}

// Counts the records taken off the ring, one for each Flush that returns true. It does not tell
// who received them: a record flushed while no back end is registered still counts.
int DrainAll(iLog* log) {
  int delivered = 0;
  while (log->Flush()) ++delivered;
  return delivered;
}

TEST(LogTest, FilterLevelsOfTheLoggerAndOfEachBackend) {
  cSmartPtr<iLog> log = piCreateLog(4096);
  ASSERT_FALSE(log.IsNull());
  EXPECT_EQ(log->GetFilterLevel(), eLogLevel_System);
  cSmartPtr<RecordingBackend> narrow = new RecordingBackend(eLogLevel_Warning);
  cSmartPtr<RecordingBackend> wide = new RecordingBackend(eLogLevel_Verbose);
  log->RegisterBackend(narrow);
  log->RegisterBackend(wide);
  log->RegisterBackend(wide);  // once only

  EXPECT_FALSE(log->Flush());
  // A record is stored when its level is not above the logger's filter, and Print returns whether
  // it was. At the initial filter 30 still passes and 40 does not.
  const struct {
    int level;
    bool stored;
  } cases[] = {{10, true}, {20, true}, {30, true}, {40, false}, {50, false}, {60, false}};
  for (const auto& c : cases) EXPECT_EQ(log->Print(__FILE__, __LINE__, c.level, "level %d", c.level), c.stored) << c.level;
  // Each back end filters again on delivery: three records leave the ring, narrow takes 10 and 20,
  // wide takes all three. Had the repeated registration counted, wide would hold six.
  EXPECT_EQ(DrainAll(log), 3);
  EXPECT_EQ(narrow->levels, (std::vector<int>{10, 20}));
  EXPECT_EQ(wide->levels, (std::vector<int>{10, 20, 30}));

  log->SetFilterLevel(-1);  // refused
  EXPECT_EQ(log->GetFilterLevel(), eLogLevel_System);
  log->UnregisterBackend(narrow);
  // Only wide is still registered, so it goes from 3 lines to 4 while narrow stays at 2.
  log->Print(__FILE__, __LINE__, eLogLevel_Error, "after");
  EXPECT_EQ(DrainAll(log), 1);
  EXPECT_EQ(narrow->lines.size(), 2u);
  EXPECT_EQ(wide->lines.size(), 4u);
  log->UnregisterBackends();
  // With no back end left the record is still consumed: Flush reports it once and it is not kept
  // for later.
  log->Print(__FILE__, __LINE__, eLogLevel_Error, "nobody");
  EXPECT_EQ(DrainAll(log), 1);
  EXPECT_EQ(wide->lines.size(), 4u);
  EXPECT_EQ(log->Print(__FILE__, __LINE__, eLogLevel_Error, nullptr), false);
  EXPECT_EQ(piCreateLog(0), nullptr);
}

TEST(LogTest, LineHasTheRuntimeFormat) {
  cSmartPtr<iLog> log = piCreateLog(eLogBufferLimit);
  cSmartPtr<RecordingBackend> backend = new RecordingBackend(eLogLevel_Verbose);
  log->RegisterBackend(backend);
  // Opens the logger's filter as far as the recorder's own, so that neither keeps out the two
  // records below.
  log->SetFilterLevel(eLogLevel_Verbose);
  // The number is handed to Print as an argument and repeated in the expected text, so the two
  // agree even if the call moves to another line.
  const int line = __LINE__ + 1;
  log->Print("/a/b/Player", line, eLogLevel_Info, "start %s %d", "now", 42);
  // Covers both fallbacks of the format: a null file name is written as _UNKNOWN_, and a level
  // without a name, such as 35, as "?".
  log->Print(nullptr, 7, 35, "odd level");
  EXPECT_EQ(DrainAll(log), 2);
  ASSERT_EQ(backend->lines.size(), 2u);
  // Printing and flushing both happen on this thread, so its id is the one expected in the line.
  const std::string ids = "[" + std::to_string(getpid()) + "," + std::to_string(gettid()) + ",";
  // Only the last part of the path is kept: "/a/b/Player" becomes "Player".
  EXPECT_EQ(AfterStamp(backend->lines[0]), ids + "Player:" + std::to_string(line) + "] INFO ## start now 42\n");
  EXPECT_EQ(AfterStamp(backend->lines[1]), ids + "_UNKNOWN_:7] ? ## odd level\n");
}

TEST(LogTest, FullRingDropsTheNewRecordAndCountsIt) {
  platform::LogCapture capture;
  // The drop notice goes through the runtime's own log, so that log's level must let it pass for
  // the capture to see it.
  piSetLogLevel(eLogLevel_Info);
  // 200 bytes hold one of the records below but not two: the messages alone take 66 and 67
  // characters, and each record needs more than its message.
  cSmartPtr<iLog> log = piCreateLog(200);
  cSmartPtr<RecordingBackend> backend = new RecordingBackend(eLogLevel_Verbose);
  log->RegisterBackend(backend);
  EXPECT_TRUE(log->Print(__FILE__, __LINE__, eLogLevel_Error, "first %s", std::string(60, 'a').c_str()));
  EXPECT_FALSE(log->Print(__FILE__, __LINE__, eLogLevel_Error, "second %s", std::string(60, 'b').c_str()));
  EXPECT_EQ(log->GetDroppedCount(), 1u);
  EXPECT_TRUE(capture.Contains("LOG MESSAGE DROPED"));
  EXPECT_EQ(DrainAll(log), 1);
  // The older record survives untouched; it is the newcomer that was refused. Flushing then frees
  // its space, so the third Print succeeds.
  ASSERT_EQ(backend->lines.size(), 1u);
  EXPECT_NE(backend->lines[0].find("first"), std::string::npos);
  EXPECT_TRUE(log->Print(__FILE__, __LINE__, eLogLevel_Error, "third"));  // room again
}

TEST(LogTest, LongLinesAreDeliveredWholeAndZeroTerminated) {
  cSmartPtr<iLog> log = piCreateLog(eLogBufferLimit);
  cSmartPtr<RecordingBackend> backend = new RecordingBackend(eLogLevel_Verbose);
  log->RegisterBackend(backend);
  // Longer than the first read buffer: it grows and stays.
  const std::string message(3000, 'm');
  log->Print(__FILE__, __LINE__, eLogLevel_Error, "%s", message.c_str());
  // Sent after the long line so that it passes through the already grown buffer. Leftover 'm's
  // would show up in the search for "## short\n" or in the recorder's check for the closing zero.
  log->Print(__FILE__, __LINE__, eLogLevel_Error, "short");
  EXPECT_EQ(DrainAll(log), 2);
  ASSERT_EQ(backend->lines.size(), 2u);
  EXPECT_NE(backend->lines[0].find(message + "\n"), std::string::npos);
  EXPECT_NE(backend->lines[1].find("## short\n"), std::string::npos);
}

// Eight producers against one draining thread: every record reaches the
// back end in its thread's order, or was refused and counted.
TEST(LogTest, EightThreadsKeepTheirOrderOrAreCountedAsDropped) {
  piSetLogLevel(0);  // the drop notices would flood the test's output
  // The small ring makes refusals likely, the large one leaves far more room; the accounting below
  // must hold for both.
  for (unsigned ring : {4096u, static_cast<unsigned>(eLogBufferLimit)}) {
    cSmartPtr<iLog> log = piCreateLog(ring);
    cSmartPtr<RecordingBackend> backend = new RecordingBackend(eLogLevel_Verbose);
    log->RegisterBackend(backend);
    const int kThreads = 8, kRecords = 2000;
    std::atomic<int> refused{0};
    std::atomic<bool> producing{true};
    // While producing is true the condition does not call Flush, only the body does. Afterwards
    // the condition's own Flush decides, so the thread ends only when the ring is found empty
    // after the last producer has finished.
    std::thread drainer([&] {
      while (producing.load() || log->Flush()) log->Flush();
    });
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
      producers.emplace_back([&, t] {
        for (int n = 0; n < kRecords; ++n)
          if (!log->Print(__FILE__, __LINE__, eLogLevel_Error, "t=%d n=%d", t, n)) ++refused;
      });
    // The order matters: producers are joined before the flag is cleared, or the drainer could
    // find the ring empty and leave while records were still to come. The drainer is joined before
    // its results are read without a lock.
    for (std::thread& producer : producers) producer.join();
    producing = false;
    drainer.join();

    EXPECT_EQ(log->GetDroppedCount(), static_cast<unsigned long long>(refused.load()));
    // Delivered and refused records must add up to 8 * 2000 = 16000, so none is lost silently or
    // delivered twice unnoticed.
    EXPECT_EQ(backend->lines.size() + refused.load(), static_cast<size_t>(kThreads * kRecords)) << ring;
    // Starts at -1 so that record 0 already counts as greater.
    std::vector<int> last(kThreads, -1);
    for (const std::string& line : backend->lines) {
      int t = -1, n = -1;
      const size_t body = line.find("## t=");
      ASSERT_NE(body, std::string::npos) << line;
      ASSERT_EQ(sscanf(line.c_str() + body, "## t=%d n=%d", &t, &n), 2) << line;
      // Checked before t is used as an index into last.
      ASSERT_TRUE(t >= 0 && t < kThreads) << line;
      // Greater, not exactly one more: refused records leave gaps in a thread's numbers, but a
      // repeat or a step back fails.
      EXPECT_GT(n, last[t]) << "thread " << t;
      last[t] = n;
    }
  }
  // The level outlives this test, so the silence set at the start has to be undone.
  piSetLogLevel(eLogLevel_Info);
}

TEST(LogTest, ConsoleBackendWritesThroughTheConsoleWriter) {
  platform::LogCapture capture;
  cSmartPtr<iLogBackend> console = piCreateConsoleBackend();
  EXPECT_EQ(console->GetFilterLevel(), eLogLevel_Debug);
  // The lengths are deliberately wrong, 999 for 12 characters and 0 for 10. Both lines still come
  // out, so this back end goes by the closing zero and not by the length.
  console->Write(eLogLevel_System, "system line\n", 999);
  console->Write(eLogLevel_Info, "info line\n", 0);
  EXPECT_TRUE(capture.Contains(ANDROID_LOG_ERROR, "PI", "system line"));
  EXPECT_TRUE(capture.Contains(ANDROID_LOG_INFO, "PI", "info line"));
  console->Close();
}

// Gives each test an empty temporary folder and points the runtime's root at it through an
// environment variable, so a path such as "/data/log/a.log" lands below that folder.
class SingleFileBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/pi_log_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    setenv(platform::kRootEnv, root_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv(platform::kRootEnv);
    ASSERT_EQ(system(("rm -rf '" + root_ + "'").c_str()), 0);
  }
  // Takes the path as the back end knows it and adds the root. A file that cannot be opened reads
  // as an empty string.
  std::string Contents(const std::string& path) {
    std::ifstream in(root_ + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string root_;
};

TEST_F(SingleFileBackendTest, CapsTheFileAndCreatesItsFolders) {
  cSmartPtr<nslog::iSingleFileBackend> backend = nslog::logCreateSingleFileBackend("/data/log/new/a.log", 100);
  ASSERT_FALSE(backend.IsNull());
  EXPECT_EQ(backend->GetFilterLevel(), eLogLevel_System);
  const std::string sixty(60, '6'), forty(40, '4');
  // 60 + 40 bytes reach the cap of 100 exactly and are both accepted; one more byte would make 101
  // and is left out, and the empty write changes nothing.
  backend->Write(eLogLevel_Error, sixty.c_str(), 60);
  backend->Write(eLogLevel_Error, forty.c_str(), 40);
  backend->Write(eLogLevel_Error, "x", 1);
  backend->Write(eLogLevel_Error, "", 0);
  EXPECT_EQ(backend->GetFileSize(), 100);
  // Read while the back end is still open, so written bytes must reach the file without waiting
  // for Close.
  EXPECT_EQ(Contents("/data/log/new/a.log"), sixty + forty);
  struct stat info;
  ASSERT_EQ(stat((root_ + "/data/log/new/a.log").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  backend->Close();
  backend->Write(eLogLevel_Error, "y", 1);  // closed: nothing
  EXPECT_EQ(Contents("/data/log/new/a.log"), sixty + forty);

  EXPECT_EQ(nslog::logCreateSingleFileBackend(nullptr, 100), nullptr);
  EXPECT_EQ(nslog::logCreateSingleFileBackend("/data/log/b.log", 0), nullptr);
  EXPECT_EQ(nslog::logCreateSingleFileBackend("/data/log/b.log", -5), nullptr);
}

TEST_F(SingleFileBackendTest, AnExistingFileIsAppendedToNeverOverwritten) {
  // The folder is made first because ofstream does not create folders. The temporary stream closes
  // at the end of its statement, so its 12 bytes are on file before the back end opens it.
  ASSERT_TRUE(piCreateDirectory("/data", 0));
  std::ofstream(root_ + "/data/old.log") << "earlier run\n";
  cSmartPtr<nslog::iSingleFileBackend> backend = nslog::logCreateSingleFileBackend("/data/old.log", 1000);
  backend->Write(eLogLevel_Error, "next\n", 5);
  EXPECT_EQ(Contents("/data/old.log"), "earlier run\nnext\n");
  // Lets go of the first back end before a second one opens the same file.
  backend = nullptr;
  // The bytes already there count against the cap.
  cSmartPtr<nslog::iSingleFileBackend> capped = nslog::logCreateSingleFileBackend("/data/old.log", 20);
  // 12 + 5 = 17 bytes are there already, and 5 more would make 22, over the cap of 20. The line is
  // refused whole rather than cut to the 3 bytes that would fit.
  capped->Write(eLogLevel_Error, "more\n", 5);
  EXPECT_EQ(capped->GetFileSize(), 17);
  EXPECT_EQ(Contents("/data/old.log"), "earlier run\nnext\n");
}

// A file that cannot be made (its folder is a file) makes no back end and
// says why, with the error number: making the missing folder found the name
// taken (17, as mkdir answers for a name that exists, folder or not).
TEST_F(SingleFileBackendTest, AFileThatCannotBeMadeIsToldWithItsErrorNumber) {
  ASSERT_TRUE(piCreateDirectory("/data", 0));
  // Puts a plain file where the path below needs a folder.
  std::ofstream(root_ + "/data/plain") << "a file, not a folder";
  platform::LogCapture capture;
  piSetLogLevel(eLogLevel_Info);
  EXPECT_EQ(nslog::logCreateSingleFileBackend("/data/plain/a.log", 100), nullptr);
  EXPECT_TRUE(capture.Contains(ANDROID_LOG_ERROR, "PI", "unable to create file '/data/plain/a.log', errno:17, platform errno:17"));
}

TEST_F(SingleFileBackendTest, LoggerFillsTheFileUpToItsCapOnly) {
  const long long cap = 2000;
  cSmartPtr<iLog> log = piCreateLog(eLogBufferLimit);
  cSmartPtr<nslog::iSingleFileBackend> file = nslog::logCreateSingleFileBackend("/data/log/run.log", cap);
  log->RegisterBackend(file);
  // With its 27-character stamp and at least 12 characters of "## record 0\n", each line takes
  // over 39 bytes, so a hundred of them far exceed the cap.
  for (int n = 0; n < 100; ++n) log->Print(__FILE__, __LINE__, eLogLevel_Error, "record %d", n);
  while (log->Flush()) {
  }
  const std::string written = Contents("/data/log/run.log");
  EXPECT_LE(static_cast<long long>(written.size()), cap);
  EXPECT_GT(static_cast<long long>(written.size()), cap - 200);  // filled to within one line
  // A closing newline shows that the last line was not cut at the cap; finding record 0 shows that
  // the earliest lines are the ones kept.
  EXPECT_EQ(written.back(), '\n');
  EXPECT_NE(written.find("## record 0\n"), std::string::npos);
}

}  // namespace
}  // namespace nspi
