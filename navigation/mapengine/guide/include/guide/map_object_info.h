// The summary of a map object that the middleware reads back for its view.
#pragma once

#include "navi/mek_view_records.h"

// Copies kind, scale level with its scale label, pitch, angle, view mode,
// horizon row and centre of mapObject into info; 0 when either is null.
int GUIDE_GetMapObjectInfo(const tagMEKMAPOBJECT* mapObject, tagMEKMAPOBJECTINFO* info);
