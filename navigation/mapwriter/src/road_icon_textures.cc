/*
 * Builds one pack entry holding a run of 32-bit textures from numbered road icons.
 * RoadIconTextureEntry first places the icons in slots by number, then writes a record for each
 * texture index up to the highest one used, with a clear 2 by 2 picture where no icon belongs.
 * Rgba checks and converts an icon's 16-bit pixels on the way.
 */
#include "mapwriter/road_icon_textures.h"

#include <stdexcept>

namespace mapwriter {
namespace {

constexpr uint8_t kRgbaBits = 32;
constexpr uint8_t kOneLevel = 1;
constexpr int32_t kPlainSide = 2;
constexpr uint8_t kPackOpaque = 31;

std::vector<uint8_t> Rgba(const PackPicture& p) {
  const size_t count = size_t(p.width) * size_t(p.height);
  // The loops below index pixels and alpha without further checks, so both must match the
  // picture's size; an empty alpha list means fully opaque.
  if (p.width < 1 || p.height < 1 || p.pixels.size() != count || (!p.alpha.empty() && p.alpha.size() != count)) {
    throw std::invalid_argument("road icon sizes do not match");
  }
  std::vector<uint8_t> rgba;
  rgba.reserve(count * 4);
  // Rows go out in reverse, last one first.
  for (int32_t row = p.height - 1; row >= 0; --row) {
    for (int32_t x = 0; x < p.width; ++x) {
      const size_t i = size_t(row) * size_t(p.width) + size_t(x);
      const uint16_t c = p.pixels[i];
      const uint8_t alpha = p.alpha.empty() ? kPackOpaque : p.alpha[i];
      // Scales a channel to 0..255 with truncation: red 16 of 31 gives 131, while 0 and 31 reach
      // the ends exactly.
      rgba.push_back(uint8_t((c >> 11 & 0x1F) * 255 / 31));
      rgba.push_back(uint8_t((c >> 5 & 0x3F) * 255 / 63));
      rgba.push_back(uint8_t((c & 0x1F) * 255 / 31));
      // Alpha runs from 0 to 31 and larger values count as opaque; 15 gives 123.
      rgba.push_back(uint8_t(alpha >= kPackOpaque ? 255 : alpha * 255 / kPackOpaque));
    }
  }
  return rgba;
}

}  // namespace

PackEntryData RoadIconTextureEntry(const std::vector<RoadIcon>& icons) {
  std::vector<const PackPicture*> slots(size_t(kBuildingTextureCapacity - kRoadIconFirstTexture), nullptr);
  int32_t count = kRoadIconFirstTexture;
  for (const RoadIcon& icon : icons) {
    if (icon.number < 0 || icon.number >= int32_t(slots.size())) throw std::invalid_argument("road icon number");
    if (slots[size_t(icon.number)] != nullptr) throw std::invalid_argument("two road icons of one number");
    slots[size_t(icon.number)] = &icon.picture;
    // One past the highest texture used: icons 0 and 3 give four textures after the first block,
    // with clear ones for 1 and 2.
    if (kRoadIconFirstTexture + icon.number + 1 > count) count = kRoadIconFirstTexture + icon.number + 1;
  }
  PackEntryData entry;
  entry.itemCount = count;
  const std::vector<uint8_t> clear(size_t(kPlainSide * kPlainSide * 4), 0);
  for (int32_t texture = 0; texture < count; ++texture) {
    const PackPicture* picture =
        texture >= kRoadIconFirstTexture ? slots[size_t(texture - kRoadIconFirstTexture)] : nullptr;
    const std::vector<uint8_t> record =
        picture != nullptr ? TextureRecord(kRgbaBits, kOneLevel, picture->width, picture->height, Rgba(*picture))
                           : TextureRecord(kRgbaBits, kOneLevel, kPlainSide, kPlainSide, clear);
    // Records are joined without an offset table, so a gap needs its own record to keep later
    // textures at their index.
    entry.data.insert(entry.data.end(), record.begin(), record.end());
  }
  return entry;
}

}  // namespace mapwriter
