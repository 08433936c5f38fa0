// Junction pictures for guidance's junction views: a picture set in a
// resource set's crossidx.dat whose first picture carries a car trail that
// enters across picture row 800, and the guidance sign that names the set
// on the synthetic city's highway exit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapwriter/data_root.h"
#include "mapwriter/guide_data.h"
#include "navi/mek_icon_records.h"

namespace mapwriter {

// The three picture numbers of the set (the junction index counts from 0;
// picture 0 is a plain filler).
constexpr uint32_t kJunctionPictureFirst = 1, kJunctionPictureSecond = 2, kJunctionPictureThird = 3;
// The row the trail enters the picture across.
constexpr int32_t kJunctionPictureEntryRow = 800;

// The first picture's car trail in picture coordinates (rows growing
// downwards): from below row 800 up across it, then bending right, 5 points.
std::vector<tagMEKCROSSPOINT> JunctionPictureTrail();

// res/<setFolder>/idx/crossidx.dat and its data file: pictures 0 to 3, the
// first with JunctionPictureTrail(), the others without a trail;
// resourceSet is the set's number (added to every stored offset).
void WriteJunctionPictures(const DataRoot& root, const std::string& setFolder, int32_t resourceSet);

// dbdata/china/usercross.dat holding the first picture of the set for the
// given road key (road number << 1 | direction), filled with 0x60C0A0 where
// the set's own first picture has 0x3060C0.
void WriteUserJunctionPicture(const DataRoot& root, int32_t roadKey);

// Gives the highway exit's sign record (the one naming kExitJunctionPicture)
// the set's three pictures; false when no record names it.
bool AddExitJunctionPictures(std::vector<GuideRoadRecord>* roads);

}  // namespace mapwriter
