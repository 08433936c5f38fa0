// Marks what libvoxprint exports under its plain C name; everything else the
// engine's libraries hold stays hidden.
#pragma once

#define VX_EXPORTED extern "C" __attribute__((visibility("default")))
