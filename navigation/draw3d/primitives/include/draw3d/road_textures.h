// The road texture set: 11 GL textures from pack entry 3, shared by roads,
// polylines, direction marks and 3D paths. Layout of the entry in
// road_textures.cc.
#pragma once

#include <GLES/gl.h>

#include <cstdint>

namespace draw3d {

constexpr int kRoadTextures = 11;

// 1 loaded; 0 when entry 3 is missing or does not hold 11 items; -1 at the
// first texture that fails (those before it stay loaded).
int32_t LoadRoadTextures();
void ReleaseRoadTextures();
// The GL name of road texture `number`; 0 when not loaded or out of range.
GLuint RoadTexture(int32_t number);

}  // namespace draw3d
