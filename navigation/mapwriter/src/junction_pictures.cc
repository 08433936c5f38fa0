// Junction pictures for guidance's junction views.
#include "mapwriter/junction_pictures.h"

#include "mapwriter/icon_data.h"

namespace mapwriter {
namespace {

constexpr int32_t kPictureSide = 8;
// The palette entry that fills the user's copy of the first picture, so a
// frame shows which set its picture came from.
constexpr uint8_t kUserFill = 4;

// Gives a square of one palette number. The five colours allow numbers 0 to 4, the last being
// kUserFill.
std::vector<uint8_t> FilledBmp(uint8_t colour) {
  return Bmp8(kPictureSide, kPictureSide, std::vector<uint8_t>(kPictureSide * kPictureSide, colour),
              {0x000000, 0x3060C0, 0x40A040, 0xC04040, 0x60C0A0});
}

}  // namespace

std::vector<tagMEKCROSSPOINT> JunctionPictureTrail() {
  return {{400, 960}, {400, 700}, {420, 500}, {520, 380}, {700, 340}};
}

void WriteJunctionPictures(const DataRoot& root, const std::string& setFolder, int32_t resourceSet) {
  NamedIndexFile index;
  index.resourceSet = resourceSet;
  index.junctions = true;
  index.dataName = "cross/cross.dat";
  // The place in this list is the picture's number in the index. None has a night frame, so day
  // and night share a position, and only the second picture carries the trail.
  index.pictures = {{PlainPicture(FilledBmp(0)), {}, {}, 0},
                    {PlainPicture(FilledBmp(1)), {}, JunctionPictureTrail(), 1},
                    {PlainPicture(FilledBmp(2)), {}, {}, 1},
                    {PlainPicture(FilledBmp(3)), {}, {}, 1}};
  WriteNamedIndex(root, setFolder, "crossidx.dat", index);
}

void WriteUserJunctionPicture(const DataRoot& root, int32_t roadKey) {
  root.Write("dbdata/china/usercross.dat",
             BuildUserCross({{int32_t(kJunctionPictureFirst), roadKey, PlainPicture(FilledBmp(kUserFill))}}));
}

// Signs are changed in place and their earlier picture list is replaced, so a second call gives
// the same result. False means that no sign carries kExitJunctionPicture and nothing was changed.
bool AddExitJunctionPictures(std::vector<GuideRoadRecord>* roads) {
  bool found = false;
  for (GuideRoadRecord& road : *roads) {
    for (GuideSignRecord& sign : road.signs) {
      if (sign.junctionPicture != kExitJunctionPicture) continue;
      sign.pictures = std::vector<uint32_t>{kJunctionPictureFirst, kJunctionPictureSecond, kJunctionPictureThird};
      found = true;
    }
  }
  return found;
}

}  // namespace mapwriter
