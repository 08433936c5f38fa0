// Reads and expands the mesh blocks of map<level>.dat (layout in
// layout/map/mesh_block_layout.h).
#include "map/mesh_block.h"

#include <algorithm>
#include <limits>

#include "bytes/bytes.h"
#include "comm/uncompress.h"
#include "map/mesh_block_layout.h"

namespace mapdata {
namespace {

constexpr int32_t kUncompressMode = 7;
// zlib cannot inflate beyond this ratio.
constexpr uint64_t kMaxInflateRatio = 1032;

// Both arrays are indexed by List. expandedSize counts the whole expanded block with its triangle
// blocks, roadsASize just road list A, so Expand can size its buffer for either kind of request.
struct BlockHeader {
  int32_t expandedSize, roadsASize;
  int32_t count[meshlayout::kListCount];  // road list A, road list B, areas, points
  int32_t offset[meshlayout::kListCount];
};
enum List { kRoadsA, kRoadsB, kAreas, kPoints };

// The count limits bound the index vectors that are later resized from these numbers. Offsets are
// just checked for sign here; ListReader tests them against the block size.
bool ReadHeader(bytes::Reader& in, BlockHeader* h) {
  if (!in.skip(4) || !in.i32le(&h->expandedSize) || !in.i32le(&h->roadsASize)) return false;
  for (int32_t& c : h->count) {
    if (!in.i32le(&c)) return false;
  }
  for (int32_t& o : h->offset) {
    if (!in.i32le(&o)) return false;
  }
  const int32_t limits[meshlayout::kListCount] = {kMaxLineRecords, kMaxLineRecords, kMaxLineRecords, kMaxListRecords};
  for (int i = 0; i < meshlayout::kListCount; ++i) {
    if (h->count[i] < 0 || h->count[i] > limits[i] || h->offset[i] < 0) return false;
  }
  return h->expandedSize >= 0 && h->roadsASize >= 0;
}

// The count is compared with the bytes left before the vector grows, so a damaged count cannot
// cause a huge allocation: 10 bytes left allow two numbers. The limit is exclusive because the
// values are indices into a list of that many records.
bool ReadNumbers(bytes::Reader& in, int32_t n, int32_t limit, std::vector<int32_t>* out) {
  if (n < 0 || static_cast<size_t>(n) > in.remaining() / 4) return false;
  out->resize(static_cast<size_t>(n));
  for (int32_t& v : *out) {
    if (!in.i32le(&v) || v < 0 || v >= limit) return false;
  }
  return true;
}

// The cells follow the header directly, so this must run on the reader ReadHeader has just
// advanced. In each cell the five fixed numbers come first, then the three index lists they
// announce.
bool ReadCells(bytes::Reader& in, const BlockHeader& h, MeshSlot* slot) {
  for (CellRecord& cell : slot->cells) {
    int32_t na, nb, nc;
    if (!in.i32le(&na) || !in.i32le(&nb) || !in.i32le(&nc) || !in.i32le(&cell.firstPoint) ||
        !in.i32le(&cell.endPoint)) {
      return false;
    }
    // endPoint may equal the point count, so it can stand one past the last point; equal ends make
    // an empty range.
    if (cell.firstPoint < 0 || cell.firstPoint > cell.endPoint || cell.endPoint > h.count[kPoints]) {
      return false;
    }
    if (!ReadNumbers(in, na, h.count[kRoadsA], &cell.roadsA) ||
        !ReadNumbers(in, nb, h.count[kRoadsB], &cell.roadsB) ||
        !ReadNumbers(in, nc, h.count[kAreas], &cell.areas)) {
      return false;
    }
  }
  return true;
}

// The expanded buffer, sized up front; a write that would pass its end fails.
class Output {
 public:
  explicit Output(std::vector<uint8_t>* buffer) : buf_(*buffer) {}
  size_t used() const { return used_; }
  bool put(const void* p, size_t n) {
    // used_ never passes the buffer size, so the subtraction cannot wrap, as used_ + n could. With
    // 10 bytes and 8 used, a write of 3 fails and leaves used_ at 8.
    if (n > buf_.size() - used_) return false;
    if (n) std::copy_n(static_cast<const uint8_t*>(p), n, buf_.begin() + static_cast<std::ptrdiff_t>(used_));
    used_ += n;
    return true;
  }
  // Written low byte first whatever the host's byte order, so -2 becomes FE FF FF FF. The unsigned
  // copy keeps the shifts well defined for negative values.
  bool i32(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    const uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    return put(b, 4);
  }
  bool copy(bytes::Reader& in, size_t n) {
    const uint8_t* p;
    return in.bytes(n, &p) && put(p, n);
  }

 private:
  std::vector<uint8_t>& buf_;
  size_t used_ = 0;
};

// Bounds in the block's own 16-bit units, not in expanded coordinates.
struct Box {
  int16_t uMin, uMax, vMin, vMax;
};

// Decodes n points and writes them in absolute coordinates.
bool ExpandPoints(bytes::Reader& in, int n, bool steps, const MeshSlot& slot, int level, Output& out,
                  Box* box) {
  int16_t u = 0, v = 0;
  *box = Box{0, 0, 0, 0};
  for (int i = 0; i < n; ++i) {
    // The first point is a 16-bit pair in both encodings; since u and v start at 0, it is an
    // absolute position.
    if (steps || i == 0) {
      uint16_t du, dv;
      if (!in.u16le(&du) || !in.u16le(&dv)) return false;
      // The step is read unsigned and the sum narrowed to 16 bits, which makes negative steps
      // work: 10 plus 0xFFF6 is 65536, which narrows to 0, the same as subtracting 10.
      u = static_cast<int16_t>(static_cast<uint16_t>(u) + du);
      v = static_cast<int16_t>(static_cast<uint16_t>(v) + dv);
    } else {
      uint8_t du, dv;
      if (!in.u8(&du) || !in.u8(&dv)) return false;
      // The cast to int8_t restores the sign, so a byte of 0xFE moves the point back by two delta
      // steps.
      u = static_cast<int16_t>(u + meshlayout::kDeltaStep * static_cast<int8_t>(du));
      v = static_cast<int16_t>(v + meshlayout::kDeltaStep * static_cast<int8_t>(dv));
    }
    // Starting from the first point keeps 0 out of the bounds: for u from 100 to 200, uMin would
    // otherwise be 0. A record without points keeps the all-zero box.
    if (i == 0) *box = Box{u, u, v, v};
    box->uMin = std::min(box->uMin, u);
    box->uMax = std::max(box->uMax, u);
    box->vMin = std::min(box->vMin, v);
    box->vMax = std::max(box->vMax, v);
    int32_t x, y;
    MAP_ExpandMeshPoint(slot.index.originX, slot.index.originY, &x, &y, u, v, level);
    if (!out.i32(x) || !out.i32(y)) return false;
  }
  return true;
}

// The reader is a copy, so the caller's stays at the start of the list. Records have variable
// length, so each entry notes where its record begins in the buffer. The parts must be consumed in
// stored order, since nothing marks where the next record starts.
bool ExpandLines(bytes::Reader in, int32_t count, const MeshSlot& slot, int level, Output& out,
                 std::vector<RecordIndex>* index) {
  index->resize(static_cast<size_t>(count));
  for (RecordIndex& entry : *index) {
    entry.offset = static_cast<uint32_t>(out.used());
    const uint8_t* head;
    if (!in.bytes(meshlayout::kLineHeadBytes, &head) || !out.put(head, meshlayout::kLineHeadBytes)) return false;
    // The length is a signed byte: zero or a negative value means that no name bytes follow.
    const int nameLength = static_cast<int8_t>(head[meshlayout::kLineNameLengthAt]);
    // Low byte first: 0x2C and 0x01 give 300 points.
    const int n = head[meshlayout::kLinePointCountAt] | head[meshlayout::kLinePointCountAt + 1] << 8;
    if (n > kMaxRecordPoints) return false;
    Box box;
    if (!ExpandPoints(in, n, (head[meshlayout::kLineEncodingAt] & meshlayout::kLineStepsBit) != 0, slot, level, out,
                      &box))
      return false;
    // Three or four points bring one extra byte, five bring two, and two or fewer bring none.
    if (n > 2 && !out.copy(in, static_cast<size_t>((n - 1) / 2))) return false;
    if (nameLength > 0 && !out.copy(in, static_cast<size_t>(nameLength))) return false;
    // The count is read through a second reader so that the copy below still begins at the count
    // and carries it into the buffer: k = 3 copies 8 bytes.
    bytes::Reader anchors = in;
    uint16_t k;
    if (!anchors.u16le(&k) || !out.copy(in, 2u + 2u * k)) return false;
    // The box stays in block units, so a query can convert its point once per mesh and compare it
    // with the entries without decoding any road.
    entry.uMin = box.uMin;
    entry.vMax = box.vMax;
    entry.uMax = box.uMax;
    entry.vMin = box.vMin;
  }
  return true;
}

// Measures the block through a copy of the reader; the caller's reader still stands at the
// triangle head and can copy or skip the whole block. A width of 0 selects the narrow entry size.
bool TriangleBlockBytes(bytes::Reader in, size_t* bytes) {
  uint8_t width, unused;
  uint16_t m;
  if (!in.u8(&width) || !in.u8(&unused) || !in.u16le(&m)) return false;
  *bytes = meshlayout::kTriangleHeadBytes +
           size_t(m) * (width == 0 ? meshlayout::kNarrowTriangleBytes : meshlayout::kWideTriangleBytes);
  // The head has already been read, so its bytes are added back before comparing with the full
  // size.
  return in.remaining() + meshlayout::kTriangleHeadBytes >= *bytes;
}

bool ExpandAreas(bytes::Reader in, int32_t count, const MeshSlot& slot, const ExpandOptions& options,
                 Output& out, std::vector<RecordIndex>* index) {
  index->resize(static_cast<size_t>(count));
  for (RecordIndex& entry : *index) {
    entry.offset = static_cast<uint32_t>(out.used());
    const uint8_t* head;
    if (!in.bytes(meshlayout::kAreaHeadBytes, &head) || !out.put(head, meshlayout::kAreaHeadBytes)) return false;
    const int nameLength = static_cast<int8_t>(head[meshlayout::kAreaNameLengthAt]);
    const int n = head[meshlayout::kAreaPointCountAt] | head[meshlayout::kAreaPointCountAt + 1] << 8;
    if (n > kMaxRecordPoints) return false;
    Box box;
    if (!ExpandPoints(in, n, (head[meshlayout::kAreaFlagsAt] & meshlayout::kAreaStepsBit) != 0, slot, options.level,
                      out, &box))
      return false;
    if (nameLength > 0 && !out.copy(in, static_cast<size_t>(nameLength))) return false;
    size_t triangles;
    if (!TriangleBlockBytes(in, &triangles)) return false;
    // Even unwanted triangles must be passed over, as the next area begins after them. What is
    // skipped here is what SumAreaExtras took off the expected size.
    if (options.keepTriangles ? !out.copy(in, triangles) : !in.skip(triangles)) return false;
    entry.uMin = box.uMin;
    entry.vMax = box.vMax;
    entry.uMax = box.uMax;
    entry.vMin = box.vMin;
  }
  return true;
}

// The buffer gets the attributes, then x and y in place of the stored u and v, then the name. The
// index entry keeps u and v themselves.
bool ExpandPointList(bytes::Reader in, int32_t count, const MeshSlot& slot, int level, Output& out,
                     std::vector<PointIndex>* index) {
  index->resize(static_cast<size_t>(count));
  for (PointIndex& entry : *index) {
    entry.offset = static_cast<uint32_t>(out.used());
    const uint8_t* attributes;
    if (!in.bytes(meshlayout::kPointAttributeBytes, &attributes) ||
        !out.put(attributes, meshlayout::kPointAttributeBytes) || !in.i16le(&entry.u) || !in.i16le(&entry.v)) {
      return false;
    }
    int32_t x, y;
    MAP_ExpandMeshPoint(slot.index.originX, slot.index.originY, &x, &y, entry.u, entry.v, level);
    const int nameLength = static_cast<int8_t>(attributes[meshlayout::kPointNameLengthAt]);
    if (!out.i32(x) || !out.i32(y)) return false;
    if (nameLength > 0 && !out.copy(in, static_cast<size_t>(nameLength))) return false;
  }
  return true;
}

// Bytes of the area triangle blocks, which stay out of the buffer unless kept.
bool SumAreaExtras(bytes::Reader in, int32_t count, size_t* total) {
  *total = 0;
  // Walks the records as ExpandAreas does but decodes no points, so a change to the area layout
  // must be made in both.
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* head;
    if (!in.bytes(meshlayout::kAreaHeadBytes, &head)) return false;
    const int nameLength = static_cast<int8_t>(head[meshlayout::kAreaNameLengthAt]);
    const size_t n = size_t(head[meshlayout::kAreaPointCountAt] | head[meshlayout::kAreaPointCountAt + 1] << 8);
    // Must match what ExpandPoints consumes: five points take 4 + 4 * 2 = 12 bytes as deltas, or
    // 20 as steps. Zero points is a case of its own because n - 1 would wrap.
    const size_t pointBytes = n == 0 ? 0
                              : (head[meshlayout::kAreaFlagsAt] & meshlayout::kAreaStepsBit)
                                  ? meshlayout::kStepPointBytes * n
                                  : meshlayout::kStepPointBytes + meshlayout::kDeltaPointBytes * (n - 1);
    size_t triangles;
    if (!in.skip(pointBytes + size_t(std::max(nameLength, 0))) || !TriangleBlockBytes(in, &triangles) ||
        !in.skip(triangles)) {
      return false;
    }
    *total += triangles;
  }
  return true;
}

// The offset counts from the start of the block, and the new reader runs to the block's end, not
// to the start of the next list.
bool ListReader(const uint8_t* block, size_t size, int32_t offset, bytes::Reader* out) {
  bytes::Reader all(block, size);
  if (!all.seek(static_cast<size_t>(offset))) return false;
  *out = bytes::Reader(all.cursor(), all.remaining());
  return true;
}

// Road list A is expanded first, so its record offsets are the same whether or not the other lists
// follow. The size is settled before anything is written, because Output cannot grow the buffer.
BlockStatus Expand(const uint8_t* block, size_t size, const ExpandOptions& options, MeshSlot* slot) {
  bytes::Reader in(block, size);
  BlockHeader h;
  if (!ReadHeader(in, &h) || !ReadCells(in, h, slot)) return BlockStatus::kDamaged;
  bytes::Reader lists[meshlayout::kListCount] = {{nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}};
  for (int i = 0; i < meshlayout::kListCount; ++i) {
    if (!ListReader(block, size, h.offset[i], &lists[i])) return BlockStatus::kDamaged;
  }
  size_t expected = static_cast<size_t>(options.roadsAOnly ? h.roadsASize : h.expandedSize);
  if (!options.roadsAOnly && !options.keepTriangles) {
    size_t extras;
    // Testing extras against expected first keeps the unsigned subtraction from wrapping. With
    // 1000 bytes declared and 200 of triangles, 800 remain to be filled.
    if (!SumAreaExtras(lists[kAreas], h.count[kAreas], &extras) || extras > expected) {
      return BlockStatus::kDamaged;
    }
    expected -= extras;
  }
  // Every expanded record is at most eight times its compact form.
  if (expected > 8 * size + 64) return BlockStatus::kDamaged;
  slot->buffer.assign(expected, 0);
  Output out(&slot->buffer);
  if (!ExpandLines(lists[kRoadsA], h.count[kRoadsA], *slot, options.level, out, &slot->roadsA)) {
    return BlockStatus::kDamaged;
  }
  if (!options.roadsAOnly &&
      (!ExpandLines(lists[kRoadsB], h.count[kRoadsB], *slot, options.level, out, &slot->roadsB) ||
       !ExpandAreas(lists[kAreas], h.count[kAreas], *slot, options, out, &slot->areas) ||
       !ExpandPointList(lists[kPoints], h.count[kPoints], *slot, options.level, out, &slot->points))) {
    return BlockStatus::kDamaged;
  }
  // Output already refuses to write too much; this also rejects a block that fills less than its
  // declared size.
  return out.used() == expected ? BlockStatus::kOk : BlockStatus::kDamaged;
}

// Block points lie within 72 x 32,768 units of the origin: an origin on the
// globe keeps every expanded point in 32 bits.
bool OriginOnTheGlobe(const MeshIndexRecord& index) {
  // The largest offset is 72 * 32,768 = 2,359,296, so x stays within about 182.4 million, far
  // below the 32-bit limit.
  constexpr int32_t kEastmost = 180000000, kNorthmost = 90000000;
  return index.originX >= -kEastmost && index.originX <= kEastmost && index.originY >= -kNorthmost &&
         index.originY <= kNorthmost;
}

// slot->index is left alone: the caller fills it before ExpandBlock, which takes the mesh origin
// from it after this call.
void ClearLists(MeshSlot* slot) {
  for (CellRecord& cell : slot->cells) cell = CellRecord{};
  slot->buffer.clear();
  slot->roadsA.clear();
  slot->roadsB.clear();
  slot->areas.clear();
  slot->points.clear();
}

}  // namespace

void MAP_ExpandMeshPoint(int32_t originX, int32_t originY, int32_t* x, int32_t* y, int16_t u, int16_t v,
                         int level) {
  // A level outside the table is clamped to its nearest end. v counts against y, so a larger v
  // gives a smaller y.
  const int l = std::clamp(level, 0, kLevelCount - 1);
  *x = originX + kStepX[l] * u;
  *y = originY - kStepY[l] * v;
}

// A frame is the packed size, the unpacked length and then the stream. A length of 0 is reported
// as kMemory before the packed size is looked at. The declared length is held against the inflate
// ratio before the allocation: 10 packed bytes may claim at most 10,384.
BlockStatus UnpackBlockFrame(const uint8_t* frame, size_t size, std::vector<uint8_t>* unpacked) {
  bytes::Reader in(frame, size);
  int32_t packed, length;
  if (!in.i32le(&packed) || !in.i32le(&length)) return BlockStatus::kDamaged;
  if (length == 0) return BlockStatus::kMemory;
  const uint8_t* stream;
  if (packed <= 0 || length < 0 || length > kMaxUnpackedBytes ||
      static_cast<uint64_t>(length) > kMaxInflateRatio * static_cast<uint64_t>(packed) + 64 ||
      !in.bytes(static_cast<size_t>(packed), &stream)) {
    return BlockStatus::kDamaged;
  }
  // The spare byte gives a stream longer than declared room to show in produced, instead of
  // looking like an exact fit. The resize at the end drops it again.
  unpacked->assign(static_cast<size_t>(length) + 1, 0);
  uint32_t produced = static_cast<uint32_t>(unpacked->size());
  if (COMM_Uncompress(kUncompressMode, unpacked->data(), &produced, stream, static_cast<uint32_t>(packed)) != 0 ||
      produced != static_cast<uint32_t>(length)) {
    unpacked->clear();
    return BlockStatus::kDamaged;
  }
  unpacked->resize(produced);
  return BlockStatus::kOk;
}

// Leaves the file position moved, so each call seeks for itself. A position of 0 or less is
// refused as no block.
BlockStatus ReadBlockFrame(std::FILE* file, int32_t position, std::vector<uint8_t>* unpacked) {
  uint8_t head[meshlayout::kFrameBytes];
  if (position <= 0 || std::fseek(file, position, SEEK_SET) != 0 ||
      std::fread(head, 1, meshlayout::kFrameBytes, file) != meshlayout::kFrameBytes) {
    return BlockStatus::kDamaged;
  }
  bytes::Reader in(head, meshlayout::kFrameBytes);
  int32_t packed, length;
  in.i32le(&packed);
  in.i32le(&length);
  if (length == 0) return BlockStatus::kMemory;
  // The packed bytes must be in the file before anything is allocated for them.
  const long start = std::ftell(file);
  if (packed <= 0 || start < 0 || std::fseek(file, 0, SEEK_END) != 0) return BlockStatus::kDamaged;
  const long end = std::ftell(file);
  // The seek to the end was just to measure, so the position must return to just behind the head.
  // With start 108, end 500 and packed 400, only 392 bytes are there and the frame is refused.
  if (end < start || end - start < packed || std::fseek(file, start, SEEK_SET) != 0) {
    return BlockStatus::kDamaged;
  }
  // The head is put back in front of the packed bytes because UnpackBlockFrame reads both sizes
  // from the frame again.
  std::vector<uint8_t> frame(meshlayout::kFrameBytes + static_cast<size_t>(packed));
  std::copy_n(head, meshlayout::kFrameBytes, frame.begin());
  if (std::fread(frame.data() + meshlayout::kFrameBytes, 1, static_cast<size_t>(packed), file) !=
      static_cast<size_t>(packed)) {
    return BlockStatus::kDamaged;  // a read error only: the length was checked against the file
  }
  return UnpackBlockFrame(frame.data(), frame.size(), unpacked);
}

// slot->index must be set beforehand. The lists are cleared on entry and again after a failed
// expansion, so a damaged block leaves an empty slot, not half-filled lists or those of the
// previous mesh.
BlockStatus ExpandBlock(const uint8_t* block, size_t size, const ExpandOptions& options, MeshSlot* slot) {
  ClearLists(slot);
  if (block == nullptr || size < meshlayout::kBlockHeaderBytes || !OriginOnTheGlobe(slot->index))
    return BlockStatus::kDamaged;
  BlockStatus status = Expand(block, size, options, slot);
  if (status != BlockStatus::kOk) ClearLists(slot);
  return status;
}

}  // namespace mapdata
