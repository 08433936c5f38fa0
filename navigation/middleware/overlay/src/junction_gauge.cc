// The junction distance gauge of the zoom view on the software frame: the
// gauge picture of the junction's kind, the bar emptying from the top as the
// distance falls against the kind's full scale, the needle at the bar's
// level.
#include <algorithm>

#include "guidemid/midcfg.h"
#include "guidemid/midicon.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_marks.h"
#include "guidemid/midsys.h"
#include "guidemid/midview_startup.h"

namespace {

// Draws the gauge in three blits: the gauge picture, the lower part of the bar, then the needle on
// top. Each call picks icon and full scale from the zoom object's kind. The gauge picture is held
// in g_gauge and reused until the icon changes, while bar and needle are borrowed from the view's
// image slots. MidIcon_ResetGauge drops the held picture and returns the state to its defaults.
constexpr uint32_t kDefaultGauge = 0xc010002;
constexpr int32_t kDefaultScale = 200;
constexpr int32_t kBar = kMidImageGaugeFirst + 2;
constexpr int32_t kNeedle = kMidImageGaugeFirst + 3;
constexpr int32_t kGaugeLeft = 3, kGaugeTop = 30;  // without the picture's own place
constexpr int32_t kBarLeft = 8, kBarTop = 36;      // without the bar's own offset

struct GaugeKind {
  int32_t type;
  uint32_t icon;
  int32_t fullScale;
};
constexpr GaugeKind kGaugeKinds[] = {{10, 0xc010004, 500}, {11, 0xc010003, 300}};

struct Gauge {
  int32_t fullScale = kDefaultScale;
  uint32_t icon = kDefaultGauge;
  int32_t lastType = -1;
  // Names the default icon before anything is loaded; the pixel check in GaugePicture is what
  // forces the first load.
  uint32_t loadedId = kDefaultGauge;
  MidImage* picture = nullptr;
};
Gauge g_gauge;

bool HasPixels(const MidImage* image) { return image != nullptr && image->pixels != nullptr; }

void Blit(const MidImage& image, int32_t x, int32_t y, int32_t height, int32_t sourceY) {
  MidImg_BlitImage(&image, x, y, image.width, height, 0, sourceY, kMidBlitModeDraw);
}

// The module's gauge picture of the icon, loaded again when it changes.
const MidImage* GaugePicture() {
  Gauge& g = g_gauge;
  if (g.picture == nullptr) {
    g.picture = static_cast<MidImage*>(MidSys_Calloc(1, int32_t(sizeof(MidImage))));
    if (g.picture == nullptr) return nullptr;
  }
  if (g.icon != g.loadedId || !HasPixels(g.picture)) {
    MidImg_Destroy(g.picture);
    if (MidImg_LoadIconImage(g.picture, g.icon) != 1) return nullptr;
    // Updated only after a successful load, so a different icon that failed is tried again on the
    // next call.
    g.loadedId = g.icon;
  }
  return g.picture;
}

}  // namespace

extern "C" {

void MidIcon_DrawJunctionGauge(int32_t enable, const tagMEKZOOMOBJECT* zoom) {
  if (MidCfg_IsProductVariant() != 0 || zoom == nullptr || enable == 0 || MidView_IsGlPath() != 0) return;
  Gauge& g = g_gauge;
  // Only the low byte selects the gauge, so 0x10A counts as type 10.
  const int32_t type = zoom->kind & 0xFF;
  const int32_t value = zoom->distance;
  g.icon = kDefaultGauge;
  g.fullScale = kDefaultScale;
  for (const GaugeKind& kind : kGaugeKinds) {
    if (kind.type == type) {
      g.icon = kind.icon;
      g.fullScale = kind.fullScale;
    }
  }
  if (value < 0) {
    // No gauge icon has id 0, so the next drawn frame loads the picture again. Setting lastType to
    // -1, which a masked type can't equal, keeps a run of negative distances from repeating this.
    if (type == g.lastType) g.loadedId = 0;
    g.lastType = -1;
    return;
  }
  g.lastType = type;
  const MidImage* gauge = GaugePicture();
  const MidImage* bar = MidView_GetImage(kBar);
  const MidImage* needle = MidView_GetImage(kNeedle);
  if (gauge == nullptr || !HasPixels(bar) || !HasPixels(needle) || bar->height < 1) return;
  int32_t x = kGaugeLeft;
  int32_t y = kGaugeTop;
  if (gauge->regionCount == 1 && gauge->regions != nullptr) {
    x = gauge->regions[0].values[0];
    y = gauge->regions[0].values[1];
  }
  Blit(*gauge, x, y, gauge->height, 0);
  int32_t barX = kBarLeft;
  int32_t barY = kBarTop;
  if (bar->regionCount >= 1 && bar->regions != nullptr) {
    barX = x + bar->regions[0].values[0];
    barY = y + bar->regions[0].values[1];
  }
  // With a bar 100 high and full scale 500, distance 250 gives row 50 and the lower 50 rows are
  // drawn. Distance 0 draws the whole bar; 500 or more is capped at row 99, which leaves one row,
  // so the blit height stays at least 1.
  const float level = float(bar->height) * float(value) / float(g.fullScale);
  const int32_t f = int32_t(std::min(level, float(bar->height - 1)));
  Blit(*bar, barX, barY + f, bar->height - f, f);
  // Centres the needle across the bar, one pixel to the right; vertically its middle sits on the
  // bar's first drawn row.
  const int32_t needleX = barX + (bar->width >= 2 ? bar->width / 2 : 0) - needle->width / 2 + 1;
  Blit(*needle, needleX, barY + f - needle->height / 2, needle->height, 0);
}

void MidIcon_ResetGauge(void) {
  MidImg_Free(g_gauge.picture);
  g_gauge = Gauge{};
}

}  // extern "C"
