// The camera stack's C entry points of the preview engine.
#include <zellog/zellog.h>

#include <new>

#include <opencv2/core.hpp>

#include "base/LogGates.h"
#include "face/engine/ZelFaceEngine.h"

namespace {
zellog::Gate& kEntryLog = hplog::NullTag();
}  // namespace

extern "C" {

android::ZelFaceEngine* mzELFE = nullptr;

void MergeHumanProcessPreview_create() {
  ZLOGE(kEntryLog, "<HumanMerge>MergeHumanProcessPreview_create!");
  if (mzELFE) return;
  try {
    mzELFE = new android::ZelFaceEngine();
  } catch (const std::bad_alloc&) {
    ZLOGE(kEntryLog, "<HumanMerge>no memory for the engine");
  }
}

void MergeHumanProcessPreview_destroy() {
  ZLOGE(kEntryLog, "<HumanMerge>MergeHumanProcessPreview_destroy!");
  if (!mzELFE) return;
  delete mzELFE;
  mzELFE = nullptr;
  ZLOGE(kEntryLog, "<HumanMerge>mzELFE = NULL!");
}

int MergeHumanProcessPreviewWrapper(unsigned char* frame, int width, int height, int fd,
                                    camera_frame_metadata* meta,
                                    human_preview_input_data_t* settings) {
  if (!mzELFE) return -1;
  if (!settings) {
    ZLOGE(kEntryLog, "<HumanMerge>no settings record");
    return -1;
  }
  const int* w = settings->word;
  if (w[6] == 2) {
    mzELFE->setBeautyEvent(BEAUTYSHOT_SCENARIO_7,
                           w[0] == 1 ? BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION
                                     : BEAUTYSHOT_EFFECT_FRAME_SMOOTHING,
                           w[7]);
  } else if (w[6] == 1 && w[0] == 1 && w[8] == 1) {
    mzELFE->setBeautyEvent(BEAUTYSHOT_SCENARIO_2, BEAUTYSHOT_EFFECT_NONE, w[7]);
  } else {
    mzELFE->setBeautyEvent(BEAUTYSHOT_SCENARIO_7, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, w[7]);
  }
  try {
    return mzELFE->processPreview(frame, width, height, fd, meta, w[0], w[3], w[5]);
  } catch (const cv::Exception&) {
    ZLOGE(kEntryLog, "<HumanMerge>OpenCV error in the preview frame");
  } catch (const std::bad_alloc&) {
    ZLOGE(kEntryLog, "<HumanMerge>no memory for the preview frame");
  }
  return -1;
}

void GetPreviewFrontStableFace(fpf_rect* out) {
  if (!out) {
    ZLOGE(kEntryLog, "Invalid input FSF");
    return;
  }
  const fpf_rect* stable = mzELFE ? mzELFE->getStableArea() : nullptr;
  // Before any segmentation frame there is no stable face: report none.
  *out = stable ? *stable : fpf_rect{0, 0, 0, 0, 0.0f};
}

}  // extern "C"
