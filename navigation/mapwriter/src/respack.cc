/*
 * Builds a resource pack and two kinds of record with a fixed header before their pixels.
 * BuildResPack grows the directory and the data side by side, then joins them, so a data offset is
 * known as soon as its entry is written.
 */
#include "mapwriter/respack.h"

#include "bytes/bytes.h"
#include "mapwriter/formats.h"

namespace mapwriter {
namespace {

constexpr int kEntries = 20;
// Twenty entries of five 32-bit numbers, 20 * 20 bytes; it must change together with kEntries or
// the entry layout.
constexpr size_t kDirectoryBytes = 400;

}  // namespace

std::vector<uint8_t> BuildResPack(const std::vector<PackEntryData>& entries) {
  bytes::Writer directory, body;
  for (int i = 0; i < kEntries; ++i) {
    const PackEntryData empty;
    // Missing entries are written from a default one, which keeps the directory at its full size;
    // entries past the twentieth are ignored.
    const PackEntryData& e = i < static_cast<int>(entries.size()) ? entries[i] : empty;
    const std::vector<uint8_t> stored = e.compressed ? Deflate(e.data) : e.data;
    directory.i32le(e.tag);
    directory.i32le(e.itemCount);
    // Counted from the start of the pack, before this entry's bytes are added: after 100 stored
    // bytes the next offset is 500.
    directory.i32le(static_cast<int32_t>(kDirectoryBytes + body.size()));
    directory.i32le(static_cast<int32_t>(e.data.size()));
    directory.i32le(static_cast<int32_t>(stored.size()));
    body.bytes(stored.data(), stored.size());
  }
  std::vector<uint8_t> pack = directory.data();
  pack.insert(pack.end(), body.data().begin(), body.data().end());
  return pack;
}

std::vector<uint8_t> TextureRecord(uint8_t bitsPerPixel, uint8_t levelCount, int32_t width, int32_t height,
                                   const std::vector<uint8_t>& pixels) {
  bytes::Writer w;
  w.u8(0);
  w.u8(bitsPerPixel);
  w.u8(levelCount);
  w.u8(0);
  w.i32le(width);
  w.i32le(height);
  w.i32le(static_cast<int32_t>(pixels.size()));
  w.bytes(pixels.data(), pixels.size());
  return w.data();
}

std::vector<uint8_t> StringBackground(const int32_t layout[5], int32_t width, int32_t height,
                                      const std::vector<uint8_t>& rgba) {
  bytes::Writer w;
  for (int i = 0; i < 5; ++i) w.i32le(layout[i]);
  w.i32le(width);
  w.i32le(height);
  w.i32le(0);
  w.bytes(rgba.data(), rgba.size());
  return w.data();
}

}  // namespace mapwriter
