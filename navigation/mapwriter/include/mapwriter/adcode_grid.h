// The administrative code grid dbdata/idx/adcode.dat in both its layouts
// (the map module's adcode_layout.h): codes / 100 per level-0 mesh of the
// default 576-column grid.
#pragma once

#include <cstdint>
#include <vector>

#include "mapwriter/data_root.h"

namespace mapwriter {

// A mesh's stored value: code / 100.
struct AdcodeMeshCode {
  int32_t mesh;
  uint16_t stored;
};
// Simple layout: one u16 per mesh, the file ending after the last mesh of
// the grid (the rest zero).
void WriteSimpleAdcodeGrid(const DataRoot& root, const std::vector<AdcodeMeshCode>& codes);

// A mesh of the sub-grid layout: its codes (stored values) and, with more
// than one code, its sub-grid of code indexes (row-major from the
// north-west).
struct AdcodeSubGridMesh {
  int32_t mesh;
  std::vector<uint16_t> codes;
  std::vector<uint8_t> grid;
};
// Sub-grid layout of w x h sub-cells per mesh (n sub-grid bytes an entry).
void WriteSubGridAdcodeGrid(const DataRoot& root, uint8_t w, uint8_t h, uint16_t n,
                            const std::vector<AdcodeSubGridMesh>& meshes);

}  // namespace mapwriter
