// A city's posting index (allpoi.idx) and external data (allextern.pdt) from
// outside, read by the searches and questions of an open POI module over
// the synthetic city: postings, tables, gates, groups and member lists
// whose counts and offsets lie must give no read past a buffer and keep
// every answer within its list. The first byte chooses (modulo 3): 0 the
// posting index (after a byte of options), 1 the external data file (also
// taken as a gate picture blob), 2 the national area data file read as the
// city's crossing data (road counts, names and crossing records that may
// lie), searched in the coding the first byte's next bit chooses (byte / 3,
// odd: single-byte). The user data set's readers are the files target's
// (mapengine_poi_files_fuzz).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_data.h"
#include "modules/poi.h"
#include "poi/external.h"
#include "poi/poi_state.h"
#include "poi/search.h"

namespace {

// The synthetic city with its names on disk and external data, opened once.
class OpenCity {
 public:
  OpenCity() {
    mapwriter::PoiDataSet set = mapwriter::SyntheticPoiSet();
    set.areas[0].postings = true;
    set.areas[0].external.gates = {{3, 1, {{121470100, 31230100}}}};
    set.areas[0].external.relations = {{5, {{6, 310101}}}};
    set.areas[0].external.memberships = {{14, {{15, 7, 1}}}};
    set.areas[0].external.insides = {{14, 0, {{15, 0, 0}}}};
    mapwriter::WritePoiData(root_, set);
    if (POI_Init(root_.path().c_str(), nullptr, 0, 0, -1) != 1) __builtin_trap();
  }
  ~OpenCity() { POI_Uninit(); }

 private:
  mapwriter::DataRoot root_;
};

poi::PoiIndexState& State() {
  static OpenCity city;
  return *poi::PoiIndex();
}

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

poi::SearchRequest Request(int kind, const std::string& keyword, int32_t admin, int32_t category) {
  poi::SearchRequest r;
  r.kind = kind;
  r.keyword = keyword;
  r.admin = admin;
  r.category = category;
  return r;
}

// The first byte's low bits pick the district and the class filter.
void FuzzPostings(const uint8_t* data, size_t size) {
  if (size < 1) return;
  poi::PoiIndexState& s = State();
  const int32_t admin = data[0] & 1 ? 310104 : 310100, category = data[0] & 2 ? 30000 : 0;
  s.areaIndexFile = poi::DataFile::FromBytes(std::vector<uint8_t>(data + 1, data + size));
  poi::ReadAreaIndexEntries(s);
  POI_FreeAreaBuffers(1);
  s.rememberedKeyword.clear();
  static const std::string nanjing = mapwriter::Gbk("南京"), lu = mapwriter::Gbk("路");
  POI_SearchNameByCharIndex(Request(0, nanjing, admin, category));
  Check(s.resultCount >= 0 && s.resultCount <= 512);
  POI_SearchInitialsByPairIndex(Request(2, data[0] & 4 ? "N" : "NJL", admin, category));
  Check(s.resultCount >= 0 && s.resultCount <= 512);
  int32_t count = 0;
  const tagMEKNEXTCHAR* list = nullptr;
  POI_NextCharByCharIndex(Request(0, lu, admin, category), &count, &list);
  Check(count >= 0 && count <= 512 && s.nextList.size() <= 512);
  POI_NextInitialByPairIndex(Request(2, data[0] & 8 ? "L" : "NJ", admin, category), &count, &list);
  Check(count == 0 || count == 26);
}

// The file's size picks the POI asked about.
void FuzzExternal(const uint8_t* data, size_t size) {
  poi::PoiIndexState& s = State();
  s.externFile = poi::DataFile::FromBytes(std::vector<uint8_t>(data, data + size));
  constexpr int32_t kPois[] = {3, 5, 6, 14, 15};
  const int32_t poi = kPois[size % 5];
  const tagMEKPOIGATE* gates = nullptr;
  const tagMEKRELATEDPOI* related = nullptr;
  const tagMEKAREAMEMBER* members = nullptr;
  tagMEKAREAMEMBER member{};
  int32_t picture = 0, count = 0;
  Check(POI_GetPoiGateInfo(310100, poi, &gates, &picture) <= 20);
  const int relation = POI_GetRelationShipPoi(310100, poi, &count, &related);
  Check(relation >= 0 && relation <= 2 && count >= 0 && count <= 48);
  POI_GetSettAreaPoiInfo(310100, poi, &member);
  Check(POI_GetSettAreaInsidePoi(310100, poi, &members) <= 48);
  tagMEKPOIGATEPIC pic{};
  POI_ParsePoiGatePic(data, static_cast<uint32_t>(size), &pic);
  Check(pic.data == nullptr || (pic.size >= 1 && static_cast<size_t>(pic.size) <= size));
  POI_FreePoiGatePicBuf(&pic);
}

// Runs a crossing search; the records it built must be crossings with
// terminated names. (A search that fails early leaves the buffer as it was.)
void CheckCrossingSearch(poi::PoiIndexState& s, const poi::SearchRequest& r) {
  s.resultCount = 0;
  POI_SearchOneArea(r);
  Check(s.resultCount >= 0 && s.resultCount <= 512);
  for (int32_t k = 0; k < s.resultCount; ++k) {
    const tagMEKPOI& r = s.results[static_cast<size_t>(k)];
    Check(r.category == 190200 && strnlen(r.name, sizeof r.name) < sizeof r.name);
  }
}

// The crossing searches of every kind and their next characters, in one
// coding, over the city's road list from the given area data file.
void FuzzCrossings(poi::Coding coding, const uint8_t* data, size_t size) {
  constexpr int32_t kCrossings = 190200, kCity = 310100;
  poi::PoiIndexState& s = State();
  std::unique_ptr<poi::DataFile> synthetic = std::move(s.areaData);
  s.areaData = poi::DataFile::FromBytes(std::vector<uint8_t>(data, data + size));
  POI_FreeAreaBuffers(1);
  static const std::string road = mapwriter::Gbk("南京路"), pair = mapwriter::Gbk("南京路－淮海");
  s.coding = coding;
  const bool english = coding == poi::Coding::kEnglish;
  s.rememberedKeyword.clear();
  for (const std::string& keyword : {english ? std::string("nanjinglu") : road,
                                     english ? std::string("nanjinglu-huaihai") : pair}) {
    CheckCrossingSearch(s, Request(0, keyword, kCity, kCrossings));
  }
  CheckCrossingSearch(s, Request(2, "NJL-H", kCity, kCrossings));
  poi::SearchRequest around = Request(4, "", kCity, kCrossings);
  around.radius = 5000;
  around.x = 121470000;
  around.y = 31230000;
  CheckCrossingSearch(s, around);
  CheckCrossingSearch(s, Request(3, "", kCity, kCrossings));
  int32_t count = 0;
  const tagMEKNEXTCHAR* list = nullptr;
  POI_GetNextCharSet(Request(english ? 2 : 0, english ? "NJ" : road, kCity, kCrossings), &count, &list);
  Check(count >= 0 && count <= 512);
  POI_GetNextCharSet(Request(2, "NJL", kCity, kCrossings), &count, &list);
  Check(count >= 0 && count <= 512);
  s.coding = poi::Coding::kGbk;
  POI_FreeAreaBuffers(1);
  s.areaData = std::move(synthetic);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kMaxInput = 64 * 1024;
  if (size < 1 || size > kMaxInput) return 0;
  if (data[0] % 3 == 0)
    FuzzPostings(data + 1, size - 1);
  else if (data[0] % 3 == 1)
    FuzzExternal(data + 1, size - 1);
  else
    FuzzCrossings(data[0] / 3 % 2 == 1 ? poi::Coding::kEnglish : poi::Coding::kGbk, data + 1, size - 1);
  return 0;
}
