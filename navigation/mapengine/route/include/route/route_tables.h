// The route network's two tables under dbdata/china (either may be missing):
//
// roumesh.dat: after the 112-byte header, P + 1 u16 values, P = (C / 18)^2
// for a level-0 grid of C columns: value 0 the region count n, value i the
// region (1-based, 0 none) of level-2 mesh i. Then for each plan kind 0-4 an
// n x n table of bit sets of (n + 7) / 8 bytes, the set of (from region f, to
// region g) at 112 + 2 (P + 1) + ((kind n n) + (f - 1) n + g - 1) (n + 7) / 8:
// bit k (byte k / 8, bit k % 8 from the lowest) set when region k + 1 may be
// passed.
//
// roucity.dat: at 112 a u32, bit 31 the table kind, the low 31 bits the city
// count n (2-1000); n u32 city codes; from 116 + 4n the table: kind 0 a bit
// set of (n + 7) / 8 bytes for each (from city a, to city i) at
// 116 + 4n + (i + n a) (n + 7) / 8; kind 1 a 16-byte entry at
// 116 + 4n + 16 (i + n a) of four absolute offsets of such sets, combined.
// Bit k marks city k (file order, bits as above) as lying between the two.
//
// Every count, region and offset is checked against the file's size before
// it is used; a file that fails a check answers as if it were missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace route {

constexpr int kMaskKinds = 5;  // plan kinds 0-4 have region tables

// The level-2 mesh mask for a search between the start and end meshes
// (level-2 numbers): one byte per level-2 mesh (mesh i at i - 1), 1 where the
// search may enter. False (mask emptied) when roumesh.dat is missing or
// damaged, or the kind has no table.
bool ReadMeshMask(const std::string& root, int columns, int kind, const std::vector<int32_t>& starts,
                  const std::vector<int32_t>& ends, std::vector<uint8_t>* mask);

// The cities between consecutive codes (administrative codes in travel
// order), in file order; their number, 0 when roucity.dat is missing or
// damaged or fewer than two codes are given. A code the file does not list
// adds no city and no set.
size_t ReadCitiesBetween(const std::string& root, const std::vector<uint32_t>& codes, std::vector<uint32_t>* cities);

}  // namespace route
