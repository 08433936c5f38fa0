// Conversions between the bridge's POI record (tagQPOI) and the engine's POI
// and favourite records. Same-named fields are copied; the engine's 16-bit
// flag word travels in the bridge's flag byte (low byte) and its second
// 16-bit value in the bridge's last 16-bit field.
#pragma once

#include "navi/bridge_records.h"
#include "navi/mek_poi_records.h"
#include "navi/mek_user_records.h"

// Engine POI to bridge POI and back; neither touches the target's match
// score, and the bridge's host byte and match info are left as they are.
void MidPoi_MekToQPoi(const tagMEKPOI& from, tagQPOI* to);
void MidPoi_QPoiToMek(const tagQPOI& from, tagMEKPOI* to);
// Favourite record to bridge POI and back; texts cut to what the target
// holds (name and address 128 bytes, telephone 64) and always terminated.
void MidPoi_FavoriteToQPoi(const tagMEKFAVORITE& from, tagQPOI* to);
void MidPoi_QPoiToFavorite(const tagQPOI& from, tagMEKFAVORITE* to);
