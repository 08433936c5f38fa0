// Readers of the picture resource files. All integers little-endian, offsets
// from the start of the file.
//
// Named index, palettes, junction heads, user icons and junctions, single
// pictures and merged sheets: layout/icon/picture_layout.h.
// Flat table (land*, warn*, 3dmark32; layout in
//   layout/icon/flat_table_layout.h) and logo file (logobmp.dat,
//   logo32bmp.dat): a flat table whose records carry the logo's real type as
//   decimal text in their last 32 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "comm/data_file.h"
#include "navi/mek_icon_records.h"

namespace icon {

using comm::DataFile;

// Largest picture the module unpacks (an 800 x 480 BMP at 32 bits with room
// to spare) and largest palette it copies (256 colours).
constexpr uint32_t kMaxPictureBytes = 4u << 20;
constexpr uint32_t kMaxPaletteBytes = 256 * 4;
// Longest name-table entry: a path component pair within a 260-byte path.
constexpr int32_t kMaxNameEntry = 128;

enum class DayNight : int32_t { kDay = 0, kNight = 1, kNone = -1 };

struct NamedIndex {
  int32_t pictureCount = 0;
  int32_t paletteCount = 0;
  int32_t nameLength = 0;
  int32_t offsetTable = 0;
  int32_t paletteTable = 0;
  int32_t nameTable = 0;
};
bool ReadNamedIndex(const DataFile& file, NamedIndex* out);

// Where a picture lies: the name number and data position of the mode's
// fields (night fields in night mode, day fields otherwise), the resource set
// index already taken off. False when the number is outside 0..count or
// either stored offset is not above the set index.
struct PictureSource {
  uint16_t nameNumber = 0;
  int64_t position = 0;
};
bool ReadPictureSource(const DataFile& file, const NamedIndex& index, int32_t number, DayNight mode,
                       int32_t resourceSet, PictureSource* out);

// The data file a name entry points at, as (sub-folder, file name); false
// unless both parts are plain names (no "..", ".", separators or empties).
bool ReadPictureName(const DataFile& file, const NamedIndex& index, uint16_t nameNumber, std::string* folder,
                     std::string* name);

// Palette P (1..palette count) as its colour bytes, at most kMaxPaletteBytes.
bool ReadPalette(const DataFile& file, const NamedIndex& index, int32_t number, std::vector<uint8_t>* colours);

// The u32 unpacked size, u32 packed length frame at position, unpacked.
bool ReadFramedPicture(const DataFile& file, int64_t position, std::vector<uint8_t>* out);
// The two sizes of that frame, both above 0 (existence check).
bool HasFramedPicture(const DataFile& file, int64_t position);

struct JunctionHead {
  uint32_t unpacked = 0;
  uint32_t packed = 0;
  uint8_t junctionClass = 0;
  std::vector<tagMEKCROSSPOINT> arrow;
  int64_t streamPosition = 0;
};
bool ReadJunctionHead(const DataFile& file, int64_t position, JunctionHead* out);
// Also unpacks the picture of a single-picture file's head.
bool ReadJunctionPicture(const DataFile& file, const JunctionHead& head, std::vector<uint8_t>* out);
// The head of a single-picture file of a kind (its K); arrow points for kind
// 0 only, at most 255 (the junction index's count byte), junction class 0.
bool ReadSinglePictureHead(const DataFile& file, int32_t kind, JunctionHead* out);

struct FlatRecord {
  int32_t offset = 0;
  int32_t unpacked = 0;
  int32_t packed = 0;
};
// Record n (from 0) of a flat table, with both sizes above 0.
bool ReadFlatRecord(const DataFile& file, int32_t n, FlatRecord* out);
bool ReadFlatPicture(const DataFile& file, const FlatRecord& record, std::vector<uint8_t>* out);

// The count word of a flat table, at most kMaxTableRecords.
constexpr int32_t kMaxTableRecords = 65536;
bool ReadTableCount(const DataFile& file, int32_t* count);
// Record n of a logo file and its real type (leading blanks, optional '-',
// digits; 0 when there are none). The sizes may be 0 (a logo without picture).
bool ReadLogoRecord(const DataFile& file, int32_t n, FlatRecord* record, int32_t* realType);

bool ReadUserIcon(const DataFile& file, int32_t n, std::vector<uint8_t>* out);

// The data position of the user set's record (junction, sub-number).
bool FindUserJunction(const DataFile& file, int32_t junction, int32_t subNumber, int64_t* position);

// The sheet header and its pixels (little-endian u16 each).
bool ReadMergedSheet(const DataFile& file, tagMEKMERGICON* info, std::vector<uint16_t>* pixels);

}  // namespace icon
