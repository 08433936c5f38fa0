// Exports of engine modules that are not built yet, declared as libguidemid
// calls them. The engine does not export them: until a module lands, the
// middleware's shipped library links stand-ins and its tests a double, both
// defined against these declarations. A module that lands moves its lines into
// its own header and exports them; the middleware's export test then fails
// until the middleware's stand-in and double for them are deleted.
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"
#include "navi/mek_view_records.h"

// View: what a map object shows.
MEK_API int MEK_GetMapObjectInfo(tagMEKMAPOBJECT* mapObject, tagMEKMAPOBJECTINFO* info);
