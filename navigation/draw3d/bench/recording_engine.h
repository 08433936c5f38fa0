// The engine drawing over the recording GL table, for the benches that time
// or count its drawing calls: GL enabled, no font, a viewport of the bench's
// size.
#pragma once

#include <cstdint>

#include "draw3d_testing/gl_recorder.h"

namespace draw3d_bench {

// Started on the first call, at that call's size, and kept for the life of
// the program (a bench program draws at one size).
draw3d_testing::GlRecorder& RecordingEngine(int32_t width, int32_t height);

}  // namespace draw3d_bench
