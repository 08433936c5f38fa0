/*
 * Converts avoid areas to and from the bytes of their file. BuildAvoidFile writes the current
 * layout; ParseAvoidFile proves sum and size before ReadEntries decodes any record, and
 * ParseLongAvoidFile judges an oversized file by its head. PutAvoidRecord and ReadAvoidRecord must
 * name the fields in the same order.
 */
#include "user/avoid_file.h"

#include "user/user_files.h"

namespace user {
namespace {

constexpr const char* kAvoidVersion = "V 2.00";

// Fills a local list first, so a short read leaves *entries as it was. The caller has already
// matched count to the file size, which bounds the allocation.
bool ReadEntries(const std::vector<uint8_t>& file, uint32_t count, std::vector<tagMEKAVOIDINFO>* entries) {
  bytes::Reader in(file.data(), file.size());
  if (!in.seek(kAvoidRecordsOffset)) return false;
  std::vector<tagMEKAVOIDINFO> read(count);
  for (tagMEKAVOIDINFO& record : read) {
    if (!ReadAvoidRecord(in, &record)) return false;
  }
  *entries = std::move(read);
  return true;
}

}  // namespace

void PutAvoidRecord(bytes::Writer& out, const tagMEKAVOIDINFO& r) {
  for (int32_t word : {r.meshNo, r.roadNo, r.routeLinkId[0], r.routeLinkId[1], r.guideRoadNo, r.roadClass, r.x,
                       r.y, r.exclusion}) {
    out.i32le(word);
  }
  out.bytes(r.validFrom, sizeof r.validFrom);
  out.bytes(r.validTo, sizeof r.validTo);
  out.bytes(r.name, sizeof r.name);
}

// Nine words take 36 of the 248 bytes; the two times and the name fill the rest.
bool ReadAvoidRecord(bytes::Reader& in, tagMEKAVOIDINFO* record) {
  tagMEKAVOIDINFO r{};
  const bool ok = in.i32le(&r.meshNo) && in.i32le(&r.roadNo) && in.i32le(&r.routeLinkId[0]) &&
                  in.i32le(&r.routeLinkId[1]) && in.i32le(&r.guideRoadNo) && in.i32le(&r.roadClass) &&
                  in.i32le(&r.x) && in.i32le(&r.y) && in.i32le(&r.exclusion) &&
                  in.copy(r.validFrom, sizeof r.validFrom) && in.copy(r.validTo, sizeof r.validTo) &&
                  in.copy(r.name, sizeof r.name);
  if (ok) *record = r;
  return ok;
}

std::vector<uint8_t> BuildAvoidFile(const std::vector<tagMEKAVOIDINFO>& entries) {
  // Entries beyond the limit are left out, and the stored count is the clipped one, so the file
  // always agrees with itself.
  const size_t count = entries.size() < kMaxSavedAvoid ? entries.size() : kMaxSavedAvoid;
  bytes::Writer out;
  PutHeader(out, kAvoidVersion, count == 0 ? 0 : 1);
  out.u32le(static_cast<uint32_t>(count));
  for (size_t i = 0; i < count; ++i) PutAvoidRecord(out, entries[i]);
  AppendSum(out);
  return out.data();
}

AvoidFileState ParseAvoidFile(const std::vector<uint8_t>& file, std::vector<tagMEKAVOIDINFO>* entries) {
  bytes::Reader in(file.data(), file.size());
  uint32_t count = 0;
  if (!in.seek(kAvoidCountOffset) || !in.u32le(&count)) return AvoidFileState::kDamaged;
  const bool current = HeaderVersion(file) == kAvoidVersion;
  const size_t trailer = current ? kSumBytes : 0;
  // The size test also keeps the subtraction below from wrapping.
  if (file.size() < kAvoidRecordsOffset + trailer || (current && !SumMatches(file))) {
    return AvoidFileState::kDamaged;
  }
  // The count must describe the file's size exactly; only then is it trusted.
  const size_t body = file.size() - trailer - kAvoidRecordsOffset;
  // Two records in a "V 2.00" file: 616 - 4 - 116 = 496 bytes, and 496 / 248 = 2.
  if (body % kAvoidRecordBytes != 0 || body / kAvoidRecordBytes != count) return AvoidFileState::kDamaged;
  if (count > kMaxSavedAvoid) return AvoidFileState::kTooMany;
  if (!ReadEntries(file, count, entries)) return AvoidFileState::kDamaged;
  return current ? AvoidFileState::kGood : AvoidFileState::kOldLayout;
}

AvoidFileState ParseLongAvoidFile(const std::vector<uint8_t>& head) {
  bytes::Reader in(head.data(), head.size());
  uint32_t count = 0;
  // The head of a file too long to read whole is short only when the file
  // shrank between the two reads.
  if (head.size() != kAvoidRecordsOffset || !in.seek(kAvoidCountOffset) || !in.u32le(&count)) {
    return AvoidFileState::kDamaged;
  }
  // A count within the limit cannot explain a file this long, so it is damage rather than excess.
  return count > kMaxSavedAvoid ? AvoidFileState::kTooMany : AvoidFileState::kDamaged;
}

}  // namespace user
