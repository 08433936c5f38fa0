// Lane pictures of a junction from the lane sheet (0xb010001). Region 2 of
// the sheet gives the cell width, height and cells per row: the 36 normal
// cells fill rows from the top, the highlighted ones follow straight after
// (a sheet narrower than twelve cells wraps on to further rows, so no cell
// is read past a row's end);
// without it cells are a sixteenth of the sheet square, normal ones in cell
// row 2 and highlighted ones in row 4. Regions 0-6 are the boxes the lanes
// are centred in, by parameter 0 and the zoom view's kind.
#include <cstring>

#include "draw3d/qre.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_icons.h"
#include "guidemid/midview.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"

namespace {

constexpr int32_t kLaneCodes = 36;
constexpr int32_t kQueueSize = 8;
constexpr int32_t kGeometryRegion = 2;
constexpr int32_t kBoxRegions = 7;
constexpr int32_t kDefaultX = 386;
constexpr int32_t kDefaultY = 417;
constexpr int32_t kDefaultBound = 800;

struct Cell {
  int32_t width;
  int32_t height;
  int32_t x;
  int32_t y;
};

LaneMarkQuad (&Queue())[kQueueSize] {
  static LaneMarkQuad queue[kQueueSize];
  return queue;
}

// The source cell of a code; false when the sheet's geometry is unusable.
bool SourceCell(const MidImage& sheet, int32_t highlighted, int32_t code, Cell* cell) {
  if (sheet.regionCount >= kGeometryRegion + 1 && sheet.regions != nullptr) {
    const int32_t* r = sheet.regions[kGeometryRegion].values;
    cell->width = r[0], cell->height = r[1];
    const int32_t k = r[2];
    if (cell->width < 1 || cell->height < 1 || k < 1) return false;
    cell->x = 0, cell->y = 0;
    if (code < 0 || code >= kLaneCodes) return true;
    const int32_t skip = highlighted != 0 ? kLaneCodes : 0;  // cells before the set
    const int32_t position = skip + code;
    cell->x = position % k * cell->width;
    cell->y = position / k * cell->height;
    return true;
  }
  cell->width = sheet.width / 16;
  cell->height = cell->width;
  if (cell->width < 1) return false;
  const bool known = code >= 0 && code < kLaneCodes;
  cell->x = known ? code * cell->width : 0;
  cell->y = known ? (highlighted != 0 ? 4 : 2) * cell->height : 0;
  return true;
}

}  // namespace

extern "C" void MidIcon_DrawLane(tagMEKMAPOBJECT* mapObject, int32_t highlighted, int32_t code, int32_t index,
                                 int32_t count) {
  const MidViewState* view = MidView_Current();
  const MidImage* sheet = MidView_GetImage(kMidViewImageLaneSheet);
  if (view == nullptr || sheet == nullptr || sheet->width < 1 || MidView_GetObjectSlot(mapObject) == 1) return;
  // Both paths stop at eight lanes: the lane string holds eight and the GL queue has eight entries.
  if (count < 1 || count > kQueueSize || index < 0 || index >= count) return;
  const int32_t place = MidView_ParamWord(0);
  Cell cell{};
  if (!SourceCell(*sheet, highlighted, code, &cell)) return;
  // A cell outside the sheet (a region that lies) is not drawn.
  if (int64_t{cell.x} + cell.width > sheet->width || int64_t{cell.y} + cell.height > sheet->height) return;

  int64_t x0 = kDefaultX, y = kDefaultY, bound = kDefaultBound;
  if (sheet->regionCount >= kBoxRegions && sheet->regions != nullptr && (place == 0 || place == 1)) {
    const int32_t kind = view->zoomObject.kind;
    const int32_t box = place * 1 + (kind == 0 ? 0 : kind == 1 ? 3 : 5);
    const int32_t* r = sheet->regions[box].values;
    if (r[1] > r[3]) return;
    x0 = (int64_t{r[0]} + r[2]) / 2 - int64_t{count} * cell.width / 2;
    y = r[1];
    bound = r[2];
  }
  const int64_t x = x0 + int64_t{index} * cell.width;
  if (x > bound || x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX) return;
  if (MidView_IsGlPath() == 0) {
    if (sheet->pixels == nullptr) return;
    MidIcon_Draw(sheet, int32_t(x), int32_t(y), cell.width, cell.height, cell.x, cell.y);
    return;
  }
  Queue()[index] = LaneMarkQuad{int16_t(cell.x), int16_t(cell.y), int16_t(cell.width), int16_t(cell.height),
                                int16_t(x),      int16_t(y),      int16_t(cell.width), int16_t(cell.height)};
  if (index != count - 1) return;
  QRE_DrawLaneMark2D(Queue(), count);
  std::memset(Queue(), 0, sizeof Queue());
}
