// Where a found path changes level, the nodes on both sides of the seam
// cover overlapping road ids (the upper link holds the lower one): the seam
// is joined so that every id is driven once.
#pragma once

#include <vector>

#include "navi/mek_route_records.h"

namespace route {

// Path node word 0: travel in bit 0, level in bits 1-3, link id from bit 4.
inline int NodeLevel(const tagMEKPATHNODE& n) { return static_cast<int>(n.link >> 1 & 7); }
inline uint32_t NodeLinkId(const tagMEKPATHNODE& n) { return n.link >> 4; }
inline uint32_t NodeTravel(const tagMEKPATHNODE& n) { return n.link & 1; }

// Joins two consecutive nodes of different levels, P then Q (each covering
// ids id .. id + attribute): trims the one that holds the other, or drops Q.
// True when Q is dropped.
bool MergeSteps(tagMEKPATHNODE* p, tagMEKPATHNODE* q);

// Joins every seam of the path, first node first (a node followed by two
// changes of level is first joined with its successor).
void JoinLevelSeams(std::vector<tagMEKPATHNODE>* path);

}  // namespace route
