/*
 * Serialises models and textures into one little-endian buffer in which tables of offsets precede
 * the data they point to. ModelBuffer first turns each texture and model into a block of its own,
 * then writes the entry table from the block sizes and appends the blocks in the same order.
 * Offsets inside a block count from that block's start, those in the outer table from the buffer's
 * start. DestinationModelsEntry wraps finished buffers in a further container and compresses each
 * one separately.
 */
#include "mapwriter/model_buffer.h"

#include "bytes/bytes.h"
#include "mapwriter/formats.h"

namespace mapwriter {
namespace {

constexpr uint32_t kEntryBytes = 40;
constexpr uint32_t kMaterialBytes = 48;
// The last byte of a 40-byte entry.
constexpr uint32_t kKindOffset = 39;
constexpr uint32_t kLevelBytes = 12;
constexpr uint32_t kDestinationCountOffset = 112;
constexpr uint32_t kDestinationItemsOffset = 128;
constexpr uint32_t kDestinationItemBytes = 12;

// Writes both counts, then all vertices, then the faces. Faces differ in length, so each carries
// its own corner and texture coordinate counts and can be found only by reading those before it.
std::vector<uint8_t> MeshData(const ModelBufferMesh& mesh) {
  bytes::Writer w;
  w.i32le(int32_t(mesh.vertices.size()));
  w.i32le(int32_t(mesh.faces.size()));
  for (const auto& v : mesh.vertices)
    for (float c : v) w.f32le(c);
  for (const ModelBufferFace& face : mesh.faces) {
    w.i32le(int32_t(face.corners.size()));
    w.i32le(int32_t(face.texCoords.size()));
    w.i32le(face.material);
    for (int32_t c : face.corners) w.i32le(c);
    for (const auto& uv : face.texCoords) w.f32le(uv[0]), w.f32le(uv[1]);
  }
  return w.data();
}

std::vector<uint8_t> ModelData(const ModelBufferModel& model) {
  bytes::Writer w;
  w.i32le(int32_t(model.meshes.size()));
  w.i32le(int32_t(model.materials.size()));
  std::vector<std::vector<uint8_t>> meshes;
  // The first mesh starts behind the two counts, the mesh entries and the materials: one mesh and
  // one material give 8 + 40 + 48 = 96.
  uint32_t offset = 8 + kEntryBytes * uint32_t(model.meshes.size()) + kMaterialBytes * uint32_t(model.materials.size());
  for (const ModelBufferMesh& mesh : model.meshes) {
    meshes.push_back(MeshData(mesh));
    w.u32le(offset);
    w.zeros(kEntryBytes - 4);
    offset += uint32_t(meshes.back().size());
  }
  for (const ModelBufferMaterial& m : model.materials) {
    // With a four-float colour a material takes 4 + 16 + 20 + 4 + 4 = 48 bytes. It has to match
    // kMaterialBytes, or the mesh offsets above point to the wrong place.
    w.zeros(4);
    for (float c : m.colour) w.f32le(c);
    w.zeros(20);
    w.i32le(m.textured);
    w.i32le(m.textureIndex);
  }
  for (const auto& mesh : meshes) w.bytes(mesh.data(), mesh.size());
  return w.data();
}

std::vector<uint8_t> TextureData(const std::vector<ModelBufferLevel>& levels) {
  bytes::Writer w;
  w.i16le(int16_t(levels.size()));
  w.zeros(2);
  // Pixels take two bytes each. Levels of 2x2 and 1x1 start at 4 + 24 = 28 and 28 + 8 = 36.
  uint32_t offset = 4 + kLevelBytes * uint32_t(levels.size());
  for (const ModelBufferLevel& level : levels) {
    w.i16le(level.width);
    w.i16le(level.height);
    w.u32le(offset);
    w.zeros(4);
    offset += uint32_t(level.pixels.size() * 2);
  }
  for (const ModelBufferLevel& level : levels)
    for (uint16_t p : level.pixels) w.u16le(p);
  return w.data();
}

}  // namespace

std::vector<uint8_t> ModelBuffer(const ModelBufferSpec& spec) {
  std::vector<std::vector<uint8_t>> blocks;
  // Textures go before models although the model count is written first; the entry loop below
  // relies on this order to tell the two apart.
  for (const auto& texture : spec.textures) blocks.push_back(TextureData(texture));
  for (const ModelBufferModel& model : spec.models) blocks.push_back(ModelData(model));
  bytes::Writer w;
  w.i32le(int32_t(spec.models.size()));
  w.i32le(int32_t(spec.textures.size()));
  uint32_t offset = 8 + kEntryBytes * uint32_t(spec.textures.size() + spec.models.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    w.u32le(offset);
    const bool isModel = i >= spec.textures.size();
    if (isModel) w.u32le(uint32_t(blocks[i].size()));
    // A model entry is offset, size, 31 zeros and the kind byte at 39; a texture entry is the
    // offset and 36 zeros. Both come to 40 bytes.
    w.zeros(isModel ? kKindOffset - 8 : kEntryBytes - 4);
    if (isModel) w.u8(uint8_t(spec.models[i - spec.textures.size()].kind));
    offset += uint32_t(blocks[i].size());
  }
  for (const auto& block : blocks) w.bytes(block.data(), block.size());
  return w.data();
}

// A triangle and a quad that share the edge between vertices 1 and 2, both with material 0, plus
// one single-coloured texture with a 2x2 and a 1x1 level.
ModelBufferSpec SampleModelSpec(int8_t kind, uint16_t colour) {
  ModelBufferMesh mesh;
  mesh.vertices = {{{-1.0f, 0.0f, 0.0f}}, {{0.0f, 0.0f, 0.0f}}, {{0.0f, 1.0f, 0.0f}},
                   {{1.0f, 0.0f, 0.0f}},  {{1.0f, 1.0f, 0.0f}}};
  mesh.faces.push_back({{0, 1, 2}, {{{0.0f, 0.0f}}, {{1.0f, 0.0f}}, {{1.0f, 1.0f}}}, 0});
  mesh.faces.push_back({{1, 3, 4, 2}, {{{0.0f, 0.0f}}, {{1.0f, 0.0f}}, {{1.0f, 1.0f}}, {{0.0f, 1.0f}}}, 0});
  ModelBufferModel model;
  model.kind = kind;
  model.meshes.push_back(mesh);
  model.materials.push_back({{{1.0f, 1.0f, 1.0f, 1.0f}}, 1, 0});
  ModelBufferSpec spec;
  spec.textures.push_back({{2, 2, std::vector<uint16_t>(4, colour)}, {1, 1, std::vector<uint16_t>(1, colour)}});
  spec.models.push_back(model);
  return spec;
}

std::vector<uint8_t> SampleModelBuffer(int8_t kind, uint16_t colour) {
  return ModelBuffer(SampleModelSpec(kind, colour));
}

std::vector<uint8_t> DestinationModelsEntry(const std::vector<std::vector<uint8_t>>& buffers) {
  bytes::Writer w;
  w.zeros(kDestinationCountOffset);
  w.i32le(int32_t(buffers.size()));
  w.zeros(kDestinationItemsOffset - kDestinationCountOffset - 4);
  std::vector<std::vector<uint8_t>> packed;
  // Offsets advance by the packed sizes, while each item also records the unpacked size. With one
  // buffer its data starts at 128 + 12 = 140.
  uint32_t offset = kDestinationItemsOffset + kDestinationItemBytes * uint32_t(buffers.size());
  for (const auto& buffer : buffers) {
    packed.push_back(Deflate(buffer));
    w.u32le(offset);
    w.u32le(uint32_t(buffer.size()));
    w.u32le(uint32_t(packed.back().size()));
    offset += uint32_t(packed.back().size());
  }
  for (const auto& block : packed) w.bytes(block.data(), block.size());
  return w.data();
}

}  // namespace mapwriter
