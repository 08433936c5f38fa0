// The built-in head-and-shoulders templates of the preview segmentation, kept
// as mask pattern streams (the shared mask codec) in the exported table
// maskMem: entry 1 the landscape template, 4 a second landscape template with
// a wider neck and higher shoulders, 7 the portrait template. The streams are
// made on first use from the outline tables in TemplateMasks.cc.
#pragma once

#include "base/Export.h"

HP_API_BEGIN

constexpr int kTemplateSlots = 12;
constexpr int kLandscapeSlot = 1;
constexpr int kLandscapeWideSlot = 4;
constexpr int kPortraitSlot = 7;
// Bytes of every decoded template (1920 x 1088 and 1088 x 1920).
constexpr int kTemplateBytes = 2088960;

extern "C" unsigned char* maskMem[kTemplateSlots];

namespace preview_templates {

struct TemplateStream {
  const unsigned char* data;  // null for an unused slot
  int length;
  int width;
  int height;
};

// The stream of a slot, making every stream on the first call (thread-safe).
TemplateStream Stream(int slot);

// The template of a slot drawn straight from its outline table into `out`
// (width x height bytes); false for an unused slot. Used to make the streams
// and by tests as the reference picture.
bool Rasterise(int slot, unsigned char* out);

}  // namespace preview_templates

HP_API_END
