// The administrative code grid idx/adcode.dat: codes / 100 per level-0 mesh
// (mesh m = column + 1 + row x columns). Read by the map module, written by
// the map data writer. Little-endian.
//
// Byte 2 of the 112-byte common header is the layout: 3 sub-grid, anything
// else simple.
// Simple: u16 code / 100 of mesh m at 116 + 2 (m - 1) (0: no code).
// Sub-grid: byte W sub-columns and byte H sub-rows per mesh at 116, u16 N
// sub-grid bytes at 118, i32 entry position of mesh m at 120 + 4 (m - 1)
// (0 or negative: none). Entry: byte K codes, K x u16 codes / 100, and when
// K > 1, N bytes of sub-grid (row-major from the north-west) naming the index
// of each sub-cell's code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace adcodelayout {

constexpr size_t kLayoutByte = 2;
constexpr uint8_t kSubGridLayout = 3;
constexpr uint8_t kSimpleLayout = 0;  // any value but kSubGridLayout
constexpr size_t kGridTable = 116;
constexpr size_t kSubGridPositions = 120;
constexpr int32_t kCodeScale = 100;

// Where mesh m's u16 lies in the simple layout, and its entry position in the
// sub-grid layout.
constexpr size_t SimpleCodeAt(int32_t mesh) { return kGridTable + 2 * static_cast<size_t>(mesh - 1); }
constexpr size_t SubGridPositionAt(int32_t mesh) { return kSubGridPositions + 4 * static_cast<size_t>(mesh - 1); }

}  // namespace adcodelayout
