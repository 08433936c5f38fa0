// The theme file reader: see guidemid/midtheme.h for the layout.
#include <cstdio>
#include <cstring>
#include <vector>

#include "bytes/bytes.h"
#include "guidemid/midsys.h"
#include "guidemid/midtheme.h"

namespace {

// Reads theme files into a caller's record and turns its colour entries into RGB565 tables. File
// and memory input sit behind one source interface, so both go through the same checks and
// parsing. The fixed part comes first: its count byte says how many equal-sized sets follow, and
// the whole run must be present before a set or name is read. The record's set buffer belongs to
// the caller and must exist before reading or filling colours.
constexpr size_t kFixedPartSize = kMidThemeSetsOffset;  // header to the count byte

// Where the theme's bytes come from: a file or memory.
class ThemeSource {
 public:
  virtual ~ThemeSource() = default;
  virtual int64_t Size() const = 0;
  // Exactly size bytes from offset, or false.
  virtual bool ReadAt(int64_t offset, void* out, size_t size) = 0;
};

// Does not own the bytes: they must stay valid as long as the source is used.
class MemorySource final : public ThemeSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(data != nullptr ? size : 0) {}
  int64_t Size() const override { return int64_t(size_); }
  bool ReadAt(int64_t offset, void* out, size_t size) override {
    // Comparing with the remaining room, instead of adding offset and size, keeps a huge size from
    // wrapping past the check.
    if (offset < 0 || size_t(offset) > size_ || size > size_ - size_t(offset)) return false;
    std::memcpy(out, data_ + offset, size);
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

// Owns the open file and closes it on destruction; a path that is null or cannot be opened leaves
// size_ at -1.
class FileSource final : public ThemeSource {
 public:
  explicit FileSource(const char* path) : file_(path != nullptr ? MidSys_Fopen(path, "rb") : nullptr) {
    if (file_ != nullptr) size_ = MidSys_FileSize(file_);
  }
  ~FileSource() override {
    if (file_ != nullptr) MidSys_Fclose(file_);
  }
  // A copy would hold the same file pointer and close it a second time.
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  bool open() const { return file_ != nullptr && size_ >= 0; }
  int64_t Size() const override { return size_; }
  bool ReadAt(int64_t offset, void* out, size_t size) override {
    if (file_ == nullptr || offset < 0 || offset > size_ || int64_t(size) > size_ - offset) return false;
    // Seeks before each read, so callers may ask for offsets in any order.
    return MidSys_Fseek(file_, long(offset), SEEK_SET) == 0 && MidSys_Fread(out, int32_t(size), file_) == 1;
  }

 private:
  FILE* file_;
  int64_t size_ = -1;
};

struct FixedPart {
  uint32_t word = 0;
  uint8_t scale = 0;
  int8_t classTable[kMidThemeClassTableSize] = {};
  int8_t setCount = 0;
};

// Header, word, scale byte, class table, count byte.
static_assert(kFixedPartSize == size_t(kMidThemeHeaderSize) + 4 + 1 + kMidThemeClassTableSize + 1);

bool ParseFixedPart(const uint8_t* data, size_t size, FixedPart* out) {
  bytes::Reader reader(data, size);
  uint8_t count = 0;
  if (!reader.skip(kMidThemeHeaderSize) || !reader.u32le(&out->word) || !reader.u8(&out->scale) ||
      !reader.copy(out->classTable, sizeof out->classTable) || !reader.u8(&count)) {
    return false;  // never taken: the caller hands over exactly the fixed part's bytes
  }
  // The count is a signed byte: 0x80 and above turn negative, which the reader treats as no sets.
  out->setCount = int8_t(count);
  return true;
}

// Sets the file really holds after the fixed part.
int64_t SetsHeld(int64_t fileSize) { return (fileSize - int64_t(kFixedPartSize)) / kMidThemeSetSize; }

// Reads the fixed part; the sets its count names when the file holds them
// all, else -1.
int64_t ReadCheckedFixedPart(ThemeSource& source, FixedPart* fixed) {
  std::vector<uint8_t> fixedBytes(kFixedPartSize);
  if (!source.ReadAt(0, fixedBytes.data(), fixedBytes.size()) ||
      !ParseFixedPart(fixedBytes.data(), fixedBytes.size(), fixed)) {
    return -1;
  }
  const int64_t count = fixed->setCount > 0 ? fixed->setCount : 0;
  // A truncated file is refused as a whole: a count of 5 with room for 4 sets gives -1, even if
  // the wanted set is among those present.
  return count <= SetsHeld(source.Size()) ? count : -1;
}

int32_t ReadTheme(ThemeSource& source, int32_t setIndex, MidThemeData* record) {
  if (record == nullptr || record->set == nullptr) return 0;
  FixedPart fixed;
  const int64_t count = ReadCheckedFixedPart(source, &fixed);
  if (count < 0) return 0;
  // An index outside the count is not an error: the fixed part is still delivered and record->set
  // keeps its old contents.
  const bool readSet = setIndex >= 0 && setIndex < count;
  std::vector<uint8_t> set;
  // Without a set to read, the trailing bytes are those right after the count byte, where set 0
  // would start.
  int64_t trailerOffset = kFixedPartSize;
  if (readSet) {
    set.resize(kMidThemeSetSize);
    const int64_t setOffset = int64_t(kFixedPartSize) + int64_t(setIndex) * kMidThemeSetSize;
    if (!source.ReadAt(setOffset, set.data(), set.size())) return 0;
    trailerOffset = setOffset + kMidThemeSetSize;
  }
  // The two bytes after what was read: the next set's first bytes when there
  // is one; a file that ends there reads them as 0.
  uint8_t trailing[kMidThemeTrailerSize] = {0, 0};
  if (!source.ReadAt(trailerOffset, trailing, sizeof trailing)) std::memset(trailing, 0, sizeof trailing);

  // The record is touched only after the reads that can fail the call, so a return of 0 leaves the
  // previous theme intact.
  record->word = fixed.word;
  record->scale = fixed.scale;
  std::memcpy(record->classTable, fixed.classTable, sizeof record->classTable);
  record->setCount = fixed.setCount;
  if (readSet) std::memcpy(record->set, set.data(), set.size());
  std::memcpy(record->trailing, trailing, sizeof trailing);
  return 1;
}

uint16_t Rgb565(uint8_t red, uint8_t green, uint8_t blue) {
  // Keeps the top 5, 6 and 5 bits: red 255, green 128, blue 0 become 31, 32 and 0, packed as
  // 0xFC00.
  return uint16_t((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
}

bool InRange(int32_t value, int32_t end) { return value >= 0 && value < end; }

}  // namespace

extern "C" {

int32_t MidTheme_ReadFile(const char* path, int32_t setIndex, MidThemeData* record) {
  FileSource source(path);
  if (!source.open()) return 0;
  return ReadTheme(source, setIndex, record);
}

// Reads the count byte alone and does not check that the sets are present, unlike the full read. A
// file that cannot be opened or is too short gives 0.
int32_t MidTheme_ReadSetCount(const char* path) {
  FileSource source(path);
  int8_t count = 0;
  if (!source.open() || !source.ReadAt(kMidThemeSetCountOffset, &count, 1)) return 0;
  return count;
}

}  // extern "C"

namespace midtheme {

// On success names holds one entry per set, in file order, so the position is the set index. The
// names are raw fixed-size bytes without an added terminator.
bool ReadSetNames(const char* path, int32_t which, std::vector<SetName>* names) {
  if (names == nullptr || (which != 0 && which != 1)) return false;
  FileSource source(path);
  FixedPart fixed;
  const int64_t count = source.open() ? ReadCheckedFixedPart(source, &fixed) : -1;
  if (count < 0) return false;
  names->assign(size_t(count), SetName{});
  for (int64_t set = 0; set < count; ++set) {
    // The two names stand back to back at the start of a set, so which moves the offset by one
    // name.
    const int64_t offset = int64_t(kFixedPartSize) + set * kMidThemeSetSize + which * kMidThemeSetNameSize;
    // A failure here leaves names already sized and partly filled; the caller should use it only
    // on true.
    if (!source.ReadAt(offset, (*names)[size_t(set)].data(), kMidThemeSetNameSize)) return false;
  }
  return true;
}

int32_t ReadThemeBytes(const uint8_t* data, size_t size, int32_t setIndex, MidThemeData* record) {
  MemorySource source(data, size);
  return ReadTheme(source, setIndex, record);
}

// The table needs room for levels * classes * slots entries. It is ordered by level, then class,
// then slot, while a set is ordered by class, day or night half, level, then slot.
int32_t FillColourTable(const MidThemeData* record, int32_t night, uint16_t* table) {
  if (record == nullptr || record->set == nullptr || table == nullptr) return 0;
  const int32_t half = night != 0 ? kMidThemeHalfSize : 0;
  for (int32_t level = 0; level < kMidThemeLevels; ++level) {
    for (int32_t themeClass = 0; themeClass < kMidThemeClasses; ++themeClass) {
      // Skips both names, then the earlier class records, then the day half when night is asked
      // for, then the earlier levels at 4 bytes per colour.
      const uint8_t* entries = record->set + 2 * kMidThemeSetNameSize + themeClass * kMidThemeClassRecordSize + half +
                               level * kMidThemeColourSlots * 4;
      uint16_t* out = table + (level * kMidThemeClasses + themeClass) * kMidThemeColourSlots;
      for (int32_t slot = 0; slot < kMidThemeColourSlots; ++slot) {
        const uint8_t* entry = entries + slot * 4;  // ignored byte, blue, green, red
        out[slot] = Rgb565(entry[3], entry[2], entry[1]);
      }
    }
  }
  return 1;
}

uint16_t ColourAt(const uint16_t* table, int32_t themeClass, int32_t slot, int32_t level) {
  if (table == nullptr || !InRange(themeClass, kMidThemeClasses) || !InRange(slot, kMidThemeColourSlots) ||
      !InRange(level, kMidThemeLevels)) {
    return 0;
  }
  // Must use the same index order as FillColourTable, or colours of other classes and levels come
  // back.
  return table[(level * kMidThemeClasses + themeClass) * kMidThemeColourSlots + slot];
}

int32_t ClassByte(const MidThemeData* record, int32_t themeClass, int32_t level, int32_t byte) {
  if (record == nullptr || !InRange(themeClass, kMidThemeClasses) || !InRange(level, kMidThemeLevels) ||
      !InRange(byte, kMidThemeClassBytes)) {
    return 0;
  }
  // The class table runs by class first and level second, the reverse of the colour table.
  return record->classTable[(themeClass * kMidThemeLevels + level) * kMidThemeClassBytes + byte];
}

// Demands the exact size, so both shorter and longer data are refused; out is written only once
// the values pass.
bool ReadPaletteInfoBytes(const uint8_t* data, size_t size, PaletteInfo* out) {
  if (out == nullptr || size != kPaletteInfoSize) return false;
  bytes::Reader reader(data, size);
  PaletteInfo info{};
  if (!reader.i32le(&info.setCount) || !reader.i32le(&info.setIndex) || !reader.i32le(&info.night)) return false;
  // setIndex must lie below setCount, so a count of 0 is refused too. The upper bound matches the
  // signed count byte of the theme file.
  if (info.setCount < 0 || info.setCount > INT8_MAX || info.setIndex < 0 || info.setIndex >= info.setCount ||
      (info.night != 0 && info.night != 1)) {
    return false;
  }
  *out = info;
  return true;
}

}  // namespace midtheme
