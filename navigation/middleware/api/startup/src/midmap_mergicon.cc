// The size of the map engine's merged point icons, told to the map engine
// when the host's view is created: on the GL path the merged icon sheet,
// uploaded to the drawing engine as its icon atlas; on the software path the
// logo picture that stands for a merged icon.
#include <cstdint>

#include "draw3d/qre.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midmap_startup.h"
#include "guidemid/midrgb565.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_icon.h"

namespace {

constexpr uint32_t kEngineMergedIconSize = 12;
constexpr int32_t kAtlasSlot = 5;
constexpr int32_t kAtlasFormat = 3;
constexpr int32_t kLogoKind = 10;
constexpr uint32_t kMergedLogoId = 0x8000002C;
constexpr int32_t kAnySubNumber = -1;
constexpr uint32_t kTransparentColour = 0x99FFBB;  // RGB 153, 255, 187

// The sheet the engine holds until it is unloaded.
const uint16_t* g_sheet = nullptr;

int32_t PackedSize(int32_t width, int32_t height) {
  return static_cast<int32_t>((static_cast<uint32_t>(width) & 0xFFFFu) | static_cast<uint32_t>(height) << 16);
}

// The sheet's record: cell width and height (its second and third words),
// sheet width and height (fourth and fifth), the gap between cells (sixth).
int32_t UploadSheet() {
  tagMEKMERGICON info{};
  if (MEK_LoadMergIcon(&info, &g_sheet) != 1 || g_sheet == nullptr) return 0;
  const int32_t width = info.word3;
  const int32_t height = info.word3Again;
  const int64_t bytes = int64_t(width) * height * 2;
  const bool sized = width > 0 && height > 0 && bytes <= INT32_MAX;
  if (sized) {
    QRE_UpdataCasheTexEx(kAtlasSlot, g_sheet, nullptr, static_cast<int32_t>(bytes), 0, width, height, 0, info.word2,
                         info.word2Again, info.word1, 0, kAtlasFormat);
  }
  MEK_UnloadMergIcon(&g_sheet);
  return sized ? PackedSize(width, height) : 0;
}

int32_t DecodeLogo() {
  uint32_t length = 0;
  const uint8_t* data = nullptr;
  MEK_GetBMPBuf(kLogoKind, static_cast<int32_t>(kMergedLogoId), kAnySubNumber, MidView_IsNight(), &length, &data);
  if (data == nullptr || length == 0 || length > INT32_MAX) return 0;
  int32_t size = 0;
  if (MidImg_DecodeImage(data, static_cast<int32_t>(length), MidRgb565_Pack(kTransparentColour),
                         static_cast<int32_t>(kMergedLogoId), nullptr) == 1) {
    size = PackedSize(MidImg_GetDecodedWidth(), MidImg_GetDecodedHeight());
  }
  MidImg_ReleaseDecoders();
  return size;
}

}  // namespace

extern "C" {

void MidMap_SetMergedIconSize(void) {
  MEK_SetParam(kEngineMergedIconSize, MidView_IsGlPath() ? UploadSheet() : DecodeLogo());
}

void MidMap_UnloadMergedIcon(void) {
  if (g_sheet != nullptr) MEK_UnloadMergIcon(&g_sheet);
}

}  // extern "C"
