// Admin area and category lookups over the trees of the POI index, the data
// status of areas and categories, and the engine/official admin code tables.
// Codes are six digits: province code / 10000, city code / 100 % 100,
// district code % 100. Category calls take six-digit codes and work on code
// / 100 (class * 100 + second-level number).
#pragma once

#include <cstdint>
#include <vector>

#include "navi/mek_poi_records.h"

namespace poi {

// Admin codes: the nationwide code, and the largest province number.
constexpr int32_t kNationwide = 10000;
constexpr int32_t kMaxProvince = 99;
// The list buffer holds at most this many entries.
constexpr int kCategoryListEntries = 30;
// Category of the crossing counts of an area.
constexpr int32_t kCrossingCategory = 190200;

struct PoiIndexState;
// Sets each area's data status from the area files present (layouts 2, 3).
void ProbeAreaFiles(PoiIndexState& s);
// The area values file dbdata/idx/extadarea.pdt, little-endian: 112-byte
// header; i32 N1 at 112, N1 x (i32 province number, i32 value); then i32 N2,
// N2 x (i32 admin code, i32 value). Data layout 2 gives the values to the
// provinces, layout 3 the second list to the cities. Records of areas not in
// the admin table are passed over.
// Reads the file into the admin records' area values: the layout handled (2
// or 3), 0 when there is nothing to read or the file is damaged (then no
// value changes).
int ReadExtAdarea(PoiIndexState& s);
int ApplyExtAdarea(PoiIndexState& s, const std::vector<uint8_t>& file);

}  // namespace poi

// Fills the record (and, when given, the point and the four added words:
// code, POI count, second added value, country code) of an admin code; 1, or
// 0 when the code or one of its parts is not in the table.
int POI_LookupAdarea(int32_t code, tagMEKADAREA* out, int32_t* x, int32_t* y, int32_t* added);
int POI_GetAdareaInfoEx(int32_t code, tagMEKADAREA* out);
int POI_GetCurAdareaInfoEx(tagMEKADAREA* out);
int POI_GetAdareaCoordPoint(int32_t code, int32_t* x, int32_t* y);
int POI_GetAdareaAddedInfo(int32_t code, int32_t* out);
int POI_GetAdareaPoiCount(int32_t code, int32_t category);
int32_t POI_GetAdareaCodeByCtryCode(int32_t countryCode);
int POI_GetAdareaDataStatus(int32_t code, int32_t* value);
int POI_SetAdareaDataStatus(int32_t code, int32_t status);
int POI_GetAreaDataStatus(int32_t code, int32_t* value);
int POI_SetAreaDataStatus(int32_t code, int32_t status);
int32_t POI_ConvAdaCodeL2Ori(int32_t code);
int32_t POI_ConvAdaCodeOri2L(int32_t code);

// The admin area lists: the module's list of an area's parts, with an item
// for the whole parent (first; last for the country, code 0), *out pointing
// at the list, valid until the next list; its item count.
int POI_ListSubAreas(int32_t code, const tagMEKADAREAITEM** out);
// Areas with POI data into the caller's items (type 2 provinces, else the
// municipalities and special provinces whole and the cities of the others);
// the count written.
int POI_ListAdareasWithData(tagMEKADAREAITEM* items, int capacity, int type);
// The record of an area with its simplified Chinese names, whatever the
// coding; 1, or 0.
int POI_LookupAdareaChn(int32_t code, tagMEKADAREA* out);
// As POI_GetAdareaInfoEx over the simplified names.
int POI_GetAdareaInfoExChn(int32_t code, tagMEKADAREA* out);

// The category list of a four-digit code in the module's buffer: its entry
// count, *out pointing at the buffer.
int POI_GetCategoryList(int32_t code4, const tagMEKCATEGORYITEM** out);
int POI_GetCategoryStatus(int32_t code4);
int POI_SetCategoryStatus(int32_t code4, int32_t status);
// The value byte of a second-level category (of the first child for a top
// code); 512 for classes outside 1-23, 0 when the top is missing.
int32_t POI_GetCategoryChildValue(int32_t code4);
// Four-digit codes of the switched-off children of a top code; their count.
int POI_ListDisabledSubCategories(int32_t code4, int32_t* out, int capacity);
