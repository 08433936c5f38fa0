// Which blocks a view needs, and the cache of decoded blocks (64 entries,
// trimmed past kCacheTrimBytes, kept across frames).
#pragma once

#include <cstdint>
#include <vector>

#include "m3d/grid.h"
#include "m3d/m3d_state.h"
#include "navi/mek_view_records.h"

namespace m3d {

// Lowest scale level that shows 3D data.
constexpr int kMin3DScaleLevel = 9;

// The map object's world rectangle.
WorldBox WorldBoxOf(const tagMEKMAPOBJECT& mapObject);

// The mesh's records from a cache entry that holds it, else from the files;
// false when the set-0 index lacks the mesh or its mesh index record has no
// origin (no map data).
bool MeshDataOf(M3dState& s, int32_t mesh, MeshData* out);

// The cache entry holding (mesh, set, block), or -1.
int FindCacheEntry(const M3dState& s, int32_t mesh, int32_t set, int32_t block);

// 1 when 3D data can be shown for the map object (its level, the switches,
// and a present block in view).
int HasViewData(M3dState& s, const tagMEKMAPOBJECT& mapObject);

// The block query of a view: the cache entries (0..63) of the listed blocks
// that are cached or could be loaded now, in listing order. Fills the object
// slots when models are on.
std::vector<int> QueryBlocks(M3dState& s, const tagMEKMAPOBJECT& mapObject);

}  // namespace m3d
