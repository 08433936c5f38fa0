/*
 * Builds picture resource files as byte vectors and writes a named index together with its data
 * file. Small helpers wrap a bitmap as a payload, and the table builders pack payloads with their
 * sizes in front and record where each frame starts. Offsets are worked out from layout constants
 * before the bytes they point to are written, so the order of writes and the size of each entry
 * must agree with those sums. For the named index, one layout pass serves both files, which keeps
 * the stored positions in step with the data.
 */
#include "mapwriter/icon_data.h"

#include <cstring>
#include <stdexcept>

#include "icon/flat_table_layout.h"
#include "icon/picture_layout.h"
#include "mapwriter/bmp_file.h"
#include "mapwriter/formats.h"

namespace mapwriter {
namespace {

// Writes four bytes a colour, lowest byte first and a zero last, so 0x3060C0 becomes C0 60 30 00.
void PutColours(bytes::Writer& out, const std::vector<uint32_t>& colours) {
  for (uint32_t c : colours) {
    out.u8(uint8_t(c));
    out.u8(uint8_t(c >> 8));
    out.u8(uint8_t(c >> 16));
    out.u8(0);
  }
}

std::vector<uint8_t> Head() {
  bytes::Writer out;
  PutCommonHeader(out, {});
  return out.data();
}

// The junction data head: sizes, arrow count and class, the points, the stream.
void PutJunction(bytes::Writer& out, const IndexedPicture& p, const std::vector<uint8_t>& picture) {
  const std::vector<uint8_t> packed = Deflate(picture);
  out.u32le(uint32_t(picture.size()));
  out.u32le(uint32_t(packed.size()));
  // The count is a single byte, so an arrow can have at most 255 points.
  out.u8(uint8_t(p.arrow.size()));
  out.u8(p.junctionClass);
  out.zeros(2);
  for (const tagMEKCROSSPOINT& point : p.arrow) {
    out.i16le(int16_t(point.x));
    out.i16le(int16_t(point.y));
  }
  out.bytes(packed.data(), packed.size());
}

// Positions of each picture's day and night frame in the data file.
std::vector<std::pair<size_t, size_t>> DataPositions(const NamedIndexFile& index, std::vector<uint8_t>* data) {
  // Both the index and the data builder run this same pass. Passing null for data gives the
  // positions alone, and the frames are still packed because their lengths decide where the next
  // one starts.
  bytes::Writer out;
  out.bytes(Head().data(), kCommonHeaderBytes);
  std::vector<std::pair<size_t, size_t>> positions;
  for (const IndexedPicture& p : index.pictures) {
    size_t day = out.size();
    index.junctions ? PutJunction(out, p, p.day) : PutUnpackedFirstFrame(out, p.day);
    // A picture without a night frame reports the day position twice, so its index entry still has
    // two usable positions.
    size_t night = day;
    if (!p.night.empty()) {
      night = out.size();
      index.junctions ? PutJunction(out, p, p.night) : PutUnpackedFirstFrame(out, p.night);
    }
    positions.emplace_back(day, night);
  }
  if (data != nullptr) *data = out.data();
  return positions;
}

}  // namespace

std::vector<uint8_t> Bmp8(int32_t width, int32_t height, const std::vector<uint8_t>& pixels,
                          const std::vector<uint32_t>& colours) {
  // The palette may be shorter than 256 colours, but the pixels must fill the picture exactly: 8
  // by 8 needs 64 bytes.
  if (colours.size() > 256 || pixels.size() != size_t(width) * size_t(height))
    throw std::invalid_argument("Bmp8: pixel or colour count");
  BmpPicture picture;
  picture.width = width;
  picture.height = height;
  picture.depth = 8;
  picture.pixels.assign(pixels.begin(), pixels.end());
  picture.palette = colours;
  picture.coloursUsed = uint32_t(colours.size());
  return BmpBytes(picture);
}

// The leading word 0 marks a bitmap with no palette numbers after it; PalettedPicture writes 1
// there and two palette words before the bitmap.
std::vector<uint8_t> PlainPicture(const std::vector<uint8_t>& bmp) {
  bytes::Writer out;
  out.u32le(0);
  out.bytes(bmp.data(), bmp.size());
  return out.data();
}

std::vector<uint8_t> PalettedPicture(const std::vector<uint8_t>& bmp, uint32_t dayPalette, uint32_t nightPalette) {
  bytes::Writer out;
  out.u32le(1);
  out.u32le(dayPalette);
  out.u32le(nightPalette);
  out.bytes(bmp.data(), bmp.size());
  return out.data();
}

// The picture is stored as it is, without packing, behind a zero byte and its length.
std::vector<uint8_t> PoiPayload(const std::vector<uint8_t>& picture) {
  bytes::Writer out;
  out.u8(0);
  out.u32le(uint32_t(picture.size()));
  out.bytes(picture.data(), picture.size());
  return out.data();
}

// The unpacked size comes before the packed size. BuildSinglePicture writes the two the other way
// round, so the heads cannot be swapped.
void PutUnpackedFirstFrame(bytes::Writer& out, const std::vector<uint8_t>& unpacked) {
  const std::vector<uint8_t> packed = Deflate(unpacked);
  out.u32le(uint32_t(unpacked.size()));
  out.u32le(uint32_t(packed.size()));
  out.bytes(packed.data(), packed.size());
}

std::vector<uint8_t> BuildPictureData(const NamedIndexFile& index) {
  std::vector<uint8_t> data;
  DataPositions(index, &data);
  return data;
}

// The parts follow one another as header words, offset table, picture entries, palette entries,
// colour bytes and the name. The offsets below assume that order with no gaps.
std::vector<uint8_t> BuildNamedIndex(const NamedIndexFile& index) {
  const auto positions = DataPositions(index, nullptr);
  const size_t count = index.pictures.size();
  const size_t offsetTable = picturelayout::kWordsAt + 4 * picturelayout::kIndexWords;
  const size_t entries = offsetTable + count * 4;
  const size_t paletteTable = entries + count * picturelayout::kEntryBytes;
  size_t colours = paletteTable + index.palettes.size() * picturelayout::kPaletteEntryBytes;
  // The name follows the last colour. Two palettes of 256 colours take 2 * 256 * 4 = 2048 bytes,
  // so the name then starts 2048 bytes after the first colour.
  const size_t nameTable = [&] {
    size_t at = colours;
    for (const auto& p : index.palettes) at += p.size() * 4;
    return at;
  }();
  bytes::Writer out;
  PutCommonHeader(out, {});
  // Pictures are numbered from 0, so four pictures give 3 and an empty list gives -1.
  out.i32le(int32_t(count) - 1);  // the highest picture number
  out.i32le(int32_t(index.palettes.size()));
  out.zeros(8);
  out.i32le(kNameEntryBytes);
  out.i32le(int32_t(offsetTable));
  out.i32le(int32_t(paletteTable));
  out.zeros(4);
  out.i32le(int32_t(nameTable));
  for (size_t n = 0; n < count; ++n) out.i32le(int32_t(entries + n * picturelayout::kEntryBytes));
  for (const auto& [day, night] : positions) {
    out.u16le(0);  // both name numbers: the one data file
    out.u16le(0);
    // The set number is added to the byte position: a frame at 100 in set 2 is stored as 102.
    out.i32le(int32_t(day) + index.resourceSet);
    out.i32le(int32_t(night) + index.resourceSet);
    out.zeros(picturelayout::kEntryBytes - picturelayout::kEntryFieldBytes);
  }
  for (const auto& p : index.palettes) {
    // This variable starts at the first colour byte and moves on by each palette's size, so the
    // entries must be written in the same order as the colours below.
    out.i32le(int32_t(colours));
    out.i32le(int32_t(p.size() * 4));
    out.zeros(picturelayout::kPaletteEntryBytes - picturelayout::kPaletteFieldBytes);
    colours += p.size() * 4;
  }
  for (const auto& p : index.palettes) PutColours(out, p);
  std::string name = index.dataName;
  // The field has a fixed width: a shorter name is filled with zeros and a longer one is cut.
  name.resize(kNameEntryBytes, '\0');
  out.bytes(name.data(), name.size());
  return out.data();
}

void WriteNamedIndex(const DataRoot& root, const std::string& set, const std::string& indexName,
                     const NamedIndexFile& index) {
  root.Write("res/" + set + "/idx/" + indexName, BuildNamedIndex(index));
  // The index keeps the name as given, backslashes included; only the path on disk is turned to
  // forward slashes.
  std::string dataPath = index.dataName;
  for (char& c : dataPath)
    if (c == '\\') c = '/';
  root.Write("res/" + set + "/" + dataPath, BuildPictureData(index));
}

std::vector<uint8_t> BuildFlatTable(const std::vector<FlatPicture>& pictures) {
  bytes::Writer out;
  PutCommonHeader(out, {});
  // The subtraction is unsigned, so the common header must end at or before kCountAt.
  out.zeros(flattablelayout::kCountAt - out.size());
  out.i32le(int32_t(pictures.size()));
  // Streams start after the last record. The position grows by each packed size, so the streams
  // must be appended in record order.
  size_t at = flattablelayout::kRecordsAt + pictures.size() * flattablelayout::kRecordBytes;
  std::vector<std::vector<uint8_t>> streams;
  for (const FlatPicture& p : pictures) {
    streams.push_back(Deflate(p.unpacked));
    out.i32le(int32_t(at));
    out.i32le(int32_t(p.unpacked.size()));
    out.i32le(int32_t(streams.back().size()));
    std::string text = p.text;
    text.resize(flattablelayout::kTextBytes, '\0');
    out.bytes(text.data(), text.size());
    at += streams.back().size();
  }
  for (const auto& s : streams) out.bytes(s.data(), s.size());
  return out.data();
}

// Records go straight to the output while frames collect in a second writer, so a record can hold
// its frame's final position before the frames are appended. Each record is three words, which
// kUserJunctionRecordBytes has to match.
std::vector<uint8_t> BuildUserCross(const std::vector<UserJunction>& junctions) {
  constexpr size_t kRecordBytes = picturelayout::kUserJunctionRecordBytes;
  bytes::Writer out;
  PutCommonHeader(out, {});
  const size_t table = picturelayout::kWordsAt + 4;
  out.i32le(int32_t(table));
  out.i32le(int32_t(junctions.size()));
  size_t at = table + 4 + junctions.size() * kRecordBytes;
  bytes::Writer frames;
  for (const UserJunction& j : junctions) {
    out.i32le(j.junction);
    out.i32le(j.subNumber);
    // Taken before the frame is added, so frames.size() is still the start of this one.
    out.i32le(int32_t(at + frames.size()));
    PutUnpackedFirstFrame(frames, j.picture);
  }
  out.bytes(frames.data().data(), frames.size());
  return out.data();
}

// Icons are found by their place in the list through a table of file positions. A frame here has a
// zeroed gap between its sizes and its stream, so PutUnpackedFirstFrame does not fit.
std::vector<uint8_t> BuildUserIcons(const std::vector<std::vector<uint8_t>>& icons) {
  constexpr size_t kUnreadBytes = picturelayout::kUserIconUnreadBytes;
  bytes::Writer out;
  PutCommonHeader(out, {});
  const size_t table = picturelayout::kWordsAt + 4 * picturelayout::kUserIconWords;
  out.i32le(int32_t(icons.size()) - 1);  // the highest number
  out.i32le(1);
  out.i32le(int32_t(table));
  size_t at = table + 4 * icons.size();
  bytes::Writer frames;
  for (const std::vector<uint8_t>& icon : icons) {
    out.i32le(int32_t(at + frames.size()));
    const std::vector<uint8_t> packed = Deflate(icon);
    frames.u32le(uint32_t(icon.size()));
    frames.u32le(uint32_t(packed.size()));
    frames.bytes(std::vector<uint8_t>(kUnreadBytes, 0).data(), kUnreadBytes);
    frames.bytes(packed.data(), packed.size());
  }
  out.bytes(frames.data().data(), frames.size());
  return out.data();
}

// A picture file of its own, without the common header; the arrow points stand between the sizes
// and the stream.
std::vector<uint8_t> BuildSinglePicture(int32_t kind, const std::vector<tagMEKCROSSPOINT>& arrow,
                                        const std::vector<uint8_t>& unpacked) {
  const std::vector<uint8_t> packed = Deflate(unpacked);
  bytes::Writer out;
  out.i32le(kind);
  out.i32le(int32_t(arrow.size()));
  out.u32le(uint32_t(packed.size()));
  out.u32le(uint32_t(unpacked.size()));
  for (const tagMEKCROSSPOINT& p : arrow) {
    out.i16le(int16_t(p.x));
    out.i16le(int16_t(p.y));
  }
  out.bytes(packed.data(), packed.size());
  return out.data();
}

std::vector<uint8_t> BuildMergedSheet(const int32_t (&words)[9], const std::vector<uint16_t>& pixels) {
  bytes::Writer out;
  PutCommonHeader(out, {});
  for (int32_t w : words) out.i32le(w);
  for (uint16_t p : pixels) out.u16le(p);
  return out.data();
}

}  // namespace mapwriter
