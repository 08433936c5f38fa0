/*
 * Decodes the picture resource files: counts, offsets and sizes read from a DataFile are checked
 * and turned into headers, positions and unpacked picture bytes. Named pictures go in steps:
 * ReadNamedIndex gives the table places, ReadPictureSource and ReadPictureName use them to find
 * the data file and position, and ReadFramedPicture or ReadJunctionHead reads there. Flat tables,
 * user icons, user junctions and the merged sheet have readers of their own. No state is kept
 * between calls, and missing or damaged data is reported by returning false. Compressed pictures
 * go through Unpack, which bounds their size.
 */
#include "icon/picture_files.h"

#include <algorithm>
#include <cstring>

#include "bytes/bytes.h"
#include "comm/uncompress.h"
#include "icon/flat_table_layout.h"
#include "icon/picture_layout.h"

namespace icon {
namespace {

constexpr uint32_t kTopBit = 0x80000000u;
constexpr int kUncompressMode = 1;
constexpr size_t kMaxArrowPoints = 255;

// Relies on ReadAt to deliver the full count * 4 bytes or fail, which is why the single word reads
// go unchecked.
bool ReadWords(const DataFile& file, uint64_t offset, size_t count, std::vector<int32_t>* words) {
  std::vector<uint8_t> raw;
  if (!file.ReadAt(offset, count * 4, &raw)) return false;
  bytes::Reader in(raw.data(), raw.size());
  words->assign(count, 0);
  for (int32_t& w : *words) in.i32le(&w);
  return true;
}

// Unpacks packed bytes at position into exactly `unpacked` bytes; a stream
// that yields fewer bytes than its frame says is refused.
bool Unpack(const DataFile& file, int64_t position, uint32_t packed, uint32_t unpacked, std::vector<uint8_t>* out) {
  // The size limit is tested before the buffer is allocated, so a damaged size field cannot ask
  // for more than kMaxPictureBytes.
  if (position < 0 || packed == 0 || unpacked == 0 || unpacked > kMaxPictureBytes) return false;
  std::vector<uint8_t> stream;
  if (!file.ReadAt(static_cast<uint64_t>(position), packed, &stream)) return false;
  std::vector<uint8_t> picture(unpacked);
  // Goes in as the room in the buffer and comes back as the number of bytes written.
  uint32_t produced = unpacked;
  if (COMM_Uncompress(kUncompressMode, picture.data(), &produced, stream.data(), packed) != 0 ||
      produced != unpacked)
    return false;
  *out = std::move(picture);
  return true;
}

// Accepts a single path component. Separators, colons and the two dot names are refused, which
// keeps a path built from file data inside the folder it is joined to.
bool IsPlainName(const std::string& s) {
  if (s.empty() || s == "." || s == "..") return false;
  return s.find_first_of("/\\:") == std::string::npos;
}

// A zero in either field means there is no picture, so a false result covers both an unreadable
// frame and an empty one.
bool ReadFrame(const DataFile& file, int64_t position, uint32_t* unpacked, uint32_t* packed) {
  std::vector<uint8_t> raw;
  if (position < 0 || !file.ReadAt(static_cast<uint64_t>(position), picturelayout::kFrameBytes, &raw)) return false;
  bytes::Reader in(raw.data(), raw.size());
  in.u32le(unpacked);
  in.u32le(packed);
  return *unpacked > 0 && *packed > 0;
}

// `count` arrow points (i16 x, i16 y) at position; the stream follows them.
bool ReadArrowPoints(const DataFile& file, int64_t position, size_t count, JunctionHead* head) {
  std::vector<uint8_t> raw;
  if (count > 0 && !file.ReadAt(uint64_t(position), count * 4, &raw)) return false;
  bytes::Reader points(raw.data(), raw.size());
  head->arrow.resize(count);
  for (tagMEKCROSSPOINT& p : head->arrow) {
    int16_t x = 0, y = 0;
    points.i16le(&x);
    points.i16le(&y);
    p = {x, y};
  }
  // Four bytes a point: 3 points at 1012 put the stream at 1024.
  head->streamPosition = position + int64_t(count) * 4;
  return true;
}

}  // namespace

// Negative table offsets pass here and are refused by the reader that uses the table, so an index
// with a bad palette table can still serve pictures that need no palette.
bool ReadNamedIndex(const DataFile& file, NamedIndex* out) {
  std::vector<int32_t> w;
  if (!ReadWords(file, picturelayout::kWordsAt, picturelayout::kIndexWords, &w)) return false;
  NamedIndex index;
  index.pictureCount = w[picturelayout::kIndexCountWord];
  index.paletteCount = w[picturelayout::kIndexPaletteCountWord];
  index.nameLength = w[picturelayout::kIndexNameLengthWord];
  index.offsetTable = w[picturelayout::kIndexOffsetTableWord];
  index.paletteTable = w[picturelayout::kIndexPaletteTableWord];
  index.nameTable = w[picturelayout::kIndexNameTableWord];
  if (index.pictureCount < 0 || index.paletteCount < 0 || index.nameLength <= 0 ||
      index.nameLength > kMaxNameEntry)
    return false;
  *out = index;
  return true;
}

// Goes from the number to its word in the offset table, from there to the picture entry, and picks
// the night or day fields. Number 0 is accepted because the table holds count + 1 words. A mode of
// kNone takes the day fields.
bool ReadPictureSource(const DataFile& file, const NamedIndex& index, int32_t number, DayNight mode,
                       int32_t resourceSet, PictureSource* out) {
  if (number < 0 || number > index.pictureCount || index.offsetTable < 0) return false;
  std::vector<int32_t> at;
  if (!ReadWords(file, uint64_t(index.offsetTable) + 4u * uint64_t(number), 1, &at) || at[0] < 0) return false;
  std::vector<uint8_t> raw;
  if (!file.ReadAt(uint64_t(at[0]), picturelayout::kEntryBytes, &raw)) return false;
  bytes::Reader in(raw.data(), raw.size());
  uint16_t dayName = 0, nightName = 0;
  int32_t dayOffset = 0, nightOffset = 0;
  in.u16le(&dayName);
  in.u16le(&nightName);
  in.i32le(&dayOffset);
  in.i32le(&nightOffset);
  // Both offsets must be above 0 although one is used, so a picture without a night offset is
  // refused in day mode too.
  if (dayOffset <= 0 || nightOffset <= 0) return false;
  const bool night = mode == DayNight::kNight;
  // Takes the set index back out of the stored offset: 5003 in resource set 3 means position 5000.
  const int64_t position = int64_t(night ? nightOffset : dayOffset) - resourceSet;
  if (position < 0) return false;
  out->nameNumber = night ? nightName : dayName;
  out->position = position;
  return true;
}

// Splits an entry such as "sub/file" at its first separator. Both parts become path components, so
// both have to pass IsPlainName.
bool ReadPictureName(const DataFile& file, const NamedIndex& index, uint16_t nameNumber, std::string* folder,
                     std::string* name) {
  if (index.nameTable < 0) return false;
  std::vector<uint8_t> raw;
  const uint64_t at = uint64_t(index.nameTable) + uint64_t(nameNumber) * uint64_t(index.nameLength);
  if (!file.ReadAt(at, size_t(index.nameLength), &raw)) return false;
  // The length is bounded because a name that fills the whole entry has no closing zero byte.
  const std::string text(reinterpret_cast<const char*>(raw.data()), strnlen(reinterpret_cast<const char*>(raw.data()), raw.size()));
  const size_t cut = text.find_first_of("/\\");
  if (cut == std::string::npos) return false;
  // A second separator stays in the file part, where IsPlainName refuses it: "a/b/c" fails.
  std::string sub = text.substr(0, cut), file_name = text.substr(cut + 1);
  if (!IsPlainName(sub) || !IsPlainName(file_name)) return false;
  *folder = std::move(sub);
  *name = std::move(file_name);
  return true;
}

// Palette numbers count from 1: palette 3 has its entry at the table start + 80, and 0 is refused.
bool ReadPalette(const DataFile& file, const NamedIndex& index, int32_t number, std::vector<uint8_t>* colours) {
  if (number < 1 || number > index.paletteCount || index.paletteTable < 0) return false;
  std::vector<int32_t> w;
  if (!ReadWords(file, uint64_t(index.paletteTable) + uint64_t(number - 1) * picturelayout::kPaletteEntryBytes, 2, &w)) return false;
  const int32_t offset = w[0], length = w[1];
  if (offset < 0 || length < 4 || uint32_t(length) > kMaxPaletteBytes) return false;
  // Rounds down to whole colours: a length of 1030 reads 1028 bytes, that is 257 colours.
  return file.ReadAt(uint64_t(offset), size_t(length) / 4 * 4, colours);
}

// Looks at the two size fields alone, so a picture with a damaged stream still counts as present.
bool HasFramedPicture(const DataFile& file, int64_t position) {
  uint32_t unpacked = 0, packed = 0;
  return ReadFrame(file, position, &unpacked, &packed);
}

bool ReadFramedPicture(const DataFile& file, int64_t position, std::vector<uint8_t>* out) {
  uint32_t unpacked = 0, packed = 0;
  return ReadFrame(file, position, &unpacked, &packed) && Unpack(file, position + picturelayout::kFrameBytes, packed, unpacked, out);
}

bool ReadJunctionHead(const DataFile& file, int64_t position, JunctionHead* out) {
  std::vector<uint8_t> raw;
  if (position < 0 || !file.ReadAt(uint64_t(position), picturelayout::kJunctionHeadBytes, &raw)) return false;
  bytes::Reader in(raw.data(), raw.size());
  JunctionHead head;
  uint8_t count = 0;
  in.u32le(&head.unpacked);
  in.u32le(&head.packed);
  in.u8(&count);
  in.u8(&head.junctionClass);
  // Junction sizes must have the top bit clear; a head with the bit set is refused rather than
  // masked.
  if (head.unpacked == 0 || (head.unpacked & kTopBit) != 0 || head.packed == 0) return false;
  static_assert(kMaxArrowPoints == UINT8_MAX, "the count is one byte");
  if (!ReadArrowPoints(file, position + picturelayout::kJunctionHeadBytes, count, &head)) return false;
  *out = std::move(head);
  return true;
}

// The kind in the file has to match the one asked for. Packed length comes before unpacked size
// here, the reverse of a frame, so ReadFrame cannot be used.
bool ReadSinglePictureHead(const DataFile& file, int32_t kind, JunctionHead* out) {
  std::vector<int32_t> w;
  if (!ReadWords(file, 0, 4, &w) || w[0] != kind) return false;
  JunctionHead head;
  head.packed = uint32_t(w[2]);
  head.unpacked = uint32_t(w[3]);
  // For kinds other than 0 the point count word is ignored and the stream starts right after the
  // 16-byte head.
  const int32_t count = kind == 0 ? w[1] : 0;
  if (head.packed == 0 || head.unpacked == 0 || count < 0 || size_t(count) > kMaxArrowPoints ||
      !ReadArrowPoints(file, picturelayout::kSingleHeadBytes, size_t(count), &head))
    return false;
  *out = std::move(head);
  return true;
}

// Needs a head filled by ReadJunctionHead or ReadSinglePictureHead, read from this same file,
// since streamPosition is a place in it.
bool ReadJunctionPicture(const DataFile& file, const JunctionHead& head, std::vector<uint8_t>* out) {
  return Unpack(file, head.streamPosition, head.packed, head.unpacked, out);
}

// Records count from 0: record 2 lies at 116 + 2 x 44 = 204. Sizes of 0 or less fail here, so a
// caller may convert them to unsigned.
bool ReadFlatRecord(const DataFile& file, int32_t n, FlatRecord* out) {
  std::vector<int32_t> count;
  if (n < 0 || !ReadWords(file, flattablelayout::kCountAt, 1, &count) || n >= count[0]) return false;
  std::vector<int32_t> w;
  if (!ReadWords(file, flattablelayout::kRecordsAt + uint64_t(n) * flattablelayout::kRecordBytes,
                 flattablelayout::kRecordWords, &w)) {
    return false;
  }
  if (w[0] < 0 || w[1] <= 0 || w[2] <= 0) return false;
  *out = {w[0], w[1], w[2]};
  return true;
}

bool ReadFlatPicture(const DataFile& file, const FlatRecord& record, std::vector<uint8_t>* out) {
  return Unpack(file, record.offset, uint32_t(record.packed), uint32_t(record.unpacked), out);
}

// The upper limit bounds the loop in LoadLogos when the count word is damaged.
bool ReadTableCount(const DataFile& file, int32_t* count) {
  std::vector<int32_t> w;
  if (!ReadWords(file, flattablelayout::kCountAt, 1, &w) || w[0] < 0 || w[0] > kMaxTableRecords) return false;
  *count = w[0];
  return true;
}

// Unlike ReadFlatRecord this lets sizes of 0 or less through, so a logo without a picture keeps
// its row; LoadLogos tests the sizes before it unpacks.
bool ReadLogoRecord(const DataFile& file, int32_t n, FlatRecord* record, int32_t* realType) {
  int32_t count = 0;
  std::vector<uint8_t> raw;
  if (n < 0 || !ReadTableCount(file, &count) || n >= count ||
      !file.ReadAt(flattablelayout::kRecordsAt + uint64_t(n) * flattablelayout::kRecordBytes,
                   flattablelayout::kRecordBytes, &raw))
    return false;
  bytes::Reader in(raw.data(), raw.size());
  in.i32le(&record->offset);
  in.i32le(&record->unpacked);
  in.i32le(&record->packed);
  // Reads the text as blanks, an optional minus and digits up to the first other character: "
  // -12x" gives -12, and text without digits gives 0.
  size_t i = flattablelayout::kTextAt;
  while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
  const bool negative = i < raw.size() && raw[i] == '-';
  if (negative) ++i;
  int64_t value = 0;
  constexpr int64_t kLargest = INT32_MAX;
  // Capped after each digit, so the product stays far inside 64 bits however long the text is:
  // 99999999999 ends as 2147483647.
  for (; i < raw.size() && raw[i] >= '0' && raw[i] <= '9'; ++i) value = std::min(kLargest, value * 10 + (raw[i] - '0'));
  *realType = int32_t(negative ? -value : value);
  return true;
}

// Word 0 is the highest index, not a count, so n may equal it.
bool ReadUserIcon(const DataFile& file, int32_t n, std::vector<uint8_t>* out) {
  std::vector<int32_t> w;
  if (n < 0 || !ReadWords(file, picturelayout::kWordsAt, picturelayout::kUserIconWords, &w) || n > w[0] || w[1] <= 0 ||
      w[2] < 0)
    return false;
  std::vector<int32_t> at;
  if (!ReadWords(file, uint64_t(w[2]) + 4u * uint64_t(n), 1, &at)) return false;
  uint32_t unpacked = 0, packed = 0;
  // Unread bytes lie between the frame and the stream: an entry at 1000 has its stream at 1000 + 8
  // + 32 = 1040.
  return ReadFrame(file, at[0], &unpacked, &packed) &&
         Unpack(file, int64_t(at[0]) + picturelayout::kFrameBytes + picturelayout::kUserIconUnreadBytes, packed,
                unpacked, out);
}

// Loads the whole record table, whose size the count limit bounds, and searches it in memory. The
// search needs the records ordered by junction; in an unordered table it can miss a record that is
// there.
bool FindUserJunction(const DataFile& file, int32_t junction, int32_t subNumber, int64_t* position) {
  constexpr size_t kRecordBytes = picturelayout::kUserJunctionRecordBytes;
  std::vector<int32_t> table, count;
  if (!ReadWords(file, picturelayout::kWordsAt, 1, &table) || table[0] < 0 || !ReadWords(file, uint64_t(table[0]), 1, &count) ||
      count[0] <= 0 || count[0] > kMaxTableRecords)
    return false;
  std::vector<uint8_t> raw;
  if (!file.ReadAt(uint64_t(table[0]) + 4, size_t(count[0]) * kRecordBytes, &raw)) return false;
  // Field 0 is the junction, 1 the sub-number, 2 the data position.
  auto word = [&](size_t record, size_t field) {
    bytes::Reader in(raw.data() + record * kRecordBytes + field * 4, 4);
    int32_t v = 0;
    in.i32le(&v);
    return v;
  };
  // The first record of the junction, then its neighbours of that number.
  size_t low = 0, high = size_t(count[0]);
  // Finds the lower bound. For junctions 5, 7, 7, 9 and a search for 7, high goes to 2 and then 1,
  // low goes to 1, and the loop ends at record 1, the first 7.
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    if (word(mid, 0) < junction) low = mid + 1; else high = mid;
  }
  for (size_t r = low; r < size_t(count[0]) && word(r, 0) == junction; ++r) {
    if (word(r, 1) == subNumber) {
      *position = word(r, 2);
      // A negative position counts as not found and ends the search.
      return *position >= 0;
    }
  }
  return false;
}

bool ReadMergedSheet(const DataFile& file, tagMEKMERGICON* info, std::vector<uint16_t>* pixels) {
  std::vector<int32_t> w;
  if (!ReadWords(file, picturelayout::kWordsAt, picturelayout::kSheetWords, &w)) return false;
  // The product is formed in 64 bits, so large width and height words cannot wrap round to a small
  // size.
  if (w[3] <= 0 || w[4] <= 0 || uint64_t(w[3]) * uint64_t(w[4]) * 2 > kMaxPictureBytes) return false;
  std::vector<uint8_t> raw;
  const size_t count = size_t(w[3]) * size_t(w[4]);
  if (!file.ReadAt(picturelayout::kSheetPixelsAt, count * 2, &raw)) return false;
  bytes::Reader in(raw.data(), raw.size());
  pixels->assign(count, 0);
  for (uint16_t& p : *pixels) in.u16le(&p);
  *info = {w[5], w[2], w[2], w[3], w[3], w[1], w[6]};
  return true;
}

}  // namespace icon
