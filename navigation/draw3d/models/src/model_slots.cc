#include "draw3d/model_slots.h"

#include <algorithm>
#include <list>

#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/params.h"
#include "draw3d/projection.h"

namespace draw3d {
namespace {

constexpr int kClaimStep = 2;  // only every second slot is claimed
constexpr int32_t kHalvedScaleKind = 1;
constexpr float kCullTilt = 14.0f;
constexpr float kAngleUnitsPerTurn = 256.0f;
constexpr GLfloat kModelLightAmbient[4] = {0.6f, 0.6f, 0.6f, 1.0f};
constexpr GLfloat kModelLightPosition[4] = {-1.0f, 1.0f, 0.0f, 0.0f};
constexpr GLfloat kModelSceneAmbient[4] = {0.4f, 0.4f, 0.4f, 1.0f};
constexpr GLfloat kModelMaterialAmbient[4] = {0.4f, 0.4f, 0.4f, 1.0f};

struct LoadedNode {
  int32_t key;
  bool keep;
};

struct ModelTable {
  ModelSlot slots[kModelSlotCount];
  std::list<LoadedNode> loaded;  // new keys at the tail
};
ModelTable g_models;

ModelSlot* Find(int32_t key) {
  for (ModelSlot& slot : g_models.slots)
    if (slot.inUse == 1 && slot.key == key) return &slot;
  return nullptr;
}

ModelSlot* Claim(int32_t key) {
  for (int i = 0; i < kModelSlotCount; i += kClaimStep) {
    ModelSlot& slot = g_models.slots[i];
    if (slot.inUse == 1) continue;
    slot.key = key;
    slot.inUse = 1;
    return &slot;
  }
  return nullptr;
}

void UploadTextures(ModelGeometry* geometry) {
  geometry->textureNames.assign(geometry->model.materials.size(), 0);
  if (!GlReady()) return;
  const GLESEntryTable& gl = Gl();
  for (size_t i = 0; i < geometry->model.materials.size(); ++i) {
    const ModelMaterial& material = geometry->model.materials[i];
    if (material.textured != 1) continue;
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    gl.glBindTexture(GL_TEXTURE_2D, name);
    gl.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    gl.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t level = 0; level < material.levels.size(); ++level) {
      const ModelTextureLevel& l = material.levels[level];
      gl.glTexImage2D(GL_TEXTURE_2D, GLint(level), GL_RGB, l.width, l.height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                      l.pixels);
    }
    geometry->textureNames[i] = name;
  }
}

void FreeGeometry(ModelSlot* slot) {
  if (slot->geometry == nullptr) return;
  if (GlReady())
    for (GLuint name : slot->geometry->textureNames)
      if (name != 0) Gl().glDeleteTextures(1, &name);
  slot->geometry.reset();
}

void Unload(int32_t key) {
  ModelSlot* slot = Find(key);
  if (slot == nullptr) return;
  FreeGeometry(slot);
  *slot = ModelSlot{};
}

void SetModelLighting(const GLESEntryTable& gl) {
  const int32_t opacity = Param(kParamModelOpacity);
  if (opacity >= kMaxOpacity) {
    GLState_SetBlend(false);
    gl.glEnable(GL_LIGHTING);
    gl.glEnable(GL_LIGHT0);
    gl.glLightfv(GL_LIGHT0, GL_AMBIENT, kModelLightAmbient);
    gl.glLightfv(GL_LIGHT0, GL_POSITION, kModelLightPosition);
    gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kModelSceneAmbient);
    gl.glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kModelMaterialAmbient);
  } else {
    GLState_SetBlend(true);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glColor4f(1, 1, 1, float(opacity) / float(kMaxOpacity));
  }
}

void DrawModel(const ModelSlot& slot) {
  const GLESEntryTable& gl = Gl();
  SetModelLighting(gl);
  if (slot.inUse != 1 || slot.geometry == nullptr) {
    gl.glDisable(GL_LIGHTING);
    gl.glDisable(GL_LIGHT0);
    return;
  }
  gl.glGetError();
  gl.glMatrixMode(GL_MODELVIEW);
  gl.glPushMatrix();
  gl.glTranslatef(slot.position[0], slot.position[1], slot.position[2]);
  gl.glRotatef(ViewCopy().angle * 360.0f / kAngleUnitsPerTurn - slot.heading, 0.0f, 1.0f, 0.0f);
  gl.glScalef(slot.scale, slot.scale, slot.scale);
  GLState_SetDepthTest(true);
  GLState_SetCullFace(GL_CW, GL_BACK, true);
  GLState_SetTexEnvMode(GL_MODULATE);
  GLState_SetTexture2D(true);
  gl.glEnableClientState(GL_VERTEX_ARRAY);
  gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.glEnableClientState(GL_NORMAL_ARRAY);
  gl.glEnable(GL_NORMALIZE);
  const ModelGeometry& geometry = *slot.geometry;
  for (size_t i = 0; i < geometry.arrays.size(); ++i) {
    const std::vector<ModelVertex>& array = geometry.arrays[i];
    if (array.empty()) continue;
    GLState_BindTexture2D(geometry.textureNames[i]);
    gl.glVertexPointer(3, GL_FLOAT, sizeof(ModelVertex), &array[0].x);
    gl.glTexCoordPointer(2, GL_FLOAT, sizeof(ModelVertex), &array[0].u);
    gl.glNormalPointer(GL_FLOAT, sizeof(ModelVertex), &array[0].nx);
    gl.glDrawArrays(GL_TRIANGLES, 0, GLsizei(array.size()));
  }
  gl.glDisable(GL_LIGHTING);
  gl.glDisable(GL_LIGHT0);
  GLState_SetTexture2D(false);
  gl.glDisableClientState(GL_VERTEX_ARRAY);
  gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.glDisableClientState(GL_NORMAL_ARRAY);
  gl.glPopMatrix();
}

}  // namespace

int32_t RenderModel(int32_t key) {
  const ModelSlot* slot = Find(key);
  if (slot == nullptr) return 0;
  if (!GlReady()) return 1;
  const bool culled = ViewCopy().pitch < kCullTilt && slot->position[2] < 0.0f;
  if (!(Param(kParamModelCulling) == 1 && culled)) DrawModel(*slot);
  return 1;
}

int32_t LoadModel(const uint8_t* buffer, size_t size, int32_t index, int32_t key) {
  if (buffer == nullptr) return kModelLoadRefused;
  if (index < 0) return 0;
  int8_t kind = 0;
  if (!ReadModelKind(buffer, size, &kind)) return kModelLoadFailed;
  ModelSlot* slot = Claim(key);
  if (slot == nullptr) return kModelLoadRefused;
  slot->kind = kind;
  if (Param(kParamModelGeometry) == 0 && kind != 0) {
    g_models.loaded.push_back({key, true});
    return 1;
  }
  auto geometry = std::make_unique<ModelGeometry>();
  if (!ParseModelBuffer(buffer, size, index, &geometry->model)) {
    *slot = ModelSlot{};
    return kModelLoadFailed;
  }
  UploadTextures(geometry.get());
  geometry->arrays = BuildModelVertexArrays(geometry->model);
  slot->geometry = std::move(geometry);
  g_models.loaded.push_back({key, true});
  return 1;
}

int32_t HasModelLoaded(int32_t key) {
  for (LoadedNode& node : g_models.loaded)
    if (node.key == key) return node.keep = true, 1;
  return 0;
}

const ModelSlot* FindModelSlot(int32_t key) { return Find(key); }

void SetModelPos(int32_t key, const float* xyz) {
  ModelSlot* slot = Find(key);
  if (slot != nullptr && xyz != nullptr) std::copy(xyz, xyz + 3, slot->position);
}

void GetModelPos(int32_t key, float* xyz) {
  const ModelSlot* slot = Find(key);
  if (slot != nullptr && xyz != nullptr) std::copy(slot->position, slot->position + 3, xyz);
}

void SetModelStatus(int32_t key, int32_t id, float value) {
  ModelSlot* slot = Find(key);
  if (slot == nullptr) return;
  switch (id) {
    case kModelStatus0: slot->status0 = value; break;
    case kModelStatusHeading: slot->heading = value; break;
    case kModelStatus2: slot->status2 = value; break;
    case kModelStatusScale: slot->scale = slot->kind == kHalvedScaleKind ? value / 2 : value; break;
    default: break;
  }
}

void GetModelStatus(int32_t key, int32_t id, float* value) {
  const ModelSlot* slot = Find(key);
  if (slot == nullptr || value == nullptr) return;
  switch (id) {
    case kModelStatus0: *value = slot->status0; break;
    case kModelStatusHeading: *value = slot->heading; break;
    case kModelStatus2: *value = slot->status2; break;
    case kModelStatusScale: *value = slot->scale; break;
    default: break;
  }
}

int32_t DestroyModelsOutMap() {
  for (auto node = g_models.loaded.begin(); node != g_models.loaded.end();) {
    if (node->keep) {
      node->keep = false;
      ++node;
      continue;
    }
    Unload(node->key);
    node = g_models.loaded.erase(node);
  }
  return 1;
}

int32_t DestroyAllModelsOnMap() {
  for (const LoadedNode& node : g_models.loaded) Unload(node.key);
  g_models.loaded.clear();
  return 1;
}

}  // namespace draw3d
