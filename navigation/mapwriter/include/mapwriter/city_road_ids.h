// Road ids that are not list positions + 1: a mesh's road ids count its line
// records of both road lists in writing order, so road list B lines written
// between list-A roads leave gaps in the list-A roads' ids. The plain city
// writes its list-B lines last, where the two numberings agree.
#pragma once

#include "mapwriter/city_maps.h"

namespace mapwriter {

// Moves each mesh's list-B lines to just after its first list-A road and
// renumbers the mesh's road ids in the new writing order (the line heads and
// `maps.roads` both), then rebuilds the blocks. A mesh without list-B lines or
// list-A roads keeps its ids. The route network writer gives the list-B ids
// links no route drives, so link position = road id still holds.
void PutListBLinesBetween(CityMaps& maps);

}  // namespace mapwriter
