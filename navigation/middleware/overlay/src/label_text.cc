// The label text calls of the software label painters: a label's text drawn
// into the frame (nothing on the GL path, where only the font is set), a
// road label drawn over its engine-made picture, the decoded picture drawn
// and released, and a label's size and colours by its kind.
#include <algorithm>
#include <cstring>

#include "draw3d/qre.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_labels.h"
#include "guidemid/midtext.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine_icon.h"

namespace {

// Draws label texts and decoded label pictures, and looks up label sizes and colours in the theme
// classes. The drawing calls split on the GL path: there the work goes to the engine's 2D calls,
// otherwise text goes into the frame's pixels and pictures through the blitter. A logo label
// paints its picture first and its text over it. The decoded picture is shared state that
// MidTex_DrawDecoded resets, so one decode serves one draw.
constexpr int32_t kLabelBuffer = 128;
constexpr MidParamId kParamFontSizeClass = 0x405;
constexpr int32_t kLogoClass = 68;
constexpr uint16_t kPngKeyColour = 0xFFFE;
constexpr int32_t kLogoFormat = 2;
constexpr int32_t kGlLogoTextColour = 0xFFD7;
constexpr int32_t kDefaultLabelSize = 20;
constexpr int32_t kBlitModeDraw = 1;

// Which value of a class the font-size class reads: 3, 0 or 2.
int32_t SizeItem(int32_t fontSizeClass) { return fontSizeClass == 0 ? 3 : (fontSizeClass == 1 ? 0 : 2); }

int32_t FontSizeClass() { return MidView_ParamWord(kParamFontSizeClass); }

// The label's kind, a negative one through the engine's summary type.
int32_t KindOf(const tagMEKLABELOBJECT& label) {
  int32_t kind = label.type;
  if (kind < 0) {
    // Starts at 0, so if the engine sets no summary type the label counts as kind 0, with size
    // class 0 and colour class 61.
    int32_t summary = 0;
    MEK_GetSumType(kind, &summary);
    kind = summary;
  }
  return kind;
}

// Three ranges of kinds pack into consecutive classes: 10 to 19 become 98 to 107, 26 to 60 become
// 108 to 142, and 90 to 97 become 143 to 150. Kind 20 has class 67 to itself.
int32_t SizeClassOf(int32_t kind) {
  if (kind >= 10 && kind <= 19) return kind + 88;
  if (kind == 20) return 67;
  if (kind >= 26 && kind <= 60) return kind + 82;
  if (kind >= 90 && kind <= 97) return kind + 53;
  return 0;
}

// While a frame path draws the world objects' order.
bool WorldDrawing() {
  const MidViewFrameState* frame = MidView_FrameState();
  return frame != nullptr && frame->worldDrawing == 1;
}

// Follows SizeClassOf for kinds 10 to 20 and 26 to 60, except that world drawing puts 10 to 20 in
// class 65. Kinds 90 to 97 share class 62 here, although their sizes come from classes of their
// own.
int32_t ColourClassOf(int32_t kind) {
  if (kind < 26) {
    if (kind < 10 || kind > 20) return 61;
    if (WorldDrawing()) return 65;
    return kind == 20 ? 67 : kind + 88;
  }
  return kind > 60 ? 62 : kind + 82;
}

}  // namespace

extern "C" {

void MidText_DrawLabel(MidBitmap* frame, const char* text, int32_t length, const int32_t* rect, int32_t fontWidth,
                       int32_t fontHeight, uint16_t colour, uint16_t secondColour, int32_t format, float lastValue) {
  if (text == nullptr || rect == nullptr || length <= 0) return;
  char converted[kLabelBuffer] = {};
  // At most 127 bytes of the text are taken; a longer label is cut.
  const int32_t taken = MidText_ToHalfWidth(converted, text, std::min(length, kLabelBuffer - 1));
  if (MidView_IsGlPath() != 0) {
    // The GL string call carries no font arguments, so colour, size and format must be set before
    // it. fontHeight matters only to the software call below.
    QRE_SetFontColor(colour, secondColour);
    QRE_SetFontSize(fontWidth);
    QRE_SetFontFormat(format, 0);
    MidText_DrawStringGles(converted, taken, rect[0], rect[1], rect[2], rect[3], lastValue);
    return;
  }
  if (frame == nullptr || frame->pixels == nullptr) return;
  QRE_DrawTextEx(reinterpret_cast<uint16_t*>(frame->pixels), frame->width, frame->height, frame->bytesPerPixel,
                 frame->stride, colour, converted, taken, rect[0], rect[1], rect[2], rect[3], format, fontWidth,
                 fontHeight);
}

// Needs a picture decoded beforehand. The logo label passes its anchor as x and y on the GL path
// but the picture's top left on the software path.
void MidTex_DrawDecoded(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY) {
  const int32_t width = MidImg_GetDecodedWidth();
  const int32_t height = MidImg_GetDecodedHeight();
  if (MidView_IsGlPath() != 0) {
    const uint16_t* pixels = MidImg_GetDecodedPixels();
    if (pixels != nullptr) {
      QRE_Draw2DIconEx(x, y, pixels, MidImg_GetDecodedAlpha(), MidImg_GetDecodedSize(), MidImg_GetDecodedAlphaSize(),
                       width, height, sourceX, sourceY, width - sourceX, height - sourceY);
    }
  } else {
    MidImg_BlitPixels(x, y, width, height, sourceX, sourceY, kBlitModeDraw);
  }
  // Runs on both paths, even when there were no pixels to draw, so a second draw needs a new
  // decode.
  MidImg_ResetDecoded();
}

// Returns 0 for missing input or a failed decode, and 1 when the label is drawn or has no text.
// With decode other than 1, data is not read and the picture already decoded is used, though data
// must still be non-null.
int32_t MidText_DrawLogoLabel(MidBitmap* frame, const uint8_t* data, int32_t size, const tagMEKLABELOBJECT* label,
                              int32_t decode) {
  MidViewState* view = MidView_Current();
  if (label == nullptr || data == nullptr || view == nullptr) return 0;
  view->fontSizeClass = FontSizeClass();
  const int32_t font = MidView_GetClassValue(kLogoClass, SizeItem(view->fontSizeClass));
  const uint16_t colour = MidView_GetClassColor(kLogoClass, 0);
  const uint16_t secondColour = MidView_GetClassColor(kLogoClass, 1);
  // Bounded by the array's size, so a text that fills it without a terminator is not read past its
  // end.
  const int32_t length = int32_t(strnlen(label->text, sizeof label->text));
  if (length == 0) return 1;
  if (decode == 1 && MidImg_LoadPngMemory(data, size, kPngKeyColour, 0) == 0) return 0;
  const int32_t x = label->anchorX;
  const int32_t y = label->anchorY;
  int32_t box[4];
  // Each byte gets a cell of font by font, centred on the anchor. With font 16, three bytes and
  // anchor (100, 50), the box runs from (76, 42) to (124, 58).
  box[1] = y - font / 2;
  box[0] = x - font * length / 2;
  box[2] = box[0] + font * length;
  box[3] = box[1] + font;
  if (MidView_IsGlPath() != 0) {
    MidTex_DrawDecoded(x, y + 1, 0, 0);
    QRE_Draw2DTextES(label->text, length, box[0], box[1], box[2], box[3], kLogoFormat, 0, font - 1, font - 1,
                     kGlLogoTextColour);
    return 1;
  }
  // Turns the anchor into a top left corner, two pixels higher: a 40 by 20 picture at (100, 50)
  // starts at (80, 38).
  MidTex_DrawDecoded(x - MidImg_GetDecodedWidth() / 2, y - MidImg_GetDecodedHeight() / 2 - 2, 0, 0);
  MidText_DrawLabel(frame, label->text, length, box, font - 1, font - 1, colour, secondColour, kLogoFormat,
                    float(label->value));
  return 1;
}

void MidText_GetLabelSize(const tagMEKLABELOBJECT* label, int32_t* size) {
  if (label == nullptr || size == nullptr) return;
  int32_t pair[2] = {};
  MidView_GetValuePair(pair, label->display);
  // The display's own pair counts only when both values are set; 24 and 0 falls through to the
  // theme class, and a class value of 0 to size 20.
  if (pair[0] != 0 && pair[1] != 0) {
    size[0] = pair[0];
    size[1] = pair[1];
    return;
  }
  const int32_t themeClass = SizeClassOf(KindOf(*label));
  const int32_t value = MidView_GetClassValue(themeClass, SizeItem(FontSizeClass()));
  size[0] = size[1] = value != 0 ? value : kDefaultLabelSize;
}

void MidText_GetLabelColours(const tagMEKLABELOBJECT* label, uint16_t* colour, uint16_t* secondColour) {
  // On a null argument neither colour is written, so the caller's values stay as they were.
  if (label == nullptr || colour == nullptr || secondColour == nullptr) return;
  const int32_t themeClass = ColourClassOf(KindOf(*label));
  *colour = MidView_GetClassColor(themeClass, 0);
  *secondColour = MidView_GetClassColor(themeClass, 1);
}

}  // extern "C"
