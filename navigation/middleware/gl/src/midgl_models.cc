// Landmark models and textured buildings of the 3D scene: see
// guidemid/midgl_scene.h.
#include "guidemid/midgl_frame_objects.h"
#include "guidemid/midgl_scene.h"
#include "guidemid/midtheme_state.h"
#include "mapengine/mapengine_m3d.h"
#include "midgl_draw.h"
#include "midgl_world_areas.h"

namespace {

constexpr int32_t kStatusCamera = 0;
constexpr int32_t kStatusHeading = 1;
constexpr int32_t kStatusScale = 3;
constexpr float kScalePixels = 100.0f;

// The model is held by the drawing engine, loaded now if the map engine
// gives its data; a model that cannot be read is asked for again next frame.
bool Loaded(int32_t id) {
  if (QRE_HasModelLoaded(id) == 1) return true;
  uint32_t size = 0;
  const uint8_t* buffer = nullptr;
  if (MEK_Get3DObjectBuf(id, &size, &buffer) == 0 || buffer == nullptr || size == 0) return false;
  return QRE_LoadModelFronBuf_ES(buffer, 0, id) == 1;
}

void DrawModel(const tagMEK3DMODELPOS& placement, const ViewRecord& matrix) {
  const int32_t id = placement.modelId;
  if (!Loaded(id)) return;
  const float position[3] = {placement.screenDx, float(placement.zero), placement.screenDy};
  QRE_SetModelPos(id, position);
  if (matrix.viewScale != 0) QRE_SetModelStatus(id, kStatusScale, kScalePixels / float(matrix.viewScale));
  QRE_SetModelStatus(id, kStatusCamera, matrix.pitch);
  QRE_SetModelStatus(id, kStatusHeading, float(placement.heading));
  QRE_RendModelOnMapES(id);
}

}  // namespace

extern "C" void MidGL_DrawModels(const tagMEK3DWORLDAREA* areas, int32_t count, const ViewRecord* matrix) {
  if (areas == nullptr || count <= 0) return;
  if (matrix != nullptr && MidGL_SceneWords()->sceneFlag != 0) {
    for (int32_t i = 0; i < count; ++i) {
      if (areas[i].hasModel != 0 && areas[i].placement != nullptr) DrawModel(*areas[i].placement, *matrix);
    }
    const midgl::WorldAreas records = midgl::WorldAreasOf(*MidGL_FrameObjects());
    if (records.source == areas && records.count == count) {
      QRE_DrawBuildingWithTexES3(records.records, records.count, float(MidTheme_GetScale()));
    }
  }
  QRE_DestroyModelsOutMapES();
}
