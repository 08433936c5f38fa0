// The small exports the host calls directly: versions of the engine and the
// map data, distances, coordinate conversions and map codes, the country of a
// point, the area data flag, the positioning text log, the POI kinds and
// categories shown first, the diagnosis mask and the car placed by hand.
// Positioning (guidemid_position) defines them.
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"
#include "guidemid/midversion_services.h"  // QZMID_GetResourceVersion

struct tagMEKVERSION;
struct tagQCOORD;
struct tagQPRIORITYCATEGORYLIST;

extern "C" {

GUIDEMID_API int QZMID_GetEngineVersion(tagMEKVERSION* version);
// A null data path means the configured map data path.
GUIDEMID_API int QZMID_GetMapVersion(const char* data, tagMEKVERSION* version);
// 0 with result 0 equal, 1 the first older, 2 the first newer; 1 when the
// engine cannot compare.
GUIDEMID_API int QZMID_MapMapVerCompare(const tagMEKVERSION* first, const tagMEKVERSION* second, int* result);
GUIDEMID_API int QZMID_EngineMapVerCompare(const tagMEKVERSION* first, const tagMEKVERSION* second, int* result);
GUIDEMID_API int QZMID_CalcDistance(const tagQCOORD* first, const tagQCOORD* second, int* distance);
// Screen and world points of a map object (0 the main one): -1 when the
// engine refuses or, in view mode 2, the screen point lies above the
// horizon's quarter.
GUIDEMID_API int QZMID_CoordConvert(int direction, tagQCOORD* first, tagQCOORD* second, int view);
GUIDEMID_API int QZMID_WGSToQZCoord(const tagQCOORD* wgs, tagQCOORD* position);
// The 14-character map code, terminated (size at least 15).
GUIDEMID_API int QZMID_GeoCoordToSP(const tagQCOORD* position, char* text, int size);
// 13 for a point outside the national bounds.
GUIDEMID_API int QZMID_SPToGeoCoord(const char* gridCode, tagQCOORD* position);
// 0 with code 156 or 158; 9 for another country.
GUIDEMID_API int QZMID_GetCountryAreaCode(int x, int y, int* code);
GUIDEMID_API int QZMID_GetAdareaDataFlag(const char* name, int value, int* flag);
GUIDEMID_API int QZMID_GetLocLogString(char* buffer, int capacity);
// The map data's 8-character code (terminated when size leaves room): 1 for
// null or a size below 8, -1 when the data has none.
GUIDEMID_API int QZMID_GetMapCode(char* text, int size);
// A polyline (count x, y pairs, 1e-6 degree) clipped to its bounding box on
// the main map: *clippedCount the engine's part count, *clipped the buffer of
// part point counts (kept until the next call), *enginePoints the engine's
// screen points; 1 for null or fewer than two points.
GUIDEMID_API int QZMID_LineClipConvert(const int32_t* points, int count, int32_t** enginePoints, int32_t** clipped,
                                       int* clippedCount);
// The POI kinds the map draws first: the second word of each of count
// two-word items; 0, 1 for null or no items, 2 out of memory, -1 refused.
GUIDEMID_API int QZMID_SetDisplayPoiPriority(const int32_t* items, int count);
// A category's display status (the engine's category code): the getter
// 0 (1 for a null out), the setter 0 or -1 when the engine refuses.
GUIDEMID_API int QZMID_GetPoiCategoryShowStatus(int code, int* status);
GUIDEMID_API int QZMID_SetPoiCategoryShowStatus(int code, int status);
// The diagnosis mask: on 1 sets the bits, any other value clears them.
GUIDEMID_API int QZMID_GetDiagnoseMask(void);
GUIDEMID_API void QZMID_SetDiagnoseMask(int bits, int on);
// Places the car at the point (1e-6 degree) with the heading (degrees) in
// the map, positioning, guidance and the view, runs the safety searches and
// the prompts there and brings the main map back to it; the result of
// clearing the POI name shown (0).
GUIDEMID_API int QZMID_AdjustCar(int x, int y, int heading);

// The seven POI category groups the map engine shows first.
// Indexes 0-6; 1 for a null array with a count, a negative count or an
// index outside 0-6 (the parameter is left 0). Count 0 clears the set.
GUIDEMID_API int QZMID_SetPriorityCategory(const int* categories, int count);
// The seven entries from the parameter; the list stays the middleware's.
GUIDEMID_API int QZMID_GetPriorityCategoryList(tagQPRIORITYCATEGORYLIST** list);

}  // extern "C"
