// Favourites over the map engine's favourite store: the host's categories
// 0-7 (none, home, company, sight, friend, client, entertainment, history)
// mapped onto the engine's, one category's list cached for paging, home and
// company kept to one entry, every change saved at once. Results: 0 success,
// 1 bad argument, 2 no memory, 3 empty, 8 nothing changed, 12 category full,
// -1 an engine call failed.
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"

// *list points at the middleware's cached list, valid until the next change
// or list request.
GUIDEMID_API int QZMID_GetFavoriteList(int group, tagQFAVORITELIST** list);
// kind 1-12; the POI's position must be positive.
GUIDEMID_API int QZMID_AddFavorite(int group, int kind, const tagQPOI* poi);
// An entry of the cached list, changed: its POI, kind or category.
GUIDEMID_API int QZMID_EditFavorite(const tagQFAVORITEPOI* favorite);
// Deletes entries of the cached list by their indexes.
GUIDEMID_API int QZMID_DelFavorite(const int* indexes, int count);
GUIDEMID_API int QZMID_ClearFavorite(int group);
// *favorited: the engine's answer for the POI in the category (kind 1).
GUIDEMID_API int QZMID_IsFavorited(int group, const tagQPOI* poi, int* favorited);
// Capacity and free places in all and per host category.
GUIDEMID_API int QZMID_GetFavoriteStatus(tagQFAVORITESTATUS* status);

extern "C" {
// Frees the cached list and saves the categories changed since start-up.
void MidFavorite_Cleanup(void);
}
