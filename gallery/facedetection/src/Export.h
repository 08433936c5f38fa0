// Names the library exports to its callers (the Java natives aside).
#pragma once

#define FACEDETECTION_API __attribute__((visibility("default")))
