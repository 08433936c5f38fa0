// Signposts for guidance's signpost list.
#include "mapwriter/signpost_pictures.h"

#include "mapwriter/icon_data.h"

namespace mapwriter {
namespace {

constexpr int32_t kSignWidth = 16, kSignHeight = 8;

// A green board whose lower half shows white stripes `stripes` pixels apart.
std::vector<uint8_t> SignBmp(int32_t stripes) {
  constexpr uint8_t kBoard = 1, kText = 2;
  std::vector<uint8_t> pixels(kSignWidth * kSignHeight, kBoard);
  for (int32_t y = kSignHeight / 2; y < kSignHeight; ++y) {
    // The step sets the number of white columns in 16 pixels: 16 gives one, 2 gives eight and 3
    // gives six, so the three pictures differ. A step of zero would never end the loop.
    for (int32_t x = 0; x < kSignWidth; x += stripes) pixels[size_t(y * kSignWidth + x)] = kText;
  }
  return Bmp8(kSignWidth, kSignHeight, pixels, {0x000000, 0x20A020, 0xF0F0F0});
}

}  // namespace

void WriteSignpostPictures(const DataRoot& root, const std::string& setFolder, int32_t resourceSet) {
  NamedIndexFile index;
  index.resourceSet = resourceSet;
  index.dataName = "signs/signposts.dat";
  index.pictures = {{PlainPicture(SignBmp(kSignWidth)), {}, {}, 0},
                    {PlainPicture(SignBmp(2)), {}, {}, 0},
                    {PlainPicture(SignBmp(3)), {}, {}, 0}};
  WriteNamedIndex(root, setFolder, "rfspidx.dat", index);
}

// Gives the links of each matching record a signpost paired with the record's guideRoad, and
// appends one sign per travel direction, paired with the last shape point's index. Returns false
// when nothing matched. A second call appends the signs again.
bool AddRoadSignposts(std::vector<GuideRoadRecord>* roads, int32_t mesh, uint16_t roadId) {
  bool found = false;
  for (GuideRoadRecord& record : *roads) {
    // An empty shape has no last point, and size() - 1 would wrap to 65535.
    if (record.mesh != uint32_t(mesh) || record.roadNo != roadId || record.shape.empty()) continue;
    for (GuideLinkRecord& link : record.links) link.signpost = std::make_pair(kSignpostPictureSecond, record.guideRoad);
    for (uint8_t travel : {0, 1}) {
      GuideSignRecord sign;
      sign.travel = travel;
      sign.signpost = std::make_pair(kSignpostPictureFirst, static_cast<uint16_t>(record.shape.size() - 1));
      record.signs.push_back(sign);
    }
    found = true;
  }
  return found;
}

}  // namespace mapwriter
