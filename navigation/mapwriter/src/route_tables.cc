// roumesh.dat and roucity.dat (layouts in the route module's
// layout/route/route_tables_layout.h).
#include <stdexcept>

#include "mapwriter/formats.h"
#include "mapwriter/route_network.h"
#include "route/route_tables_layout.h"

namespace mapwriter {
namespace {

// Bit k goes to byte k / 8, lowest bit first: k = 10 sets value 4 in byte 1. Repeated members do
// no harm.
std::vector<uint8_t> BitSet(size_t bits, const std::vector<size_t>& set) {
  std::vector<uint8_t> out(routetableslayout::SetBytes(bits));
  for (size_t k : set) {
    if (k >= bits) throw std::logic_error("bit beyond the set");
    out[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
  }
  return out;
}

}  // namespace

void WriteRouteRegions(const DataRoot& root, const RouteRegions& regions) {
  const size_t side = static_cast<size_t>(regions.columns / routetableslayout::kLevelTwoSpan), meshes = side * side;
  const uint16_t n = regions.regionCount;
  bytes::Writer out;
  PutCommonHeader(out, CommonHeader{});
  out.zeros(routetableslayout::kTablesAt - out.size());
  out.u16le(n);
  for (size_t m = 1; m <= meshes; ++m) {
    auto it = regions.regionOfMesh.find(static_cast<int32_t>(m));
    // A mesh without a region still takes its slot, as 0, because the table is read by mesh
    // number.
    out.u16le(it == regions.regionOfMesh.end() ? 0 : it->second);
  }
  for (int kind = 0; kind < routetableslayout::kMaskKinds; ++kind) {
    for (uint16_t f = 1; f <= n; ++f) {
      for (uint16_t g = 1; g <= n; ++g) {
        std::vector<size_t> bits;
        // Pairs without an entry get an empty set, so sets stay equally long and in a fixed order:
        // with n = 3, the pair (2, 1) is set 3 of its kind, counted from 0.
        auto it = regions.passable[kind].find({f, g});
        if (it != regions.passable[kind].end()) {
          // Regions count from 1 and bits from 0. A region 0 would wrap to a huge bit and make
          // BitSet throw.
          for (uint16_t r : it->second) bits.push_back(r - 1u);
        }
        const std::vector<uint8_t> set = BitSet(n, bits);
        out.bytes(set.data(), set.size());
      }
    }
  }
  root.Write("dbdata/china/roumesh.dat", out.data());
}

void WriteRouteCities(const DataRoot& root, const RouteCities& cities) {
  const size_t n = cities.codes.size(), setBytes = routetableslayout::SetBytes(n);
  bytes::Writer out;
  PutCommonHeader(out, CommonHeader{});
  out.zeros(routetableslayout::kTablesAt - out.size());
  out.u32le(static_cast<uint32_t>(n) | (cities.offsetTable ? routetableslayout::kOffsetTableBit : 0));
  for (uint32_t code : cities.codes) out.u32le(code);
  const size_t table = out.size();
  // The file offset where extra will land, needed before the table is complete because its entries
  // hold absolute offsets.
  const size_t sets = table + n * n * (cities.offsetTable ? routetableslayout::kOffsetEntryBytes : setBytes);
  bytes::Writer extra;  // the offset table's sets, after the table
  for (size_t a = 0; a < n; ++a) {
    for (size_t i = 0; i < n; ++i) {
      auto it = cities.between.find({a, i});
      // Declared outside the conditional so that the reference below can bind to it without
      // copying a vector.
      const std::vector<size_t> none;
      const std::vector<size_t>& between = it == cities.between.end() ? none : it->second;
      if (!cities.offsetTable) {
        const std::vector<uint8_t> set = BitSet(n, between);
        out.bytes(set.data(), set.size());
        continue;
      }
      // Members are split by remainder, but each part keeps the full n bits and the original bit
      // numbers, so the parts joined give the whole set.
      for (size_t part = 0; part < routetableslayout::kOffsetsPerEntry; ++part) {
        std::vector<size_t> quarter;
        for (size_t k : between) {
          if (k % routetableslayout::kOffsetsPerEntry == part) quarter.push_back(k);
        }
        // Taken before the set is appended, so it points at the set's first byte.
        out.u32le(static_cast<uint32_t>(sets + extra.size()));
        const std::vector<uint8_t> set = BitSet(n, quarter);
        extra.bytes(set.data(), set.size());
      }
    }
  }
  out.bytes(extra.data().data(), extra.size());
  root.Write("dbdata/china/roucity.dat", out.data());
}

}  // namespace mapwriter
