/*
 * Builds the point mesh that both photos share. transectFP spreads the 44 input points over fixed
 * slots, derives further face points, and adds a frame around the photo and bridge points between
 * frame and face. loadGeometry turns face 0's points into vertices and texture coordinates.
 * kMeshIndices and the point constants elsewhere in the renderer refer to slots by number, so a
 * slot cannot be moved in one place alone.
 */
#include "MienblendRenderer.h"

namespace mienblend {

namespace {

FacePoint Mid(FacePoint a, FacePoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// The frame: 32 points on the unit square's border in eighths, clockwise from
// the top-left corner (mesh points 57..88).
constexpr int kFrameFirst = 57;
constexpr int kFramePoints = 32;

// Takes i from 0 to 31 and yields each corner once: 0, 8, 16 and 24 give (0, 1), (1, 1), (1, 0)
// and (0, 0). Point 12 is (1, 0.5), halfway down the right side.
FacePoint FramePoint(int i) {
  constexpr float kEighth = 0.125f;
  if (i <= 8) return {i * kEighth, 1};                 // top, left to right
  if (i <= 15) return {1, 1 - (i - 8) * kEighth};      // right side, downward
  if (i <= 24) return {1 - (i - 16) * kEighth, 0};     // bottom, right to left
  return {0, (i - 24) * kEighth};                      // left side, upward
}

// Mesh points 89..115: midpoints of a frame point and a face point.
constexpr int kBridgeFirst = 89;
// Entry i gives the two ends for mesh point 89 + i, frame point first: entry 0 puts point 89
// midway between 57 and 50.
constexpr int kBridges[27][2] = {
    {57, 50}, {59, 50}, {59, 52}, {61, 52}, {61, 54}, {63, 54}, {63, 56}, {65, 56}, {67, 56},
    {67, 49}, {69, 49}, {69, 45}, {71, 45}, {71, 41}, {73, 41}, {75, 41}, {75, 37}, {77, 37},
    {79, 37}, {79, 40}, {81, 40}, {83, 40}, {83, 44}, {85, 44}, {85, 48}, {87, 48}, {87, 50}};

}  // namespace

// Triangle 122 is (34, 7, 49), the mirror of the left side's (48, 2, 28): the
// right brow's outer end closes the fan around itself. Drawn from the point
// above that end instead, it would lie over triangles 120 and 123 to 125.
const GLushort kMeshIndices[kTriangles * 3] = {
    57, 89, 58, 89, 90, 58, 89, 50, 90, 58, 90, 59, 90, 50, 51, 59, 90, 91,
    90, 51, 91, 59, 91, 60, 91, 51, 52, 60, 91, 92, 91, 52, 92, 60, 92, 61,
    92, 52, 53, 61, 92, 93, 92, 53, 93, 61, 93, 62, 93, 53, 54, 62, 93, 94,
    93, 54, 94, 62, 94, 63, 94, 54, 55, 63, 94, 95, 94, 55, 95, 63, 95, 64,
    95, 55, 56, 64, 95, 96, 95, 56, 96, 64, 96, 65, 65, 96, 66, 56, 97, 96,
    96, 97, 66, 56, 49, 97, 97, 67, 66, 97, 98, 67, 97, 49, 98, 98, 68, 67,
    49, 99, 98, 98, 99, 68, 49, 47, 99, 99, 69, 68, 99, 100, 69, 47, 100, 99,
    47, 45, 100, 100, 70, 69, 100, 101, 70, 45, 101, 100, 45, 43, 101, 101, 71, 70,
    101, 102, 71, 43, 102, 101, 43, 41, 102, 102, 72, 71, 102, 103, 72, 103, 73, 72,
    41, 103, 102, 103, 74, 73, 104, 74, 103, 41, 104, 103, 39, 104, 41, 104, 75, 74,
    39, 105, 104, 105, 75, 104, 37, 105, 39, 105, 76, 75, 37, 106, 105, 106, 76, 105,
    106, 77, 76, 107, 106, 37, 107, 78, 106, 78, 77, 106, 38, 107, 37, 108, 107, 38,
    108, 79, 107, 79, 78, 107, 40, 108, 38, 108, 80, 79, 109, 108, 40, 109, 80, 108,
    81, 80, 109, 82, 81, 109, 110, 109, 40, 82, 109, 110, 83, 82, 110, 110, 40, 42,
    111, 110, 42, 111, 83, 110, 84, 83, 111, 111, 42, 44, 112, 111, 44, 112, 84, 111,
    85, 84, 112, 46, 112, 44, 113, 112, 46, 85, 112, 113, 86, 85, 113, 113, 46, 48,
    114, 113, 48, 86, 113, 114, 87, 86, 114, 115, 48, 50, 114, 48, 115, 87, 114, 115,
    88, 87, 115, 89, 115, 50, 88, 115, 89, 57, 88, 89, 50, 48, 30, 30, 48, 28,
    50, 30, 25, 50, 25, 51, 51, 25, 52, 25, 29, 52, 52, 29, 53, 53, 29, 35,
    53, 35, 54, 54, 35, 31, 54, 31, 55, 55, 31, 56, 56, 31, 36, 56, 36, 49,
    36, 34, 49, 7, 47, 49, 34, 7, 49, 32, 7, 34, 31, 34, 36, 31, 32, 34,
    33, 32, 31, 35, 33, 31, 32, 8, 7, 33, 8, 32, 33, 6, 8, 29, 33, 35,
    29, 27, 33, 27, 10, 33, 10, 6, 33, 1, 10, 27, 3, 1, 27, 26, 3, 27,
    26, 27, 29, 25, 26, 29, 28, 26, 25, 30, 28, 25, 2, 3, 26, 28, 2, 26,
    48, 2, 28, 48, 46, 2, 46, 44, 2, 44, 4, 2, 2, 0, 3, 2, 4, 0,
    0, 4, 1, 0, 1, 3, 4, 17, 1, 1, 17, 10, 10, 18, 6, 6, 18, 9,
    6, 9, 5, 6, 5, 8, 8, 5, 7, 5, 9, 7, 9, 45, 7, 7, 45, 47,
    9, 14, 45, 9, 16, 14, 9, 18, 16, 10, 17, 18, 17, 15, 18, 15, 16, 18,
    15, 12, 16, 12, 14, 16, 12, 11, 14, 13, 11, 12, 13, 12, 15, 4, 15, 17,
    4, 13, 15, 44, 13, 4, 44, 19, 13, 44, 42, 19, 42, 40, 19, 40, 22, 19,
    40, 38, 22, 38, 37, 22, 19, 22, 24, 19, 24, 23, 19, 23, 21, 19, 21, 11,
    19, 11, 13, 11, 20, 14, 11, 21, 20, 21, 23, 20, 23, 24, 20, 24, 22, 20,
    22, 37, 39, 22, 39, 41, 22, 41, 20, 20, 41, 43, 20, 43, 45, 14, 20, 45,
};

// Width and height must be positive, and 88 ints are read from points. Pixel (50, 100) of a 200 x
// 400 photo becomes (0.25, 0.75), as y is turned upward.
MeshPoints transectFP(const int* points, int width, int height) {
  FacePoint in[kInputPoints];
  for (int k = 0; k < kInputPoints; ++k) {
    in[k] = {static_cast<float>(points[2 * k]) / static_cast<float>(width),
             1 - static_cast<float>(points[2 * k + 1]) / static_cast<float>(height)};
  }
  MeshPoints p{};
  for (int k = 0; k <= 28; ++k) p[k] = in[k];
  // Points 29 and 30 are not in the input. They are 27 and 28 moved along the line from 26 to 25,
  // by half of it and by all of it: if 25 lies 0.04 above 26, they land 0.02 and 0.04 higher.
  p[29] = {p[27].x + (p[25].x - p[26].x) / 2, p[27].y + (p[25].y - p[26].y) / 2};
  p[30] = {p[28].x + (p[25].x - p[26].x), p[28].y + (p[25].y - p[26].y)};
  // Slots 29 and 30 are taken by derived points, so the input index runs two behind the slot from
  // here.
  for (int k = 31; k <= 34; ++k) p[k] = in[k - 2];
  p[35] = {p[33].x + (p[31].x - p[32].x) / 2, p[33].y + (p[31].y - p[32].y) / 2};
  p[36] = {p[34].x + (p[31].x - p[32].x), p[34].y + (p[31].y - p[32].y)};
  // The same construction as for 29 and 30, with 32 and 31 giving the direction.
  p[37] = in[33];
  p[40] = in[34];
  // From the chin at 37, even slots run up one side of the jaw to 48 and odd slots up the other to
  // 49. The input fills some of them, and the midpoints below fill the gaps.
  p[41] = in[35];
  p[44] = in[36];
  p[45] = in[37];
  p[48] = in[38];
  p[49] = in[39];
  p[38] = Mid(in[33], in[34]);
  p[39] = Mid(in[33], in[35]);
  p[42] = Mid(in[36], in[34]);
  p[43] = Mid(in[37], in[35]);
  p[46] = Mid(in[36], in[38]);
  p[47] = Mid(in[37], in[39]);
  p[50] = in[40];
  p[52] = in[41];
  p[54] = in[42];
  p[56] = in[43];
  p[51] = Mid(in[40], in[41]);
  p[53] = Mid(in[41], in[42]);
  p[55] = Mid(in[42], in[43]);
  for (int i = 0; i < kFramePoints; ++i) p[kFrameFirst + i] = FramePoint(i);
  // Has to follow the face and frame slots, since it reads both.
  for (int i = 0; i < 27; ++i) p[kBridgeFirst + i] = Mid(p[kBridges[i][0]], p[kBridges[i][1]]);
  // The two points beside the chin are pushed outward, across the jaw lines.
  p[38].x += (p[37].y - p[40].y) / 12;
  // The offset is the line from 40 to 37 turned a quarter and cut to a twelfth. With the chin at
  // (0.5, 0.2) and 40 at (0.3, 0.3), point 38 moves by about (-0.008, -0.017), down and away from
  // the face.
  p[38].y -= (p[37].x - p[40].x) / 12;
  p[39].x += (p[41].y - p[37].y) / 12;
  // The difference is taken from 37 to 41 here, the other way round, so that this side also moves
  // outward.
  p[39].y -= (p[41].x - p[37].x) / 12;
  return p;
}

// Needs fp0 filled with all 116 points.
void MienblendRenderer::loadGeometry() {
  baseVertices.assign(kMeshPoints * 4, 0);
  texCoords0.assign(kMeshPoints * 2, 0);
  for (int i = 0; i < kMeshPoints; ++i) {
    baseVertices[4 * i] = 2 * fp0[i].x - 1;
    baseVertices[4 * i + 1] = 2 * fp0[i].y - 1;
    baseVertices[4 * i + 3] = 1;
    texCoords0[2 * i] = fp0[i].x;
    // Points have y upward while the photo's first row is its top, so the texture coordinate is
    // flipped.
    texCoords0[2 * i + 1] = 1 - fp0[i].y;
  }
  // Until updateVertex runs, the mesh lies exactly on photo 0.
  movedVertices = baseVertices;
  // updateVertex rewrites just points 0 to 56, so frame and bridge points go on using photo 0's
  // coordinates for photo 1 as well.
  texCoords1 = texCoords0;
}

}  // namespace mienblend
