// The surfaces of the 3D frame, in world units on the ground plane y = 0: the
// ground square, the sky band above the horizon, raised green belts and the
// extruded, textured and lit buildings. All read the engine's view copy.
#include <algorithm>
#include <cmath>
#include <vector>

#include "draw3d/client_arrays.h"
#include "draw3d/draw_math.h"
#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/memory_short.h"
#include "draw3d/params.h"
#include "draw3d/projection.h"
#include "draw3d/qre.h"
#include "draw3d/respack.h"
#include "draw3d/styles.h"
#include "exportguard/export_guard.h"

namespace draw3d {
namespace {

constexpr int32_t kGroundTexture = 17;
constexpr int32_t kSkyTextures[2] = {27, 28};
constexpr int32_t kNullArgument = 260;
constexpr float kGroundTexScale = 1280.0f;
constexpr float kMaxSkyTilt = 90.0f;
constexpr int kSkyFrames = 6;
constexpr float kSkyMargin = 200.0f;
constexpr float kSkyStep = 200.0f;
constexpr float kSkyTexHeightShare = 0.75f;

constexpr int32_t kMaxStoreys = 49;
constexpr float kStoreyHeight = 350.0f;
constexpr float kBottomScale = 0.35f;
constexpr float kBottomStoreys = 28.0f;
constexpr int32_t kMaxFootprint = 500;
constexpr size_t kBatchIndexLimit = 4095;
constexpr int32_t kCapFootprint = 5;
constexpr int kCapTexture = 4;
constexpr int32_t kFlatRoofClasses[] = {26, 29, 30, 31, 32, 33};
constexpr int32_t kVariantClasses[] = {27, 28};
constexpr int kVariantPasses = 4;
constexpr int32_t kUniformStoreys = 8;
constexpr int32_t kGreenBeltClasses[] = {67, 70, 71};
constexpr int32_t kMaxBeltPoints = 499;
constexpr float kBeltHeight = 70.0f;
constexpr float kBeltTexScale = 128.0f * 20.0f;

// Picks which of the two sky textures is shown: counter runs from 0 to 5 and toggle flips when it
// returns to 0, so a texture stays for six calls. A call that returns before the counter is
// reached does not count.
struct SkyAnimation {
  int counter = 0;
  int toggle = 0;
};
SkyAnimation g_sky;

GLuint BuildingTexture(int32_t number) {
  return number >= 0 && number < BuildingTextureCount() ? BuildingTextureNames()[number] : 0;
}

float ViewScaleOf(const ViewRecord& v) { return float(v.viewScale); }

MatrixD MatrixOf(const double (&m)[12]) {
  MatrixD out{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) out.v[r][c] = m[r * 3 + c];
    out.t[r] = m[9 + r];
  }
  return out;
}

float ProjectedY(const MatrixD& m, float x, float y, float z) {
  float world[3];
  float screen[2];
  MatD_Apply(m, x, y, z, world);
  Persp_Project(world[0], world[1], world[2], screen);
  return screen[1];
}

// The building batch: positions, normals, texture coordinates, indices.
struct Batch {
  std::vector<float> xyz, normals, uv;
  std::vector<uint16_t> indices;
  size_t Vertices() const { return xyz.size() / 3; }
  void Add(float x, float y, float z, float u, float v, const float n[3]) {
    xyz.insert(xyz.end(), {x, y, z});
    uv.insert(uv.end(), {u, v});
    normals.insert(normals.end(), {n[0], n[1], n[2]});
  }
  // Empties the batch after drawing, so the next building's indices start again from 0. Clearing
  // straight after the call is allowed because GL has read client arrays by the time
  // glDrawElements returns.
  void Draw(GLuint texture) {
    if (indices.empty()) return;
    const GLESEntryTable& gl = Gl();
    GLState_BindTexture2D(texture);
    const ClientArrays arrays({3, GL_FLOAT, 0, xyz.data()}, {2, GL_FLOAT, 0, uv.data()}, {3, GL_FLOAT, 0, normals.data()});
    gl.glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, indices.data());
    xyz.clear();
    normals.clear();
    uv.clear();
    indices.clear();
  }
};

bool WallNormals() { return Param(kParamBuildingMode) == 1; }

int32_t PassTexture(const DrawBuildingStyle& style, int pass) { return style.Textures1[pass]; }

int32_t StyleTexture(const DrawBuildingStyle& style) {
  return Param(kParamTextureSet) == 1 ? style.Textures1[0] : style.Textures2[0];
}

// Appends one building to the batch as wall quads and a roof, drawing the batch first if the
// building would not fit. The last footprint point is taken as a repeat of the first: 5 points
// give 4 walls, the fourth running from point 3 back to point 0. The storey cap is written back to
// the caller's record.
void AddBuilding(MapArea3D& b, bool strictSubKind, int32_t maxPoints, Batch* batch, GLuint texture) {
  if (b.Storeys > kMaxStoreys) b.Storeys = kMaxStoreys;
  const int32_t n = b.Storeys;
  if (n < 1 || b.Points == nullptr || b.PointCount < 2 || b.PointCount > maxPoints) return;
  if (strictSubKind ? b.SubKind != 0 : b.SubKind == 1) return;
  const float scale = ViewScaleOf(ViewCopy());
  if (scale <= 0) return;
  const float h = n * kStoreyHeight / scale;
  // The texture row at the wall's foot drops as the building grows, so taller walls show more of
  // the texture: 8 storeys give 1 - 8 / 28 x 0.35 = 0.9, and 28 give 0.65.
  const float vb = 1.0f - n / kBottomStoreys * kBottomScale;
  const size_t points = size_t(b.PointCount);
  const size_t roof = b.Triangles != nullptr ? size_t(std::max(b.TriangleCount, 0)) : 0;
  // Must run before the first vertex is added, since it empties the batch and the indices below
  // count from the vertices already there. The need is counted with one wall too many: 5 points
  // and 2 triangles are taken as 36 indices though 30 are used.
  if (batch->indices.size() + 3 * roof + 6 * points > kBatchIndexLimit) batch->Draw(texture);
  const size_t segments = points - 1;
  float u = 0;
  const float up[3] = {0, 1, 0};
  for (size_t i = 0; i < segments; ++i) {
    const MapPoint3D& p = b.Points[i];
    const MapPoint3D& q = b.Points[(i + 1) % segments];
    const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    // On level ground this is at right angles to the wall, since -dz x dx + dx x dz is 0. Its
    // length is that of the wall's base, which is why BuildingState turns on GL_NORMALIZE.
    const float normal[3] = {-dz, dy, dx};
    const float* n3 = WallNormals() ? normal : up;
    // u runs on from one wall to the next, so the pattern does not restart at corners. A base
    // length of 100 at view scale 20 adds 100 x 20 / 10 / 128 x 0.35, about 0.55.
    const float step = ApproxLengthFine(int(std::trunc(dx)), int(std::trunc(dz))) * scale / 10 / 128 * kBottomScale;
    const auto e = uint16_t(batch->Vertices());
    batch->Add(p.x, p.y, p.z, u, vb, n3);
    batch->Add(p.x, h, p.z, u, 1, n3);
    u += step;
    batch->Add(q.x, q.y, q.z, u, vb, n3);
    batch->Add(q.x, h, q.z, u, 1, n3);
    batch->indices.insert(batch->indices.end(), {uint16_t(e + 2), uint16_t(e + 1), e, uint16_t(e + 3),
                                                 uint16_t(e + 1), uint16_t(e + 2)});
  }
  const auto first = uint16_t(batch->Vertices());
  // The roof vertices share one pair of texture coordinates, so the whole roof takes its colour
  // from a single spot on the texture's v = 1 edge.
  for (size_t i = 0; i < points; ++i) batch->Add(b.Points[i].x, h, b.Points[i].z, 0.5f, 1, up);
  for (size_t t = 0; t < roof * 3; ++t) {
    // A triangle naming a point the footprint lacks is dropped whole.
    const size_t start = t - t % 3;
    bool inside = true;
    for (size_t k = start; k < start + 3; ++k) inside = inside && b.Triangles[k] < points;
    if (inside) batch->indices.push_back(uint16_t(first + b.Triangles[t]));
  }
}

// A flat cap on a five-point footprint, drawn on its own at roof height.
void DrawRoofCap(const MapArea3D& b, const DrawBuildingStyle& capStyle) {
  const float scale = ViewScaleOf(ViewCopy());
  if (scale <= 0 || b.Triangles == nullptr || b.PointCount != kCapFootprint) return;
  const float h = std::min(b.Storeys, kMaxStoreys) * kStoreyHeight / scale;
  const float caps[kCapFootprint][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  Batch cap;
  const float up[3] = {0, 1, 0};
  for (int i = 0; i < kCapFootprint; ++i) cap.Add(b.Points[i].x, b.Points[i].y, b.Points[i].z, caps[i][0], caps[i][1], up);
  for (int32_t t = 0; t < b.TriangleCount * 3; ++t) {
    if (b.Triangles[t] < kCapFootprint) cap.indices.push_back(b.Triangles[t]);
  }
  if (cap.indices.size() % 3 != 0) return;
  Gl().glPushMatrix();
  Gl().glTranslatef(0, h, 0);
  cap.Draw(BuildingTexture(capStyle.Textures1[kCapTexture]));
  Gl().glPopMatrix();
}

// One belt: walls in the style's colour, then its top textured. A belt whose
// arrays cannot be had is not drawn and its points are left as they were.
void DrawBelt(MapArea3D& belt, const DrawBuildingStyle& style, GLuint texture, float h, float scale, float rx,
              float rz, float opacity) {
  // The caller's points are raised in place, although the record holds them as const: the top is
  // drawn straight from this array.
  auto* points = const_cast<MapPoint3D*>(belt.Points);
  const size_t n = size_t(belt.PointCount);
  const size_t triangles = belt.Triangles != nullptr ? size_t(std::max(belt.TriangleCount, 0)) : 0;
  std::vector<float> walls, uv;
  std::vector<uint16_t> wallIndices, roof;
  // All growth happens here, before a single point is changed. The inserts below stay within these
  // sizes, so they cannot run out of memory with the belt half raised.
  const bool reserved = AnswerIfMemoryShort(false, [&] {
    walls.reserve(6 * n);
    uv.reserve(2 * n);
    wallIndices.reserve(6 * n);
    roof.reserve(3 * triangles);
    return true;
  });
  if (!reserved) return;
  for (size_t p = 0; p < n; ++p) {
    // The foot must be copied before the next statement overwrites y with h. Foot and top
    // alternate, so point p owns vertices 2p and 2p + 1.
    walls.insert(walls.end(), {points[p].x, points[p].y, points[p].z, points[p].x, h, points[p].z});
    points[p].y = h;
    uv.insert(uv.end(), {scale * (points[p].x - rx) / kBeltTexScale, scale * (points[p].z - rz) / kBeltTexScale});
  }
  // No wall runs from the last point back to the first, so the outline closes only if its last
  // point repeats the first. The caller's limit of 499 points makes 998 vertices at most, which
  // u16 indices can reach.
  for (size_t s = 0; s + 1 < n; ++s) {
    const auto e = uint16_t(2 * s);
    wallIndices.insert(wallIndices.end(), {uint16_t(e + 3), uint16_t(e + 1), e, e, uint16_t(e + 2), uint16_t(e + 3)});
  }
  for (size_t t = 0; t < triangles; ++t) {
    const uint16_t* tri = belt.Triangles + 3 * t;
    if (tri[0] < n && tri[1] < n && tri[2] < n) roof.insert(roof.end(), tri, tri + 3);
  }
  const GLESEntryTable& gl = Gl();
  const DrawColour c = style.Colour1;
  GLState_SetTexture2D(false);
  gl.glColor4f(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, opacity);
  {
    const ClientArrays arrays({3, GL_FLOAT, 0, walls.data()});
    gl.glDrawElements(GL_TRIANGLES, GLsizei(wallIndices.size()), GL_UNSIGNED_SHORT, wallIndices.data());
  }
  GLState_SetTexture2D(true);
  GLState_BindTexture2D(texture);
  const ClientArrays arrays({3, GL_FLOAT, 0, points}, {2, GL_FLOAT, 0, uv.data()});
  if (!roof.empty()) gl.glDrawElements(GL_TRIANGLES, GLsizei(roof.size()), GL_UNSIGNED_SHORT, roof.data());
}

void BuildingState() {
  const GLESEntryTable& gl = Gl();
  GLState_SetCullFace(GL_CW, GL_BACK, true);
  GLState_SetDepthTest(true);
  GLState_SetTexture2D(true);
  const int32_t opacity = Param(kParamBuildingOpacity);
  if (opacity >= kMaxOpacity) {
    GLState_SetBlend(false);
  } else {
    GLState_SetBlend(true);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glColor4f(1, 1, 1, float(opacity) / 255.0f);
  }
  gl.glEnable(GL_NORMALIZE);
  GLState_SetSceneLighting();
  GLState_SetTexEnvMode(GL_MODULATE);
}

// Culling and the depth test are left on, so whatever is drawn next has to set its own.
void EndBuildingState() {
  const GLESEntryTable& gl = Gl();
  gl.glDisable(GL_LIGHT0);
  gl.glDisable(GL_LIGHTING);
  gl.glDisable(GL_NORMALIZE);
  GLState_SetBlend(false);
  GLState_SetTexture2D(false);
  gl.glColor4f(1, 1, 1, 1);
}

// The variant classes pass by pass, then the flat-roofed classes.
void DrawBuildingClasses(MapArea3D* buildings, int32_t count, bool byVariant) {
  Batch batch;
  for (int32_t cls : kVariantClasses) {
    const DrawBuildingStyle& style = *BuildingStyle(cls);
    if (style.Kind == 0) continue;
    for (int pass = 0; pass < kVariantPasses; ++pass) {
      const GLuint texture = BuildingTexture(PassTexture(style, pass));
      for (int32_t i = 0; i < count; ++i) {
        MapArea3D& b = buildings[i];
        if (b.Class != cls) continue;
        if (b.Storeys > kMaxStoreys) b.Storeys = kMaxStoreys;
        // Without variants a building of 8 storeys goes to pass 3 and other heights go to pass 0.
        // With variants a TextureVariant outside 0 to 3 matches no pass, and the building is not
        // drawn.
        const bool inPass = byVariant ? b.TextureVariant == pass
                                      : (pass == 0 && b.Storeys != kUniformStoreys) ||
                                            (pass == kVariantPasses - 1 && b.Storeys == kUniformStoreys);
        if (!inPass) continue;
        AddBuilding(b, byVariant, byVariant ? kMaxFootprint - 1 : kMaxFootprint, &batch, texture);
        if (b.PointCount == kCapFootprint && Param(kParamBuildingDraw) != 0) {
          // The cap goes over the roof, so the batch holding that roof has to be drawn first. Draw
          // binds its texture again for the buildings that follow.
          batch.Draw(texture);
          DrawRoofCap(b, *BuildingStyle(kVariantClasses[0]));
        }
      }
      batch.Draw(texture);
    }
  }
  for (int32_t cls : kFlatRoofClasses) {
    const DrawBuildingStyle& style = *BuildingStyle(cls);
    if (style.Kind == 0) continue;
    const GLuint texture = BuildingTexture(StyleTexture(style));
    for (int32_t i = 0; i < count; ++i) {
      if (buildings[i].Class == cls) AddBuilding(buildings[i], true, kMaxFootprint - 1, &batch, texture);
    }
    batch.Draw(texture);
  }
}

}  // namespace
}  // namespace draw3d

using namespace draw3d;

// Covers the ground with one textured square, or with one of the given colour when the texture is
// not loaded. The depth test is off, so the square paints over what is there and writes no depth;
// buildings and belts have to be drawn after it. The result is GL's error code, 0 for none, and 0
// also comes back when GL is not ready.
QRE_API int32_t QRE_DrawGroundES(const uint8_t* bgr) try {
  const GLuint texture = BuildingTexture(kGroundTexture);
  if (texture == 0 && bgr == nullptr) return kNullArgument;
  if (!GlReady()) return 0;
  const ViewRecord& view = ViewCopy();
  const float* g = view.groundCorners;
  const float r = std::max({std::fabs(std::trunc(g[0])), std::fabs(std::trunc(g[2])), std::fabs(std::trunc(g[3])),
                            std::fabs(std::trunc(g[5]))});
  // Doubling keeps both corners covered whichever way the square is turned: a corner is at most
  // about 1.42 r from the centre, while the square's edges are 2 r away.
  const float h = 2 * r;
  const float square[4][3] = {{-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h}};
  // Texture units per world unit: a view scale of 20 gives 1/64, so the texture coordinate
  // advances by 1 every 64 units.
  const float k = ViewScaleOf(view) / kGroundTexScale;
  const float coords[4][2] = {{-h * k, h * k}, {h * k, h * k}, {h * k, -h * k}, {-h * k, -h * k}};
  const GLESEntryTable& gl = Gl();
  GLState_SetDepthTest(false);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  GLState_SetBlend(false);
  if (texture != 0) {
    gl.glPushMatrix();
    gl.glRotatef(view.angle * kViewTurnDegrees, 0, 1, 0);
    GLState_SetTexture2D(true);
    GLState_SetTexEnvMode(GL_REPLACE);
    GLState_BindTexture2D(texture);
    {
      const ClientArrays arrays({3, GL_FLOAT, 0, square}, {2, GL_FLOAT, 0, coords});
      gl.glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }
    GLState_SetTexture2D(false);
    gl.glPopMatrix();
  } else {
    GLState_SetTexture2D(false);
    gl.glColor4f(bgr[2] / 255.0f, bgr[1] / 255.0f, bgr[0] / 255.0f, 1.0f);
    const ClientArrays arrays({3, GL_FLOAT, 0, square});
    gl.glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  }
  return static_cast<int32_t>(gl.glGetError());
} EXPORT_GUARD(kNullArgument)

QRE_API int32_t QRE_DrawSkyES() try {
  const ViewRecord& view = ViewCopy();
  if (view.pitch * kViewTiltDegrees >= kMaxSkyTilt || !GlReady()) return 1;
  const float* g = view.groundCorners;
  Persp_SetViewport(view.viewport[0], view.viewport[1], view.viewport[2], view.viewport[3]);
  // The pose from the eye the 3D frame draws from, so that the band ends on
  // the row where the frame's far ground begins.
  MatrixD pose = MatrixOf(view.cameraRealPose);
  pose.t[2] -= kViewEyeSetBack;
  MatrixD m;
  MatD_Multiply(pose, MatrixOf(view.cameraRealPerspective), &m);
  // The screen row of the far ground edge, counted from the top, and so the height of the sky in
  // rows.
  const float t = ProjectedY(m, g[3], g[4], g[5]);
  // The view's own rectangle is the screen the sky is drawn for.
  const int32_t screenHeight = view.viewport[3];
  if (t >= float(screenHeight)) return 1;
  g_sky.counter = (g_sky.counter + 1) % kSkyFrames;
  if (g_sky.counter == 0) g_sky.toggle ^= 1;
  float sum = 0;
  // Bounded: each step raises the point by at least 200 units.
  for (int steps = 0; steps < 10000; ++steps) {
    // Finds how high the quad must reach for its upper edge to leave the screen at the top. Steps
    // grow with the rows left: y = 350 raises the point by 700, y = 60 by 200. If the far ground
    // is already at row 0 or above, the first test ends the loop and sum stays 0; a NaN ends it
    // too.
    const float y = ProjectedY(m, g[3], g[4] + sum, g[5]);
    if (!(y > 0)) break;
    sum += y / 10 < 10 ? kSkyStep : std::trunc(y * 20 / 10);
  }
  // Widens the band when the view's centre lies left of the middle: a ratio of 0.25 over a width
  // of 1000 gives e = 250, and with the margin each side reaches 450 further out.
  const float e = std::trunc(float((0.5 - view.centerRatioX) * (g[3] - g[0])));
  const float quad[4][3] = {{g[0] - kSkyMargin - e, g[1], g[2]},
                            {e + g[3] + kSkyMargin, g[4], g[5]},
                            {e + g[3] + kSkyMargin, g[4] + sum, g[5]},
                            {g[0] - kSkyMargin - e, g[1] + sum, g[2]}};
  // An angle larger by 90 shifts the picture sideways by one whole texture width.
  const float r = view.angle / 90.0f;
  // The texture's full height stands for three quarters of the screen: with 480 rows and t = 180,
  // tv is 180 / 360 = 0.5.
  const float tv = screenHeight > 0 ? t / (kSkyTexHeightShare * float(screenHeight)) : 0.0f;
  const float coords[4][2] = {{r, 0}, {r - 1, 0}, {r - 1, tv}, {r, tv}};
  const GLESEntryTable& gl = Gl();
  GLState_SetDepthTest(true);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  GLState_SetBlend(false);
  const GLuint texture = BuildingTexture(kSkyTextures[g_sky.toggle]);
  if (texture != 0) {
    GLState_SetTexture2D(true);
    GLState_SetBlend(true);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GLState_BindTexture2D(texture);
    GLState_SetTexEnvMode(GL_REPLACE);
    {
      const ClientArrays arrays({3, GL_FLOAT, 0, quad}, {2, GL_FLOAT, 0, coords});
      gl.glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }
    GLState_SetTexture2D(false);
    GLState_SetBlend(false);
  }
  return static_cast<int32_t>(gl.glGetError());
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawGreenBelt(MapArea3D* belts, int32_t count, float opacity) try {
  if (belts == nullptr || count < 1 || !GlReady()) return 1;
  const float scale = ViewScaleOf(ViewCopy());
  if (scale <= 0) return 1;
  const GLESEntryTable& gl = Gl();
  GLState_SetCullFace(GL_CW, GL_BACK, true);
  GLState_SetDepthTest(true);
  GLState_SetTexture2D(true);
  GLState_SetTexEnvMode(GL_REPLACE);
  GLState_SetBlend(opacity < 1.0f);
  if (opacity < 1.0f) gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const float h = kBeltHeight / scale;
  // The belts all measure their texture from the first record's reference point, so the pattern
  // carries on across neighbouring belts instead of restarting at each.
  const float rx = belts[0].RefX, rz = belts[0].RefZ;
  for (int32_t cls : kGreenBeltClasses) {
    const DrawBuildingStyle& style = *BuildingStyle(cls);
    const GLuint texture = BuildingTexture(StyleTexture(style));
    if (style.Kind != 2 || texture == 0) continue;
    for (int32_t i = 0; i < count; ++i) {
      MapArea3D& belt = belts[i];
      if (belt.Class != cls || belt.PointCount < 2 || belt.PointCount > kMaxBeltPoints || belt.Points == nullptr) continue;
      DrawBelt(belt, style, texture, h, scale, rx, rz, opacity);
    }
  }
  GLState_SetBlend(false);
  GLState_SetTexture2D(false);
  gl.glColor4f(1, 1, 1, 1);
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_DrawBuildingWithTexES3(MapArea3D* buildings, int32_t count, float) try {
  if (buildings == nullptr || count < 1 || !GlReady()) return 1;
  const MapArea3D* firstVariant = nullptr;
  for (int32_t i = 0; i < count && firstVariant == nullptr; ++i) {
    if (buildings[i].Class == kVariantClasses[0] || buildings[i].Class == kVariantClasses[1]) firstVariant = &buildings[i];
  }
  // The first building of class 27 or 28 decides for the whole list whether textures go by variant
  // or by storey count. The choice also changes which sub kinds and how many points AddBuilding
  // accepts for these two classes.
  const bool byVariant = firstVariant != nullptr && firstVariant->TextureVariant != 0;
  BuildingState();
  // Buildings whose batch arrays cannot be had are left out of the frame.
  AnswerIfMemoryShort(false, [&] {
    DrawBuildingClasses(buildings, count, byVariant);
    return true;
  });
  // Runs outside the guarded drawing, so lighting and blending are undone even when memory ran
  // short partway.
  EndBuildingState();
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_IsolationFence() try { return 0; } EXPORT_GUARD(0)
QRE_API int32_t QRE_IsolationPier() try { return 0; } EXPORT_GUARD(0)
