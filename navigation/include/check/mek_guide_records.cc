// Layout of navi/mek_guide_records.h. This unit compiles the header alone and first, then
// pins the offset of every field (up to a record's first pointer, past which
// the layout is the host's) and the size of every record without pointers.
#include "navi/mek_guide_records.h"

#include <cstddef>

static_assert(offsetof(tagMEKGUIDEINFO, meshNo) == 0);
static_assert(offsetof(tagMEKGUIDEINFO, guideRoadNo) == 4);
static_assert(offsetof(tagMEKGUIDEINFO, remainingLength) == 8);
static_assert(offsetof(tagMEKGUIDEINFO, maneuverDistance) == 12);
static_assert(offsetof(tagMEKGUIDEINFO, roadNo) == 16);
static_assert(offsetof(tagMEKGUIDEINFO, ownCode) == 18);
static_assert(offsetof(tagMEKGUIDEINFO, roadClass) == 19);
static_assert(offsetof(tagMEKGUIDEINFO, signText) == 32);  // 28 on the 32-bit target

static_assert(offsetof(tagMEKVOICEPROMPT, kind) == 0);
static_assert(offsetof(tagMEKVOICEPROMPT, distance) == 4);
static_assert(offsetof(tagMEKVOICEPROMPT, code) == 8);
static_assert(offsetof(tagMEKVOICEPROMPT, reserved) == 12);
static_assert(offsetof(tagMEKVOICEPROMPT, currentRoadName) == 24);  // 20 on the 32-bit target

static_assert(sizeof(tagMEKMANEUVER) == 216);
static_assert(offsetof(tagMEKMANEUVER, distance) == 0);
static_assert(offsetof(tagMEKMANEUVER, code) == 4);
static_assert(offsetof(tagMEKMANEUVER, x) == 8);
static_assert(offsetof(tagMEKMANEUVER, y) == 12);
static_assert(offsetof(tagMEKMANEUVER, text) == 16);

static_assert(sizeof(tagMEKSIGNPOST) == 20);
static_assert(offsetof(tagMEKSIGNPOST, distance) == 8);
static_assert(offsetof(tagMEKSIGNPOST, pictures) == 12);

static_assert(sizeof(tagMEKGUIDEPOST) == 212);
static_assert(offsetof(tagMEKGUIDEPOST, distance) == 0);
static_assert(offsetof(tagMEKGUIDEPOST, kind) == 4);
static_assert(offsetof(tagMEKGUIDEPOST, signValue) == 8);
static_assert(offsetof(tagMEKGUIDEPOST, name) == 12);

static_assert(offsetof(tagMEKGUIDEROAD, meshNo) == 0);
static_assert(offsetof(tagMEKGUIDEROAD, guideRoadNo) == 4);
static_assert(offsetof(tagMEKGUIDEROAD, toDestination) == 8);
static_assert(offsetof(tagMEKGUIDEROAD, fromPrevious) == 12);
static_assert(offsetof(tagMEKGUIDEROAD, roadNo) == 16);
static_assert(offsetof(tagMEKGUIDEROAD, ownCode) == 18);
static_assert(offsetof(tagMEKGUIDEROAD, roadClass) == 19);
static_assert(offsetof(tagMEKGUIDEROAD, trafficState) == 20);
static_assert(offsetof(tagMEKGUIDEROAD, trafficEvent) == 24);
static_assert(offsetof(tagMEKGUIDEROAD, signText) == 32);  // 28 on the 32-bit target

static_assert(sizeof(tagMEKDEVIATEPARAM) == 24);
static_assert(offsetof(tagMEKDEVIATEPARAM, farScore) == 20);
