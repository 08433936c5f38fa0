// A process whose every block is refused from its start, through operator new
// and the C allocator, on its one thread: it calls a guarded export of each
// navigation library, writes each answer as "<export> <answer>" on stdout,
// and ends normally. Nothing here allocates: the lines are formatted on the
// stack and written with write(2). Run by no_memory_test.cc, which reads the
// answers; a process that ended (std::terminate from a guard's report, an
// abort in the C library) writes no "end" line.
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "draw3d/qre.h"
#include "failalloc/failalloc.h"
#include "guidemid/midstartup.h"
#include "guidemid/midversion_services.h"
#include "guidenet/qz_common.h"
#include "guidenet/qznet.h"
#include "mapengine/mapengine.h"

namespace {

// Before every other constructor of the program: the process has not logged,
// and the log has made nothing, when the refusals begin.
__attribute__((constructor(101))) void RefuseFromTheStart() {
  failalloc::Refuse(0, failalloc::Mode::kFromThenOn, failalloc::kEveryAllocator);
}

void Say(const char* what, long long answer) {
  char line[160];
  const int n = std::snprintf(line, sizeof line, "%s %lld\n", what, answer);
  if (n > 0) (void)!write(STDOUT_FILENO, line, static_cast<size_t>(n) < sizeof line ? size_t(n) : sizeof line - 1);
}

}  // namespace

int main(int argc, char** argv) {
  const char* folder = argc > 1 ? argv[1] : "/tmp/";  // a folder the process may write in
  char trace[256];
  std::snprintf(trace, sizeof trace, "%s/no_memory_trace.txt", folder);
  tagMEKVERSION version{};
  Say("T_NaviLog", T_NaviLog("no memory", trace));
  Say("QZNetParseSetParam", QZNetParseSetParam(QZNET_PARAM_TRACE_PATH, trace));
  Say("PlatFormLog", PlatFormLog("no memory %d", 1));
  Say("QZMID_GetResourceVersion", QZMID_GetResourceVersion(trace, &version));
  Say("QZMID_Startup", QZMID_Startup(folder));
  Say("MEK_GetDataVer", MEK_GetDataVer(folder, &version));
  Say("MEK_GetNaviDataStatus", MEK_GetNaviDataStatus(folder));
  Say("QRE_InitFont", QRE_InitFont());
  DrawInitInfo info{};
  info.GLEnable = 1;
  Say("QRE_InitAQRE", QRE_InitAQRE(&info));
  const long refused = failalloc::Stop();
  QZMID_Cleanup();
  QRE_CleanAQRE();
  Say("refused", refused);
  Say("end", 0);
  return 0;
}
