// The user's own safety points: the folder of their file and the list the
// host edits. Positioning (guidemid_position) defines them.
#pragma once

#include "guidemid/midlog.h"

struct tagQUSERSAFEINFO;
struct tagQUSERSAFEINFOLIST;

extern "C" {

// The folder of the user point file: 0, -1 when the engine refuses, 1 for null.
GUIDEMID_API int QZMID_SetUserSafePath(const char* path, int value1, int value2);

// 0 done, -1 refused by the engine, 1 bad arguments; adding gives 8 when the
// engine answers that the point took an existing one's place.
GUIDEMID_API int QZMID_AddUserSafeInfo(const tagQUSERSAFEINFO* info);
GUIDEMID_API int QZMID_EditUserSafeInfo(const tagQUSERSAFEINFO* info);
// Indexes into the last list handed out, deleted from the highest down.
GUIDEMID_API int QZMID_DelUserSafeInfo(const int* indexes, int count);
GUIDEMID_API int QZMID_ClearUserSafeInfo(int kind);
// The points of a kind (kMidSafeAllKinds every point); 3 when there are none.
// The list stays the middleware's until the next call.
GUIDEMID_API int QZMID_GetUserSafeInfoList(int kind, tagQUSERSAFEINFOLIST** list);

}  // extern "C"
