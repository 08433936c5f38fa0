// The mesh table of the search by mesh list (layout in the POI module's
// layout/poi/mesh_table_layout.h).
#include <stdexcept>

#include "bytes/bytes.h"
#include "mapwriter/poi_data.h"
#include "poi/mesh_table_layout.h"

namespace mapwriter {

// Works in two passes: the entries of all meshes first, with a zero in place of each POI list
// offset, then the lists themselves, patching those zeros.
std::vector<uint8_t> BuildPoiMeshTable(const PoiDataSet& set, const std::vector<uint8_t>& header) {
  bytes::Writer out;
  out.bytes(header.data(), header.size());
  const size_t table = out.size();
  out.zeros(meshtablelayout::kOffsetBytes * meshtablelayout::kMeshes);
  std::vector<std::pair<size_t, const PoiMeshEntry*>> listsToPlace;
  for (const auto& [mesh, entries] : set.meshEntries) {
    // Slot mesh + 1 is written too, so the last slot can only serve as an end mark.
    if (mesh + 1 >= meshtablelayout::kMeshes) throw std::invalid_argument("mesh number out of range");
    out.patch_u32le(table + meshtablelayout::kOffsetBytes * mesh, static_cast<uint32_t>(out.size()));
    for (const PoiMeshEntry& e : entries) {
      out.u16le(e.key);
      out.u16le(static_cast<uint16_t>(e.city / meshtablelayout::kCityDivisor));
      // Remembers where the placeholder sits; the pointer refers into set, which outlives this
      // call.
      listsToPlace.emplace_back(out.size(), &e);
      out.u32le(0);
    }
    // Marks where this mesh's entries end, since no entry count is stored.
    out.patch_u32le(table + meshtablelayout::kOffsetBytes * (mesh + 1), static_cast<uint32_t>(out.size()));
  }
  for (const auto& [at, e] : listsToPlace) {
    out.patch_u32le(at, static_cast<uint32_t>(out.size()));
    out.u16le(static_cast<uint16_t>(e->pois.size()));
    for (int32_t poi : e->pois) out.i32le(poi);
  }
  return out.data();
}

}  // namespace mapwriter
