// One host lifecycle through the exports: the middleware started on the
// writer's city, its view created, a few frames pre-drawn and drawn (the
// main map flat and on the tilted ground, each at two scale levels), the view destroyed and
// everything cleaned up; and the process's memory after it: the live heap
// blocks and the resident set.
#pragma once

#include <cstddef>

#include "city_root.h"

namespace navtest {

// The frame path a cycle runs: the configuration's GL flag (registry id
// 0x1109) on an 800 x 480 screen whose Mesa pbuffer is current, or the
// software frame on the city's own 480 x 272 screen.
enum class FramePath { kSoftware, kGles };

// Writes the configuration for the path; the GL path makes the program's
// pbuffer current first. False when no EGL GL ES 1.1 context can be made.
bool UseFramePath(const guidejnitest::CityRoot& city, FramePath path);

// Start-up, frames and clean-up once; false (with the failing step in
// `step`) when an export answers a failure.
bool RunLifecycle(const char** step);

struct MemoryFigures {
  size_t heapBytes;      // live heap blocks: the sanitizer's count under ASan, else mallinfo2's
  size_t heapArenaBytes; // what the C allocator holds from the system (0 under ASan)
  size_t residentBytes;  // the resident set (/proc/self/statm)
};
MemoryFigures MeasureMemory();

}  // namespace navtest
