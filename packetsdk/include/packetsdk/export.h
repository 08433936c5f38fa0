// Marks the functions libpacketsdk exports; everything else stays hidden.
#pragma once

#define PACKETSDK_EXPORT __attribute__((visibility("default")))
