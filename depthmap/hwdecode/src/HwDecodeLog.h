// The decoder module's log tag.
#pragma once

#include <android/log.h>

#define HWDEC_LOGE(...) __android_log_print(ANDROID_LOG_ERROR, "mm-still", __VA_ARGS__)
