// The online POI search's request and answer.
#include "exportguard/export_guard.h"
#include "guidemid/midpoi_net.h"

#include <cstring>
#include <string>
#include <vector>

#include "guidemid/midtext_bounded.h"
#include "category_names.h"
#include "guidemid/midarea.h"
#include "guidemid/midsys.h"
#include "mapengine/mapengine_poi.h"
#include "poi_result_store.h"
#include "poi_results.h"
#include "resource_file.h"
#include "search_results.h"

using namespace midsearch;

namespace {

// Fills the request for an online POI search and turns the answer into the same result list the
// engine's search uses. QZMID_StartNetPOI sends nothing itself; it sets the fields its search type
// needs and leaves the others as the caller had them. QZMID_GetNetPoiData takes one list from the
// answer and writes it through ClearPoiResults and SetPoiResultCount, after which
// QZMID_GetPOIResult pages through it. Category names are read at the first need and kept until
// MidPoiNet_Cleanup.
constexpr int32_t kAroundType = 3;
constexpr int32_t kPageSize = 100;
constexpr int32_t kDefaultRange = 3000;
constexpr long kLargestCategoryFile = 1L << 20;
// Second road ids from here on do not fit the crossing's POI id.
constexpr uint32_t kFirstUnusableRoadId = 61439;
// Longest telephone text kept, without the terminator; FromPoi adds one for it.
constexpr size_t kTelephoneLimit = 64;

struct NetState {
  bool categoriesRead = false;
  std::vector<CategoryName> categories;
};
NetState& Net() {
  static NetState state;
  return state;
}

const std::vector<CategoryName>& CategoryNames() {
  NetState& s = Net();
  if (!s.categoriesRead) {
    // Set before the read, so a file that cannot be read is not tried again at each search; the
    // list then stays empty until the cleanup.
    s.categoriesRead = true;
    std::vector<uint8_t> bytes;
    if (ReadResourceFile("categorylist.ini", kLargestCategoryFile, &bytes) == kOk) {
      s.categories = ParseCategoryNames(bytes.data(), bytes.size());
    }
  }
  return s.categories;
}

// ASCII capitals to small letters; the second byte of a GBK character is
// left alone (it may lie in the ASCII letters' range).
void LowerAscii(std::string* text) {
  for (size_t i = 0; i < text->size(); ++i) {
    const auto byte = static_cast<unsigned char>((*text)[i]);
    // From 0x81 on a byte leads a two-byte character. In 0x81 0x41 the second byte looks like 'A';
    // changing it to 0x61 would make another character.
    if (byte >= 0x81) {
      ++i;
    } else if (byte >= 'A' && byte <= 'Z') {
      (*text)[i] = static_cast<char>(byte - 'A' + 'a');
    }
  }
}

// The current area's names joined into the request's city; -1 when the
// area cannot be read.
int FillCity(tagQNETPOIREQUEST* request) {
  // The area set in the middleware wins; the engine is asked for its current area only when none
  // is set.
  int32_t code = MidArea_GetCurrent();
  if (code == kMidNoCurrentArea) {
    tagMEKADAREA current{};
    if (MEK_GetCurAdareaInfoEx(&current) < 1) return kEngineFailed;
    code = current.code;
  }
  // Code 0 counts as success and leaves the request's city untouched.
  if (code == 0) return kOk;
  tagQADAREAINFOEX info{};
  if (QZMID_GetAdareaInfoExChn(code, &info) != kOk) return kEngineFailed;
  std::string city;
  for (const char* name : {info.provinceName, info.cityName, info.districtName}) {
    // Here name is a plain pointer whose sizeof would be the pointer's, so the bound comes from
    // provinceName; the three arrays have to stay equally long.
    city.append(name, strnlen(name, sizeof info.provinceName));
  }
  LowerAscii(&city);
  // The size counts the terminator, hence the + 1.
  CopyBoundedGbkText(request->city, sizeof request->city, city.c_str(), city.size() + 1);
  return kOk;
}

void CopyKeyword(const tagQSEARCHCONDITION& condition, tagQNETPOIREQUEST* request) {
  char keyword[kKeywordLimit + 1];
  // Cut twice: first to the keyword limit the engine's search also uses, then to the request's own
  // field.
  CopyBoundedGbkText(keyword, condition.keyword);
  CopyBoundedGbkText(request->keywords, keyword);
}

void CopyName(const char* name, tagQPOI* poi) {
  // The source's size is unknown here, so the destination's size bounds the read; a null name
  // leaves the text empty.
  if (name != nullptr) CopyBoundedGbkText(poi->firstText, sizeof poi->firstText, name, sizeof poi->firstText);
}

void FromPoi(const OnlinePoi& from, tagQPOI* to) {
  to->x = from.longitude;
  to->y = from.latitude;
  to->field4 = from.distance;
  to->field7 = IntegerOfText(from.citycode);
  // The id goes into field8, while field14 keeps the 0 it got from ClearPoiResults.
  to->field8 = IntegerOfText(from.id);
  CopyBoundedGbkText(to->firstText, sizeof to->firstText, from.name, sizeof from.name);
  CopyBoundedGbkText(to->secondText, sizeof to->secondText, from.address, sizeof from.address);
  CopyBoundedText(to->thirdText, kTelephoneLimit + 1, from.tel, sizeof from.tel);
}

void FromRoad(const OnlineRoad& from, tagQPOI* to) {
  // No position is set for a road, so x and y stay 0 in the result.
  to->field7 = IntegerOfText(from.citycode);
  to->field8 = IntegerOfText(from.id);
  CopyName(from.name, to);
}

void FromCrossing(const OnlineCrossing& from, tagQPOI* to) {
  to->x = from.longitude;
  to->y = from.latitude;
  to->field7 = IntegerOfText(from.citycode);
  // The road id is read as unsigned, so a negative text is as unusable as a
  // large one, and the shift never meets a sign bit.
  const auto road = static_cast<uint32_t>(IntegerOfText(from.road2));
  // The id moves to the upper 16 bits: 5 gives 327680. A text of -1 reads as 4294967295 and gives
  // 0, as does 61439.
  to->field8 = road >= kFirstUnusableRoadId ? 0 : static_cast<int32_t>(road << 16);
  CopyName(from.name, to);
}

template <typename Record>
void Publish(const Record* records, int32_t count, void (*convert)(const Record&, tagQPOI*)) {
  // Clearing first matters because the converters leave some fields unset, which would otherwise
  // show the previous search's values.
  tagQPOI* results = ClearPoiResults();
  // Records beyond the capacity are dropped, in the answer's order.
  const int32_t kept = count < kPoiResultCapacity ? count : kPoiResultCapacity;
  for (int32_t i = 0; i < kept; ++i) convert(records[i], &results[i]);
  SetPoiResultCount(kept);
}

}  // namespace

int QZMID_StartNetPOI(const tagQSEARCHCONDITION* condition, tagQNETPOIREQUEST* request) try {
  if (condition == nullptr || request == nullptr) return kBadArgument;
  const int32_t type = condition->searchType;
  if (type == kNameType || type == kAddressType) {
    const int city = FillCity(request);
    // A failed area lookup ends the call before the keyword and page fields are written.
    if (city != kOk) return city;
    CopyKeyword(*condition, request);
    if (type == kAddressType) CopyBoundedText(request->field, sizeof request->field, "address", sizeof "address");
  } else if (type == kAroundType) {
    request->x = condition->centerX;
    request->y = condition->centerY;
    // A category of 0 or less, or one without a known name, adds no category; the search goes on
    // without it.
    if (condition->category > 0) {
      const char* name = FindCategoryName(CategoryNames(), condition->category);
      if (name != nullptr) {
        CopyBoundedGbkText(request->category, sizeof request->category, name, sizeof request->category);
      }
    }
    // A radius below 1 means none was given: 0 becomes 3000, while 500 stays 500.
    request->range = condition->radius < 1 ? kDefaultRange : condition->radius;
    CopyKeyword(*condition, request);
  } else {
    // Other search types are answered with kOk and an unchanged request, without even a page size.
    return kOk;
  }
  request->pagesize = kPageSize;
  request->pagenum = 1;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetNetPoiData(const PoiSearchResult* answer) try {
  if (answer == nullptr) return kBadArgument;
  // The first list with entries wins and the others are ignored: with no POIs, 2 roads and 5
  // crossings, just the 2 roads are published.
  if (answer->poiCount > 0 && answer->pois != nullptr) {
    Publish(answer->pois, answer->poiCount, FromPoi);
  } else if (answer->roadCount > 0 && answer->roads != nullptr) {
    Publish(answer->roads, answer->roadCount, FromRoad);
  } else if (answer->crossingCount > 0 && answer->crossings != nullptr) {
    Publish(answer->crossings, answer->crossingCount, FromCrossing);
  } else {
    // Nothing was cleared on this path, so the results of the search before remain readable.
    return kNothing;
  }
  return kOk;
} EXPORT_GUARD(kNoMemory)

void MidPoiNet_Cleanup(void) {
  NetState& s = Net();
  // Resetting the flag along with the names lets the next category lookup read the file again;
  // clearing the names alone would leave them empty for good.
  s.categoriesRead = false;
  s.categories.clear();
}
