/*
 * Takes the middleware through one cycle from start-up to clean-up and reads the process's memory
 * figures, so that a caller can repeat the cycle and compare. UseFramePath writes the screen
 * configuration and comes before the first RunLifecycle; MeasureMemory belongs between cycles,
 * once the view is gone. The three functions share no variables: what carries over lives in the
 * written configuration and in the process itself.
 */
#include "lifecycle_cycle.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include "draw3d_testing/gles_frame.h"
#include "guidemid/midstartup.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_modes.h"

#if defined(__SANITIZE_ADDRESS__)
#define NAVTEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NAVTEST_ASAN 1
#endif
#endif
#ifdef NAVTEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace navtest {
namespace {

constexpr int kGlWidth = 800, kGlHeight = 480;

}  // namespace

bool UseFramePath(const guidejnitest::CityRoot& city, FramePath path) {
  if (path == FramePath::kGles) {
    if (!draw3d_testing::SharedGlesFrame(kGlWidth, kGlHeight)) return false;
    guidejnitest::WriteConfiguration(city, guidejnitest::CityScreen{kGlWidth, kGlHeight, true});
  } else {
    guidejnitest::WriteConfiguration(city, guidejnitest::CityScreen{});
  }
  return true;
}

bool RunLifecycle(const char** step) {
  auto fails = [step](const char* name, bool failed) {
    if (failed) *step = name;
    return failed;
  };
  if (fails("QZMID_Startup", QZMID_Startup(guidejnitest::kCityBase) != 0)) return false;
  bool ok = !fails("QZMID_CreateView", QZMID_CreateView(0) != 0);
  // The main map flat and on the tilted ground, each at two levels.
  struct Frame {
    int mode, level;
  };
  for (const Frame& frame : {Frame{0, 8}, Frame{0, 10}, Frame{2, 10}, Frame{2, 12}}) {
    if (!ok) break;
    QZMID_SetMapMode(frame.mode);
    QZMID_SetMapScaleLevel(frame.level);
    ok = !fails("QZMID_PreDrawMap", QZMID_PreDrawMap(0) != 0) && !fails("QZMID_DrawMap", QZMID_DrawMap(0) != 0);
  }
  // A failed QZMID_CreateView or frame also comes through here, so the view is destroyed and the
  // middleware cleaned up before the failure is returned. Only a failed start-up returns earlier,
  // with neither call made.
  QZMID_DestroyView();
  QZMID_Cleanup();
  return ok;
}

MemoryFigures MeasureMemory() {
  MemoryFigures figures{};
#ifdef NAVTEST_ASAN
  figures.heapBytes = __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  // uordblks leaves out the blocks the allocator maps one by one, so hblkhd is added here and to
  // the arena figure.
  figures.heapBytes = info.uordblks + info.hblkhd;
  figures.heapArenaBytes = info.arena + info.hblkhd;
#endif
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  figures.residentBytes = size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
  return figures;
}

}  // namespace navtest
