// The lifecycle figures: cycles of start-up, frames and clean-up on one frame
// path, with the live heap, the C allocator's arena and the resident set
// after each (navigation/middleware/README.md, "Memory over many lifecycles").
//
//   navigation_lifecycle_figures software|gles [cycles, default 200] [trim]
//
// With "trim" the C allocator hands its free memory back to the system after
// each cycle (malloc_trim), which tells what the allocator keeps from what
// stays in use. The GL driver is the one the environment chooses.
#include <GLES/gl.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "lifecycle_cycle.h"

int main(int argc, char** argv) {
  if (argc < 2 || (std::strcmp(argv[1], "software") != 0 && std::strcmp(argv[1], "gles") != 0)) {
    std::fprintf(stderr, "usage: %s software|gles [cycles] [trim]\n", argv[0]);
    return 2;
  }
  const navtest::FramePath path =
      std::strcmp(argv[1], "gles") == 0 ? navtest::FramePath::kGles : navtest::FramePath::kSoftware;
  const long cycles = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 200;
  const bool trim = argc > 3 && std::strcmp(argv[3], "trim") == 0;
  const std::unique_ptr<guidejnitest::CityRoot> city = guidejnitest::WriteCityRoot("127.0.0.1:9");
  if (!navtest::UseFramePath(*city, path)) {
    std::fprintf(stderr, "no EGL GL ES 1.1 context\n");
    return 1;
  }
  if (path == navtest::FramePath::kGles) {
    std::printf("# renderer %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  }
  const navtest::MemoryFigures before = navtest::MeasureMemory();
  std::printf("# cycle heap_bytes arena_bytes resident_bytes\n0 %zu %zu %zu\n", before.heapBytes,
              before.heapArenaBytes, before.residentBytes);
  for (long cycle = 1; cycle <= cycles; ++cycle) {
    const char* step = "";
    if (!navtest::RunLifecycle(&step)) {
      std::fprintf(stderr, "cycle %ld: %s failed\n", cycle, step);
      return 1;
    }
    if (trim) malloc_trim(0);
    const navtest::MemoryFigures after = navtest::MeasureMemory();
    std::printf("%ld %zu %zu %zu\n", cycle, after.heapBytes, after.heapArenaBytes, after.residentBytes);
  }
  return 0;
}
