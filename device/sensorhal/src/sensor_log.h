// The module's log lines, under the tag "Sensors". Debug, info and error lines
// pass the maker's per-tag mask; warnings always go out.
#pragma once

#include <android/log.h>
#include <zellog/zellog.h>

namespace sensorhal {
extern zellog::Gate gLogGate;
}  // namespace sensorhal

#define SENSOR_LOG_TAG "Sensors"
#define ALOGD(...) ZLOGD(::sensorhal::gLogGate, __VA_ARGS__)
#define ALOGI(...) ZLOGI(::sensorhal::gLogGate, __VA_ARGS__)
#define ALOGE(...) ZLOGE(::sensorhal::gLogGate, __VA_ARGS__)
#define ALOGW(...) __android_log_print(ANDROID_LOG_WARN, SENSOR_LOG_TAG, __VA_ARGS__)
