// Picture resource files of the picture module: BMPs with their picture
// heads, named indexes with palettes (rfspidx, poiidx, crossidx), flat tables
// (land*, warn*, 3dmark32, logos), the merged icon sheet and single-picture
// files. Every stream of the index and table files is framed unpacked size
// first, then packed length; single-picture files state the packed length
// first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bytes/bytes.h"
#include "mapwriter/data_root.h"
#include "navi/mek_icon_records.h"

namespace mapwriter {

// An uncompressed 8-bit BMP (bmp_file.h): `colours` (0x00RRGGBB, at most
// 256, all of them counted as used) and pixels given top row first, one
// palette index each.
std::vector<uint8_t> Bmp8(int32_t width, int32_t height, const std::vector<uint8_t>& pixels,
                          const std::vector<uint32_t>& colours);
// Offset of the colour table and of the pixel data in Bmp8's result.
constexpr size_t kBmpColourTable = 54;

// A picture as the index files hold it unpacked: head word 0 and the BMP, or
// head word 1 with its day and night palette numbers and the BMP.
std::vector<uint8_t> PlainPicture(const std::vector<uint8_t>& bmp);
std::vector<uint8_t> PalettedPicture(const std::vector<uint8_t>& bmp, uint32_t dayPalette, uint32_t nightPalette);
// A POI picture payload: one byte, u32 length, the picture.
std::vector<uint8_t> PoiPayload(const std::vector<uint8_t>& picture);

// u32 unpacked size, u32 packed length, zlib stream.
void PutUnpackedFirstFrame(bytes::Writer& out, const std::vector<uint8_t>& unpacked);

struct IndexedPicture {
  std::vector<uint8_t> day;    // unpacked bytes
  std::vector<uint8_t> night;  // empty: the night fields name the day picture
  // Junction index only: the arrow (i16 pairs in the file) and class byte.
  std::vector<tagMEKCROSSPOINT> arrow;
  uint8_t junctionClass = 0;
};

struct NamedIndexFile {
  std::vector<IndexedPicture> pictures;         // picture numbers 0..n-1
  std::vector<std::vector<uint32_t>> palettes;  // palette 1.. as 0x00RRGGBB colours
  bool junctions = false;                       // junction data heads (crossidx)
  int32_t resourceSet = 0;                      // added to every stored offset
  std::string dataName = "pics/pictures.dat";   // name-table entry of the data file
};
constexpr int32_t kNameEntryBytes = 32;

// res/<set>/idx/<indexName> and the data file it names, under the set folder.
void WriteNamedIndex(const DataRoot& root, const std::string& set, const std::string& indexName,
                     const NamedIndexFile& index);
// The index file alone (its data file's positions start after a 112-byte
// header), and the data file.
std::vector<uint8_t> BuildNamedIndex(const NamedIndexFile& index);
std::vector<uint8_t> BuildPictureData(const NamedIndexFile& index);

// A flat table (layout in the picture module's layout/icon/flat_table_layout.h):
// records (offset, unpacked size, packed length, text) and their streams.
// `text` fills the record's text bytes (the real type of logos).
struct FlatPicture {
  std::vector<uint8_t> unpacked;
  std::string text;
};
std::vector<uint8_t> BuildFlatTable(const std::vector<FlatPicture>& pictures);

// dbdata/china/usercross.dat: the user's junction pictures by (junction,
// sub-number); records are written in the order given (the reader expects
// them ordered by junction, then sub-number).
struct UserJunction {
  int32_t junction = 0;
  int32_t subNumber = 0;
  std::vector<uint8_t> picture;  // unpacked
};
std::vector<uint8_t> BuildUserCross(const std::vector<UserJunction>& junctions);

// res/resall/usericon.dat: the user's icons by number from 0 (unpacked
// pictures). The layouts of these files, of the named index and of the
// single-picture file and sheet: the picture module's
// layout/icon/picture_layout.h.
std::vector<uint8_t> BuildUserIcons(const std::vector<std::vector<uint8_t>>& icons);

// A downloaded single-picture file (res/<set>/<version>_<kind>_<n>.dat, or
// under res/resall for kinds 3-8): i32 kind, i32 arrow point count, u32
// packed length, u32 unpacked size, the points (i16 x, i16 y), the stream.
std::vector<uint8_t> BuildSinglePicture(int32_t kind, const std::vector<tagMEKCROSSPOINT>& arrow,
                                        const std::vector<uint8_t>& unpacked);

// The merged icon sheet: nine header words and word 3 x word 4 pixels.
std::vector<uint8_t> BuildMergedSheet(const int32_t (&words)[9], const std::vector<uint16_t>& pixels);

}  // namespace mapwriter
