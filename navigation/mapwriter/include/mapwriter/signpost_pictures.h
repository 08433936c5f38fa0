// Signposts for guidance's signpost list: a picture set in a resource set's
// rfspidx.dat, and the guidance records that show its two pictures on a road.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapwriter/data_root.h"
#include "mapwriter/guide_data.h"

namespace mapwriter {

// The two picture numbers of the set (picture 0 is a plain filler).
constexpr uint32_t kSignpostPictureFirst = 1, kSignpostPictureSecond = 2;

// res/<setFolder>/idx/rfspidx.dat and its data file: pictures 0 to 2;
// resourceSet is the set's number (added to every stored offset).
void WriteSignpostPictures(const DataRoot& root, const std::string& setFolder, int32_t resourceSet);

// Gives the guidance record of the map road (mesh, road id within it), for
// both travels, a sign record with the first picture at its last shape
// point, and each of its links the second picture for the road itself (so
// both pictures stay on the road's point); false when no record is the road's.
bool AddRoadSignposts(std::vector<GuideRoadRecord>* roads, int32_t mesh, uint16_t roadId);

}  // namespace mapwriter
