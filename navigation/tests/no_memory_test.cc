// Memory refused from a process's first block: each library's guarded
// exports answer their failure values, the guard's report of the memory
// running short does not end the process, and the process goes on to its end.
// The process is no_memory_exports.cc, run here with its output read back.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace {

struct ChildRun {
  std::map<std::string, long long> answers;
  std::string output;
  int status = -1;
};

ChildRun RunWithoutMemory() {
  char folder[] = "/tmp/no_memory_XXXXXX";
  ChildRun run;
  if (mkdtemp(folder) == nullptr) return run;
  const std::string command = std::string(NO_MEMORY_EXPORTS) + " " + folder + "/ 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  run.status = pclose(pipe);
  std::filesystem::remove_all(folder);
  std::istringstream lines(run.output);
  for (std::string name, rest; lines >> name && std::getline(lines, rest);) {
    try {
      run.answers[name] = std::stoll(rest);
    } catch (const std::exception&) {  // a log line, not an answer
    }
  }
  return run;
}

TEST(NoMemoryFromTheStart, EveryLibraryAnswersItsFailureAndTheProcessGoesOn) {
  const ChildRun run = RunWithoutMemory();
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(run.answers.count("end"), 1u) << run.output;
  // The failure answers the libraries' headers give each export.
  // The drawing engine's exports that could throw draw on a current GL
  // context, which a process without memory cannot make: its font answers
  // "no font" and its engine starts without the GL text's glyph tables.
  const std::map<std::string, long long> failures = {
      {"T_NaviLog", 0},      {"QZNetParseSetParam", 0},    {"PlatFormLog", 0},  {"QZMID_GetResourceVersion", 1},
      {"MEK_GetDataVer", 0}, {"MEK_GetNaviDataStatus", 0}, {"QRE_InitFont", 0}, {"QRE_InitAQRE", 1},
  };
  for (const auto& [name, failure] : failures) {
    ASSERT_EQ(run.answers.count(name), 1u) << name << "\n" << run.output;
    EXPECT_EQ(run.answers.at(name), failure) << name;
  }
  EXPECT_NE(run.answers.at("QZMID_Startup"), 0) << run.output;
  EXPECT_GT(run.answers.at("refused"), 0);
  // The guards' reports reached the log with no memory to spare.
  for (const char* report : {"E/guidenet: T_NaviLog: std::bad_alloc; answering the failure value",
                             "E/guidemid: QZMID_Startup: std::bad_alloc; answering the failure value",
                             "E/mapengine: MEK_GetDataVer: std::bad_alloc; answering the failure value"}) {
    EXPECT_NE(run.output.find(report), std::string::npos) << report << "\n" << run.output;
  }
}

}  // namespace
