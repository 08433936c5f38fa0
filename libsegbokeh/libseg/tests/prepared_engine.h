// An 856 x 480 segmentation engine prepared on a scene (its init run inline),
// for tests that reach its protected state through a subclass.
#pragma once

#include <opencv2/core/core_c.h>

#include "libseg/CObjectSegment.h"
#include "seg_scene.h"

namespace segscene {

constexpr int kEngineWidth = 856;
constexpr int kEngineHeight = 480;

class PreparedEngine : public CObjectSegment {
 public:
  // The scene must outlive the engine: the engine reads its photo and raw depth.
  explicit PreparedEngine(Scene& scene)
      : CObjectSegment(kEngineWidth, kEngineHeight, DM_MODE_640X360, SEG_MODE_856X480, 0) {
    header_ = cvIplImage(scene.colour);
    input_.srcImage = &header_;
    input_.rawDepth = reinterpret_cast<unsigned short*>(scene.raw.data());
    initInner(&input_);
  }

 private:
  IplImage header_;
  seg_input_data_t input_{};
};

}  // namespace segscene
