// Picture resource files from outside: every reader must refuse damage
// without reading past the file or unpacking more than its frame promises.
// The first byte chooses the file: 0 a named index (entries, names,
// palettes), 1 a picture data file (frames at the first offsets), 2 a junction
// data file, 3 a flat table, 4 a logo file, 5 a user icon file, 6 a merged
// icon sheet, 7 a user junction set, 8 a single-picture file (of kind 0 and
// of kind 1).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "icon/picture_files.h"

namespace {

using icon::DataFile;

constexpr int32_t kFirstNumbers = 4;
constexpr int64_t kFirstPositions[] = {0, 112, 116, 200};

void Check(bool ok, const std::vector<uint8_t>& out, size_t limit) {
  if (ok && out.size() > limit) __builtin_trap();
}

void FuzzNamedIndex(const DataFile& file) {
  icon::NamedIndex index;
  if (!icon::ReadNamedIndex(file, &index)) return;
  for (int32_t n = 0; n < kFirstNumbers; ++n) {
    for (auto mode : {icon::DayNight::kDay, icon::DayNight::kNight}) {
      icon::PictureSource source;
      if (!icon::ReadPictureSource(file, index, n, mode, 2, &source)) continue;
      std::string folder, name;
      if (icon::ReadPictureName(file, index, source.nameNumber, &folder, &name) &&
          (folder.find_first_of("/\\") != std::string::npos || name.find_first_of("/\\") != std::string::npos ||
           folder == ".." || name == ".."))
        __builtin_trap();
    }
    std::vector<uint8_t> colours;
    Check(icon::ReadPalette(file, index, n, &colours), colours, icon::kMaxPaletteBytes);
  }
}

void FuzzData(const DataFile& file, bool junctions) {
  for (int64_t at : kFirstPositions) {
    std::vector<uint8_t> picture;
    if (!junctions) {
      Check(icon::ReadFramedPicture(file, at, &picture), picture, icon::kMaxPictureBytes);
      icon::HasFramedPicture(file, at);
      continue;
    }
    icon::JunctionHead head;
    if (!icon::ReadJunctionHead(file, at, &head)) continue;
    if (icon::ReadJunctionPicture(file, head, &picture) && picture.size() != head.unpacked) __builtin_trap();
  }
}

void FuzzTables(const DataFile& file, uint8_t which) {
  tagMEKMERGICON info{};
  std::vector<uint16_t> pixels;
  for (int32_t n = 0; n < kFirstNumbers; ++n) {
    icon::FlatRecord record;
    std::vector<uint8_t> picture;
    int32_t realType = 0;
    if (which == 3 && icon::ReadFlatRecord(file, n, &record))
      Check(icon::ReadFlatPicture(file, record, &picture), picture, icon::kMaxPictureBytes);
    if (which == 4 && icon::ReadLogoRecord(file, n, &record, &realType) && record.packed > 0)
      icon::ReadFlatPicture(file, record, &picture);
    if (which == 5) Check(icon::ReadUserIcon(file, n, &picture), picture, icon::kMaxPictureBytes);
  }
  for (int32_t junction = 0; which == 7 && junction < kFirstNumbers; ++junction) {
    int64_t position = 0;
    std::vector<uint8_t> picture;
    if (icon::FindUserJunction(file, junction, 0, &position))
      Check(icon::ReadFramedPicture(file, position, &picture), picture, icon::kMaxPictureBytes);
  }
  if (which == 6 && icon::ReadMergedSheet(file, &info, &pixels) && pixels.size() * 2 > icon::kMaxPictureBytes)
    __builtin_trap();
}

void FuzzSinglePicture(const DataFile& file) {
  for (int32_t kind : {0, 1}) {
    icon::JunctionHead head;
    std::vector<uint8_t> picture;
    if (!icon::ReadSinglePictureHead(file, kind, &head)) continue;
    if (head.arrow.size() > 255 || (kind != 0 && !head.arrow.empty())) __builtin_trap();
    if (icon::ReadJunctionPicture(file, head, &picture) && picture.size() != head.unpacked) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t which = data[0];
  const auto file = DataFile::FromBytes(std::vector<uint8_t>(data + 1, data + size));
  switch (which) {
    case 0: FuzzNamedIndex(*file); break;
    case 1: FuzzData(*file, false); break;
    case 2: FuzzData(*file, true); break;
    case 8: FuzzSinglePicture(*file); break;
    default: FuzzTables(*file, which); break;
  }
  return 0;
}
