// What the external data file allextern.pdt (layout in layout/poi/extern_layout.h)
// tells about one POI of a city: its gates and the labels of its gate
// picture, the group of POIs related to it, the area it is listed in and the
// POIs listed inside an area POI. A POI is named by its number within its
// city. Every count and offset read is checked against the file; lists are
// cut to their buffers (20 gates, 48 records).
#pragma once

#include <cstdint>

#include "navi/mek_poi_records.h"

// The gates of a POI into the index state's gate table (at most 20) and its
// gate picture's number: the number of gates, 0 when it has none.
int POI_GetPoiGateInfo(int32_t cityCode, int32_t poi, const tagMEKPOIGATE** table, int32_t* picture);
// A gate picture blob of the icon store: the picture copied into *out
// (caller-owned, at most 1,023,999 bytes; a larger one keeps its size and no
// data) and its labels into the gate table's rows; the number of labels.
int POI_ParsePoiGatePic(const uint8_t* blob, uint32_t size, tagMEKPOIGATEPIC* out);
// Frees a picture's data and clears its pointer; 1, also for a null record.
int POI_FreePoiGatePicBuf(tagMEKPOIGATEPIC* picture);
// The group of a POI: 1 when it heads one, 2 when it is a member (record 0
// is then the head), 0 otherwise; *list the index state's records.
int POI_GetRelationShipPoi(int32_t cityCode, int32_t poi, int32_t* count, const tagMEKRELATEDPOI** list);
// The area a POI is listed in: 1 with the area POI's number and the list's
// values in *out, else 0 and *out cleared.
int POI_GetSettAreaPoiInfo(int32_t cityCode, int32_t poi, tagMEKAREAMEMBER* out);
// The POIs listed inside an area POI, by POI number: their count (at most 48).
int POI_GetSettAreaInsidePoi(int32_t cityCode, int32_t areaPoi, const tagMEKAREAMEMBER** list);
