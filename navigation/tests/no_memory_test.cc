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
  if (mkdtemp(folder) == nullptr)
    return run;
  const std::string command =
      std::string(NO_MEMORY_EXPORTS) + " " + folder + "/ 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return run;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.output.append(buffer, n);
  run.status = pclose(pipe);
  std::filesystem::remove_all(folder);
  std::istringstream lines(run.output);
  for (std::string name, rest; lines >> name && std::getline(lines, rest);) {
    try {
      run.answers[name] = std::stoll(rest);
    } catch (const std::exception &) { // a log line, not an answer
    }
  }
  return run;
}

TEST(NoMemoryFromTheStart, EveryLibraryAnswersItsFailureAndTheProcessGoesOn) {
  const ChildRun run = RunWithoutMemory();
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(run.answers.count("end"), 1u) << run.output;
  // The failure answers the libraries' headers give each export. The font
  // answers "no font" and the engine starts without the GL text's glyph
  // tables (both by their own memory checks); the circle reaches the
  // drawing engine's guard (no GL context can be made without memory: see
  // no_memory_exports.cc). The bridge's native passes on the middleware's
  // answer for a map that has no view (3). The start-up's configuration load
  // keeps its defaults without memory (a file it cannot open for want of
  // memory counts as missing), so the chain goes on to the engine, whose
  // positioning start answers through its guard, and ends as failed (1) at
  // the engine's initialisation.
  const std::map<std::string, long long> failures = {
      {"T_NaviLog", 0},
      {"QZNetParseSetParam", 0},
      {"PlatFormLog", 0},
      {"QZMID_GetResourceVersion", 1},
      {"QZMID_Startup", 1},
      {"MEK_GetDataVer", 0},
      {"MEK_GetNaviDataStatus", 0},
      {"QRE_InitFont", 0},
      {"QRE_InitAQRE", 1},
      {"QRE_Draw2DCircle", 0},
      {"native_QZMID_DrawMap", 3},
  };
  for (const auto &[name, failure] : failures) {
    ASSERT_EQ(run.answers.count(name), 1u) << name << "\n" << run.output;
    EXPECT_EQ(run.answers.at(name), failure) << name;
  }
  EXPECT_GT(run.answers.at("refused"), 0);
  // The guards' reports reached the log with no memory to spare.
  for (const char *report :
       {"E/guidenet: T_NaviLog: std::bad_alloc; answering the failure value",
        "E/mapengine: MEK_LOC_Init: std::bad_alloc; answering the failure "
        "value",
        "E/mapengine: MEK_GetDataVer: std::bad_alloc; answering the failure "
        "value",
        "E/draw3d: QRE_Draw2DCircle: std::bad_alloc; answering the failure "
        "value"}) {
    EXPECT_NE(run.output.find(report), std::string::npos) << report << "\n"
                                                          << run.output;
  }
}

} // namespace
