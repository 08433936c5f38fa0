/*
 * Creates the recorder before starting the engine, and keeps it through a static pointer that is
 * never deleted, so no destructor runs at exit.
 */
#include "recording_engine.h"

#include "draw3d/qre.h"

namespace draw3d_bench {

draw3d_testing::GlRecorder& RecordingEngine(int32_t width, int32_t height) {
  static draw3d_testing::GlRecorder* recorder = [width, height] {
    auto* r = new draw3d_testing::GlRecorder();
    DrawInitInfo info{};
    info.GLEnable = 1;
    QRE_InitAQRE(&info);
    QRE_InitGLES(0, width, height);
    return r;
  }();
  return *recorder;
}

}  // namespace draw3d_bench
