// Layout of navi/bridge_requests.h: every offset up to a record's first
// pointer, and the size of every record without pointers.
#include "navi/bridge_requests.h"

#include <cstddef>

// Two four-byte members. With y fixed at 4 and the size at 8, nothing fits between or behind them,
// so arrays of coordinates are plain x, y pairs.
static_assert(sizeof(tagQCOORD) == 8);
static_assert(offsetof(tagQCOORD, y) == 4);
static_assert(sizeof(tagQRECT) == 16);
// The order is top, right, bottom after the first member, not a position followed by width and
// height. Code that fills the record by position relies on it.
static_assert(offsetof(tagQRECT, top) == 4);
static_assert(offsetof(tagQRECT, right) == 8);
static_assert(offsetof(tagQRECT, bottom) == 12);
static_assert(sizeof(tagQMOVEMAP) == 12);
static_assert(offsetof(tagQMOVEMAP, dx) == 4);
static_assert(offsetof(tagQMOVEMAP, dy) == 8);
static_assert(sizeof(tagQPULSEDATA) == 12);
static_assert(offsetof(tagQPULSEDATA, first) == 4);
static_assert(offsetof(tagQPULSEDATA, second) == 8);
static_assert(sizeof(tagQGYRODATA) == 52);
static_assert(offsetof(tagQGYRODATA, first) == 4);
static_assert(offsetof(tagQGYRODATA, second) == 8);
// The samples take 52 - 12 = 40 bytes behind three four-byte fields.
static_assert(offsetof(tagQGYRODATA, samples) == 12);
static_assert(sizeof(tagQECOMPASSDATA) == 12);
static_assert(offsetof(tagQECOMPASSDATA, valid) == 4);
static_assert(offsetof(tagQECOMPASSDATA, value) == 8);
static_assert(sizeof(tagQPALETTE) == 36);
// The name has 36 - 4 = 32 bytes, including any terminator.
static_assert(offsetof(tagQPALETTE, name) == 4);
static_assert(offsetof(tagQPALETTELIST, count) == 0);
static_assert(offsetof(tagQPALETTELIST, items) == 8);
static_assert(offsetof(tagQPRIORITYCATEGORYLIST, count) == 0);
static_assert(offsetof(tagQPRIORITYCATEGORYLIST, items) == 8);

// Two fields of two bytes each, so neither can exceed 65535 even when unsigned.
static_assert(sizeof(tagQPOIREQUEST) == 4);
static_assert(offsetof(tagQPOIREQUEST, count) == 2);
static_assert(offsetof(tagQPOIRESULT, first) == 2);
static_assert(offsetof(tagQPOIRESULT, count) == 4);
static_assert(offsetof(tagQPOIRESULT, reserved) == 6);
// Four two-byte fields fill the first eight bytes, with reserved as the last of them, so the
// pointer is aligned without hidden padding.
static_assert(offsetof(tagQPOIRESULT, pois) == 8);
static_assert(sizeof(tagQADAREAINFO) == 136);
static_assert(offsetof(tagQADAREAINFO, name) == 4);
// This and the four lists after it put their items at 8. Behind a four-byte count that offset
// needs eight-byte pointers; four-byte ones would start at 4.
static_assert(offsetof(tagQADAREAINFOLIST, items) == 8);
static_assert(offsetof(tagQPOICATEGORYLIST, items) == 8);
static_assert(offsetof(tagQFAVORITELIST, items) == 8);
static_assert(offsetof(tagQUSERSAFEINFOLIST, items) == 8);
static_assert(offsetof(tagQADAREALIST, items) == 8);
static_assert(sizeof(tagQADMINCODEREQUEST) == 12);
static_assert(offsetof(tagQADMINCODEREQUEST, x) == 4);
static_assert(offsetof(tagQADMINCODEREQUEST, y) == 8);
static_assert(sizeof(tagQDATADIRINFO) == 268);
static_assert(offsetof(tagQDATADIRINFO, second) == 4);
// The text has 268 - 8 = 260 bytes, which limits the length of what can be stored, terminator
// included.
static_assert(offsetof(tagQDATADIRINFO, text) == 8);

static_assert(offsetof(tagQMAPVIEW, x) == 4);
static_assert(offsetof(tagQMAPVIEW, y) == 8);
static_assert(offsetof(tagQMAPVIEW, scaleLevel) == 12);
static_assert(offsetof(tagQMAPVIEW, word) == 16);
static_assert(offsetof(tagQMAPVIEW, frame) == 20);
static_assert(sizeof(tagQMAPCENTERINFO) == 160);
// The values end at 20 where secondX starts, so they have 12 bytes, or three fields of four.
static_assert(offsetof(tagQMAPCENTERINFO, values) == 8);
static_assert(offsetof(tagQMAPCENTERINFO, secondX) == 20);
static_assert(offsetof(tagQMAPCENTERINFO, secondY) == 24);
static_assert(offsetof(tagQMAPCENTERINFO, name) == 28);
static_assert(sizeof(tagQCARINFO) == 220);
static_assert(offsetof(tagQCARINFO, direction) == 8);
// direction and second share one four-byte slot, two bytes each, which keeps roadId aligned at 12.
static_assert(offsetof(tagQCARINFO, second) == 10);
static_assert(offsetof(tagQCARINFO, roadId) == 12);
static_assert(offsetof(tagQCARINFO, roadName) == 16);
static_assert(sizeof(tagQCARINFOEX) == 228);
// The 220 bytes in front equal the size of tagQCARINFO, and the two extra fields follow from
// there. If that record grows, flag, value and this size have to move with it.
static_assert(offsetof(tagQCARINFOEX, flag) == 220);
static_assert(offsetof(tagQCARINFOEX, value) == 224);
static_assert(sizeof(tagQMAPOBJECTINFO) == 32);
// The eight bytes from 24 to the end are the size of one tagQCOORD.
static_assert(offsetof(tagQMAPOBJECTINFO, x) == 24);
static_assert(sizeof(tagQPARALLELROAD) == 208);
// 208 - 4 = 204 bytes, the same room that tagQCARINFO leaves its roadName (220 - 16), so a name
// fits both or neither.
static_assert(offsetof(tagQPARALLELROAD, roadName) == 4);
static_assert(offsetof(tagQZOOMVIEW, pointCount) == 4);
static_assert(offsetof(tagQZOOMVIEW, points) == 8);
static_assert(offsetof(tagQPATHVIEW, points) == 8);

static_assert(offsetof(tagQMANEUVERTEXTLIST, items) == 8);
static_assert(offsetof(tagQGUIDEROADLIST, items) == 8);
static_assert(sizeof(tagQPATHSTATISTICINFO) == 84);
static_assert(offsetof(tagQPATHSTATISTICLIST, items) == 8);
static_assert(offsetof(tagQINTLIST, values) == 8);

static_assert(sizeof(tagQMODELDEMO) == 92);
// gridCode has 16 bytes, up to scaleLevel at 80.
static_assert(offsetof(tagQMODELDEMO, gridCode) == 64);
static_assert(offsetof(tagQMODELDEMO, scaleLevel) == 80);
static_assert(offsetof(tagQMODELDEMO, secondValue) == 84);
static_assert(offsetof(tagQMODELDEMO, thirdValue) == 88);
static_assert(offsetof(tagQDEMOMODELGROUP, modelCount) == 64);
// The count ends at 68, and an eight-byte pointer moves on to 72.
static_assert(offsetof(tagQDEMOMODELGROUP, models) == 72);
static_assert(sizeof(tagQDEMOJOURNEY) == 124);
static_assert(offsetof(tagQDEMOJOURNEY, value) == 64);
// 124 - 68 = 56 bytes, which is seven pairs of the size of tagQCOORD.
static_assert(offsetof(tagQDEMOJOURNEY, points) == 68);
static_assert(offsetof(tagQDEMOJOURNEYLIST, items) == 8);
