/*
 * Checks the model parser and the vertex arrays without GL. Buffers come from the mapwriter
 * builders: a test changes the specification before writing or patches the finished bytes, then
 * looks at whether the parse succeeds and what it yields. The common sample has one mesh of five
 * vertices with a triangle and a quad, and one material with a two-level texture. Several expected
 * offsets and sizes are worked out from that layout, so changing the sample means changing them
 * too.
 */
#include "draw3d/model_buffer.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mapwriter/model_buffer.h"

namespace {

using draw3d::ModelVertex;
using draw3d::ParsedModel;
using mapwriter::ModelBufferSpec;

bool Parse(const std::vector<uint8_t>& buffer, int32_t index, ParsedModel* model) {
  return draw3d::ParseModelBuffer(buffer.data(), buffer.size(), index, model);
}

TEST(ModelBufferTest, SampleParsesMeshFacesAndTexture) {
  const std::vector<uint8_t> buffer = mapwriter::SampleModelBuffer(0, 0x07E0);
  ParsedModel model;
  ASSERT_TRUE(Parse(buffer, 0, &model));
  ASSERT_EQ(model.meshes.size(), 1u);
  const draw3d::ModelMesh& mesh = model.meshes[0];
  EXPECT_EQ(mesh.VertexCount(), 5u);
  EXPECT_EQ(mesh.vertices[3 * 4 + 0], 1.0f);
  EXPECT_EQ(mesh.vertices[3 * 4 + 1], 1.0f);
  ASSERT_EQ(mesh.faces.size(), 2u);
  EXPECT_EQ(mesh.faces[0].cornerCount, 3);
  // A triangle has no fourth corner in the buffer, so this entry keeps its initial 0.
  EXPECT_EQ(mesh.faces[0].corners[3], 0);
  EXPECT_EQ(mesh.faces[1].cornerCount, 4);
  EXPECT_EQ(mesh.faces[1].corners[1], 3);
  EXPECT_EQ(mesh.faces[1].corners[3], 2);
  EXPECT_EQ(mesh.faces[1].uv[2][0], 1.0f);
  EXPECT_EQ(mesh.faces[1].uv[3][1], 1.0f);

  ASSERT_EQ(model.materials.size(), 1u);
  const draw3d::ModelMaterial& material = model.materials[0];
  EXPECT_EQ(material.textured, 1);
  EXPECT_EQ(material.colour[3], 1.0f);
  ASSERT_EQ(material.levels.size(), 2u);
  EXPECT_EQ(material.levels[0].width, 2);
  EXPECT_EQ(material.levels[1].height, 1);
  // The bounds show that the levels point into the buffer itself rather than to copies. Each pixel
  // takes 2 bytes, low byte first: 0xE0 | 0x07 << 8 gives 0x07E0.
  for (const draw3d::ModelTextureLevel& level : material.levels) {
    ASSERT_GE(level.pixels, buffer.data());
    ASSERT_LE(level.pixels + level.width * level.height * 2, buffer.data() + buffer.size());
    EXPECT_EQ(level.pixels[0] | level.pixels[1] << 8, 0x07E0);
  }
}

TEST(ModelBufferTest, KindComesFromTheFirstModelEntry) {
  // Two models of different kinds, 1 and then 0, so that reading the kind from the wrong entry
  // would show.
  ModelBufferSpec spec = mapwriter::SampleModelSpec(1);
  spec.models.push_back(mapwriter::SampleModelSpec(0).models[0]);
  const std::vector<uint8_t> buffer = mapwriter::ModelBuffer(spec);
  int8_t kind = 0;
  ASSERT_TRUE(draw3d::ReadModelKind(buffer.data(), buffer.size(), &kind));
  EXPECT_EQ(kind, 1);
  // 8 header bytes, one 40-byte texture entry and 39 bytes of the first model entry: one byte
  // short of the whole entry, which is enough to lose the kind.
  EXPECT_FALSE(draw3d::ReadModelKind(buffer.data(), 8 + 40 + 39, &kind));
  ParsedModel model;
  EXPECT_TRUE(Parse(buffer, 1, &model));
  EXPECT_FALSE(Parse(buffer, 2, &model));
  EXPECT_FALSE(Parse(buffer, -1, &model));
  // The same model was filled by the successful parse above, so this shows that a refused parse
  // also discards earlier contents.
  EXPECT_TRUE(model.meshes.empty());
}

// The last face ends the buffer, so every shorter buffer runs some read
// past its end.
TEST(ModelBufferTest, EveryTruncatedBufferIsRefused) {
  const std::vector<uint8_t> buffer = mapwriter::SampleModelBuffer();
  ParsedModel model;
  for (size_t size = 0; size < buffer.size(); ++size)
    EXPECT_FALSE(draw3d::ParseModelBuffer(buffer.data(), size, 0, &model)) << size;
  // A null buffer is refused even when a plausible size comes with it.
  EXPECT_FALSE(draw3d::ParseModelBuffer(nullptr, buffer.size(), 0, &model));
}

TEST(ModelBufferTest, BadIndicesAndCountsAreRefused) {
  // Each case applies its change to a fresh sample, so the cases do not affect one another.
  struct Case {
    std::string name;
    std::function<void(ModelBufferSpec&)> change;
    bool parses;
  };
  // The return type is spelled out because a deduced one would be a copy, and the edits would
  // never reach the specification.
  auto firstFace = [](ModelBufferSpec& s) -> mapwriter::ModelBufferFace& { return s.models[0].meshes[0].faces[0]; };
  const std::vector<Case> cases = {
      {"corner names the last vertex", [&](ModelBufferSpec& s) { firstFace(s).corners[2] = 4; }, true},
      {"corner past the vertices", [&](ModelBufferSpec& s) { firstFace(s).corners[2] = 5; }, false},
      {"negative corner", [&](ModelBufferSpec& s) { firstFace(s).corners[0] = -1; }, false},
      {"material the model lacks", [&](ModelBufferSpec& s) { firstFace(s).material = 1; }, false},
      {"negative material", [&](ModelBufferSpec& s) { firstFace(s).material = -1; }, false},
      {"texture the buffer lacks", [](ModelBufferSpec& s) { s.models[0].materials[0].textureIndex = 1; }, false},
      {"untextured material ignores its index",
       [](ModelBufferSpec& s) { s.models[0].materials[0] = {{{1, 1, 1, 1}}, 0, 7}; }, true},
      {"100 materials", [](ModelBufferSpec& s) { s.models[0].materials.resize(100); }, true},
      {"101 materials", [](ModelBufferSpec& s) { s.models[0].materials.resize(101); }, false},
      {"level of width 0", [](ModelBufferSpec& s) { s.textures[0][1].width = 0; }, false},
      {"level pixels past the buffer", [](ModelBufferSpec& s) { s.textures[0][1] = {64, 64, {0}}; }, false},
      {"16 levels", [](ModelBufferSpec& s) { s.textures[0].resize(16, {1, 1, {0}}); }, false},
      {"15 levels", [](ModelBufferSpec& s) { s.textures[0].resize(15, {1, 1, {0}}); }, true},
      {"faces without coordinates",
       [&](ModelBufferSpec& s) {
         // A count of 0 never equals 3 or 4, so the parser goes straight from the corners to the
         // next face.
         for (auto& face : s.models[0].meshes[0].faces) face.texCoords.clear();
       },
       true},
      {"coordinate count not the corners'",
       [&](ModelBufferSpec& s) { s.models[0].meshes[0].faces[1].texCoords.pop_back(); }, true},
  };
  for (const Case& c : cases) {
    ModelBufferSpec spec = mapwriter::SampleModelSpec();
    c.change(spec);
    // For the case with three pairs, 6 * 4 = 24 bytes are cut off below: three pairs of two 4-byte
    // floats. The buffer then ends right after the quad's corners, so a parser that did read the
    // pairs would run past the end and fail.
    std::vector<uint8_t> buffer = mapwriter::ModelBuffer(spec);
    // A quad with three pairs has no coordinates: the parser must not read
    // the pairs the writer still put at the end.
    if (c.name == "coordinate count not the corners'") buffer.resize(buffer.size() - 6 * 4);
    ParsedModel model;
    EXPECT_EQ(Parse(buffer, 0, &model), c.parses) << c.name;
  }
}

TEST(ModelBufferTest, HugeCountsAreRefusedBeforeAllocating) {
  std::vector<uint8_t> buffer = mapwriter::SampleModelBuffer();
  ParsedModel model;
  // Vertex count of the one mesh, then the model count and texture count.
  const size_t meshStart = buffer.size() - 2 * 4 - 5 * 12 - (12 + 12 + 24) - (12 + 16 + 32);
  // The first two offsets are the mesh's vertex and face counts, the last two the counts at the
  // start of the buffer. meshStart is counted back from the end: 60 bytes of quad, 48 of triangle,
  // 60 of vertices and 8 of counts, 176 in all.
  for (size_t offset : {meshStart, meshStart + 4, size_t(0), size_t(4)}) {
    std::vector<uint8_t> bad = buffer;
    // At 12 bytes a vertex this count asks for over 25 billion bytes, a product that does not fit
    // in 32 bits, so the size check has to work in 64.
    const int32_t huge = 0x7FFFFFFF;
    std::memcpy(&bad[offset], &huge, 4);
    EXPECT_FALSE(Parse(bad, 0, &model)) << offset;
    // Overwrites the same four bytes, so the negative count is tried at the same place.
    const int32_t negative = -1;
    std::memcpy(&bad[offset], &negative, 4);
    EXPECT_FALSE(Parse(bad, 0, &model)) << offset;
  }
}

// Mesh entries that all name one large mesh would each copy it: a buffer of
// tens of kilobytes asking for tens of megabytes (a damaged 8 MiB object
// buffer, for as much memory as the process has). Meshes are read only
// while together they fit in the buffer.
TEST(ModelBufferTest, MeshEntriesNamingOneMeshOverAndOverAreRefused) {
  constexpr int kEntries = 400;
  ModelBufferSpec spec = mapwriter::SampleModelSpec();
  mapwriter::ModelBufferMesh& big = spec.models[0].meshes[0];
  // The mesh is charged 4000 * 12 + 2 * 24 = 48048 bytes, so 400 copies would come to about 19
  // million bytes.
  big.vertices.resize(4000, {0.5f, 0.5f, 0.5f});
  // Resizing may move the meshes and leave the reference big dangling, so the large mesh has to be
  // filled first. The added meshes have one vertex and no faces.
  spec.models[0].meshes.resize(kEntries, mapwriter::ModelBufferMesh{{{0, 0, 0}}, {}});
  std::vector<uint8_t> buffer = mapwriter::ModelBuffer(spec);
  ParsedModel model;
  ASSERT_TRUE(Parse(buffer, 0, &model));  // as written: each entry its own mesh
  ASSERT_EQ(model.meshes.size(), size_t(kEntries));

  // Reads a 32-bit value from the finished bytes; memcpy does so without asking for alignment.
  auto word = [&](size_t at) {
    int32_t v = 0;
    std::memcpy(&v, &buffer[at], 4);
    return v;
  };
  const int32_t textureCount = word(4);
  // Follows the path the parser takes: past the texture table to the first model entry, whose
  // first word is the model's offset. The mesh table starts 8 bytes into the model, after its mesh
  // and material counts.
  const size_t modelData = size_t(word(8 + size_t(textureCount) * 40));
  const size_t meshTable = modelData + 8;
  const int32_t firstMesh = word(meshTable);
  // Entries are 40 bytes apart and begin with the mesh offset. From the second on, all are pointed
  // at the large mesh, so every offset is valid by itself and only the shared budget can refuse
  // the buffer.
  for (size_t i = 1; i < size_t(kEntries); ++i) std::memcpy(&buffer[meshTable + i * 40], &firstMesh, 4);
  EXPECT_FALSE(Parse(buffer, 0, &model));
  EXPECT_TRUE(model.meshes.empty());
}

TEST(ModelBufferTest, QuadBecomesTwoTrianglesSharingOneNormal) {
  ParsedModel model;
  // The buffer is a temporary and is gone after this line. That does not matter here, since the
  // vertex arrays are built from copied vertices and faces and not from the texture pixels.
  ASSERT_TRUE(Parse(mapwriter::SampleModelBuffer(), 0, &model));
  const std::vector<std::vector<ModelVertex>> arrays = draw3d::BuildModelVertexArrays(model);
  ASSERT_EQ(arrays.size(), 1u);
  // 3 vertices for the triangle and 6 for the quad.
  ASSERT_EQ(arrays[0].size(), 9u);
  // Quad corners 1, 3, 4, 2 at (0,0) (1,0) (1,1) (0,1): triangles 0-1-2 and 0-2-3.
  const float expected[6][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}};
  for (int i = 0; i < 6; ++i) {
    // Skips the triangle's 3 vertices to reach the quad.
    const ModelVertex& v = arrays[0][size_t(3 + i)];
    EXPECT_EQ(v.x, expected[i][0]) << i;
    EXPECT_EQ(v.y, expected[i][1]) << i;
    EXPECT_EQ(v.u, expected[i][2]) << i;
    EXPECT_EQ(v.v, expected[i][3]) << i;
    // (P0 - P2) x (P2 - P1) of a face in z = 0 wound counter-clockwise.
    EXPECT_EQ(v.nx, 0.0f);
    EXPECT_EQ(v.ny, 0.0f);
    // P0 - P2 is (-1, -1, 0) and P2 - P1 is (0, 1, 0), so z is -1 * 1 - (-1 * 0) = -1.
    EXPECT_EQ(v.nz, -1.0f) << i;
  }
}

TEST(ModelBufferTest, DegenerateFacesKeepThePreviousNormal) {
  ModelBufferSpec spec = mapwriter::SampleModelSpec();
  auto& faces = spec.models[0].meshes[0].faces;
  // A degenerate first face (all corners on vertex 1), the triangle, then a
  // degenerate quad.
  faces.insert(faces.begin(), {{1, 1, 1}, {}, 0});
  // The insertion has moved the quad to index 2. Its corners 1 and 2 are now the same vertex, so
  // P2 - P1 is zero and so is the product.
  faces[2].corners = {1, 3, 3, 1};
  ParsedModel model;
  ASSERT_TRUE(Parse(mapwriter::ModelBuffer(spec), 0, &model));
  const std::vector<std::vector<ModelVertex>> arrays = draw3d::BuildModelVertexArrays(model);
  // The degenerate faces still emit their vertices; only their normals are borrowed. Index 0 is in
  // the first face, 3 starts the triangle and 11 ends the quad.
  ASSERT_EQ(arrays[0].size(), 3u + 3u + 6u);
  EXPECT_EQ(arrays[0][0].ny, 1.0f);  // nothing before it: up
  EXPECT_EQ(arrays[0][0].nz, 0.0f);
  EXPECT_EQ(arrays[0][3].nz, -1.0f);
  EXPECT_EQ(arrays[0][11].nz, -1.0f);
  EXPECT_EQ(arrays[0][11].ny, 0.0f);
}

TEST(ModelBufferTest, FaceNormalIsUnitLengthOrRefused) {
  const float a[3] = {0, 0, 0}, b[3] = {0, 0, 2}, c[3] = {3, 0, 2};
  // The starting values cannot occur in a unit normal, so an entry that was not written would
  // show.
  float n[3] = {9, 9, 9};
  ASSERT_TRUE(draw3d::ModelFaceNormal(a, b, c, n));
  EXPECT_FLOAT_EQ(n[0], 0.0f);
  // The product is (0, 6, 0), and dividing by its length 6 gives (0, 1, 0).
  EXPECT_FLOAT_EQ(n[1], 1.0f);  // (0, 0, -2) x (-3, 0, 0)
  EXPECT_FLOAT_EQ(n[2], 0.0f);
  const float near[3] = {0, 0, 1e-4f};
  float kept[3] = {7, 7, 7};
  // Two equal corners make b - c zero, so the length is 0, below the limit, and kept must hold its
  // old values.
  EXPECT_FALSE(draw3d::ModelFaceNormal(a, near, near, kept));
  EXPECT_EQ(kept[0], 7.0f);
}

}  // namespace
