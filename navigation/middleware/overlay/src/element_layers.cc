// The layers drawn from the frame's path elements: their text labels (plates
// for the one-digit labels of kind 30) and their road event icons.
#include <cstring>

#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midoverlay_icons.h"
#include "guidemid/midoverlay_labels.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midview.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_utils.h"
#include "navi/mek_view_objects.h"
#include "frame_layer_words.h"

namespace {

using namespace midoverlay;

// Walks the frame's path elements and draws either their texts or their road event icons. Both
// walks first copy an element into a label record with AsLabel, so the frame's own data stays
// unchanged. The text walk settles one base size from the view, then DrawLabel adapts size, colour
// and the plate setting to each label. The icon walk shares only the copy and turns the picture
// number into a point icon.
constexpr MidParamId kParamFontSizeClass = 0x405;
constexpr int32_t kLabelClass = 96;
constexpr int32_t kSettingPlateKind = 38;
constexpr int32_t kSkippedKind = 26;
constexpr int32_t kPlateKind = 30;
constexpr uint16_t kExitFlagWord = 15;
constexpr uint16_t kExitPlateColour = 0x17B0;
constexpr uint16_t kPlateColour = 0xC0C0;
constexpr int32_t kExitPlateGrowth = 12;
constexpr int32_t kPlateGrowth = 8;
constexpr int32_t kFirstRoadEvent = 1;
constexpr int32_t kLastRoadEvent = 12;
constexpr int32_t kRoadEventPointBase = 99;

// The frame's path elements share the label object's layout: layer byte,
// road event type, flag word, icon and label positions, text.
static_assert(sizeof(tagMEKPATHICON) == sizeof(tagMEKLABELOBJECT), "path elements are label records");
// Copies byte by byte because the two record types are unrelated to the compiler; the size check
// above guards the length but not the order of the fields. The text is terminated in the copy, so
// later reads stop inside it.
tagMEKLABELOBJECT AsLabel(const tagMEKPATHICON& element) {
  tagMEKLABELOBJECT label;
  std::memcpy(&label, &element, sizeof label);
  TerminateGbkText(label.text, sizeof label.text);
  return label;
}

// The base label size of the font-size class; another class keeps the last.
int32_t BaseSize(MidViewState* view) {
  // Stores the class and the size in the view. Classes 0, 1 and 2 read values 3, 0 and 2 of the
  // label class, so the numbering is not in step.
  view->fontSizeClass = MidView_ParamWord(kParamFontSizeClass);
  switch (view->fontSizeClass) {
    case 0: view->frame.labelFontSize = MidView_GetClassValue(kLabelClass, 3); break;
    case 1: view->frame.labelFontSize = MidView_GetClassValue(kLabelClass, 0); break;
    case 2: view->frame.labelFontSize = MidView_GetClassValue(kLabelClass, 2); break;
    default: break;
  }
  return view->frame.labelFontSize;
}

// Accepts exactly one digit: "7" is a plate, while "12", "A" and an empty text are not.
bool IsPlate(const tagMEKLABELOBJECT& label) {
  return label.type == kPlateKind && label.text[0] >= '0' && label.text[0] <= '9' && label.text[1] == '\0';
}

void DrawLabel(MidBitmap* frame, const tagMEKLABELOBJECT& label, int32_t base) {
  int32_t size = base;
  uint16_t colour = 0;
  uint16_t secondColour = 0;
  // The exit case must come first, since the next branch takes every other plate.
  if (IsPlate(label) && label.display == kExitFlagWord) {
    MidView_SetSetting(kSettingPlateKind, 3);
    colour = secondColour = kExitPlateColour;
    size = base + kExitPlateGrowth;
  } else if (IsPlate(label)) {
    MidView_SetSetting(kSettingPlateKind, 2);
    colour = secondColour = kPlateColour;
    size = base + kPlateGrowth;
  } else {
    // Puts the plate setting back to 0, or a label after a plate would be drawn with that plate's
    // setting still in force.
    MidView_SetSetting(kSettingPlateKind, 0);
    colour = MidView_GetClassColor(kLabelClass, 0);
    secondColour = MidView_GetClassColor(kLabelClass, 1);
  }
  const int32_t length = int32_t(strnlen(label.text, sizeof label.text));
  int32_t left = label.textX;
  int32_t top = label.textY;
  if (label.type == kPlateKind) {
    // Labels of kind 30 are centred on their text point, others start at it. An exit plate with
    // base 16 has size 28, so at (200, 100) its box runs from (186, 86) to (214, 114).
    left = label.textX - length * (size / 2);
    top = label.textY - size / 2;
  }
  // Each byte of the text gets a full size of width, so two bytes at size 16 make a box 32 wide.
  const int32_t rect[4] = {left, top, left + length * size, top + size};
  MidText_DrawLabel(frame, label.text, length, rect, size, size, colour, secondColour, kTopLeftVertCentre, 0.0f);
}

}  // namespace

extern "C" {

void MidFrame_DrawTextLabels(MidBitmap* frame, const tagMEKPATHICON* elements, int32_t count, int32_t layer,
                             int32_t filter) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || elements == nullptr || count <= 0) return;
  const int32_t base = BaseSize(view);
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKLABELOBJECT label = AsLabel(elements[i]);
    // A filter of 0 lets all layers through. The wanted layer is cut to a signed byte before
    // comparing, so 255 is compared as -1.
    if (filter != 0 && label.layer != int8_t(layer)) continue;
    if (label.type == kSkippedKind) continue;
    DrawLabel(frame, label, base);
  }
}

void MidFrame_DrawRoadEventIcons(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKPATHICON* elements,
                                 int32_t count) {
  const MidViewState* view = MidView_Current();
  if (view == nullptr || elements == nullptr || view->frame.roadEventsHidden != 0) return;
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKLABELOBJECT label = AsLabel(elements[i]);
    // Event types 1 to 12 become point icons 100 to 111; an element with picture 0 or another
    // number outside the range has no icon here.
    if (label.picture < kFirstRoadEvent || label.picture > kLastRoadEvent) continue;
    MidIcon_DrawPointIcon(mapObject, frame, label.picture + kRoadEventPointBase, label.anchorX, label.anchorY);
  }
}

}  // extern "C"
