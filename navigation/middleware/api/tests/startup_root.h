// The map part's resources and layout, as the start-up tests and bench write
// them: the two theme files and an icon pack holding the view's required
// pictures (the lane sheet and the twenty shield backgrounds), and layout
// set 0's screen rectangles in the configuration.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mapwriter/icon_pack.h"
#include "mapwriter/qconfig_files.h"
#include "mapwriter/theme_file.h"

namespace startuptest {

inline constexpr uint32_t kLaneSheet = 0xb010001;
inline constexpr uint32_t kShieldRows[5] = {0x6010001, 0x6020001, 0x6040001, 0x6030001, 0x6050001};
inline constexpr uint32_t kGauge = 0xc010002;
inline constexpr size_t kGlFlag = 10924;  // registry id 0x1109
inline constexpr size_t kLayoutRects = 7672;
inline constexpr size_t kRectBytes = 16;

// The pictures of the pack by id, each 4 x 2, colour and alpha from the id.
inline std::vector<uint32_t> RequiredPictures() {
  std::vector<uint32_t> ids = {kLaneSheet};
  for (uint32_t row : kShieldRows) {
    for (uint32_t i = 0; i < 4; ++i) ids.push_back(row + i);
  }
  return ids;
}

inline mapwriter::IconPack Pack(const std::vector<uint32_t>& ids) {
  mapwriter::IconPack pack;
  pack.version = "QR2.0.0.0";  // the double's resource version reads major 0
  for (uint32_t id : ids) {
    mapwriter::PackPicture picture;
    picture.id = id;
    picture.width = 4;
    picture.height = 2;
    picture.pixels.assign(8, static_cast<uint16_t>(id & 0xFFFF));
    picture.alpha.assign(8, 31);
    pack.pictures.push_back(picture);
  }
  return pack;
}

// Writes the theme files and the pack of the given pictures into the folder
// (created when missing).
inline void WriteResources(const std::string& folder, const std::vector<uint32_t>& pictures) {
  std::filesystem::create_directories(folder);
  const auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(folder + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  const std::vector<uint8_t> theme = mapwriter::ThemeFileBytes(mapwriter::ThemeFile{});
  write("Theme50.dat", theme);
  write("Theme50_3d.dat", theme);
  write("QResource.dat", mapwriter::IconPackBytes(Pack(pictures)));
}

// Layout set 0's screen {0, 0, 479, 271}, its main map area the same and its
// second layer {0, 0, 199, 99}.
inline void SetLayout(mapwriter::QconfigBlock* values) {
  const int32_t rects[3][4] = {{0, 0, 479, 271}, {0, 0, 479, 271}, {0, 0, 199, 99}};
  for (size_t r = 0; r < 3; ++r) {
    for (size_t i = 0; i < 4; ++i) values->SetI32(kLayoutRects + kRectBytes * r + 4 * i, rects[r][i]);
  }
}

}  // namespace startuptest
