// Layout of navi/bridge_records.h. This unit compiles the header alone and first, then
// pins the offset of every field (up to a record's first pointer, past which
// the layout is the host's) and the size of every record without pointers.
#include "navi/bridge_records.h"

#include <cstddef>

static_assert(sizeof(tagQDATE) == 4);
static_assert(offsetof(tagQDATE, year) == 0);
static_assert(offsetof(tagQDATE, month) == 2);
static_assert(offsetof(tagQDATE, day) == 3);

static_assert(sizeof(tagQTIME) == 3);
static_assert(offsetof(tagQTIME, hour) == 0);
static_assert(offsetof(tagQTIME, minute) == 1);
static_assert(offsetof(tagQTIME, second) == 2);

static_assert(sizeof(tagQPOI) == 368);
static_assert(offsetof(tagQPOI, x) == 0);
static_assert(offsetof(tagQPOI, y) == 4);
static_assert(offsetof(tagQPOI, field3) == 8);
static_assert(offsetof(tagQPOI, field4) == 12);
static_assert(offsetof(tagQPOI, field5) == 16);
static_assert(offsetof(tagQPOI, matchInfo) == 20);
static_assert(offsetof(tagQPOI, field7) == 24);
static_assert(offsetof(tagQPOI, field8) == 28);
static_assert(offsetof(tagQPOI, field9) == 32);
static_assert(offsetof(tagQPOI, field10) == 34);
static_assert(offsetof(tagQPOI, firstText) == 36);
static_assert(offsetof(tagQPOI, secondText) == 165);
static_assert(offsetof(tagQPOI, thirdText) == 294);
static_assert(offsetof(tagQPOI, field14) == 360);
static_assert(offsetof(tagQPOI, field15) == 364);
static_assert(offsetof(tagQPOI, field16) == 365);
static_assert(offsetof(tagQPOI, field17) == 366);

static_assert(sizeof(tagQSEARCHCONDITION) == 92);
static_assert(offsetof(tagQSEARCHCONDITION, searchType) == 0);
static_assert(offsetof(tagQSEARCHCONDITION, category) == 4);
static_assert(offsetof(tagQSEARCHCONDITION, radius) == 8);
static_assert(offsetof(tagQSEARCHCONDITION, centerX) == 12);
static_assert(offsetof(tagQSEARCHCONDITION, centerY) == 16);
static_assert(offsetof(tagQSEARCHCONDITION, keyword) == 20);
static_assert(offsetof(tagQSEARCHCONDITION, scope) == 88);

static_assert(sizeof(tagQCANDIDATECONDITION) == 72);
static_assert(offsetof(tagQCANDIDATECONDITION, type) == 0);
static_assert(offsetof(tagQCANDIDATECONDITION, keyword) == 4);

static_assert(sizeof(tagQUSERSAFEINFO) == 164);
static_assert(offsetof(tagQUSERSAFEINFO, index) == 0);
static_assert(offsetof(tagQUSERSAFEINFO, value) == 4);
static_assert(offsetof(tagQUSERSAFEINFO, kind) == 8);
static_assert(offsetof(tagQUSERSAFEINFO, x) == 12);
static_assert(offsetof(tagQUSERSAFEINFO, y) == 16);
static_assert(offsetof(tagQUSERSAFEINFO, firstShort) == 20);
static_assert(offsetof(tagQUSERSAFEINFO, secondShort) == 22);
static_assert(offsetof(tagQUSERSAFEINFO, name) == 24);
static_assert(offsetof(tagQUSERSAFEINFO, year) == 154);
static_assert(offsetof(tagQUSERSAFEINFO, month) == 156);
static_assert(offsetof(tagQUSERSAFEINFO, day) == 157);
static_assert(offsetof(tagQUSERSAFEINFO, hour) == 158);
static_assert(offsetof(tagQUSERSAFEINFO, minute) == 159);
static_assert(offsetof(tagQUSERSAFEINFO, second) == 160);

static_assert(offsetof(tagQPOICATEGORY, code) == 0);
static_assert(offsetof(tagQPOICATEGORY, subCount) == 4);
static_assert(offsetof(tagQPOICATEGORY, word) == 6);
static_assert(offsetof(tagQPOICATEGORY, name) == 8);
static_assert(offsetof(tagQPOICATEGORY, subs) == 144);

static_assert(offsetof(tagQADAREA, code) == 0);
static_assert(offsetof(tagQADAREA, name) == 4);
static_assert(offsetof(tagQADAREA, secondText) == 133);
static_assert(offsetof(tagQADAREA, subCount) == 264);
static_assert(offsetof(tagQADAREA, subs) == 272);

static_assert(offsetof(tagQBITMAP, nID) == 0);
static_assert(offsetof(tagQBITMAP, cxWidth) == 4);
static_assert(offsetof(tagQBITMAP, cyHeight) == 8);
static_assert(offsetof(tagQBITMAP, cbxPitch) == 12);
static_assert(offsetof(tagQBITMAP, cbyPicth) == 16);
static_assert(offsetof(tagQBITMAP, cBPP) == 20);
static_assert(offsetof(tagQBITMAP, format) == 24);
static_assert(offsetof(tagQBITMAP, pData) == 32);

static_assert(offsetof(tagQCUSTOMELEMENT, image) == 0);

static_assert(sizeof(tagQPOINTOBJECT) == 224);
static_assert(offsetof(tagQPOINTOBJECT, value) == 0);
static_assert(offsetof(tagQPOINTOBJECT, attr1) == 4);
static_assert(offsetof(tagQPOINTOBJECT, attr2) == 5);
static_assert(offsetof(tagQPOINTOBJECT, firstX) == 8);
static_assert(offsetof(tagQPOINTOBJECT, firstY) == 12);
static_assert(offsetof(tagQPOINTOBJECT, secondX) == 16);
static_assert(offsetof(tagQPOINTOBJECT, secondY) == 20);
static_assert(offsetof(tagQPOINTOBJECT, label) == 24);

static_assert(offsetof(tagQLINEOBJECT, attr1) == 0);
static_assert(offsetof(tagQLINEOBJECT, attr2) == 1);
static_assert(offsetof(tagQLINEOBJECT, attr3) == 2);
static_assert(offsetof(tagQLINEOBJECT, pointCount) == 4);
static_assert(offsetof(tagQLINEOBJECT, points) == 8);

static_assert(offsetof(tagQPATHOBJECT, pointCount) == 0);
static_assert(offsetof(tagQPATHOBJECT, points) == 8);

static_assert(sizeof(tagQSPEACHTEXT) == 4);
