/*
 * Checks the error number, the assertion macros, the layout of a log line and the console filter.
 * Log output is read back through a LogCapture, which has to be alive before the call under test.
 * The line layout is tested on the returned string, without logging it. Console tests that depend
 * on the log level set it themselves first, because piSetLogLevel outlasts the call.
 */
#include <android/log.h>
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wchar.h>

#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "pi/required/Diagnostics.h"
#include "platform/log_capture.h"

namespace nspi {
namespace {

TEST(ErrorNumber, IsPerThreadAndClearedWithThePlatformErrno) {
  // Every start of the log facade calls piInit: more starts than the process
  // has thread-local keys must all succeed, so the key is made only once.
  for (int start = 0; start < PTHREAD_KEYS_MAX + 10; ++start) ASSERT_TRUE(piInit()) << start;
  std::thread([] { EXPECT_EQ(piGetErrno(), 0u); }).join();
  piSetErrno(ePiErrno_InvalidArgument);
  // The main thread holds 22 at this point, yet the new thread starts at 0. Its own 11 must in
  // turn leave the main thread's 22 alone, which is read after the join.
  std::thread([] {
    EXPECT_EQ(piGetErrno(), 0u);
    piSetErrno(ePiErrno_TryAgain);
    EXPECT_EQ(piGetErrno(), 11u);
  }).join();
  EXPECT_EQ(piGetErrno(), 22u);

  // piSetErrnoFromPlatform takes over whatever errno holds, so no call that could change errno may
  // come between these two lines.
  errno = EINTR;
  piSetErrnoFromPlatform();
  EXPECT_EQ(piGetErrno(), static_cast<unsigned>(ePiErrno_Interrupted));
  piClearErrno();
  EXPECT_EQ(piGetErrno(), 0u);
  EXPECT_EQ(errno, 0);
  piTerm();
}

// Line number of the piAssert in Guarded, stored at run time so that the expected text follows
// when the file is edited.
int GuardedLine = 0;
bool Guarded(const char* pszPath) {
  // The + 1 holds only while the assertion is on the very next line. Anything put between the two,
  // even a comment, makes the expected line number wrong.
  GuardedLine = __LINE__ + 1;
  // When the condition fails, the macro returns its second argument from Guarded, so the final
  // return is not reached.
  piAssert(pszPath != NULL, false);
  return true;
}

int CheckedLine = 0;
void CheckedArgument(int luSize) {
  // The same rule as in Guarded: the assertion must directly follow this line.
  CheckedLine = __LINE__ + 1;
  piAssertInvalidArgument(luSize > 0);
}

TEST(PiAssert, WritesItsExactLineWhateverTheConsoleLevel) {
  platform::LogCapture capture;
  piSetLogLevel(0);
  EXPECT_FALSE(Guarded(nullptr));
  piSetLogLevel(eLogLevel_Info);
  EXPECT_TRUE(Guarded("/a"));
  const auto records = capture.Records();
  // A single record proves two things: level 0 does not silence an assertion, and the call with a
  // valid path writes nothing. Being an ASSERT, it also stops the test before records[0] is read
  // from an empty list.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].priority, ANDROID_LOG_WARN);
  EXPECT_EQ(records[0].tag, "piAssert");
  // The text is the condition as written in the source, then the file, the line in brackets and a
  // newline. Renaming pszPath in Guarded therefore changes the expected text.
  EXPECT_EQ(records[0].text, "piAssert failed:pszPath != NULL, " __FILE__ "(" + std::to_string(GuardedLine) + ")\n");
}

TEST(PiAssert, InvalidArgumentVariantLogsAnErrorAndSetsTheErrorNumber) {
  platform::LogCapture capture;
  // Cleared first, so that the 22 read below can only come from the refused argument.
  piClearErrno();
  CheckedArgument(0);
  EXPECT_EQ(piGetErrno(), 22u);
  const auto records = capture.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].priority, ANDROID_LOG_ERROR);
  EXPECT_EQ(records[0].text, "piAssert failed:luSize > 0, " __FILE__ "(" + std::to_string(CheckedLine) + ")\n");
}

TEST(LogLevels, NamesAndPriorities) {
  // SYSTEM has a number between WARNING and INFO but goes out with error priority. Numbers that
  // are no level, such as 35 and 0, get the name "?" and the verbose priority.
  const struct {
    int level;
    const char* name;
    int priority;
  } kCases[] = {
      {10, "ERROR", ANDROID_LOG_ERROR}, {20, "WARNING", ANDROID_LOG_WARN}, {30, "SYSTEM", ANDROID_LOG_ERROR},
      {40, "INFO", ANDROID_LOG_INFO},   {50, "DEBUG", ANDROID_LOG_DEBUG},  {60, "VERBOSE", ANDROID_LOG_VERBOSE},
      {35, "?", ANDROID_LOG_VERBOSE},   {0, "?", ANDROID_LOG_VERBOSE},
  };
  for (const auto& c : kCases) {
    EXPECT_STREQ(piLogLevelName(c.level), c.name) << c.level;
    EXPECT_EQ(piLogLevelPriority(c.level), c.priority) << c.level;
  }
}

// The attribute lets the compiler check the arguments against the format: parameter 4 is the
// format and the variable ones begin at 5. It stands on a separate declaration because GCC does
// not take it after the parameter list of a definition.
std::string LineOf(const char* file, int line, int level, const char* format, ...) __attribute__((format(printf, 4, 5)));
std::string LineOf(const char* file, int line, int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The result is kept in a variable so that va_end runs before the return, as each va_start
  // requires.
  std::string out = piFormatLogLine(file, line, level, format, args);
  va_end(args);
  return out;
}

TEST(LogLine, HasTheDateMillisecondsProcessThreadFileLevelAndMessage) {
  const std::string line = LineOf("/a/b/Player", 88, eLogLevel_Info, "%s", "start");
  // The opening bracket is escaped because this text becomes part of a regular expression.
  const std::string ids = "\\[" + std::to_string(getpid()) + "," + std::to_string(gettid()) + ",";
  // Of "/a/b/Player" only the part after the last slash may appear. regex_match has to cover the
  // whole line, so extra text at either end fails, and the final newline is part of the shape.
  const std::regex shape("## \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} " + ids + "Player:88\\] INFO ## start\n");
  EXPECT_TRUE(std::regex_match(line, shape)) << line;

  EXPECT_NE(LineOf(nullptr, 1, eLogLevel_Debug, "x").find(",_UNKNOWN_:1] DEBUG ## x\n"), std::string::npos);
  EXPECT_NE(LineOf("Plain", 2, 35, "y").find(",Plain:2] ? ## y\n"), std::string::npos);
}

// gettid answers for the calling thread, so this must run in the thread whose line is being
// checked.
std::string IdsOfThisThread() { return "[" + std::to_string(getpid()) + "," + std::to_string(gettid()) + ","; }

// The ids are read once per thread: another thread, and a child after fork,
// still show their own.
TEST(LogLine, EachThreadAndAForkedChildShowTheirOwnIds) {
  EXPECT_NE(LineOf("f", 1, eLogLevel_Info, "main").find(IdsOfThisThread()), std::string::npos);
  std::string fromThread, idsOfThread;
  std::thread([&] {
    fromThread = LineOf("f", 2, eLogLevel_Info, "thread");
    // Taken inside the thread: after the join, the main thread would get its own id here. The join
    // also makes both strings complete before they are read.
    idsOfThread = IdsOfThisThread();
  }).join();
  EXPECT_NE(fromThread.find(idsOfThread), std::string::npos) << fromThread;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit ends the child at once, so it neither runs the remaining tests nor flushes output
  // buffers copied from the parent. The comparison is false when the ids are found, which gives
  // exit status 0 for success.
  if (child == 0) _exit(LineOf("f", 3, eLogLevel_Info, "child").find(IdsOfThisThread()) == std::string::npos);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The parent logs once more, to show that the fork did not disturb its own ids.
  EXPECT_NE(LineOf("f", 4, eLogLevel_Info, "main again").find(IdsOfThisThread()), std::string::npos);
}

TEST(LogLine, NegativeLineNumbersAreWrittenWithTheirSign) {
  EXPECT_NE(LineOf("f", -12, eLogLevel_Info, "m").find(",f:-12] INFO ## m\n"), std::string::npos);
}

TEST(LogLine, MessageIsCutTo4095Bytes) {
  const std::string longText(5000, 'x');
  const std::string line = LineOf("f", 1, eLogLevel_Info, "%s", longText.c_str());
  // The search text includes the first x, and adding 4 skips " ## " to land on that x. The cut
  // applies to the message alone: what follows start is 4095 bytes plus the newline.
  const size_t start = line.find(" ## x") + 4;
  EXPECT_EQ(line.substr(start), std::string(4095, 'x') + "\n");
}

TEST(Console, PrintsLinesUpToTheConsoleLevelUnderTheTagPI) {
  platform::LogCapture capture;
  piSetLogLevel(eLogLevel_Info);
  // Debug is 50 and the console level is 40, so this line is dropped. System, at 30, passes below.
  _piPrintConsole("/src/Net.cpp", 7, eLogLevel_Debug, "hidden %d", 1);
  EXPECT_TRUE(capture.Records().empty());
  _piPrintConsole("/src/Net.cpp", 7, eLogLevel_Info, "shown %d", 2);
  _piPrintConsole("/src/Net.cpp", 8, eLogLevel_System, "system");
  const auto records = capture.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].tag, "PI");
  EXPECT_EQ(records[0].priority, ANDROID_LOG_INFO);
  EXPECT_NE(records[0].text.find("Net.cpp:7] INFO ## shown 2\n"), std::string::npos);
  EXPECT_EQ(records[1].priority, ANDROID_LOG_ERROR);
}

// A message the formatter cannot make (a wide character the C locale has no
// bytes for): "format out of memory." goes out first at level 10, then the
// line with an empty message.
TEST(Console, AMessageTheFormatterRefusesGoesOutEmptyAfterItsReport) {
  platform::LogCapture capture;
  piSetLogLevel(eLogLevel_Info);
  _piPrintConsole("/src/Net.cpp", 9, eLogLevel_Info, "%lc", static_cast<wint_t>(0x100));
  const auto records = capture.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].priority, ANDROID_LOG_ERROR);
  EXPECT_NE(records[0].text.find("] ERROR ## format out of memory.\n"), std::string::npos) << records[0].text;
  EXPECT_EQ(records[1].priority, ANDROID_LOG_INFO);
  const std::string end = "Net.cpp:9] INFO ## \n";
  // Guards the subtraction on the next line: with a text shorter than end, the unsigned difference
  // would wrap round. Only the tail is compared, as the date and ids before it vary.
  ASSERT_GE(records[1].text.size(), end.size());
  EXPECT_EQ(records[1].text.substr(records[1].text.size() - end.size()), end);
}

TEST(Console, RefusedArgumentsPrintNothingButTheAssertion) {
  platform::LogCapture capture;
  _piPrintConsole(nullptr, 1, eLogLevel_Error, "x");
  _piPrintConsole("f", -1, eLogLevel_Error, "x");
  const char* noFormat = nullptr;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
  _piPrintConsole("f", 1, eLogLevel_Error, noFormat);
#pragma GCC diagnostic pop
  _piWriteConsole(eLogLevel_Error, nullptr);
  const auto records = capture.Records();
  ASSERT_EQ(records.size(), 4u);
  // In the order of the four calls above, since record i is compared with condition i.
  const char* kConditions[] = {"pszFile != NULL", "dLine >= 0", "pszFormat != NULL", "pInfo != NULL"};
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].tag, "piAssert");
    // rfind with position 0 can match only at the beginning, so this is a prefix test. The file
    // and line that follow the comma are left open.
    EXPECT_EQ(records[i].text.rfind(std::string("piAssert failed:") + kConditions[i] + ", ", 0), 0u) << records[i].text;
  }
}

}  // namespace
}  // namespace nspi
