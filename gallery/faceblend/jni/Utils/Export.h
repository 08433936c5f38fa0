// The utilities are exported for the Java side's native code.
#pragma once

#define FACEBLEND_API __attribute__((visibility("default")))
