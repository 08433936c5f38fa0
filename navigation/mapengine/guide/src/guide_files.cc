/*
 * Reads guidance records for roads from an index file and one data file per area. Open must
 * succeed first: it loads the area names and finds where the index entries begin. Entry then turns
 * a road number into an area and an offset, and ReadRecord uses these to fill a shared buffer. The
 * last area file and the last record stay cached, so each new record overwrites the one before.
 */
#include <cstring>

#include "bytes/bytes.h"
#include "comm/paths.h"
#include "guide/guide_data.h"
#include "guide/guide_record_layout.h"

namespace guide {
namespace {

constexpr long kAreaCountAt = guidelayout::kAreaCountAt;
constexpr size_t kAreaNameBytes = guidelayout::kAreaNameBytes, kEntryBytes = guidelayout::kEntryBytes;
constexpr uint32_t kMaxAreas = 4096;  // far beyond the country's areas

bool ReadExactly(FILE* f, void* out, size_t n) { return std::fread(out, 1, n, f) == n; }

}  // namespace

bool GuideDataReader::Open(const std::string& root) {
  root_ = root;
  areas_.clear();
  area_.reset();
  openArea_ = -1;
  bufferedRoad_ = 0;
  index_.reset(std::fopen((root + "dbdata/idx/guideidx0.dat").c_str(), "rb"));
  if (!index_) return false;
  uint8_t word[4];
  if (std::fseek(index_.get(), kAreaCountAt, SEEK_SET) != 0 || !ReadExactly(index_.get(), word, sizeof word)) {
    return false;
  }
  uint32_t count = 0;
  bytes::Reader(word, sizeof word).u32le(&count);
  // Bounds the count before it sizes the allocation below.
  if (count > kMaxAreas) return false;
  std::vector<uint8_t> names(count * kAreaNameBytes);
  if (!ReadExactly(index_.get(), names.data(), names.size())) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const char* name = reinterpret_cast<const char*>(names.data() + i * kAreaNameBytes);
    // A name that fills its field has no terminator, so its length is limited to the field.
    areas_.emplace_back(name, strnlen(name, kAreaNameBytes));
  }
  entriesAt_ = kAreaCountAt + 4 + static_cast<long>(names.size());
  return true;
}

// Entries have a fixed size and are found by road number alone. One word packs the offset in its
// upper bits and the roundabout flag below.
bool GuideDataReader::Entry(uint32_t road, GuideIndexEntry* out) {
  *out = GuideIndexEntry{};
  uint8_t entry[kEntryBytes];
  if (!index_ || std::fseek(index_.get(), entriesAt_ + static_cast<long>(road) * static_cast<long>(kEntryBytes),
                            SEEK_SET) != 0 ||
      !ReadExactly(index_.get(), entry, sizeof entry)) {
    return false;
  }
  bytes::Reader in(entry, sizeof entry);
  uint32_t word = 0;
  in.u32le(&word);
  in.u16le(&out->area);
  out->offset = word >> guidelayout::kEntryOffsetShift;
  out->roundabout = (word & guidelayout::kEntryRoundabout) != 0;
  return true;
}

size_t GuideDataReader::ReadRecord(uint32_t road, const GuideIndexEntry& entry) {
  if (bufferedRoad_ != 0 && road == bufferedRoad_) return bufferedLength_;
  if (entry.offset == 0 || entry.area >= areas_.size()) return 0;
  if (entry.area != openArea_) {
    const std::string& name = areas_[entry.area];
    if (!COMM_IsSafeFolderName(name.data(), name.size())) return 0;
    // Opened into a local first, so a failure leaves area_ and openArea_ still matching.
    File file(std::fopen((root_ + "dbdata/" + name + "/guide0.dat").c_str(), "rb"));
    if (!file) return 0;
    area_ = std::move(file);
    openArea_ = entry.area;
  }
  // Forgotten before the buffer is touched, so a failed read cannot pass for a cached record.
  bufferedRoad_ = 0;
  uint8_t word[4];
  uint32_t length = 0;
  if (std::fseek(area_.get(), static_cast<long>(entry.offset), SEEK_SET) != 0 ||
      !ReadExactly(area_.get(), word, sizeof word)) {
    return 0;
  }
  bytes::Reader(word, sizeof word).u32le(&length);
  if (length == 0 || length > buffer_.size() || !ReadExactly(area_.get(), buffer_.data(), length)) return 0;
  ++reads_;
  bufferedRoad_ = road;
  bufferedLength_ = length;
  return length;
}

}  // namespace guide
