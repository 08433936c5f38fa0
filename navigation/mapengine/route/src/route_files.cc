/*
 * Finds the block that holds a mesh, reads and parses it, and keeps it for later requests.
 * BlockMeshes takes the folder and offset from MeshEntry, has OpenArea open that folder's
 * route.dat, and on a cache miss calls ReadBlock and offers the result to the cache. Open must
 * come first, as it sets the root, the bias and the index file. One route.dat is open at a time
 * and shared by block and extension reads, so OpenArea has to run before each group of them.
 * RoadPositions stands apart and reads only roumap.dat.
 */
#include "route/route_files.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "bytes/bytes.h"
#include "comm/last_error.h"
#include "comm/paths.h"
#include "comm/uncompress.h"
#include "route/errors.h"
#include "route/road_map_layout.h"
#include "route/route_block_layout.h"

namespace route {
namespace {

constexpr uint64_t kLevelEntriesAt = routelayout::kLevelEntriesAt;
constexpr uint64_t kLevelEntryBytes = routelayout::kLevelEntryBytes, kMeshEntryBytes = routelayout::kMeshEntryBytes;
using routelayout::kExtensionFlag;
using routelayout::kNarrowExtensionHeader;
using routelayout::kNarrowLinkBytes;
using routelayout::kOffsetMask;
using routelayout::kWideExtensionHeader;
using routelayout::kWideFlag;
using routelayout::kWideLinkBytes;
constexpr size_t kFolderBytes = routelayout::kEntryFolderBytes;
// Bounds what an extension header can make the reader allocate: at two bytes a number, one mesh's
// numbers take at most 2 MiB.
constexpr uint32_t kMaxExtensionLinks = 1u << 20;

}  // namespace

// Everything read under the previous root is dropped before the new files are opened. Only the
// index decides the result: without roumap.dat the other reads still work and RoadPositions
// answers false.
bool RouteFiles::Open(const std::string& root, uint16_t bias) {
  cache_.Clear();
  meshEntries_.clear();
  root_ = root;
  bias_ = bias;
  routeDat_.reset();
  areaOpen_ = false;
  roadMap_.reset();
  std::string path;
  if (COMM_BuildPath(&path, root.c_str(), {"dbdata", "idx", "rouidx.dat"})) index_.reset(std::fopen(path.c_str(), "rb"));
  if (COMM_BuildPath(&path, root.c_str(), {"dbdata", "china", "roumap.dat"})) {
    roadMap_.reset(std::fopen(path.c_str(), "rb"));
  }
  if (!index_) COMM_SetLastError(kErrIndexClosed);
  return index_ != nullptr;
}

// All or nothing: a short read counts as a failure. The offset is checked against LONG_MAX because
// fseek takes a long, and where that has 32 bits a larger offset would not survive the cast.
bool RouteFiles::ReadAt(std::FILE* f, uint64_t offset, size_t n, uint8_t* out) const {
  if (f == nullptr || offset > static_cast<uint64_t>(LONG_MAX)) return false;
  if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return false;
  return std::fread(out, 1, n, f) == n;
}

bool RouteFiles::OpenArea(const char* name, size_t length) {
  // The name is compared by length because a folder name that fills its whole field in the index
  // has no terminating zero.
  if (areaOpen_ && openArea_.compare(0, std::string::npos, name, length) == 0) return true;
  const std::string area(name, length);
  std::string path;
  const bool national = length == 0;
  // The name becomes part of a path, so it is checked first. A refusal leaves the file that is
  // open, and its name, as they were.
  if (!national && !COMM_IsSafeFolderName(name, length)) return false;
  if (COMM_BuildPath(&path, root_.c_str(), {"dbdata", national ? "china" : area.c_str(), "route.dat"})) {
    routeDat_.reset(std::fopen(path.c_str(), "rb"));
  } else {
    routeDat_.reset();
  }
  // After a failed open this is false, so the next call for the same area tries again instead of
  // matching the name alone.
  areaOpen_ = routeDat_ != nullptr;
  openArea_ = area;
  if (!areaOpen_) COMM_SetLastError(kErrRouteDat);
  return areaOpen_;
}

bool RouteFiles::LevelMeshCount(int level, uint32_t* count) const {
  uint8_t raw[kLevelEntryBytes] = {};
  bytes::Reader in(raw, sizeof raw);
  return ReadAt(index_.get(), kLevelEntriesAt + kLevelEntryBytes * static_cast<uint64_t>(level), sizeof raw, raw) &&
         in.skip(routelayout::kLevelMeshCountAt) && in.u32le(count);
}

// Takes two reads on first use: the level's entry gives the mesh count and the table's offset,
// then the table gives the mesh's own entry. The pointer handed out leads into meshEntries_, which
// Open clears.
bool RouteFiles::MeshEntry(int level, int32_t mesh, const uint8_t** entry) {
  const uint64_t key = static_cast<uint64_t>(level) << 32 | static_cast<uint32_t>(mesh);
  const auto kept = meshEntries_.find(key);
  if (kept != meshEntries_.end()) {
    *entry = kept->second.data();
    return true;
  }
  // One buffer serves both reads, so kMeshEntryBytes must not be smaller than kLevelEntryBytes.
  std::array<uint8_t, kMeshEntryBytes> raw{};
  uint32_t meshCount = 0, table = 0;
  bytes::Reader levelEntry(raw.data(), kLevelEntryBytes);
  if (!ReadAt(index_.get(), kLevelEntriesAt + kLevelEntryBytes * static_cast<uint64_t>(level), kLevelEntryBytes,
              raw.data()) ||
      !levelEntry.skip(routelayout::kLevelMeshCountAt) || !levelEntry.u32le(&meshCount) || !levelEntry.u32le(&table)) {
    return false;
  }
  // Mesh numbers count from 1, so mesh 1 has the table's first entry. A mesh of 0 would pass this
  // test and wrap in the offset below; BlockMeshes turns it away beforehand.
  if (table == 0 || static_cast<uint32_t>(mesh) > meshCount) return false;
  if (!ReadAt(index_.get(), table + kMeshEntryBytes * (static_cast<uint64_t>(mesh) - 1), kMeshEntryBytes, raw.data())) {
    return false;
  }
  *entry = meshEntries_.emplace(key, raw).first->second.data();
  return true;
}

// Appends copies of all the block's meshes to out and returns how many were added, 0 on failure.
// When none of them has the requested number, found stays at the first one added, so callers
// compare the number themselves.
size_t RouteFiles::LoadBlock(int level, int32_t mesh, bool wantDown, std::vector<RouteMesh>* out, size_t* found,
                             bool trimLarge) {
  // BlockMeshes may return the address of this vector, so it has to live until the copy is made.
  std::vector<RouteMesh> uncached;
  const std::vector<RouteMesh>* block = BlockMeshes(level, mesh, wantDown, trimLarge, &uncached);
  if (block == nullptr) return 0;
  const size_t before = out->size();
  out->insert(out->end(), block->begin(), block->end());
  *found = before;
  for (size_t i = before; i < out->size(); ++i) {
    if ((*out)[i].mesh == mesh) *found = i;
  }
  return out->size() - before;
}

// keptBlocks_ holds bare pointers into the cache and cannot tell which of them a drop made stale,
// so any drop empties it whole. That costs only a new lookup by block.
void RouteFiles::ForgetDroppedBlocks() {
  if (cache_.Drops() == keptDrops_) return;
  keptBlocks_.clear();
  keptDrops_ = cache_.Drops();
}

// Looks in keptBlocks_ by mesh, then in the cache by block, then in the file. The answer points
// into the cache or to the caller's uncached vector; a cached one must not be held across a later
// call, which may drop it.
const std::vector<RouteMesh>* RouteFiles::BlockMeshes(int level, int32_t mesh, bool wantDown, bool trimLarge,
                                                      std::vector<RouteMesh>* uncached, const PlainCosts** costs) {
  if (costs != nullptr) *costs = nullptr;
  if (!index_) {
    COMM_SetLastError(kErrIndexClosed);
    return nullptr;
  }
  if (level < 0 || level >= kLevelCount || mesh < 1) return nullptr;
  // Trimming applies to the top level alone. Folding the flag here keeps a lower level's block
  // from being cached twice, once for each value of trimLarge.
  const bool trimmed = trimLarge && level == kLevelCount - 1;
  // The level starts at bit 34, the mesh at bit 2, and the two flags take the lowest bits, so no
  // fields overlap: level 1, mesh 5 with down lengths and untrimmed gives 2^34 + 20 + 2.
  const uint64_t keptKey = static_cast<uint64_t>(level) << 34 | static_cast<uint64_t>(mesh) << 2 |
                           static_cast<uint64_t>(wantDown) << 1 | static_cast<uint64_t>(trimmed);
  ForgetDroppedBlocks();
  if (const auto known = keptBlocks_.find(keptKey); known != keptBlocks_.end()) {
    if (costs != nullptr) *costs = known->second.costs;
    return known->second.meshes;
  }
  const uint8_t* raw = nullptr;
  if (!MeshEntry(level, mesh, &raw)) return nullptr;
  uint32_t entryWord = 0;
  bytes::Reader entry(raw, kMeshEntryBytes);
  entry.u32le(&entryWord);
  const char* folder = reinterpret_cast<const char*>(raw + routelayout::kEntryFolderAt);
  const size_t folderLength = strnlen(folder, kFolderBytes);
  const uint32_t biased = entryWord & kOffsetMask;
  const bool wide = (entryWord & kWideFlag) != 0;
  // Offsets are stored with the bias added: with a bias of 100, a stored 5000 means 4900. A
  // smaller stored value would wrap round in the unsigned subtraction below.
  if (biased < bias_) return nullptr;
  if (!OpenArea(folder, folderLength)) return nullptr;

  // The key names the block, not the mesh, so meshes whose entries give the same folder and offset
  // share one cached block.
  const BlockCache::Key key{level, std::string(folder, folderLength), biased - uint64_t{bias_}, wantDown, trimmed};
  const PlainCosts* keptCosts = nullptr;
  const std::vector<RouteMesh>* kept = cache_.Find(key, &keptCosts);
  if (kept == nullptr) {
    uncached->clear();
    if (!ReadBlock(key, (entryWord & kExtensionFlag) != 0, wide, uncached)) return nullptr;
    kept = cache_.Add(key, uncached, &keptCosts);
    // The cache did not take the block. It is not noted in keptBlocks_, since the vector belongs
    // to the caller, and costs stays null.
    if (kept == nullptr) return uncached;
    ForgetDroppedBlocks();  // making room may have dropped blocks
  }
  keptBlocks_.emplace(keptKey, KeptBlock{kept, keptCosts});
  if (costs != nullptr) *costs = keptCosts;
  return kept;
}

// Reads, in file order, an optional extension header, eight bytes with the stored and unpacked
// sizes, and the data; the extension numbers follow. The right area must be open already, and out
// must come in empty.
bool RouteFiles::ReadBlock(const BlockCache::Key& key, bool extended, bool wide, std::vector<RouteMesh>* out) {
  uint64_t at = key.offset;
  ExtensionHeader ext;
  if (extended) {
    if (!ReadExtensionHeader(at, wide, &ext)) return false;
    at += ext.headerBytes;
  }
  uint8_t frame[8];
  uint32_t stored = 0, unpacked = 0;
  bytes::Reader sizes(frame, sizeof frame);
  if (!ReadAt(routeDat_.get(), at, sizeof frame, frame) || !sizes.u32le(&stored) || !sizes.u32le(&unpacked)) return false;
  // Both sizes come from the file, so they are bounded before they decide an allocation.
  if (stored == 0 || unpacked == 0 || unpacked > kMaxBlockBytes || stored > kMaxBlockBytes) return false;
  // Running out of memory here is not a damaged block: the allocation
  // failure goes up to the caller's guard, which answers the memory code,
  // rather than the search going round a mesh it could have read.
  std::vector<uint8_t> packed(stored), content(unpacked);
  if (!ReadAt(routeDat_.get(), at + sizeof frame, stored, packed.data())) return false;
  // Blocks of level 2 are stored unpacked. Stored bytes beyond the unpacked size are ignored, but
  // fewer would make the copy read past the buffer.
  if (key.level == 2) {
    if (stored < unpacked) return false;
    std::memcpy(content.data(), packed.data(), unpacked);
  } else {
    // Goes in as the room available and comes back as the bytes written; anything but a full block
    // is refused.
    uint32_t produced = unpacked;
    if (COMM_Uncompress(0, content.data(), &produced, packed.data(), stored) != 0 || produced != unpacked) return false;
  }
  if (ext.totalLinks != 0) {
    // Each mesh of the block makes room for T links: its T extension numbers
    // must be in the file before any of that room is made.
    uint16_t meshes = 0;
    bytes::Reader count(content.data(), content.size());
    // With 3 meshes and T = 1000 the numbers end 6000 bytes after the stored data, and reading the
    // last of those bytes shows that the file reaches that far.
    const uint64_t numbersEnd = at + sizeof frame + stored + uint64_t{2} * ext.totalLinks * (count.u16le(&meshes) ? meshes : 0);
    uint8_t last = 0;
    if (!ReadAt(routeDat_.get(), numbersEnd - 1, 1, &last)) return false;
  }
  const size_t added = ParseRouteBlock(content.data(), content.size(), wide, key.wantDown, out, ext.totalLinks, key.trimmed);
  if (added == 0) return false;
  // Parsing has already filled out by now, so a failure here empties it again and no mesh is left
  // with half its extension data.
  if (ext.totalLinks != 0 && !AttachExtensions(ext, at, at + sizeof frame + stored, key.area, out, 0)) {
    out->clear();
    return false;
  }
  return true;
}

bool RouteFiles::ReadExtensionHeader(uint64_t at, bool wide, ExtensionHeader* ext) const {
  ext->headerBytes = wide ? kWideExtensionHeader : kNarrowExtensionHeader;
  uint8_t raw[kWideExtensionHeader];
  if (!ReadAt(routeDat_.get(), at, ext->headerBytes, raw)) return false;
  bytes::Reader in(raw, ext->headerBytes);
  // Apart from the directory offset, which is always four bytes, the fields are four bytes wide in
  // a wide block and two in a narrow one.
  auto word = [&](uint32_t* v) {
    if (wide) return in.u32le(v);
    uint16_t w = 0;
    const bool ok = in.u16le(&w);
    *v = w;
    return ok;
  };
  // The order of the calls is the order of the fields in the file. A total of 0 is refused because
  // ReadBlock takes 0 to mean that there is no extension header.
  return in.u32le(&ext->directory) && word(&ext->totalLinks) && word(&ext->count) && word(&ext->farFirst) &&
         word(&ext->farCount) && word(&ext->shortcutFirst) && word(&ext->shortcutCount) && ext->totalLinks != 0 &&
         ext->count != 0 && ext->totalLinks <= kMaxExtensionLinks && ext->count <= ext->totalLinks;
}

// The extension numbers of each mesh of the block (T u16 each, after the
// block data) and the extension directory; every range checked.
bool RouteFiles::AttachExtensions(const ExtensionHeader& ext, uint64_t afterHeader, uint64_t numbersAt,
                                  const std::string& area, std::vector<RouteMesh>* meshes, size_t first) {
  const size_t entryBytes = ext.headerBytes == kWideExtensionHeader ? 12 : 8;
  std::vector<uint8_t> raw(ext.count * entryBytes);
  // The stored offset counts from the end of the header and leaves out one run of T numbers: a
  // stored 500 with T = 100 means 700 bytes past the header.
  const uint64_t directory = afterHeader + ext.directory + uint64_t{ext.totalLinks} * 2;
  if (!ReadAt(routeDat_.get(), directory, raw.size(), raw.data())) return false;
  std::vector<Extension> table(ext.count);
  bytes::Reader in(raw.data(), raw.size());
  for (size_t k = 0; k < table.size(); ++k) {
    uint32_t offset = 0, firstPosition = 0, count = 0;
    uint16_t narrow[2] = {};
    const bool ok = entryBytes == 12 ? in.u32le(&offset) && in.u32le(&firstPosition) && in.u32le(&count)
                                     : in.u32le(&offset) && in.u16le(&narrow[0]) && in.u16le(&narrow[1]);
    if (!ok) return false;
    if (entryBytes == 8) {
      firstPosition = narrow[0];
      count = narrow[1];
    }
    table[k].first = firstPosition;
    table[k].count = count;
    // Each offset counts from the end of its own entry: with 8-byte entries, the first is taken
    // from directory + 8 and the second from directory + 16.
    table[k].recordsAt = directory + (k + 1) * entryBytes + offset;
  }
  std::vector<uint8_t> numbers(ext.totalLinks * size_t{2});
  for (size_t i = first; i < meshes->size(); ++i) {
    RouteMesh& m = (*meshes)[i];
    if (!ReadAt(routeDat_.get(), numbersAt + (i - first) * numbers.size(), numbers.size(), numbers.data())) return false;
    bytes::Reader n(numbers.data(), numbers.size());
    m.extensionOf.resize(ext.totalLinks);
    // Both positions and extension numbers count from 1, which leaves 0 free to mean a link of the
    // block itself.
    for (uint32_t p = 1; p <= ext.totalLinks; ++p) {
      uint16_t k = 0;
      n.u16le(&k);
      // The block's own links lie in no extension; the others in the one
      // whose range holds them.
      const bool own = p <= m.baseLinks;
      if (own != (k == 0) || k > ext.count) return false;
      if (k != 0 && !m.InRange(p, table[k - 1u].first, table[k - 1u].count)) return false;
      m.extensionOf[p - 1] = k;
    }
    // Each mesh gets its own copy of the table, because LoadExtension sets the loaded flag for one
    // mesh at a time.
    m.extensions = table;
    m.farFirst = ext.farFirst;
    m.farCount = ext.farCount;
    m.shortcutFirst = ext.shortcutFirst;
    m.shortcutCount = ext.shortcutCount;
    m.area = area;
  }
  return true;
}

// Fills the link positions of extension k from the file, once per mesh object. Another area may
// have been opened since the block was read, so the mesh's own area is opened again first.
bool RouteFiles::LoadExtension(RouteMesh* m, uint32_t k) {
  if (k == 0 || k > m->extensions.size()) return false;
  Extension& ext = m->extensions[k - 1];
  if (ext.loaded) return true;
  if (!OpenArea(m->area.c_str(), m->area.size())) return false;
  const size_t linkBytes = m->wide ? kWideLinkBytes : kNarrowLinkBytes;
  // Written as a subtraction so that no sum can overflow. With 100 links and a count of 20, first
  // may be 81 at most.
  if (ext.count > m->links.size() || ext.first == 0 || ext.first - 1 > m->links.size() - ext.count) return false;
  std::vector<uint8_t> raw(ext.count * linkBytes);
  if (!ReadAt(routeDat_.get(), ext.recordsAt, raw.size(), raw.data())) return false;
  // The records are read and checked here first, so a bad one leaves the mesh's links untouched.
  std::vector<Link> links(ext.count);
  for (size_t i = 0; i < links.size(); ++i) {
    if (!ReadLinkRecord(raw.data() + i * linkBytes, linkBytes, m->wide, &links[i]) || !m->HasNode(links[i].fromNode) ||
        !m->HasNode(links[i].toNode)) {
      return false;
    }
  }
  // The search's marks on the positions stay.
  for (size_t i = 0; i < links.size(); ++i) {
    Link& kept = m->links[ext.first - 1 + i];
    links[i].searchMarks = kept.searchMarks;
    links[i].avoidMarks = kept.avoidMarks;
    kept = links[i];
  }
  ext.loaded = true;
  return true;
}

bool RouteFiles::RoadPositions(int32_t mapMesh, uint32_t roadIndex, uint16_t* level1, uint16_t* level2) {
  *level1 = *level2 = 0;
  if (!roadMap_ || mapMesh < 0) return false;
  uint8_t raw[kRoadMapEntryBytes];
  int16_t packedFlag = 0;
  uint16_t count = 0;
  uint32_t offset = 0;
  bytes::Reader entry(raw, sizeof raw);
  // Map meshes count from 0 here, unlike the route meshes, so no 1 is taken off.
  if (!ReadAt(roadMap_.get(), kRoadMapEntriesAt + kRoadMapEntryBytes * static_cast<uint64_t>(mapMesh), sizeof raw,
              raw) ||
      !entry.i16le(&packedFlag) || !entry.u16le(&count) || !entry.u32le(&offset)) {
    return false;
  }
  // This also refuses an empty table, so wanted is above 0 from here on.
  if (roadIndex >= count) return false;
  const uint32_t wanted = count * kRoadMapValueBytes;
  std::vector<uint8_t> table(wanted);
  if (packedFlag != 0) {
    uint8_t frame[kRoadMapFrameBytes];
    uint32_t stored = 0, unpacked = 0;
    bytes::Reader sizes(frame, sizeof frame);
    if (!ReadAt(roadMap_.get(), offset, sizeof frame, frame) || !sizes.u32le(&stored) || !sizes.u32le(&unpacked)) {
      return false;
    }
    if (unpacked != wanted || stored == 0 || stored > kMaxBlockBytes) return false;
    std::vector<uint8_t> packed(stored);
    uint32_t produced = wanted;
    if (!ReadAt(roadMap_.get(), offset + uint64_t{kRoadMapFrameBytes}, stored, packed.data()) ||
        COMM_Uncompress(0, table.data(), &produced, packed.data(), stored) != 0 || produced != wanted) {
      return false;
    }
  } else if (!ReadAt(roadMap_.get(), offset, wanted, table.data())) {
    return false;
  }
  bytes::Reader in(table.data(), table.size());
  uint32_t value = 0;
  // One value holds both positions: the low 16 bits for level 1, and the 16 bits from
  // kRoadMapLevelTwoShift up for level 2.
  if (!in.seek(size_t{roadIndex} * kRoadMapValueBytes) || !in.u32le(&value)) return false;
  *level1 = static_cast<uint16_t>(value);
  *level2 = static_cast<uint16_t>(value >> kRoadMapLevelTwoShift);
  return true;
}

}  // namespace route
