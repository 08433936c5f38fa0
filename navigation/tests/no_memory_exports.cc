// A process whose every block is refused from its start, through operator new
// and the C allocator, on its one thread: it calls a guarded export of each
// navigation library, writes each answer as "<export> <answer>" on stdout,
// and ends normally. Nothing here allocates: the lines are formatted on the
// stack and written with write(2). Run by no_memory_test.cc, which reads the
// answers; a process that ended (std::terminate from a guard's report, an
// abort in the C library) writes no "end" line.
#include <jni.h>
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

// A bridge native that takes no JNI environment: it runs without a JVM. The
// bridge's natives that make blocks of their own all read Java arguments
// through the environment first, so its own guard is not reached here; this
// one shows the bridge passing the middleware's answer on.
extern "C" jint
Java_com_quorvel_zemo_navigation_engine_NativeGuideJni_native_1QZMID_1DrawMap(
    JNIEnv *, jclass, jint);

namespace {

// operator new from the process's first block: an entry of the program's
// .preinit_array runs before any shared library's initialiser, so not even
// the libraries' own start (the log's, a static table's) is granted one. The
// C allocator follows once those initialisers are done (the program's first
// constructor): a system library's initialiser (the 2D graphics library the
// middleware draws with) writes through a null malloc, and the C++ runtime
// takes its emergency exception area from malloc there, without which no
// exception could be thrown at all; a process is never short of memory that
// early.
void RefuseNewFromTheStart(int, char **, char **) {
  failalloc::Refuse(0, failalloc::Mode::kFromThenOn, failalloc::kOperatorNew);
}
__attribute__((section(".preinit_array"),
               used)) void (*const g_refuseNewFromTheStart)(int, char **,
                                                            char **) =
    &RefuseNewFromTheStart;

__attribute__((constructor(101))) void RefuseEveryAllocatorNext() {
  failalloc::Refuse(0, failalloc::Mode::kFromThenOn,
                    failalloc::kEveryAllocator);
}

void Say(const char *what, long long answer) {
  char line[160];
  const int n = std::snprintf(line, sizeof line, "%s %lld\n", what, answer);
  if (n > 0)
    (void)!write(STDOUT_FILENO, line,
                 static_cast<size_t>(n) < sizeof line ? size_t(n)
                                                      : sizeof line - 1);
}

} // namespace

int main(int argc, char **argv) {
  const char *folder =
      argc > 1 ? argv[1] : "/tmp/"; // a folder the process may write in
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
  // No GL context can be current here: making one needs memory, and the
  // refusals begin before the GL libraries' own initialisers. The engine's
  // table holds the GL library's entries all the same, and with no context
  // current those do nothing; the circle's vertex buffer is then the first
  // block the call asks for.
  MapCircle2D circle{0.0f, 0.0f, 10.0f, 1, {}, {}};
  Say("QRE_Draw2DCircle", QRE_Draw2DCircle(&circle, 1));
  Say("native_QZMID_DrawMap",
      Java_com_quorvel_zemo_navigation_engine_NativeGuideJni_native_1QZMID_1DrawMap(
          nullptr, nullptr, 0));
  const long refused = failalloc::Stop();
  QZMID_Cleanup();
  QRE_CleanAQRE();
  Say("refused", refused);
  Say("end", 0);
  return 0;
}
