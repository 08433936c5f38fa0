// What the bridge calls of the navigation middleware (libguidemid): its own
// public headers, C names, GBK texts, 0 for success.
#pragma once

#include "guidemid/midarea.h"          // areas, admin codes, the current area
#include "guidemid/midcategory.h"      // QZMID_GetPOICategoryList, QZMID_GetCandidateList
#include "guidemid/midcfg.h"           // QZMID_GetResPath, QZMID_SaveUserConfig
#include "guidemid/middemo.h"          // the demonstrations
#include "guidemid/middetour.h"        // detour roads
#include "guidemid/midfavorite.h"      // QZMID_Get/Add/Edit/Del/ClearFavorite
#include "guidemid/midguide.h"         // guidance, the sound callback, guide route slots
#include "guidemid/midguide_routes.h"  // saved routes, route information, highway view
#include "guidemid/midjourney.h"       // journey points, route calculation
#include "guidemid/midloc_exports.h"   // positioning input and state
#include "guidemid/midparam.h"         // QZMID_GetParam, QZMID_SetParam
#include "guidemid/midpoi_search.h"    // the POI search, MidCallbackFuns
#include "guidemid/midsafe_exports.h"  // user safety points
#include "guidemid/midstartup.h"       // QZMID_Startup, QZMID_Cleanup, QZMID_CreateView, QZMID_DestroyView
#include "guidemid/midtmc.h"           // the traffic exports
#include "guidemid/midutil_exports.h"  // versions, coordinates, priority categories, the car placed by hand
#include "guidemid/midview_carinfo.h"  // car and road information, car pictures, car points
#include "guidemid/midview_exports.h"  // the callbacks, path view, zoom view, palettes, map view, car road
#include "guidemid/midview_frames.h"   // the pre-draw and draw of map frames
#include "guidemid/midview_modes.h"    // view mode, scale, rotation, elevation, map view handles
#include "guidemid/midview_zoom.h"     // zoom, move, back to the car, shown POIs and junctions
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"
#include "navi/mek_version_records.h"
#include "navi/traffic_records.h"
