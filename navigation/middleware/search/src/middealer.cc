// The car dealer search.


#include "exportguard/export_guard.h"
#include "guidemid/midtext_bounded.h"
#include "dealer_file.h"
#include "guidemid/middealer.h"
#include "guidemid/midparam.h"
#include "guidemid/midview_services.h"
#include <cstring>
#include <vector>
#include "mapengine/mapengine.h"
#include "resource_file.h"
#include "search_results.h"

using namespace midsearch;

namespace {

// Searches a file of car dealers by name or address and returns up to 500 matches, sorted by
// distance. A search loads the file for the current language if it is not held yet, completes the
// caller's condition, then filters the dealers and inserts each match in order into a fixed array.
// Both kinds of search share that array and the list around it, so a result lasts only until the
// next search or the clean-up.
constexpr MidParamId kDealerRadius = 0x1104;
constexpr int32_t kEnglishDealers = 1;
constexpr int32_t kNoLanguage = -1;
constexpr int32_t kDealerRoom = 500;
constexpr int32_t kProvinceCodeUnit = 10000;
constexpr int32_t kCityCodeUnit = 100;
constexpr long kLargestDealerFile = 4 + 0xffffL * static_cast<long>(kOldDealerRecord);

struct DealerState {
  std::vector<Dealer> dealers;
  int32_t language = kNoLanguage;
  tagQDEALER results[kDealerRoom] = {};
  tagQDEALERLIST list{0, nullptr};
};
DealerState& Dealers() {
  static DealerState state;
  return state;
}

int LoadDealers() {
  DealerState& s = Dealers();
  int32_t language = 0;
  MidParam_Get(kLanguageParam, &language);
  // The parsed dealers are kept between searches; the file is read again only when none are held
  // or the language has changed.
  if (!s.dealers.empty() && language == s.language) return kOk;
  std::vector<uint8_t> bytes;
  const int read =
      ReadResourceFile(language == kEnglishDealers ? "DealerInfoEng.dat" : "DealerInfo.dat", kLargestDealerFile, &bytes);
  if (read != kOk) return read;
  if (!ParseDealerFile(bytes.data(), bytes.size(), &s.dealers)) return kNothing;
  s.language = language;
  return kOk;
}

// Trailing zeros in the code widen the area. The code 440000 takes in dealer 440305, since 440305
// / 10000 * 10000 = 440000, and 440300 takes it in through the division by 100. A code that is a
// multiple of neither unit matches no dealer, and 0 matches all.
bool InArea(int32_t dealerCode, int32_t code) {
  if (code == 0) return true;
  if (code % kProvinceCodeUnit == 0) return dealerCode / kProvinceCodeUnit * kProvinceCodeUnit == code;
  if (code % kCityCodeUnit == 0) return dealerCode / kCityCodeUnit * kCityCodeUnit == code;
  return false;
}

enum class Searched { kName, kAddress };

// The brand has to agree in every case. With a keyword, the area and the text decide and the
// radius plays no part. Without one, the area decides, or the radius if the area is 0; a dealer
// exactly at the radius is left out.
bool Matches(const Dealer& d, const tagQDEALERCONDITION& c, const char* keyword, Searched searched) {
  if (d.brand != c.brand) return false;
  if (keyword[0] != '\0') {
    const char* text = searched == Searched::kName ? d.name : d.address;
    return InArea(d.adminCode, c.adminCode) && std::strstr(text, keyword) != nullptr;
  }
  if (c.adminCode == 0) return MEK_CalcDistance(c.x, c.y, d.x, d.y) < c.radius;
  return InArea(d.adminCode, c.adminCode);
}

void Fill(const Dealer& d, int32_t distance, tagQDEALER* out) {
  *out = tagQDEALER{};
  out->adminCode = d.adminCode;
  out->x = d.x;
  out->y = d.y;
  out->value1 = static_cast<int16_t>(d.value12);
  out->value2 = static_cast<int16_t>(d.value16);
  CopyBoundedGbkText(out->name, sizeof out->name, d.name, sizeof d.name);
  CopyBoundedGbkText(out->address, sizeof out->address, d.address, sizeof d.address);
  CopyBoundedGbkText(out->third, sizeof out->third, d.third, sizeof d.third);
  CopyBoundedGbkText(out->fifth, sizeof out->fifth, d.fifth, sizeof d.fifth);
  out->number = d.number;
  out->brand = d.brand;
  out->distance = distance;
}

int SearchDealers(tagQDEALERCONDITION* condition, tagQDEALERLIST** list, Searched searched) {
  if (condition == nullptr || list == nullptr) return kBadArgument;
  const int loaded = LoadDealers();
  if (loaded != kOk) return loaded;
  DealerState& s = Dealers();
  s.list = {0, s.results};
  // The car position is written into the caller's condition, so a condition used again keeps it.
  if (condition->x < 1 || condition->y < 1) {
    int32_t heading = 0, extra = 0;
    MidView_GetSavedCar(&condition->x, &condition->y, &heading, &extra);
  }
  char keyword[kKeywordLimit + 1] = {};
  CopyBoundedGbkText(keyword, sizeof keyword, condition->keyword, sizeof condition->keyword);
  // The one case in which Matches goes by the radius and the caller gave none. The default is
  // written into the caller's condition as well.
  if (keyword[0] == '\0' && condition->adminCode == 0 && condition->radius == 0) {
    MidParam_Get(kDealerRadius, &condition->radius);
  }
  int32_t count = 0;
  for (const Dealer& d : s.dealers) {
    // The limit counts matches in file order, and the sorting applies to those kept. It also keeps
    // the insertion below inside the array.
    if (count == kDealerRoom) break;
    if (!Matches(d, *condition, keyword, searched)) continue;
    const int32_t distance = MEK_CalcDistance(condition->x, condition->y, d.x, d.y);
    int32_t place = count;
    // Shifts farther entries up by one to open a place. With 100 and 300 held, a new 300 moves the
    // old one to index 2 and takes index 1.
    while (place > 0 && s.results[place - 1].distance >= distance) {  // later first among equals
      s.results[place] = s.results[place - 1];
      --place;
    }
    Fill(d, distance, &s.results[place]);
    ++count;
  }
  // The caller gets the list even when nothing matched, with a count of 0 beside kNothing.
  s.list.count = count;
  *list = &s.list;
  return count > 0 ? kOk : kNothing;
}

}  // namespace

int QZMID_Search4SDealer(tagQDEALERCONDITION* condition, tagQDEALERLIST** list) try {
  return SearchDealers(condition, list, Searched::kName);
} EXPORT_GUARD(kNoMemory)

int MidDealer_SearchByAddress(tagQDEALERCONDITION* condition, tagQDEALERLIST** list) {
  return SearchDealers(condition, list, Searched::kAddress);
}

void MidDealer_Cleanup(void) {
  DealerState& s = Dealers();
  s.dealers.clear();
  s.language = kNoLanguage;
  // Lists handed out earlier share this header, so they read as empty from now on.
  s.list = {0, nullptr};
}
