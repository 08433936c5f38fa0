// An icon pack of plain pictures written into the test's data root and
// opened for the frame (the image state made first; ClosePack undoes both).
#pragma once

#include <cstdint>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midicon.h"
#include "guidemid/midimgstate.h"
#include "mapwriter/data_root.h"
#include "mapwriter/icon_pack.h"

namespace frametest {

inline mapwriter::PackPicture Plain(uint32_t id, int32_t width, int32_t height, uint16_t colour) {
  mapwriter::PackPicture picture;
  picture.id = id;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(size_t(width) * size_t(height), colour);
  return picture;
}

// The flat map's car pictures of every heading step 0..steps and the 3D
// map's car picture, with and without a fix and from the second source, in
// one colour.
inline std::vector<mapwriter::PackPicture> CarPictures(uint32_t steps, int32_t side, uint16_t colour) {
  std::vector<mapwriter::PackPicture> pictures;
  for (uint32_t family : {0x01010000u, 0x01020000u, 0x01030000u})
    for (uint32_t step = 0; step <= steps; ++step) pictures.push_back(Plain(family + step, side, side, colour));
  for (uint32_t threeD : {0x01040001u, 0x01050001u, 0x01060001u}) pictures.push_back(Plain(threeD, side, side, colour));
  return pictures;
}

inline void OpenPack(const mapwriter::DataRoot& root, const std::vector<mapwriter::PackPicture>& pictures) {
  ASSERT_EQ(MidImg_Init(), 1);
  mapwriter::IconPack pack;
  pack.pictures = pictures;
  const std::vector<uint8_t> bytes = mapwriter::IconPackBytes(pack);
  root.Write("res/QResource.dat", bytes);
  MidImg_SetPackMajorVersion(MidImg_ParsePackMajorVersion(reinterpret_cast<const char*>(bytes.data()), 32));
  ASSERT_EQ(MidImg_OpenPack((root / "res/QResource.dat").c_str()), 1);
}

// The icon cache keeps a closed pack's pictures until the next pack opens:
// the next test must not draw them.
inline void ClosePack() {
  MidImg_ClosePack();
  MidImg_ClearIconCache();
  MidImg_Cleanup();
}

}  // namespace frametest
