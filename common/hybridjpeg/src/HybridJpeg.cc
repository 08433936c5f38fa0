/*
 * Turns a HybridJpegBuilder into the bytes of one file. Build encodes the main image, makes the
 * maker block and wraps it in an EXIF payload, then splices that payload in as an APP1 segment
 * right behind the SOI. The secondary image and the depth block are appended after it. Offsets are
 * first noted relative to the piece being written and are turned into file offsets in Build, once
 * the position of the APP1 is known.
 */
#include "hybridjpeg/HybridJpeg.h"

#include <stdexcept>

#include "bytes/bytes.h"

namespace hybridjpeg {

namespace {

Bytes Words(std::initializer_list<int32_t> words) {
  bytes::Writer w;
  for (int32_t v : words) w.i32le(v);
  return w.data();
}

// Record offsets are relative to the block. The head is five words, so the first record lies at
// 20; if it holds one value word it takes 12 + 4 bytes and the second lies at 36.
Bytes MakerBlockBytes(const HybridJpegBuilder& b, std::vector<size_t>* recordOffsets) {
  bytes::Writer w;
  w.bytes("zelI", 4);
  w.u32le(b.blockReserved);
  w.u32le(1);
  w.u32le(0);
  // An override changes the count word alone; the records in the list are all still written.
  w.i32le(b.recordCount.value_or(int32_t(b.records.size())));
  for (const MakerRecord& r : b.records) {
    recordOffsets->push_back(w.size());
    w.i32le(r.type);
    w.u32le(r.spare);
    w.i32le(r.count);
    w.bytes(r.values.data(), r.values.size());
  }
  return w.data();
}

// An entry is 12 bytes. A value longer than four bytes does not fit in the last field, which then
// holds its offset from the TIFF header.
void IfdEntry(bytes::Writer& w, uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
  w.u16be(tag);
  w.u16be(type);
  w.u32be(count);
  w.u32be(value);
}

// The APP1 payload: Exif header, big-endian TIFF with IFD0 -> Exif IFD, and
// the maker block as the MakerNote. *blockAt is the block's payload offset.
Bytes ExifPayload(const HybridJpegBuilder& b, const Bytes& block, size_t* blockAt) {
  constexpr uint16_t kLong = 4, kUndefined = 7;
  // The 8-byte TIFF header and an IFD0 of 2 + 12 + 4 bytes put the Exif IFD at 26. Adding an entry
  // to IFD0 moves it.
  constexpr uint32_t kExifIfd = 26;
  const uint16_t entries = b.makerBlock ? 3 : 2;
  // The block follows the Exif IFD: 26 + 2 + 36 + 4 = 68 with three entries. TIFF offsets start
  // after the 6-byte Exif header, so *blockAt is then 74.
  const uint32_t blockOffset = kExifIfd + 2 + 12u * entries + 4;
  bytes::Writer w;
  w.bytes("Exif\0\0", 6);
  w.bytes("MM", 2);
  w.u16be(42);
  w.u32be(8);
  w.u16be(1);
  IfdEntry(w, 0x8769, kLong, 1, kExifIfd);
  w.u32be(0);
  w.u16be(entries);
  // TIFF wants the tags of an IFD in ascending order, so the MakerNote goes before the size tags.
  if (b.makerBlock) IfdEntry(w, 0x927C, kUndefined, uint32_t(block.size()), blockOffset);
  IfdEntry(w, 0xA002, kLong, 1, uint32_t(b.pixelXDimension.value_or(b.width)));
  IfdEntry(w, 0xA003, kLong, 1, uint32_t(b.pixelYDimension.value_or(b.height)));
  w.u32be(0);
  *blockAt = 6 + blockOffset;
  if (b.makerBlock) w.bytes(block.data(), block.size());
  w.bytes(b.exifThumbnail.data(), b.exifThumbnail.size());
  return w.data();
}

// The mask is written with the filled map, so without filled it is left out. The trailer holds the
// distances from its own start back to parts A, B and C; when part B is missing, the A distance
// still spans what was written and the B and C distances are equal.
void AppendDepth(bytes::Writer& w, const DepthParts& d) {
  const size_t start = w.size();
  w.bytes("zelI\xF1\xF2\xF3\xF4", 8);
  w.u32le(uint32_t(d.disparity.size()));
  w.bytes(d.disparity.data(), d.disparity.size());
  const size_t partB = w.size();
  if (d.filled) {
    w.bytes("zelI\xF5\xF6\xF7\xF8", 8);
    w.u32le(uint32_t(d.filled->size()));
    w.bytes(d.filled->data(), d.filled->size());
    w.u32le(uint32_t(d.mattingMask.size()));
    w.bytes(d.mattingMask.data(), d.mattingMask.size());
  }
  const size_t partC = w.size();
  if (d.bokehJpeg) {
    w.bytes("zelI\xF9\xFA\xFB\xFC", 8);
    w.u32le(uint32_t(d.bokehJpeg->size()));
    w.bytes(d.bokehJpeg->data(), d.bokehJpeg->size());
    w.bytes("\xF9\xFA\xFB\xFC", 4);
    w.i32le(d.bokehType);
  }
  const size_t end = w.size();
  if (d.trailer) {
    w.bytes("LMVO", 4);
    w.u32le(uint32_t(end - start));
    w.u32le(uint32_t(end - partB));
    w.u32le(uint32_t(end - partC));
    w.bytes("LMVO", 4);
  }
}

}  // namespace

MakerRecord MakerRecord::Condition(int32_t value) { return {1, 1, Words({value})}; }
// The count is in words here, while Calibration and OtpCalibration count bytes.
MakerRecord MakerRecord::Vcm(const std::vector<int32_t>& values) {
  bytes::Writer w;
  for (int32_t v : values) w.i32le(v);
  return {2, int32_t(values.size()), w.data()};
}
MakerRecord MakerRecord::FocusArea(int32_t left, int32_t top, int32_t width, int32_t height) {
  return {3, 4, Words({left, top, width, height})};
}
MakerRecord MakerRecord::TimeStamp(int32_t seconds, int32_t milliseconds) {
  return {4, 2, Words({seconds, milliseconds})};
}
MakerRecord MakerRecord::FocusDistance(int32_t value) { return {5, 1, Words({value})}; }
MakerRecord MakerRecord::Calibration(const Bytes& data) { return {6, int32_t(data.size()), data}; }
MakerRecord MakerRecord::Tag3D(uint32_t word) { return {7, 1, Words({int32_t(word)})}; }
MakerRecord MakerRecord::Orientation(int32_t degrees, int32_t rotation) {
  return {8, 2, Words({degrees, rotation})};
}
MakerRecord MakerRecord::OtpCalibration(const Bytes& data) { return {9, int32_t(data.size()), data}; }
MakerRecord MakerRecord::Raw(int32_t type, int32_t count, const Bytes& values) { return {type, count, values}; }

Bytes HybridJpegBuilder::Build() const { return Build(nullptr); }

Bytes HybridJpegBuilder::Build(Layout* layout) const {
  Layout l;
  const Bytes image = mainPixels ? JpegFromRgb(*mainPixels) : PlainJpeg(width, height);
  // The copy carries the real pixel size into the EXIF tags, unless the pixel dimension overrides
  // are set.
  HybridJpegBuilder sized = *this;
  if (mainPixels) {
    sized.width = mainPixels->width;
    sized.height = mainPixels->height;
  }
  const Bytes block = MakerBlockBytes(*this, &l.records);
  size_t blockAt = 0;
  const Bytes exif = ExifPayload(sized, block, &blockAt);
  // The length word counts its own two bytes, so the payload may hold at most 65533. This is
  // checked even when app1LengthField replaces the word.
  if (exif.size() + 2 > 0xFFFF) throw std::length_error("APP1 payload too long");

  bytes::Writer w;
  w.u16be(0xFFD8);
  if (app0) {
    w.u16be(0xFFE0);
    w.u16be(16);
    w.bytes("JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00", 14);
  }
  l.app1 = w.size();
  w.u16be(0xFFE1);
  w.u16be(app1LengthField.value_or(uint16_t(exif.size() + 2)));
  w.bytes(exif.data(), exif.size());
  // The encoded image's own SOI is skipped because one has already been written.
  w.bytes(image.data() + 2, image.size() - 2);
  l.mainSize = w.size();
  if (makerBlock) {
    // Four bytes of marker and length precede the payload. Without an APP0 the block lies at 2 + 4
    // + 74 = 80.
    l.makerBlock = l.app1 + 4 + blockAt;
    for (size_t& r : l.records) r += l.makerBlock;
  } else {
    l.records.clear();
  }

  if (secondaryImage) {
    const Bytes second = secondary.empty() ? PlainJpeg(secondaryWidth, secondaryHeight) : secondary;
    l.secondary = w.size();
    l.secondarySize = second.size();
    w.bytes(second.data(), second.size());
  }
  if (depth) {
    l.depthBlock = w.size();
    AppendDepth(w, *depth);
  }
  // Filled in last, so an exception leaves the caller's Layout unchanged.
  if (layout) *layout = l;
  return w.data();
}

}  // namespace hybridjpeg
