/*
 * Turns track files into TrackFile values and back, in two layouts told apart by the version text
 * in the header. ParseTrackFile picks the parser; the current layout ends in a checksum, while the
 * old one has none and gets its end coordinates from the points. Point records travel as raw
 * bytes, so what a record holds besides the decoded fields survives a rewrite. Builder and parser
 * of a layout must keep the same field order, and the count offsets must follow it.
 */
#include "user/track_file.h"

#include <cstdio>
#include <cstring>

#include "bytes/bytes.h"
#include "user/user_files.h"

namespace user {
namespace {

constexpr const char* kTrackVersion = "V 2.00";
constexpr const char* kOldTrackVersion = "V 1.00";
// Where the point count lies behind the header in the current layout: after two name fields, six
// time fields, four coordinates and two 16-bit words. CountsMoreThanMaxPoints reads it there, so
// it must move with BuildTrackFile.
constexpr size_t kCountInBlock = 476;
// Name, two time texts, colour index and the unused field come before it.
constexpr size_t kOldCountOffset = kHeaderBytes + kTrackNameBytes + 2 * kTrackTimeBytes + 4;
static_assert(kOldCountOffset + 4 == userfilelayout::kOldTrackPointsAt, "the count ends where the points begin");
constexpr size_t kYearOffset = userfilelayout::kPointYearAt;
constexpr size_t kHeadingOffset = userfilelayout::kPointHeadingAt;

void PutTime(bytes::Writer& out, const std::string& text) { PutTextField(out, text, kTrackTimeBytes); }

// Makes room for count records at once, so callers bound the count first. *points is replaced only
// after the last record was read.
bool ReadPoints(bytes::Reader& in, uint32_t count, std::vector<TrackPointBytes>* points) {
  std::vector<TrackPointBytes> read(count);
  for (TrackPointBytes& p : read) {
    if (!in.copy(p.data(), p.size())) return false;
  }
  *points = std::move(read);
  return true;
}

bool ReadText(bytes::Reader& in, size_t size, std::string* text) {
  const uint8_t* field = nullptr;
  if (!in.bytes(size, &field)) return false;
  *text = TextField(field, size);
  return true;
}

TrackFileState ParseCurrent(const std::vector<uint8_t>& file, TrackFile* track) {
  if (file.size() < kEmptyTrackFileBytes || !SumMatches(file)) return TrackFileState::kDamaged;
  // The reader ends before the checksum, so that the bytes left behind the block are points alone.
  bytes::Reader in(file.data(), file.size() - kSumBytes);
  TrackFile t;
  uint32_t count = 0;
  // Each text is followed by a field of the same size that BuildTrackFile fills with zeros; it is
  // skipped unread.
  const bool ok = in.seek(kHeaderBytes) && ReadText(in, kTrackNameBytes, &t.info.name) &&
                  in.skip(kTrackNameBytes) && ReadText(in, kTrackTimeBytes, &t.info.startTime) &&
                  in.skip(kTrackTimeBytes) && ReadText(in, kTrackTimeBytes, &t.info.endTime) &&
                  in.skip(kTrackTimeBytes) && in.i32le(&t.info.firstX) && in.i32le(&t.info.firstY) &&
                  in.i32le(&t.info.lastX) && in.i32le(&t.info.lastY) && in.u16le(&t.info.colorIndex) &&
                  in.u16le(&t.info.shown) && in.u32le(&count) && in.skip(8);
  // The count is trusted only when it describes the file's size exactly.
  if (!ok || count > kMaxTrackPoints || in.remaining() != size_t{count} * kTrackPointBytes ||
      !ReadPoints(in, count, &t.points)) {
    return TrackFileState::kDamaged;
  }
  *track = std::move(t);
  return TrackFileState::kGood;
}

TrackFileState ParseOld(const std::vector<uint8_t>& file, TrackFile* track) {
  bytes::Reader in(file.data(), file.size());
  TrackFile t;
  uint16_t unused = 0;
  uint32_t count = 0;
  const bool ok = in.seek(kHeaderBytes) && ReadText(in, kTrackNameBytes, &t.info.name) &&
                  ReadText(in, kTrackTimeBytes, &t.info.startTime) &&
                  ReadText(in, kTrackTimeBytes, &t.info.endTime) && in.u16le(&t.info.colorIndex) &&
                  in.u16le(&unused) && in.u32le(&count);
  // With no checksum in this layout the exact size is the main check: a count of 3 needs three
  // records to be left, no more and no less.
  if (!ok || count > kMaxTrackPoints || in.remaining() != size_t{count} * kTrackPointBytes ||
      !ReadPoints(in, count, &t.points)) {
    return TrackFileState::kDamaged;
  }
  // The old layout stores no end coordinates; a track without points keeps the defaults.
  if (!t.points.empty()) {
    const TrackPointFields first = ReadPointFields(t.points.front());
    const TrackPointFields last = ReadPointFields(t.points.back());
    t.info.firstX = first.x;
    t.info.firstY = first.y;
    t.info.lastX = last.x;
    t.info.lastY = last.y;
  }
  *track = std::move(t);
  return TrackFileState::kOldLayout;
}

}  // namespace

TrackPointFields ReadPointFields(const TrackPointBytes& point) {
  TrackPointFields f;
  bytes::Reader in(point.data(), point.size());
  uint32_t low = 0, high = 0;
  in.i32le(&f.x);
  in.i32le(&f.y);
  in.seek(kYearOffset);
  in.u8(&f.year);
  in.u8(&f.month);
  in.u8(&f.day);
  in.u8(&f.hour);
  in.u8(&f.minute);
  in.u8(&f.second);
  in.seek(kHeadingOffset);
  // The heading is a little-endian double, read as two halves with the low one first. Its bits are
  // copied, as a cast would convert the number instead.
  if (in.u32le(&low) && in.u32le(&high)) {
    const uint64_t bits = uint64_t{high} << 32 | low;
    std::memcpy(&f.heading, &bits, sizeof f.heading);
  }
  return f;
}

// Also gives a recording its file name. The bytes 24, 5, 7, 9, 3, 0 make "240507090300"; a value
// above 99 takes three digits, hence a buffer longer than the field.
std::string PointTimeText(const TrackPointFields& p) {
  char text[kTrackTimeBytes + 8];
  std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
  return text;
}

std::vector<uint8_t> BuildTrackFile(const TrackFile& track) {
  bytes::Writer out;
  PutHeader(out, kTrackVersion, 1);
  const TrackInfoBlock& info = track.info;
  PutTextField(out, info.name, kTrackNameBytes);
  out.zeros(kTrackNameBytes);
  PutTime(out, info.startTime);
  out.zeros(kTrackTimeBytes);
  PutTime(out, info.endTime);
  out.zeros(kTrackTimeBytes);
  for (int32_t word : {info.firstX, info.firstY, info.lastX, info.lastY}) out.i32le(word);
  out.u16le(info.colorIndex);
  out.u16le(info.shown);
  out.u32le(static_cast<uint32_t>(track.points.size()));
  out.zeros(8);
  for (const TrackPointBytes& p : track.points) out.bytes(p.data(), p.size());
  // Comes last, as ParseCurrent expects the sum in the file's final bytes.
  AppendSum(out);
  return out.data();
}

std::vector<uint8_t> BuildOldTrackFile(const TrackFile& track) {
  bytes::Writer out;
  PutHeader(out, kOldTrackVersion, 1);
  PutTextField(out, track.info.name, kTrackNameBytes);
  PutTime(out, track.info.startTime);
  PutTime(out, track.info.endTime);
  out.u16le(track.info.colorIndex);
  out.u16le(0);
  out.u32le(static_cast<uint32_t>(track.points.size()));
  for (const TrackPointBytes& p : track.points) out.bytes(p.data(), p.size());
  return out.data();
}

// Needs just the beginning of a file, so it can also judge one that was not read whole. Too few
// bytes or an unknown version give false and leave the verdict to ParseTrackFile.
bool CountsMoreThanMaxPoints(const std::vector<uint8_t>& start) {
  const std::string version = HeaderVersion(start);
  size_t countOffset = 0;
  if (version == kTrackVersion) {
    countOffset = kHeaderBytes + kCountInBlock;
  } else if (version == kOldTrackVersion) {
    countOffset = kOldCountOffset;
  } else {
    return false;
  }
  bytes::Reader in(start.data(), start.size());
  uint32_t count = 0;
  return in.seek(countOffset) && in.u32le(&count) && count > kMaxTrackPoints;
}

TrackFileState ParseTrackFile(const std::vector<uint8_t>& file, TrackFile* track) {
  const std::string version = HeaderVersion(file);
  if (version == kTrackVersion) return ParseCurrent(file, track);
  if (version == kOldTrackVersion) return ParseOld(file, track);
  return TrackFileState::kDamaged;
}

}  // namespace user
