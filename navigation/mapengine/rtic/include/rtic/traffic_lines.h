// The traffic lines of a map view: the fixed line store and the links of the
// view selected into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "navi/mek_rtic_records.h"

namespace rtic {

// Bytes of the line store as the target counts them: line records of 12
// bytes, then each line's points (8 bytes a screen point, 12 a ground
// vertex), every line starting on a 4-byte boundary.
constexpr size_t kLineStoreBytes = 307200;
constexpr size_t kStoredLineBytes = 12;
constexpr size_t kScreenPointBytes = 8;
constexpr size_t kGroundVertexBytes = 12;
constexpr size_t kExtraLines = 50;
// The selection stops where the records of the selected links and the 50
// spare ones still leave each of them room for two ground vertices, so that
// a selection that fills up still gives the lines that fit.
constexpr size_t kMaxSelectedLinks = kLineStoreBytes / (kStoredLineBytes + 2 * kGroundVertexBytes) - kExtraLines;

// A link of the view: its mesh block slot (mode 2: its flow item), its index
// in the block (in the item's links of the level) and
// whether its box lies wholly inside the view.
struct ViewLink {
  int16_t slot;
  uint16_t link;
  bool inside;
};

// Made once; a request lays it out afresh.
struct LineStore {
  std::vector<tagMEKTRAFFICLINE> lines;  // room for the largest selection
  std::vector<int32_t> screenPoints;     // the store's point bytes, as screen points
  std::vector<float> groundVertices;     // or as ground vertices
  std::vector<ViewLink> selection;
  std::vector<int32_t> shape;  // the world points of one link
  size_t used = 0;             // target bytes in use
  size_t lineCount = 0;
};
// The store with room for its largest request; null when memory runs out.
std::unique_ptr<LineStore> MakeLineStore();

}  // namespace rtic
