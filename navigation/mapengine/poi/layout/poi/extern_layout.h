// The external data file allextern.pdt of an area folder, read by the POI
// module and written by the map data writer. Little-endian; 112-byte
// header, then per city with external data (reached through the third word
// of its area locator) a head of 8 i32 words (gate section offset, gate
// count G, membership section offset, count M, relation group count R,
// relation section offset, inside-list section offset, count I) and its
// sections:
//   gates: G x (i32 POI number, i32 gate count), then the directory G x 12
//     (i32 POI number, i32 gate count n, i32 offset); at an offset i32
//     picture number and n x (i32 x, i32 y)
//   membership: M x i32 area POI number, then the directory M x 12 (i32
//     area POI number, i32 member count n, i32 offset); at an offset n x 8
//     (i32 POI number, i16 value, u8 value, u8 0)
//   relations: R x (i32 head, i32 member count), then R x 12 (i32 head, i32
//     member count n, i32 offset); at an offset n x (i32 POI number, i32
//     admin code)
//   inside lists: I x i32 area POI number, then I x 12 (i32 word, i32 member
//     count n, i32 offset); members as for the membership
#pragma once

#include <cstddef>

namespace externlayout {

constexpr size_t kHeadWords = 8;
constexpr size_t kGateSectionWord = 0, kGateCountWord = 1;
constexpr size_t kMembershipSectionWord = 2, kMembershipCountWord = 3;
constexpr size_t kRelationCountWord = 4, kRelationSectionWord = 5;
constexpr size_t kInsideSectionWord = 6, kInsideCountWord = 7;

constexpr size_t kDirectoryWords = 3;  // key, count, offset
constexpr size_t kMemberBytes = 8;

}  // namespace externlayout
