// The map theme file ("Theme50.dat", "Theme50_3d.dat"): per-class drawing
// bytes for 13 scale levels and style sets of day and night colours, and
// the colour table the view draws from. All numbers little-endian.
//
//   offset  size          content
//   0       16            header (not interpreted)
//   16      4             word, kept in the record
//   20      1             scale byte (green belts and textured buildings)
//   21      21840         class table: 420 classes x 13 levels x 4 signed
//                         bytes; byte b of class c at level l at
//                         21 + (c x 13 + l) x 4 + b
//   21861   1             style set count N (signed; 0 or less: none)
//   21862   N x 525880    style sets
//   then    2             two bytes (nothing uses them)
//
// Style set: a 20-byte zero-padded first name, a 20-byte second name, then
// 420 class records of 1252 bytes: 13 levels x 12 colour entries x 4 bytes
// for day, the same for night, 4 spare bytes. A colour entry is an ignored
// byte, then blue, green, red.
//
// The set count and the set asked for are checked against the file size: a
// file whose count claims more sets than it holds is refused whole.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <vector>

inline constexpr int32_t kMidThemeClasses = 420;
inline constexpr int32_t kMidThemeLevels = 13;
inline constexpr int32_t kMidThemeClassBytes = 4;
inline constexpr int32_t kMidThemeColourSlots = 12;
inline constexpr int32_t kMidThemeClassTableSize = kMidThemeClasses * kMidThemeLevels * kMidThemeClassBytes;
inline constexpr int32_t kMidThemeHeaderSize = 16;
inline constexpr int32_t kMidThemeSetCountOffset = 21861;
inline constexpr int32_t kMidThemeSetsOffset = 21862;
inline constexpr int32_t kMidThemeSetNameSize = 20;
inline constexpr int32_t kMidThemeClassRecordSize = 1252;
inline constexpr int32_t kMidThemeHalfSize = kMidThemeLevels * kMidThemeColourSlots * 4;  // day or night
inline constexpr int32_t kMidThemeSetSize = 2 * kMidThemeSetNameSize + kMidThemeClasses * kMidThemeClassRecordSize;
inline constexpr int32_t kMidThemeTrailerSize = 2;
// The view's colour table: 13 levels x 420 classes x 12 RGB565 colours.
inline constexpr int32_t kMidThemeColourTableSize = kMidThemeLevels * kMidThemeClasses * kMidThemeColourSlots;

// The theme record. `set` is the caller's buffer of kMidThemeSetSize bytes
// for the one style set read.
struct MidThemeData {
  uint32_t word;
  uint8_t scale;
  int8_t classTable[kMidThemeClassTableSize];
  int8_t setCount;
  uint8_t* set;
  uint8_t trailing[kMidThemeTrailerSize];
};

extern "C" {

// Reads the file into the record with style set `setIndex` (an index outside
// 0 .. count - 1 reads no set; the trailing bytes are then the ones after
// the count byte, as with a file of no sets). 1; 0 for a null record or set
// buffer, a file that does not open, is shorter than its header or holds
// fewer sets than its count says: the record is then left as it was.
int32_t MidTheme_ReadFile(const char* path, int32_t setIndex, MidThemeData* record);
// The set count byte of a theme file, 0 when it does not open or is too short.
int32_t MidTheme_ReadSetCount(const char* path);

}  // extern "C"

namespace midtheme {

// The parts of a theme held in memory (the fuzz target's door): the same
// reading as MidTheme_ReadFile.
int32_t ReadThemeBytes(const uint8_t* data, size_t size, int32_t setIndex, MidThemeData* record);

// Fills the colour table (kMidThemeColourTableSize entries, entry
// (level x 420 + class) x 12 + slot) from the record's set, day or night
// half, as RGB565 (red >> 3 << 11 | green >> 2 << 5 | blue >> 3). 0 for a
// null record, set or table.
int32_t FillColourTable(const MidThemeData* record, int32_t night, uint16_t* table);
// Colour of a class, slot and level in a filled table; 0 for any of them
// out of range or a null table.
uint16_t ColourAt(const uint16_t* table, int32_t themeClass, int32_t slot, int32_t level);
// Byte b of a class at a level in the class table; 0 out of range.
int32_t ClassByte(const MidThemeData* record, int32_t themeClass, int32_t level, int32_t byte);

// The first (which 0) or second (which 1) name of every set of a theme file,
// 20 bytes each as the file holds them; false when the file does not open, is
// shorter than its fixed part or holds fewer sets than its count says.
using SetName = std::array<char, kMidThemeSetNameSize>;
bool ReadSetNames(const char* path, int32_t which, std::vector<SetName>* names);

// "PaletteInfo.dat", in the theme folder: three little-endian 32-bit words,
// the set count, the applied set index and the night flag.
inline constexpr size_t kPaletteInfoSize = 12;
struct PaletteInfo {
  int32_t setCount;
  int32_t setIndex;
  int32_t night;
};
// Exactly 12 bytes holding a count of 0-127 sets, an index below it and a
// night flag of 0 or 1; false leaves out untouched.
bool ReadPaletteInfoBytes(const uint8_t* data, size_t size, PaletteInfo* out);

}  // namespace midtheme
