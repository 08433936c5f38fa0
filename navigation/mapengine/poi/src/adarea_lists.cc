// Lists of admin areas for the area picker, and the record of an area with
// its simplified Chinese names.
#include <algorithm>
#include <cstring>
#include <string>

#include "comm/last_error.h"
#include "poi/adarea.h"
#include "adarea_items.h"
#include "poi/dictionary.h"
#include "poi/poi_state.h"
#include "poi/user_data.h"

namespace poi {
namespace {

constexpr int kListWithDataProvinces = 2;
constexpr size_t kSimplifiedNameBytes = 32;

// The index is not checked and a negative one would wrap to a huge size, so results of
// FindProvince and FindChild are tested for below zero before they come here.
const AdminArea& At(const AreaState& s, int k) { return s.admin.areas[static_cast<size_t>(k)]; }

// Where the whole-country item stands in the nationwide list.
enum class CountryItem { kLast, kFirst };

// The parts of an area in a data set's admin table, filtered by the main
// state's listing parameters.
void ListParts(const PoiIndexState& params, const AreaState& s, int32_t code, CountryItem country, ItemWriter& out) {
  // For example, 440305 splits into p 44, c 3 and d 5. A zero part means the whole of the level
  // above it.
  const int p = code / 10000, c = code / 100 % 100, d = code % 100;
  const bool listsAll = params.areaListing == 5;
  // Listing mode 5 lets in areas with status 0, but it does not lift the second test: 71, 81 and
  // 82 still need outsideMainland to be 1.
  const auto admitted = [&](int province, const AdminArea& a) {
    return (listsAll || a.status != 0) && (!OutsideMainland(province) || params.outsideMainland == 1);
  };
  // Any code below 10000 ends here, so its city and district digits are ignored.
  if (p == 0) {
    if (country == CountryItem::kFirst) out.WholeArea(0, Whole::kCountry);
    // The provinces stand at the front of the area table. The second bound keeps the loop inside
    // the table when provinceCount is larger than it.
    for (int i = 0; i < s.admin.provinceCount && i < static_cast<int>(s.admin.areas.size()); ++i)
      if (admitted(At(s, i).number, At(s, i))) out.Area(At(s, i).number * 10000, At(s, i));
    if (country == CountryItem::kLast) out.WholeArea(0, Whole::kCountry);
    return;
  }
  const int province = FindProvince(s.admin, p);
  if (province < 0) return;
  const AdminArea& top = At(s, province);
  if (c == 0) {
    // The whole item carries the parent's own code, so picking it selects the province itself.
    // Code 440000 gives a province item, 110000 a city item.
    out.WholeArea(p * 10000, IsCityProvince(p) ? Whole::kCity : Whole::kProvince);
    for (int i = 0; i < top.childCount; ++i) {
      const AdminArea& city = At(s, top.firstChild + i);
      // Province 44 with city number 3 gives (4400 + 3) * 100 = 440300.
      if (listsAll || city.status != 0) out.Area((p * 100 + city.number) * 100, city);
    }
    return;
  }
  const int city = FindChild(s.admin, province, c);
  if (city < 0) return;
  const int32_t cityCode = code / 100 * 100;
  if (d == 0) {
    out.WholeArea(cityCode, Whole::kCity);
    for (int i = 0; i < At(s, city).childCount; ++i) {
      const AdminArea& district = At(s, At(s, city).firstChild + i);
      // Districts are listed whatever their status; the status filter stops at cities.
      out.Area(cityCode + district.number, district);
    }
    return;
  }
  const int district = FindChild(s.admin, city, d);
  // A district has no parts, so the list is the district alone, without a whole item. An unknown
  // one leaves the list empty.
  if (district >= 0) out.Area(code, At(s, district));
}

// The simplified GBK names: the first code table of the file, which the
// traditional coding keeps as table B.
void BuildSimplifiedNames(PoiIndexState& s) {
  const std::vector<GbkCode>& table = s.coding == Coding::kGbkSwapped ? s.dict.codeB : s.dict.codeA;
  s.simplifiedNames.clear();
  for (const AdminArea& a : s.admin.areas) {
    std::vector<GbkCode> codes;
    // Character numbers count from 1, so number 1 is the first entry of the table.
    for (uint16_t n : ExpandCharNumbers(s.dict, a.name)) codes.push_back(table[n - 1u]);
    // 32 bytes hold 16 two-byte codes. Cutting codes rather than bytes never splits a character,
    // and CopyName relies on this limit.
    codes.resize(std::min(codes.size(), kSimplifiedNameBytes / 2));
    // Each area gets an entry, even an empty one, so that a name has the same index as its area in
    // the admin table.
    s.simplifiedNames.push_back(CodesToBytes(codes));
  }
}

// Adds no terminator and checks no field size. The bytes after the name stay as they were, which
// is zero after the caller's memset.
void CopyName(const std::string& name, char* field) { std::memcpy(field, name.data(), name.size()); }

}  // namespace
}  // namespace poi

using poi::PoiIndexState;

int POI_ListSubAreas(int32_t code, const tagMEKADAREAITEM** out) {
  PoiIndexState* s = poi::PoiIndex();
  if (code < 0 || code / 10000 > poi::kMaxProvince || !s || !s->open || s->admin.areas.empty()) {
    COMM_SetLastError(mekerr::kPoiBadArgument);
    return 0;
  }
  // The list belongs to the state and the area search refills it too, so a caller's pointer shows
  // this result only until the next such call. Clearing it leaves no old items behind the new
  // ones.
  s->areaList.fill(tagMEKADAREAITEM{});
  poi::ItemWriter writer(*s, s->areaList.data(), s->areaList.size());
  poi::ListParts(*s, *s, code, poi::CountryItem::kLast, writer);
  if (out) *out = s->areaList.data();
  return writer.count();
}

// The areas and their text coding come from the user data, the listing filters from the main
// state. The main state must therefore exist, though it need not be open.
const tagMEKADAREAITEM* POI_GetUserAreaList(int32_t code, int32_t* count) {
  if (count) *count = 0;
  const PoiIndexState* s = poi::PoiIndex();
  poi::PoiUserState* u = poi::PoiUser();
  if (code < 0 || code / 10000 > poi::kMaxProvince || !s || !u || !u->open || u->admin.areas.empty()) return nullptr;
  u->areaList.fill(tagMEKADAREAITEM{});
  poi::ItemWriter writer(*u, u->areaList.data(), u->areaList.size());
  // The user list names the whole area first, the country too.
  poi::ListParts(*s, *u, code, poi::CountryItem::kFirst, writer);
  if (count) *count = writer.count();
  return u->areaList.data();
}

// Areas with status 0 are left out in every case, since the listing mode is not consulted here.
// Items beyond the capacity are dropped by the writer, and the count returned covers those
// written.
int POI_ListAdareasWithData(tagMEKADAREAITEM* items, int capacity, int type) {
  const PoiIndexState* s = poi::PoiIndex();
  if (capacity < 1 || !items || !s || s->admin.areas.empty()) return 0;
  std::fill(items, items + capacity, tagMEKADAREAITEM{});
  poi::ItemWriter writer(*s, items, static_cast<size_t>(capacity));
  for (int i = 0; i < s->admin.provinceCount && i < static_cast<int>(s->admin.areas.size()); ++i) {
    const poi::AdminArea& province = poi::At(*s, i);
    const int p = province.number;
    if (province.status == 0 || (poi::OutsideMainland(p) && s->outsideMainland != 1)) continue;
    // Type 2 lists provinces only. With another type, 31 is still one item, while 44 is replaced
    // by its cities that have a nonzero status.
    if (type == poi::kListWithDataProvinces || poi::IsCityProvince(p) || p == 71) {
      writer.Area(p * 10000, province);
      continue;
    }
    for (int k = 0; k < province.childCount; ++k) {
      const poi::AdminArea& city = poi::At(*s, province.firstChild + k);
      if (city.status != 0) writer.Area((p * 100 + city.number) * 100, city);
    }
  }
  return writer.count();
}

// Returns 1 only when each nonzero part of the code is found. When a part is missing it returns 0
// without setting an error, and the levels found so far stay in the record.
int POI_LookupAdareaChn(int32_t code, tagMEKADAREA* out) {
  PoiIndexState* sp = poi::PoiIndex();
  const int32_t p = code / 10000, c = code / 100 % 100, d = code % 100;
  if (code <= poi::kNationwide || p > poi::kMaxProvince || !out || !sp || sp->admin.areas.empty()) {
    COMM_SetLastError(mekerr::kPoiBadArgument);
    return 0;
  }
  PoiIndexState& s = *sp;
  // The names are built on the first lookup and then kept. Equal sizes are the only sign that they
  // belong to the current table, and they also keep the indexes below in range.
  if (s.simplifiedNames.size() != s.admin.areas.size()) poi::BuildSimplifiedNames(s);
  std::memset(out, 0, sizeof *out);
  const int province = poi::FindProvince(s.admin, p);
  if (province < 0) return 0;
  out->code = p * 10000;
  poi::CopyName(s.simplifiedNames[static_cast<size_t>(province)], out->province);
  if (c == 0) return 1;
  const int city = poi::FindChild(s.admin, province, c);
  if (city < 0) return 0;
  // The code grows with the levels found: 440305 passes through 440000 and 440300.
  out->code += c * 100;
  poi::CopyName(s.simplifiedNames[static_cast<size_t>(city)], out->city);
  if (d == 0) return 1;
  const int district = poi::FindChild(s.admin, city, d);
  if (district < 0) return 0;
  out->code += d;
  poi::CopyName(s.simplifiedNames[static_cast<size_t>(district)], out->district);
  return 1;
}
