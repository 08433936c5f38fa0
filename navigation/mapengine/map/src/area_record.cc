/*
 * Decodes a single area record into an AreaShape, either from a mesh slot's expanded block or from
 * the country overview image. Both readers seek to the record's offset, read forward field by
 * field and return false at the first read that fails, when the shape may already be partly
 * overwritten.
 */
#include "map/area_record.h"

#include "bytes/bytes.h"
#include "map/country_layout.h"
#include "map/map_module.h"
#include "map/mesh_block_layout.h"

namespace mapdata {

bool ReadArea(const MeshSlot& slot, const RecordIndex& entry, bool withTriangles, AreaShape* out) {
  bytes::Reader in(slot.buffer.data(), slot.buffer.size());
  namespace ml = meshlayout;
  uint8_t head[ml::kAreaHeadBytes];
  if (!in.seek(entry.offset) || !in.copy(head, sizeof head)) return false;
  const int n = head[ml::kAreaPointCountAt] | head[ml::kAreaPointCountAt + 1] << 8;
  out->areaClass = head[ml::kAreaClassAt];
  out->points.resize(2 * size_t(n));
  for (int32_t& v : out->points) {
    if (!in.i32le(&v)) return false;
  }
  // The length is signed: a byte of 0xFF is -1, and no name bytes are skipped.
  const int nameLength = static_cast<int8_t>(head[ml::kAreaNameLengthAt]);
  if (nameLength > 0 && !in.skip(size_t(nameLength))) return false;
  // Cleared even when triangles are not wanted, so a reused shape keeps none from an earlier area.
  out->triangles.clear();
  if (!withTriangles) return true;
  uint8_t kind, unused;
  uint16_t m;
  if (!in.u8(&kind) || !in.u8(&unused) || !in.u16le(&m)) return false;
  out->triangleKind = kind;
  for (uint16_t t = 0; t < m; ++t) {
    // Narrow items carry three byte indices and a fourth byte that is dropped; both widths end up
    // as three indices per triangle.
    if (kind == 0) {
      uint8_t item[ml::kNarrowTriangleBytes];
      if (!in.copy(item, sizeof item)) return false;
      out->triangles.insert(out->triangles.end(), {item[0], item[1], item[2]});
    } else {
      uint16_t a, b, c;
      if (!in.u16le(&a) || !in.u16le(&b) || !in.u16le(&c)) return false;
      out->triangles.insert(out->triangles.end(), {a, b, c});
    }
  }
  return true;
}

// The country overview's area (layout/map/country_layout.h): class, second
// kind flag, n points.
bool ReadCountryArea(const CountrySlot& c, uint32_t offset, AreaShape* out) {
  bytes::Reader in(c.image.data(), c.image.size());
  uint8_t lead[countrylayout::kAreaLeadBytes];
  uint16_t n;
  if (!in.seek(offset) || !in.copy(lead, sizeof lead) || !in.u16le(&n)) return false;
  // The second kind is folded into bit 7, so class 3 becomes 0x83.
  out->areaClass = static_cast<uint8_t>(lead[0] | (lead[1] == 1 ? 0x80 : 0));
  out->points.resize(2 * size_t(n));
  for (int32_t& v : out->points) {
    if (!in.i32le(&v)) return false;
  }
  out->triangles.clear();
  return true;
}

}  // namespace mapdata
