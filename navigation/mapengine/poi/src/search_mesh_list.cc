// The search by mesh list (kind 9): the caller names POIs by (mesh number,
// key) pairs. The mesh table (allidx3.pdt, layout in
// layout/poi/mesh_table_layout.h) lists for each mesh the areas' entries and
// POI numbers. The area's blocks in a mesh are reached
// as the search around a point reaches a cell's: the area's block
// descriptors whose base point lies in the mesh (the index lists cells by
// area, not by block).
#include <algorithm>
#include <cstring>
#include <vector>

#include "bytes/bytes.h"
#include "poi/block_texts.h"
#include "poi/index_file.h"
#include "poi/mesh_table_layout.h"
#include "poi/near_search.h"
#include "poi/text.h"

namespace poi {
namespace {

constexpr uint32_t kLastMesh = meshtablelayout::kMeshes;
constexpr size_t kMaxMeshes = 400;
constexpr size_t kPairBytes = 8;

struct MeshEntry {
  uint16_t key = 0;
  int32_t city = 0;  // admin code of the area's city
  uint32_t listOffset = 0;
};

std::vector<MeshEntry> ReadMeshEntries(const PoiIndexState& s, uint32_t mesh) {
  std::vector<MeshEntry> out;
  if (!s.thirdIndex) return out;
  for (const auto& [keyAndArea, offset] : ReadCellEntries(*s.thirdIndex, meshtablelayout::kOffsetsAt, mesh)) {
    const uint32_t word = static_cast<uint32_t>(keyAndArea);
    out.push_back(MeshEntry{static_cast<uint16_t>(word & 0xFFFF),
                            static_cast<int32_t>(word >> 16) * meshtablelayout::kCityDivisor,
                            static_cast<uint32_t>(offset)});
  }
  return out;
}

// The POI numbers an entry lists; empty when they lie outside the file.
std::vector<int32_t> ReadPoiNumbers(const PoiIndexState& s, uint32_t offset) {
  std::vector<uint8_t> raw;
  std::vector<int32_t> numbers;
  if (!s.thirdIndex->ReadAt(offset, 2, &raw)) return numbers;
  const size_t count = static_cast<size_t>(raw[0] | raw[1] << 8);
  if (!s.thirdIndex->ReadAt(uint64_t(offset) + 2, 4 * count, &raw)) return numbers;
  bytes::Reader in(raw.data(), raw.size());
  int32_t n = 0;
  while (in.i32le(&n)) numbers.push_back(n);
  return numbers;
}

class MeshListSearch {
 public:
  MeshListSearch(PoiIndexState& s, const SearchRequest& r)
      : s_(s), r_(r), box_(r.radius), keyword_(s, r, NearKeyword::kNames) {}

  // The listed entries of one area in one mesh, block by block.
  int32_t SearchArea(uint32_t mesh, int32_t city, const std::vector<const MeshEntry*>& entries) {
    if (POI_SelectArea(city, kModeNames) == kSelectFailed) return 0;
    const std::vector<size_t>& nameOffsets = NameOffsets(s_);
    int32_t total = 0;
    for (const BlockDescriptor& b : s_.blocks) {
      if (b.poiCount() <= 0 || PointToGridCell(b.baseX(), b.baseY()) != mesh || s_.stop == 1) continue;
      const int32_t first = b.firstPoi(), count = b.poiCount();
      std::vector<PoiRecord> records;
      if (first < 0 || int64_t(first) + count > static_cast<int64_t>(s_.flagWords.size()) ||
          !ReadAreaRecords(s_, first, count, &records))
        continue;
      NearCandidates held(SearchSet::Main(s_));
      const auto offer = [&](int32_t k, int32_t value) {
        const PoiRecord& p = records[static_cast<size_t>(k)];
        int32_t x = 0, y = 0;
        DecodeRelativePoint(b.baseX(), b.baseY(), p.dx, p.dy, &x, &y);
        const int32_t key = BoxDistance(r_.x, r_.y, x, y, box_.halfX, box_.halfY);
        const size_t entry = static_cast<size_t>(first + k);
        if (key > 0 && value > 0)
          held.Offer(Candidate{key, value, static_cast<int32_t>(entry), static_cast<int32_t>(nameOffsets[entry])});
      };
      if (keyword_.empty() && r_.category < 1) {
        // The POIs each entry lists, those of this block.
        for (const MeshEntry* e : entries)
          for (int32_t poi : ReadPoiNumbers(s_, e->listOffset))
            if (poi >= first && poi - first < count) offer(poi - first, kListedScore);
      } else {
        names_.ReadNames(s_, static_cast<size_t>(first), static_cast<size_t>(count));
        for (int32_t k = 0; k < count; ++k) {
          const PoiRecord& p = records[static_cast<size_t>(k)];
          const bool listed = std::any_of(entries.begin(), entries.end(), [&](const MeshEntry* e) {
            return static_cast<uint16_t>(p.meshKey) == e->key;
          });
          if (listed && InCategory(p, r_.category))
            offer(k, keyword_.Value(names_.data(static_cast<size_t>(k)), names_.size(static_cast<size_t>(k))));
        }
      }
      total += held.Deliver(r_, keyword_.length(), kMaxNearDelivered);
    }
    return total;
  }

  // The keys of one mesh, gathered by the area of their first entry.
  int32_t SearchMesh(uint32_t mesh, const std::vector<uint16_t>& keys) {
    if (mesh < 1 || mesh > kLastMesh) return 0;
    const std::vector<MeshEntry> entries = ReadMeshEntries(s_, mesh);
    const auto firstEntry = [&](uint16_t key) -> const MeshEntry* {
      for (const MeshEntry& e : entries)
        if (e.key == key) return &e;
      return nullptr;
    };
    std::vector<bool> used(keys.size(), false);
    int32_t total = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (used[i]) continue;
      used[i] = true;
      const MeshEntry* lead = firstEntry(keys[i]);
      if (!lead) continue;
      std::vector<const MeshEntry*> gathered = {lead};
      for (size_t j = i + 1; j < keys.size(); ++j) {
        const MeshEntry* e = used[j] ? nullptr : firstEntry(keys[j]);
        if (e && e->city == lead->city) {
          used[j] = true;
          gathered.push_back(e);
        }
      }
      total += SearchArea(mesh, lead->city, gathered);
      if (s_.stop == 1) break;
    }
    return total;
  }

 private:
  PoiIndexState& s_;
  const SearchRequest& r_;
  RadiusBox box_;
  NearKeyword keyword_;
  BlockTexts names_;  // the block in hand's
};

}  // namespace

int32_t SearchByMeshList(PoiIndexState& s, const SearchRequest& r) {
  if (!s.open || !s.thirdIndex || r.meshCount <= 0 || !r.meshList) return 0;
  std::vector<uint8_t> raw(kPairBytes * static_cast<size_t>(r.meshCount));
  std::memcpy(raw.data(), r.meshList, raw.size());
  bytes::Reader in(raw.data(), raw.size());
  std::vector<std::pair<uint32_t, uint16_t>> pairs;
  uint32_t mesh = 0, key = 0;
  while (in.u32le(&mesh) && in.u32le(&key)) pairs.emplace_back(mesh, static_cast<uint16_t>(key & 0xFFFF));
  std::vector<uint32_t> meshes;
  for (const auto& pair : pairs)
    if (std::find(meshes.begin(), meshes.end(), pair.first) == meshes.end() && meshes.size() < kMaxMeshes)
      meshes.push_back(pair.first);
  MeshListSearch search(s, r);
  int32_t total = 0;
  for (uint32_t m : meshes) {
    std::vector<uint16_t> keys;
    for (const auto& pair : pairs)
      if (pair.first == m) keys.push_back(pair.second);
    total += search.SearchMesh(m, keys);
    if (total > kMaxNearDelivered || s.stop == 1) break;
  }
  return total;
}

}  // namespace poi
