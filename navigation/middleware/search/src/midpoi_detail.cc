// The details of one POI from the engine's external POI data, copied into
// records the caller frees.
#include "exportguard/export_guard.h"
#include "guidemid/midpoi_detail.h"

#include "guidemid/midsys.h"
#include "guidemid/midtext_bounded.h"
#include "mapengine/mapengine_poi.h"
#include "search_results.h"

using namespace midsearch;

namespace {

// Looks up what the engine knows about one POI (related POIs, the members of its area, its gates)
// and hands it over as allocated records. A getter asks the engine with the POI's city and key,
// allocates the record and its array, copies the entries, and sets the caller's pointer only once
// nothing more can fail. The matching free function releases the inner blocks before the record
// and then nulls that pointer. The gate picture differs: its engine buffer is not copied but
// changes owner, so it must go back through the engine's own release call.
constexpr int kNothingToFree = 2;

// For a POI made by MidPoi_MekToQPoi, field7 is the engine's admin code and field14 its POI
// number; the engine lookups below start from this pair.
int32_t CityCode(const tagQPOI& poi) { return poi.field7; }
int32_t PoiKey(const tagQPOI& poi) { return poi.field14; }

template <class T>
T* AllocateArray(int32_t count) {
  return static_cast<T*>(MidSys_Calloc(count, static_cast<int32_t>(sizeof(T))));
}

// The number text an area lists a member under: the engine entry's value
// bytes in their stored order.
void CopyNumberText(const tagMEKAREAMEMBER& member, char (&number)[4]) {
  // The low byte comes first: a value16 of 0x3231 gives '1' and then '2', so the text starts "12".
  number[0] = static_cast<char>(member.value16 & 0xff);
  // The cast to unsigned makes the shift bring in zeros when value16 is negative.
  number[1] = static_cast<char>((static_cast<uint16_t>(member.value16) >> 8) & 0xff);
  number[2] = static_cast<char>(member.value8);
  number[3] = static_cast<char>(member.reserved);
}

// Ascending by the number texts' values; an entry goes in front of earlier
// ones of equal value.
void SortByNumber(tagQSETTAREAPOI* items, int32_t count) {
  for (int32_t i = 1; i < count; ++i) {
    // Held as a copy because the shifting below overwrites slot i.
    const tagQSETTAREAPOI moved = items[i];
    const int32_t value = IntegerOfText(moved.number);
    int32_t j = i;
    // The >= moves equal entries up as well: 3a, 1, 3b ends as 1, 3b, 3a. With > they would keep
    // the engine's order.
    for (; j > 0 && IntegerOfText(items[j - 1].number) >= value; --j) items[j] = items[j - 1];
    items[j] = moved;
  }
}

void ReleaseEnginePicture(const tagMEKPOIGATEPIC& picture) {
  // The release call takes a pointer it may write through, so it gets a copy; the caller's struct
  // still holds the old address and must not be released again.
  tagMEKPOIGATEPIC owned = picture;
  MEK_FreePoiGatePicBuf(&owned);
}

}  // namespace

int QZMID_GetRelationshipPOI(const tagQPOI* poi, tagQRELATIONSHIPLIST** list) try {
  if (poi == nullptr || list == nullptr || CityCode(*poi) < 0 || PoiKey(*poi) < 0) return kBadArgument;
  int32_t count = 0;
  const tagMEKRELATEDPOI* related = nullptr;
  if (MEK_GetRelationShipPoi(CityCode(*poi), PoiKey(*poi), &count, &related) == 0) return kNothing;
  // A count of 0 is accepted and leads to a valid record with null items; only a positive count
  // without a table is refused.
  if (count < 0 || (count > 0 && related == nullptr)) return kNothing;
  auto* record = AllocateArray<tagQRELATIONSHIPLIST>(1);
  auto* items = count > 0 ? AllocateArray<tagQRELATIONSHIPPOI>(count) : nullptr;
  if (record == nullptr || (count > 0 && items == nullptr)) {
    // Either allocation may have succeeded alone, so both pointers are released.
    MidSys_Free(record);
    MidSys_Free(items);
    return kNoMemory;
  }
  for (int32_t i = 0; i < count; ++i) {
    items[i].y = related[i].y;
    items[i].x = related[i].x;
    CopyBoundedGbkText(items[i].name, related[i].name);
  }
  *record = {count, items};
  *list = record;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_FreeRelationshipPOI(tagQRELATIONSHIPLIST** list) try {
  if (list == nullptr) return kBadArgument;
  // The items go first, since their address is read from the record.
  if (*list != nullptr) MidSys_Free((*list)->items);
  MidSys_Free(*list);
  *list = nullptr;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetSettAreaInfo(const tagQPOI* poi, tagQSETTAREAINFO** info) try {
  if (poi == nullptr || info == nullptr) return kBadArgument;
  tagMEKAREAMEMBER area{};
  if (MEK_GetSettAreaPoiInfo(CityCode(*poi), PoiKey(*poi), &area) != 1) return kNothing;
  const tagMEKAREAMEMBER* inside = nullptr;
  // The members are looked up by the area's own number from the first answer, not by the POI's
  // key.
  const int32_t count = MEK_GetSettAreaInsidePoi(CityCode(*poi), area.areaPoi, &inside);
  // Unlike the related POIs, an empty area is answered with kNothing, so a delivered record has at
  // least one member.
  if (count < 1 || inside == nullptr) return kNothing;
  auto* record = AllocateArray<tagQSETTAREAINFO>(1);
  auto* items = AllocateArray<tagQSETTAREAPOI>(count);
  if (record == nullptr || items == nullptr) {
    MidSys_Free(record);
    MidSys_Free(items);
    return kNoMemory;
  }
  for (int32_t i = 0; i < count; ++i) {
    items[i].x = inside[i].x;
    items[i].y = inside[i].y;
    CopyNumberText(inside[i], items[i].number);
    CopyBoundedGbkText(items[i].name, inside[i].name);
  }
  // Sorting needs the number texts, so it waits until the loop has filled them all.
  SortByNumber(items, count);
  record->areaCode = area.areaPoi;
  CopyBoundedGbkText(record->areaName, area.name);
  record->count = count;
  record->items = items;
  *info = record;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_FreeSettAreaInfo(tagQSETTAREAINFO** info) try {
  if (info == nullptr) return kBadArgument;
  if (*info != nullptr) MidSys_Free((*info)->items);
  MidSys_Free(*info);
  *info = nullptr;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_GetPOIGateInfo(const tagQPOI* poi, tagQPOIGATEINFO** info) try {
  if (poi == nullptr || info == nullptr) return kBadArgument;
  const tagMEKPOIGATE* table = nullptr;
  tagMEKPOIGATEPIC picture{};
  const int32_t count = MEK_GetPoiGateInfo(CityCode(*poi), PoiKey(*poi), &table, &picture);
  if (count < 1 || table == nullptr) {
    // The engine may have filled the picture even without gates, so it is handed back on this path
    // too.
    ReleaseEnginePicture(picture);
    return kNothing;
  }
  // From here the picture is either held (withPicture) or already given back; the later paths test
  // the flag so that the buffer is released once.
  const bool withPicture = picture.data != nullptr && picture.size > 0;
  if (!withPicture) ReleaseEnginePicture(picture);
  auto* record = AllocateArray<tagQPOIGATEINFO>(1);
  auto* gates = AllocateArray<tagQPOIGATE>(count);
  auto* kept = AllocateArray<tagQPOIGATEPICTURE>(1);
  if (record == nullptr || gates == nullptr || kept == nullptr) {
    MidSys_Free(record);
    MidSys_Free(gates);
    MidSys_Free(kept);
    if (withPicture) ReleaseEnginePicture(picture);
    return kNoMemory;
  }
  for (int32_t i = 0; i < count; ++i) {
    gates[i].labelKind = table[i].labelKind;
    gates[i].labelX = table[i].labelX;
    gates[i].labelY = table[i].labelY;
    gates[i].x = table[i].x;
    gates[i].y = table[i].y;
    CopyBoundedGbkText(gates[i].name, table[i].label);
  }
  // Only the pointer is stored: the engine's buffer now belongs to the record and lives until
  // QZMID_FreePOIGateInfo.
  if (withPicture) *kept = {picture.size, picture.data};
  *record = {count, gates, kept};
  *info = record;
  return kOk;
} EXPORT_GUARD(kNoMemory)

int QZMID_FreePOIGateInfo(tagQPOIGATEINFO** info, int, int) try {
  // A pointer that is already null is answered with 2 here, where the other two free functions
  // answer kOk.
  if (info == nullptr || *info == nullptr) return kNothingToFree;
  tagQPOIGATEINFO* record = *info;
  if (record->picture != nullptr) {
    // The engine's struct is rebuilt from the stored size and data, because the buffer came from
    // the engine and not from MidSys_Calloc.
    tagMEKPOIGATEPIC picture{0, record->picture->size, record->picture->data};
    MEK_FreePoiGatePicBuf(&picture);
    MidSys_Free(record->picture);
  }
  MidSys_Free(record->gates);
  MidSys_Free(record);
  *info = nullptr;
  return kOk;
} EXPORT_GUARD(kNothingToFree)
