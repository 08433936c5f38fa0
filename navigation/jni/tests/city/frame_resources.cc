/*
 * Builds a theme and an icon pack in memory, with colours a test can recognise in a drawn frame,
 * and writes them to a resource folder. The theme starts as the writer's default bytes and is
 * patched in place, so whatever is not patched keeps its default. Each class needs two patches in
 * separate tables, colours through SetSlot and widths through SetWidths, and SetClass keeps them
 * together. The icon pack is built separately from the required pictures plus the car marks.
 */
#include "frame_resources.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "guidemid/midtheme.h"
#include "mapwriter/icon_pack.h"
#include "mapwriter/theme_file.h"
#include "startup_root.h"

namespace guidejnitest {
namespace {

constexpr int32_t kRouteClass = 41;
constexpr int32_t kTrafficClasses[] = {401, 402, 403, 405};  // jammed, slow, free, closed
// Paired by position with kTrafficClasses, so both arrays must keep the same length and order.
constexpr uint32_t kTrafficRgb[] = {kFrameJammedRgb, 0xF0B000, 0x20A040, 0x802000};
constexpr uint32_t kOutlineRgb = 0x202020;
constexpr uint32_t kRouteOutlineRgb = 0x102080;
constexpr int32_t kRoadClasses = 32;
constexpr int32_t kRoadInner = 8, kRoadOuter = 12;
constexpr int32_t kRouteInner = 6, kRouteOuter = 10;
constexpr int32_t kTrafficWidth = 5;
constexpr int32_t kHalves = 2;
constexpr uint8_t kOpaque = 255;
// The flat car marks without a fix, with one and from the second source.
constexpr uint32_t kCarMarks[] = {0x01010009, 0x01020009, 0x01030009};
constexpr int32_t kCarSide = 16;
constexpr uint8_t kPackOpaque = 31;

// Keeps the top 5, 6 and 5 bits of red, green and blue. The car colour 0xF800F8 gives 31, 0, 31,
// which packs to 0xF81F.
uint16_t To565(uint32_t rgb) { return uint16_t((rgb >> 19) << 11 | ((rgb >> 10) & 63) << 5 | ((rgb >> 3) & 31)); }

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Opening truncates an existing file. The folder must already exist, and a failed write is not
  // reported.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> PackWithCarMarks() {
  mapwriter::IconPack pack = startuptest::Pack(startuptest::RequiredPictures());
  for (uint32_t id : kCarMarks) {
    mapwriter::PackPicture car;
    car.id = id;
    car.width = car.height = kCarSide;
    car.pixels.assign(kCarSide * kCarSide, To565(kFrameCarRgb));
    car.alpha.assign(kCarSide * kCarSide, kPackOpaque);
    pack.pictures.push_back(car);
  }
  return mapwriter::IconPackBytes(pack);
}

// A colour entry is an ignored byte, blue, green, red; a slot's alpha is the
// byte after its entry.
void SetSlot(std::vector<uint8_t>* theme, int32_t themeClass, int32_t slot, uint32_t rgb) {
  const size_t record =
      size_t(kMidThemeSetsOffset) + 2 * kMidThemeSetNameSize + size_t(themeClass) * kMidThemeClassRecordSize;
  for (int32_t half = 0; half < kHalves; ++half) {
    for (int32_t level = 0; level < kMidThemeLevels; ++level) {
      // Entries are 4 bytes apart but bytes 1 to 4 are written, so the alpha lands on the ignored
      // first byte of the next entry. Writing that next slot starts at its byte 1 and leaves this
      // alpha intact.
      uint8_t* entry = theme->data() + record + size_t(half) * kMidThemeHalfSize +
                       size_t(level * kMidThemeColourSlots + slot) * 4;
      entry[1] = uint8_t(rgb);
      entry[2] = uint8_t(rgb >> 8);
      entry[3] = uint8_t(rgb >> 16);
      entry[4] = kOpaque;
    }
  }
}

// Bytes 0 and 1 of a class at every level: the inner and the outline width.
void SetWidths(std::vector<uint8_t>* theme, int32_t themeClass, int32_t inner, int32_t outer) {
  constexpr size_t kClassTable = kMidThemeHeaderSize + 5;  // after the word and the scale byte
  for (int32_t level = 0; level < kMidThemeLevels; ++level) {
    // Rows are grouped by class and then by level, so a class's levels lie next to each other.
    uint8_t* bytes = theme->data() + kClassTable + size_t(themeClass * kMidThemeLevels + level) * kMidThemeClassBytes;
    bytes[0] = uint8_t(inner);
    bytes[1] = uint8_t(outer);
  }
}

void SetClass(std::vector<uint8_t>* theme, int32_t themeClass, uint32_t inner, uint32_t outer, int32_t innerWidth,
              int32_t outerWidth) {
  SetSlot(theme, themeClass, 0, inner);
  SetSlot(theme, themeClass, 1, outer);
  SetWidths(theme, themeClass, innerWidth, outerWidth);
}

}  // namespace

void WriteFrameResources(const std::string& resFolder) {
  std::vector<uint8_t> theme = mapwriter::ThemeFileBytes(mapwriter::ThemeFile{});
  // Class 0 gets 0x40C040 and red rises by 8 per class up to class 23. Classes 24 to 31 repeat the
  // colours of 0 to 7, so a test cannot tell those pairs apart by colour.
  for (int32_t c = 0; c < kRoadClasses; ++c) SetClass(&theme, c, FrameRoadRgb(c), kOutlineRgb, kRoadInner, kRoadOuter);
  SetClass(&theme, kRouteClass, kFrameRouteRgb, kRouteOutlineRgb, kRouteInner, kRouteOuter);
  for (size_t i = 0; i < std::size(kTrafficClasses); ++i) {
    // Inner and outline share one colour and width, so a traffic line shows no edge of another
    // colour.
    SetClass(&theme, kTrafficClasses[i], kTrafficRgb[i], kTrafficRgb[i], kTrafficWidth, kTrafficWidth);
  }
  WriteFile(resFolder + "Theme50.dat", theme);
  WriteFile(resFolder + "Theme50_3d.dat", theme);
  WriteFile(resFolder + "QResource.dat", PackWithCarMarks());
}

}  // namespace guidejnitest
