/*
 * Decodes a little-endian model buffer into meshes, materials and texture levels, then flattens a
 * parsed model into one triangle list per material. Counts and offsets read from the buffer are
 * checked against its size or the parsed tables before they are used. Vertices and faces are
 * copied out, but texture levels keep pointers into the caller's buffer, so that buffer must stay
 * alive until the pixels have been used. ParseModelBuffer is all or nothing: a failure leaves an
 * empty model. BuildModelVertexArrays relies on the index checks made while parsing and makes none
 * itself.
 */
#include "draw3d/model_buffer.h"

#include <cmath>

#include "bytes/bytes.h"

namespace draw3d {
namespace {

constexpr uint32_t kModelFaceHeaderBytes = 12;
constexpr uint32_t kModelTextureLevelBytes = 12;
constexpr uint32_t kModelPixelBytes = 2;
constexpr double kDegenerateNormalLength = 1e-6;

// An int32 count or offset read at `pos`; false when outside or negative.
bool ReadNonNegative(bytes::Reader r, size_t pos, int32_t* out) {
  // The reader is passed by value, so this seek leaves the caller's own position alone.
  return r.seek(pos) && r.i32le(out) && *out >= 0;
}

// Whether `count` entries of `entryBytes` fit from `pos` on.
bool TableFits(size_t size, size_t pos, int32_t count, uint32_t entryBytes) {
  // The first test keeps size - pos from wrapping, and the product is taken in 64 bits so that a
  // huge count cannot overflow it. With size 100, pos 40 and 12-byte entries, 5 entries fit and 6
  // do not.
  return pos <= size && uint64_t(count) * entryBytes <= size - pos;
}

// Levels are appended in buffer order, and that position later becomes the mipmap level. A count
// of 0 is accepted and adds no levels.
bool ReadTexture(const uint8_t* buffer, size_t size, size_t textureOffset, ModelMaterial* material) {
  bytes::Reader r(buffer, size);
  int16_t levelCount = 0;
  if (!r.seek(textureOffset) || !r.i16le(&levelCount) || !r.skip(2)) return false;
  if (levelCount < 0 || levelCount > kModelMaxTextureLevels) return false;
  for (int i = 0; i < levelCount; ++i) {
    int16_t width = 0, height = 0;
    int32_t pixelOffset = 0;
    if (!r.i16le(&width) || !r.i16le(&height) || !r.i32le(&pixelOffset) || !r.skip(4)) return false;
    if (width < 1 || width > kModelMaxTextureSide || height < 1 || height > kModelMaxTextureSide) return false;
    // Pixel offsets count from the start of the texture, not of the buffer. A negative one becomes
    // a large value here and is refused two lines on, before start is used. A 64 by 64 level needs
    // 64 * 64 * 2 = 8192 bytes.
    const uint64_t start = uint64_t(textureOffset) + uint32_t(pixelOffset);
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * kModelPixelBytes;
    if (pixelOffset < 0 || start > size || bytes > size - start) return false;
    material->levels.push_back({width, height, buffer + start});
  }
  return true;
}

bool ReadMaterials(const uint8_t* buffer, size_t size, size_t materialTable, int32_t materialCount,
                   size_t textureTable, int32_t textureCount, ParsedModel* out) {
  out->materials.resize(size_t(materialCount));
  bytes::Reader r(buffer, size);
  for (int32_t i = 0; i < materialCount; ++i) {
    ModelMaterial& m = out->materials[size_t(i)];
    int32_t textureIndex = 0;
    // Each entry is sought by its own stride, so bytes left unread at the end of one do not shift
    // the next. The first 4 bytes are passed over.
    if (!r.seek(materialTable + size_t(i) * kModelMaterialBytes + 4)) return false;
    for (float& c : m.colour)
      if (!r.f32le(&c)) return false;
    if (!r.skip(20) || !r.i32le(&m.textured) || !r.i32le(&textureIndex)) return false;
    // Only the value 1 asks for a texture. For other values the texture index is not looked at and
    // may be out of range.
    if (m.textured != 1) continue;
    int32_t textureOffset = 0;
    // The index is checked before it is turned into a table position, and the offset found there
    // is checked before the texture is read.
    if (textureIndex < 0 || textureIndex >= textureCount ||
        !ReadNonNegative(r, textureTable + size_t(textureIndex) * kModelTableEntryBytes, &textureOffset) ||
        !ReadTexture(buffer, size, size_t(textureOffset), &m))
      return false;
  }
  return true;
}

// Faces vary in length and follow one another without an offset table, so the shared reader must
// end exactly where the next face starts. A quad with coordinates takes 12 + 16 + 32 = 60 bytes.
bool ReadFace(bytes::Reader* r, size_t vertexCount, int32_t materialCount, ModelFace* face) {
  int32_t corners = 0;
  if (!r->i32le(&corners) || !r->i32le(&face->texCoordCount) || !r->i32le(&face->material)) return false;
  if (face->material < 0 || face->material >= materialCount) return false;
  // A count other than 3 is read as a quad, so cornerCount is either 3 or 4 and bounds the loops
  // below.
  face->cornerCount = corners == 3 ? 3 : 4;
  for (int k = 0; k < face->cornerCount; ++k)
    if (!r->i32le(&face->corners[k]) || face->corners[k] < 0 || size_t(face->corners[k]) >= vertexCount) return false;
  // Coordinates are present only when their count equals the corner count. Otherwise nothing is
  // skipped and the next face begins right here.
  if (face->texCoordCount != face->cornerCount) return true;
  for (int k = 0; k < face->cornerCount; ++k)
    if (!r->f32le(&face->uv[k][0]) || !r->f32le(&face->uv[k][1])) return false;
  return true;
}

// `unread` is what the meshes read so far leave of the buffer: meshes
// together no larger than it, so entries naming one mesh over and over do
// not copy it over and over.
bool ReadMesh(const uint8_t* buffer, size_t size, size_t meshOffset, int32_t materialCount, size_t* unread,
              ModelMesh* mesh) {
  bytes::Reader r(buffer, size);
  int32_t vertexCount = 0, faceCount = 0;
  if (!r.seek(meshOffset) || !r.i32le(&vertexCount) || !r.i32le(&faceCount)) return false;
  if (vertexCount < 0 || faceCount < 0 || !TableFits(size, r.pos(), vertexCount, 3 * sizeof(float))) return false;
  // Every face takes at least its header and three corners.
  if (!TableFits(size, r.pos() + size_t(vertexCount) * 3 * sizeof(float), faceCount, kModelFaceHeaderBytes + 12))
    return false;
  // This is the least the mesh can occupy: 5 vertices and 2 faces are charged 5 * 12 + 2 * 24 =
  // 108 bytes, even if the faces are longer. Meshes that do not overlap therefore never exceed the
  // budget.
  const size_t meshBytes = size_t(vertexCount) * 3 * sizeof(float) + size_t(faceCount) * (kModelFaceHeaderBytes + 12);
  if (meshBytes > *unread) return false;
  *unread -= meshBytes;
  mesh->vertices.resize(size_t(vertexCount) * 3);
  for (float& v : mesh->vertices)
    if (!r.f32le(&v)) return false;
  mesh->faces.resize(size_t(faceCount));
  for (ModelFace& face : mesh->faces)
    if (!ReadFace(&r, size_t(vertexCount), materialCount, &face)) return false;
  return true;
}

// Each table starts where the one before it ends, so a count must be checked before the next
// position is worked out from it. A failure can leave out partly filled, which ParseModelBuffer
// clears up.
bool ParseInto(const uint8_t* buffer, size_t size, int32_t index, ParsedModel* out) {
  bytes::Reader r(buffer, size);
  int32_t modelCount = 0, textureCount = 0;
  if (!r.i32le(&modelCount) || !r.i32le(&textureCount) || modelCount < 0 || textureCount < 0) return false;
  const size_t textureTable = 8;
  if (index < 0 || index >= modelCount || !TableFits(size, textureTable, textureCount, kModelTableEntryBytes))
    return false;
  const size_t modelTable = textureTable + size_t(textureCount) * kModelTableEntryBytes;
  if (!TableFits(size, modelTable, modelCount, kModelTableEntryBytes)) return false;
  int32_t modelOffset = 0, meshCount = 0, materialCount = 0;
  if (!ReadNonNegative(r, modelTable + size_t(index) * kModelTableEntryBytes, &modelOffset) ||
      !ReadNonNegative(r, size_t(modelOffset), &meshCount) ||
      !ReadNonNegative(r, size_t(modelOffset) + 4, &materialCount) || materialCount > kModelMaxMaterials)
    return false;
  const size_t meshTable = size_t(modelOffset) + 8;
  if (!TableFits(size, meshTable, meshCount, kModelTableEntryBytes)) return false;
  const size_t materialTable = meshTable + size_t(meshCount) * kModelTableEntryBytes;
  if (!TableFits(size, materialTable, materialCount, kModelMaterialBytes)) return false;
  if (!ReadMaterials(buffer, size, materialTable, materialCount, textureTable, textureCount, out)) return false;
  out->meshes.resize(size_t(meshCount));
  size_t unread = size;
  for (int32_t i = 0; i < meshCount; ++i) {
    int32_t meshOffset = 0;
    // Mesh offsets count from the start of the model, while model and texture offsets count from
    // the start of the buffer.
    if (!ReadNonNegative(r, meshTable + size_t(i) * kModelTableEntryBytes, &meshOffset) ||
        !ReadMesh(buffer, size, size_t(modelOffset) + size_t(meshOffset), materialCount, &unread,
                  &out->meshes[size_t(i)]))
      return false;
  }
  return true;
}

}  // namespace

// Reads the kind from the first model entry, whichever model is loaded later, so at least one
// model is required.
bool ReadModelKind(const uint8_t* buffer, size_t size, int8_t* kind) {
  bytes::Reader r(buffer, size);
  int32_t modelCount = 0, textureCount = 0;
  if (buffer == nullptr || !r.i32le(&modelCount) || !r.i32le(&textureCount) || modelCount < 1 || textureCount < 0)
    return false;
  uint8_t byte = 0;
  if (!r.seek(8 + uint64_t(textureCount) * kModelTableEntryBytes + kModelKindOffset) || !r.u8(&byte)) return false;
  *kind = int8_t(byte);
  return true;
}

bool ParseModelBuffer(const uint8_t* buffer, size_t size, int32_t index, ParsedModel* out) {
  *out = ParsedModel{};
  if (buffer != nullptr && ParseInto(buffer, size, index, out)) return true;
  *out = ParsedModel{};
  return false;
}

// Gives the unit vector along (a - b) x (b - c). When the corners are nearly in line it returns
// false and leaves normal untouched, which BuildModelVertexArrays depends on.
bool ModelFaceNormal(const float a[3], const float b[3], const float c[3], float normal[3]) {
  const float u[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  const float v[3] = {b[0] - c[0], b[1] - c[1], b[2] - c[2]};
  const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double length = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
  if (length < kDegenerateNormalLength) return false;
  for (int i = 0; i < 3; ++i) normal[i] = float(n[i] / length);
  return true;
}

// Array i belongs to material i, and a material without faces keeps an empty array. The first pass
// counts triangles so that the second can append without reallocating.
std::vector<std::vector<ModelVertex>> BuildModelVertexArrays(const ParsedModel& model) {
  std::vector<size_t> triangles(model.materials.size(), 0);
  for (const ModelMesh& mesh : model.meshes)
    for (const ModelFace& face : mesh.faces) triangles[size_t(face.material)] += face.cornerCount == 3 ? 1 : 2;
  std::vector<std::vector<ModelVertex>> arrays(model.materials.size());
  for (size_t i = 0; i < arrays.size(); ++i) arrays[i].reserve(triangles[i] * 3);
  // Declared outside both loops, so a degenerate face takes the normal of the last good face, even
  // one from another mesh or material. Until there is one, it points up.
  float normal[3] = {0.0f, 1.0f, 0.0f};
  for (const ModelMesh& mesh : model.meshes) {
    for (const ModelFace& face : mesh.faces) {
      auto corner = [&](int k) { return &mesh.vertices[size_t(face.corners[k]) * 3]; };
      // Passing corners 0, 2, 1 gives (P0 - P2) x (P2 - P1). A quad gets one normal, from its
      // first three corners. The result is ignored because a refused face is meant to keep the
      // previous normal.
      ModelFaceNormal(corner(0), corner(2), corner(1), normal);
      auto emit = [&](int k) {
        const float* p = corner(k);
        arrays[size_t(face.material)].push_back(
            {p[0], p[1], p[2], face.uv[k][0], face.uv[k][1], normal[0], normal[1], normal[2]});
      };
      emit(0), emit(1), emit(2);
      // The quad is split along its 0-2 diagonal into 0-1-2 and 0-2-3, which matches the two
      // triangles counted above.
      if (face.cornerCount == 4) emit(0), emit(2), emit(3);
    }
  }
  return arrays;
}

}  // namespace draw3d
