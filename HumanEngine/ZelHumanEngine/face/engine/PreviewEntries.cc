// The camera stack's C entry points of the preview engine. Each call holds a
// share of the engine (base/SharedEngine.h): MergeHumanProcessPreview_destroy
// during a running call lets that call finish on it.
#include <exportguard/export_guard.h>
#include <zellog/zellog.h>

#include <new>

#include <opencv2/core.hpp>

#include "base/LogGates.h"
#include "base/SharedEngine.h"
#include "face/engine/ZelFaceEngine.h"

extern "C" android::ZelFaceEngine* mzELFE;

namespace {
zellog::Gate& kEntryLog = hplog::NullTag();

base::SharedEngine<android::ZelFaceEngine>& Engine() {
  // Never destroyed: entries may still run while the process exits.
  static auto* engine = new base::SharedEngine<android::ZelFaceEngine>(&mzELFE);
  return *engine;
}
}  // namespace

extern "C" {

android::ZelFaceEngine* mzELFE = nullptr;

void MergeHumanProcessPreview_create() try {
  ZLOGE(kEntryLog, "<HumanMerge>MergeHumanProcessPreview_create!");
  try {
    Engine().Create([] { return new android::ZelFaceEngine(); });
  } catch (const std::bad_alloc&) {
    ZLOGE(kEntryLog, "<HumanMerge>no memory for the engine");
  }
} EXPORT_GUARD_VOID()

void MergeHumanProcessPreview_destroy() try {
  ZLOGE(kEntryLog, "<HumanMerge>MergeHumanProcessPreview_destroy!");
  if (Engine().Destroy()) ZLOGE(kEntryLog, "<HumanMerge>mzELFE = NULL!");
} EXPORT_GUARD_VOID()

int MergeHumanProcessPreviewWrapper(unsigned char* frame, int width, int height, int fd,
                                    camera_frame_metadata* meta,
                                    human_preview_input_data_t* settings) try {
  // Without an engine the frame is refused before the settings are looked at.
  const std::shared_ptr<android::ZelFaceEngine> engine = Engine().Share();
  if (!engine) return -1;
  if (!settings) {
    ZLOGE(kEntryLog, "<HumanMerge>no settings record");
    return -1;
  }
  // Words 6, 0 and 8 choose scenario and effect, word 7 is the strength, and words 0, 3 and 5 go
  // on as selector, padding and orientation.
  const int* w = settings->word;
  // The effect is named explicitly because scenario 7's own preset is a whitening effect; with
  // word 6 at 2, word 0 decides between segmentation (1) and smoothing (any other value).
  if (w[6] == 2) {
    engine->setBeautyEvent(BEAUTYSHOT_SCENARIO_7,
                           w[0] == 1 ? BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION
                                     : BEAUTYSHOT_EFFECT_FRAME_SMOOTHING,
                           w[7]);
  } else if (w[6] == 1 && w[0] == 1 && w[8] == 1) {
    // Scenario 2 presets frame smoothing itself, so no effect is named here.
    engine->setBeautyEvent(BEAUTYSHOT_SCENARIO_2, BEAUTYSHOT_EFFECT_NONE, w[7]);
  } else {
    engine->setBeautyEvent(BEAUTYSHOT_SCENARIO_7, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, w[7]);
  }
  try {
    // The width goes in as processPreview's stride, from which the padding is taken: a width of
    // 1936 with word 3 at 16 is worked on as 1920 columns.
    return engine->processPreview(frame, width, height, fd, meta, w[0], w[3], w[5]);
  } catch (const cv::Exception&) {
    ZLOGE(kEntryLog, "<HumanMerge>OpenCV error in the preview frame");
  } catch (const std::bad_alloc&) {
    ZLOGE(kEntryLog, "<HumanMerge>no memory for the preview frame");
  }
  return -1;
} EXPORT_GUARD(-1)

void GetPreviewFrontStableFace(fpf_rect* out) try {
  if (!out) {
    ZLOGE(kEntryLog, "Invalid input FSF");
    return;
  }
  // The stable area is reached through a pointer the engine hands out, so this share has to live
  // until the record has been copied to out.
  const std::shared_ptr<android::ZelFaceEngine> engine = Engine().Share();
  const fpf_rect* stable = engine ? engine->getStableArea() : nullptr;
  // Before any segmentation frame there is no stable face: report none.
  *out = stable ? *stable : fpf_rect{0, 0, 0, 0, 0.0f};
} EXPORT_GUARD_VOID()

}  // extern "C"
