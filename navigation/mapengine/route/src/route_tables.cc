/*
 * Answers which meshes or cities lie between given places, from tables of bit sets worked out
 * beforehand. Both readers find the set for each pair of places, merge the sets with OR, and turn
 * the bits of the result into a mask or a list. Each call opens its own TableFile and keeps
 * nothing afterwards. The output is cleared first and filled last, so a failure leaves it empty.
 */
#include "route/route_tables.h"

#include <climits>
#include <cstdio>
#include <memory>

#include "bytes/bytes.h"
#include "comm/paths.h"
#include "route/route_files.h"

namespace route {
namespace {

// The minimum holds for the cities in the file and also for the codes a caller passes, since one
// code alone makes no pair.
constexpr uint32_t kMinCities = 2, kMaxCities = 1000;

class TableFile {
 public:
  bool Open(const std::string& root, const char* name) {
    std::string path;
    if (!COMM_BuildPath(&path, root.c_str(), {"dbdata", "china", name})) return false;
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_ || std::fseek(file_.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file_.get());
    if (size < 0) return false;
    size_ = static_cast<uint64_t>(size);
    return true;
  }
  uint64_t Size() const { return size_; }
  bool Read(uint64_t offset, size_t n, std::vector<uint8_t>* out) {
    // The range is checked before out is resized, so a wild length allocates nothing. Subtracting
    // avoids overflow: in a file of 100 bytes, offset 90 allows at most 10.
    if (offset > size_ || n > size_ - offset || offset > static_cast<uint64_t>(LONG_MAX)) return false;
    out->resize(n);
    return std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fread(out->data(), 1, n, file_.get()) == n;
  }

 private:
  File file_;
  uint64_t size_ = 0;
};

// Bits count from the lowest of each byte: k = 10 is bit 2 of byte 1.
bool Bit(const std::vector<uint8_t>& set, uint32_t k) { return (set[k / 8] >> (k % 8) & 1) != 0; }

void Merge(std::vector<uint8_t>* into, const std::vector<uint8_t>& set) {
  for (size_t i = 0; i < set.size(); ++i) (*into)[i] |= set[i];
}

}  // namespace

bool ReadMeshMask(const std::string& root, int columns, int kind, const std::vector<int32_t>& starts,
                  const std::vector<int32_t>& ends, std::vector<uint8_t>* mask) {
  mask->clear();
  TableFile f;
  if (kind < 0 || kind >= kMaskKinds || columns < routetableslayout::kLevelTwoSpan || !f.Open(root, "roumesh.dat")) {
    return false;
  }
  const uint64_t side = static_cast<uint64_t>(columns / routetableslayout::kLevelTwoSpan);
  const uint64_t meshes = side * side;
  std::vector<uint8_t> raw;
  // The first word is the number of regions, and one word per mesh follows, hence meshes + 1.
  if (!f.Read(routetableslayout::kTablesAt, (meshes + 1) * routetableslayout::kRegionBytes, &raw)) return false;
  bytes::Reader in(raw.data(), raw.size());
  uint16_t n = 0;
  in.u16le(&n);
  std::vector<uint16_t> region(meshes);
  for (uint16_t& r : region) {
    in.u16le(&r);
    // Region numbers index the sets and the bits below, so one above n would reach outside them. A
    // 0 means that the mesh has no region.
    if (r > n) return false;
  }
  const uint64_t setBytes = routetableslayout::SetBytes(n);
  const uint64_t tables = routetableslayout::kTablesAt + (meshes + 1) * routetableslayout::kRegionBytes;
  if (n == 0 || tables + kMaskKinds * uint64_t{n} * n * setBytes > f.Size()) return false;
  std::vector<uint8_t> passable(setBytes), set;
  for (int32_t s : starts) {
    for (int32_t e : ends) {
      // Such a pair adds nothing and is no failure: if every pair is skipped, the mask comes out
      // all 0 and the answer is still true.
      if (s < 1 || e < 1 || static_cast<uint64_t>(s) > meshes || static_cast<uint64_t>(e) > meshes) continue;
      const uint64_t from = region[static_cast<size_t>(s) - 1], to = region[static_cast<size_t>(e) - 1];
      if (from == 0 || to == 0) continue;
      // Sets are ordered by kind, then from, then to. With n = 10, kind 1 from region 2 to region
      // 3 is set 100 + 10 + 2 = 112.
      const uint64_t index = static_cast<uint64_t>(kind) * n * n + (from - 1) * n + to - 1;
      if (!f.Read(tables + index * setBytes, setBytes, &set)) return false;
      Merge(&passable, set);
    }
  }
  mask->assign(meshes, 0);
  for (size_t i = 0; i < meshes; ++i) (*mask)[i] = region[i] != 0 && Bit(passable, region[i] - 1u) ? 1 : 0;
  return true;
}

size_t ReadCitiesBetween(const std::string& root, const std::vector<uint32_t>& codes, std::vector<uint32_t>* cities) {
  cities->clear();
  TableFile f;
  std::vector<uint8_t> raw;
  if (codes.size() < kMinCities || !f.Open(root, "roucity.dat") ||
      !f.Read(routetableslayout::kTablesAt, routetableslayout::kCityWordBytes, &raw)) {
    return 0;
  }
  bytes::Reader head(raw.data(), raw.size());
  uint32_t word = 0;
  head.u32le(&word);
  const bool offsetTable = (word & routetableslayout::kOffsetTableBit) != 0;
  const uint32_t n = word & ~routetableslayout::kOffsetTableBit;
  const uint64_t codesAt = routetableslayout::kTablesAt + routetableslayout::kCityWordBytes;
  if (n < kMinCities || n > kMaxCities || !f.Read(codesAt, n * routetableslayout::kCityWordBytes, &raw)) return 0;
  std::vector<uint32_t> listed(n);
  bytes::Reader in(raw.data(), raw.size());
  for (uint32_t& c : listed) in.u32le(&c);
  const uint64_t setBytes = routetableslayout::SetBytes(n);
  const uint64_t table = codesAt + routetableslayout::kCityWordBytes * uint64_t{n};
  std::vector<uint8_t> between(setBytes), set, offsets;
  auto indexOf = [&](uint32_t code) -> int64_t {
    for (uint32_t i = 0; i < n; ++i) {
      if (listed[i] == code) return i;
    }
    return -1;
  };
  int64_t previous = -1;
  for (uint32_t code : codes) {
    const int64_t i = indexOf(code);
    if (i >= 0) {
      // A listed city of the journey is marked even when no pair can be made with it.
      between[static_cast<size_t>(i) / 8] |= static_cast<uint8_t>(1u << (i % 8));
      if (previous >= 0) {
        // The previous city picks the row: with n = 300, going from index 2 to index 5 is pair
        // 605, and the way back is pair 1502.
        const uint64_t pair = static_cast<uint64_t>(i) + n * static_cast<uint64_t>(previous);
        if (!offsetTable) {
          if (!f.Read(table + pair * setBytes, setBytes, &set)) return 0;
          Merge(&between, set);
        } else {
          constexpr uint64_t kEntryBytes = routetableslayout::kOffsetEntryBytes;
          if (!f.Read(table + pair * kEntryBytes, kEntryBytes, &offsets)) return 0;
          bytes::Reader at(offsets.data(), offsets.size());
          // Here a pair has several sets, each at an offset from the start of the file, and all of
          // them are merged.
          for (int k = 0; k < routetableslayout::kOffsetsPerEntry; ++k) {
            uint32_t offset = 0;
            at.u32le(&offset);
            if (!f.Read(offset, setBytes, &set)) return 0;
            Merge(&between, set);
          }
        }
      }
    }
    // A code that is not listed sets this to -1 and breaks the chain: for A, unknown, B both A and
    // B are marked, but no set between them is read.
    previous = i;
  }
  // The cities come out in the file's order, not the journey's, and one marked several times
  // appears once for its index.
  for (uint32_t k = 0; k < n; ++k) {
    if (Bit(between, k)) cities->push_back(listed[k]);
  }
  return cities->size();
}

}  // namespace route
