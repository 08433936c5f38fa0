// The code is built with hidden visibility; what a library may export is
// marked here, and each library's version script picks what it does export.
#pragma once

#define CVEXT_EXPORT __attribute__((visibility("default")))
