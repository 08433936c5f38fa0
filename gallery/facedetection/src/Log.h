// Log tags: the natives and the hair mask under "mienblendJNI", the kit's
// result codes under "ImageMorphingJNI".
#pragma once

#include <zellog/zellog.h>

namespace facedetection {

zellog::Gate& JniLog();
zellog::Gate& KitLog();

}  // namespace facedetection

#define FD_LOGI(...) ZLOGI(::facedetection::JniLog(), __VA_ARGS__)
#define FD_LOGD(...) ZLOGD(::facedetection::JniLog(), __VA_ARGS__)
#define FD_LOGE(...) ZLOGE(::facedetection::JniLog(), __VA_ARGS__)
#define KIT_LOGE(...) ZLOGE(::facedetection::KitLog(), __VA_ARGS__)
