// Layout of navi/bridge_records.h. This unit compiles the header alone and first, then
// pins the offset of every field (up to a record's first pointer, past which
// the layout is the host's) and the size of every record without pointers.
#include "navi/bridge_records.h"

#include <cstddef>

// Two bytes of year and one each for month and day fill the four bytes without padding.
// tagQGPSINFO and tagQFAVORITEPOI both leave exactly four bytes for their date member, so a wider
// date would no longer fit there.
static_assert(sizeof(tagQDATE) == 4);
static_assert(offsetof(tagQDATE, year) == 0);
static_assert(offsetof(tagQDATE, month) == 2);
static_assert(offsetof(tagQDATE, day) == 3);

// Three one-byte fields need no alignment, so the size stays 3 and is not rounded up to 4. That is
// what lets tagQGPSINFO place reserved at 7, right behind a time that starts at 4.
static_assert(sizeof(tagQTIME) == 3);
static_assert(offsetof(tagQTIME, hour) == 0);
static_assert(offsetof(tagQTIME, minute) == 1);
static_assert(offsetof(tagQTIME, second) == 2);

// The size matters beyond this record: tagQFAVORITEPOI gives its poi member the bytes from 12 up
// to 380, which is exactly 368. Growing tagQPOI means moving date and time there as well.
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
// The texts run on without gaps: 36 + 129 = 165 and 165 + 129 = 294. An odd start such as 165 is
// possible because text bytes need no alignment. The third text is shorter, with at most 66 bytes
// before field14 at 360, so a string that fits the first two may not fit it.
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
// The keyword has 68 bytes, from 20 up to scope at 88. tagQCANDIDATECONDITION (4 to 72) and
// tagQDEALERCONDITION (20 to 88) leave the same span for theirs, so a change of keyword length
// concerns all three records.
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
// From 24 to 154 the name has 130 bytes, an even number, which keeps the two-byte year behind it
// aligned.
static_assert(offsetof(tagQUSERSAFEINFO, name) == 24);
// The six time fields have the spacing of a tagQDATE followed by a tagQTIME: 154 + 4 = 158 for
// hour, and second at 160. The size of 164 then brings the record back to a multiple of four, as
// its four-byte members require when records stand in an array.
static_assert(offsetof(tagQUSERSAFEINFO, year) == 154);
static_assert(offsetof(tagQUSERSAFEINFO, month) == 156);
static_assert(offsetof(tagQUSERSAFEINFO, day) == 157);
static_assert(offsetof(tagQUSERSAFEINFO, hour) == 158);
static_assert(offsetof(tagQUSERSAFEINFO, minute) == 159);
static_assert(offsetof(tagQUSERSAFEINFO, second) == 160);

// No size is pinned for this record, since subs makes it depend on the width of a pointer. The
// checks stop at the offset of subs, and 144 is a multiple of eight, so an eight-byte pointer is
// aligned there.
static_assert(offsetof(tagQPOICATEGORY, code) == 0);
static_assert(offsetof(tagQPOICATEGORY, subCount) == 4);
static_assert(offsetof(tagQPOICATEGORY, word) == 6);
static_assert(offsetof(tagQPOICATEGORY, name) == 8);
static_assert(offsetof(tagQPOICATEGORY, subs) == 144);

static_assert(offsetof(tagQADAREA, code) == 0);
static_assert(offsetof(tagQADAREA, name) == 4);
// The first text takes 129 bytes (4 + 129 = 133). The second can use at most 131, because subCount
// has to start at 264.
static_assert(offsetof(tagQADAREA, secondText) == 133);
static_assert(offsetof(tagQADAREA, subCount) == 264);
// A four-byte count at 264 ends at 268, and an eight-byte pointer moves on to the next multiple of
// eight, 272. Bytes 268 to 271 are then padding and carry no data.
static_assert(offsetof(tagQADAREA, subs) == 272);

static_assert(offsetof(tagQBITMAP, nID) == 0);
static_assert(offsetof(tagQBITMAP, cxWidth) == 4);
static_assert(offsetof(tagQBITMAP, cyHeight) == 8);
static_assert(offsetof(tagQBITMAP, cbxPitch) == 12);
static_assert(offsetof(tagQBITMAP, cbyPicth) == 16);
static_assert(offsetof(tagQBITMAP, cBPP) == 20);
static_assert(offsetof(tagQBITMAP, format) == 24);
// The seven fields before the pointer stand four bytes apart and end at 28. An eight-byte pointer
// cannot start there, so pData lands on 32. tagQTURNICON also keeps its pixels at 32, but its
// other fields are placed differently, so the two records cannot be cast into each other.
static_assert(offsetof(tagQBITMAP, pData) == 32);

// Offset 0 holds as long as image stays the first member; this line stops the build when another
// member is put ahead of it.
static_assert(offsetof(tagQCUSTOMELEMENT, image) == 0);

static_assert(sizeof(tagQPOINTOBJECT) == 224);
static_assert(offsetof(tagQPOINTOBJECT, value) == 0);
static_assert(offsetof(tagQPOINTOBJECT, attr1) == 4);
static_assert(offsetof(tagQPOINTOBJECT, attr2) == 5);
// attr1 and attr2 are single bytes at 4 and 5, so bytes 6 and 7 are padding that brings firstX to
// a multiple of four. Clear the whole record before filling it if its raw bytes are to be compared
// or stored.
static_assert(offsetof(tagQPOINTOBJECT, firstX) == 8);
static_assert(offsetof(tagQPOINTOBJECT, firstY) == 12);
static_assert(offsetof(tagQPOINTOBJECT, secondX) == 16);
static_assert(offsetof(tagQPOINTOBJECT, secondY) == 20);
// The label owns the rest of the record, 224 - 24 = 200 bytes, including any terminator.
static_assert(offsetof(tagQPOINTOBJECT, label) == 24);

static_assert(offsetof(tagQLINEOBJECT, attr1) == 0);
static_assert(offsetof(tagQLINEOBJECT, attr2) == 1);
static_assert(offsetof(tagQLINEOBJECT, attr3) == 2);
static_assert(offsetof(tagQLINEOBJECT, pointCount) == 4);
// Three attribute bytes and one byte of padding precede the count at 4, which ends at 8. The
// pointer can therefore start there whether it is four or eight bytes wide.
static_assert(offsetof(tagQLINEOBJECT, points) == 8);

static_assert(offsetof(tagQPATHOBJECT, pointCount) == 0);
// Here the count stands at 0, so an eight-byte pointer skips bytes 4 to 7 to reach 8. With
// four-byte pointers it would follow a four-byte count at 4, and this line would stop the build.
static_assert(offsetof(tagQPATHOBJECT, points) == 8);

// Only the size is fixed, with no member named. A size check notices added or widened members but
// not two of equal width changing places.
static_assert(sizeof(tagQSPEACHTEXT) == 4);

static_assert(sizeof(tagQGPSDATA) == 56);
static_assert(offsetof(tagQGPSDATA, x) == 0);
static_assert(offsetof(tagQGPSDATA, y) == 4);
static_assert(offsetof(tagQGPSDATA, status) == 8);
static_assert(offsetof(tagQGPSDATA, eastWest) == 9);
static_assert(offsetof(tagQGPSDATA, northSouth) == 10);
// The year has one byte here, since month follows at 12, while tagQDATE gives it two. A full year
// such as 2024 does not fit in a byte, so the date has to be converted field by field and cannot
// be copied as a block.
static_assert(offsetof(tagQGPSDATA, year) == 11);
static_assert(offsetof(tagQGPSDATA, month) == 12);
static_assert(offsetof(tagQGPSDATA, day) == 13);
static_assert(offsetof(tagQGPSDATA, hour) == 14);
static_assert(offsetof(tagQGPSDATA, minute) == 15);
static_assert(offsetof(tagQGPSDATA, second) == 16);
static_assert(offsetof(tagQGPSDATA, satellitesInUse) == 17);
static_assert(offsetof(tagQGPSDATA, mode) == 18);
// The single-byte fields end at 19. The next four stand eight bytes apart, so speed starts at the
// next multiple of eight, 24, and altitude ends the record at 48 + 8 = 56.
static_assert(offsetof(tagQGPSDATA, speed) == 24);
static_assert(offsetof(tagQGPSDATA, course) == 32);
static_assert(offsetof(tagQGPSDATA, dilution) == 40);
static_assert(offsetof(tagQGPSDATA, altitude) == 48);

static_assert(sizeof(tagQSATELLITE) == 20);
static_assert(offsetof(tagQSATELLITE, number) == 0);
static_assert(offsetof(tagQSATELLITE, inUse) == 4);
static_assert(offsetof(tagQSATELLITE, elevation) == 8);
static_assert(offsetof(tagQSATELLITE, azimuth) == 12);
static_assert(offsetof(tagQSATELLITE, snr) == 16);
// The room behind the count is 244 - 4 = 240 bytes, which is 12 entries of 20 bytes. A count above
// 12 would lead a reader past the end of the record, so whoever fills it has to cap the number
// there.
static_assert(sizeof(tagQSATELLITEINFO) == 244);
static_assert(offsetof(tagQSATELLITEINFO, count) == 0);
static_assert(offsetof(tagQSATELLITEINFO, satellites) == 4);

static_assert(sizeof(tagQGPSINFO) == 24);
static_assert(offsetof(tagQGPSINFO, date) == 0);
static_assert(offsetof(tagQGPSINFO, time) == 4);
// The reserved byte fills the place behind the three-byte time (4 + 3 = 7), so valid falls on 8.
static_assert(offsetof(tagQGPSINFO, reserved) == 7);
static_assert(offsetof(tagQGPSINFO, valid) == 8);
static_assert(offsetof(tagQGPSINFO, satellitesInUse) == 9);
static_assert(offsetof(tagQGPSINFO, estimated) == 10);
// Speed, course and altitude have four bytes each here but eight in tagQGPSDATA. Moving values
// from that record to this one is a narrowing conversion for each field, not a memory copy.
static_assert(offsetof(tagQGPSINFO, speed) == 12);
static_assert(offsetof(tagQGPSINFO, course) == 16);
static_assert(offsetof(tagQGPSINFO, altitude) == 20);

static_assert(sizeof(tagQMANEUVERINFO) == 292);
static_assert(offsetof(tagQMANEUVERINFO, key) == 0);
static_assert(offsetof(tagQMANEUVERINFO, type) == 4);
static_assert(offsetof(tagQMANEUVERINFO, roadLength) == 8);
static_assert(offsetof(tagQMANEUVERINFO, time) == 12);
static_assert(offsetof(tagQMANEUVERINFO, startDistance) == 16);
static_assert(offsetof(tagQMANEUVERINFO, statistic21) == 20);
static_assert(offsetof(tagQMANEUVERINFO, x) == 24);
static_assert(offsetof(tagQMANEUVERINFO, y) == 28);
static_assert(offsetof(tagQMANEUVERINFO, roadName) == 32);
// 32 + 129 = 161, and the 131 bytes of this text end exactly at the record size of 292. With 129
// bytes it would end at 290 and padding would still round the size up to 292, so neither the size
// nor an offset could tell the two apart.
static_assert(offsetof(tagQMANEUVERINFO, nextRoadName) == 161);
// Texts whose record would keep its size and offsets with a shorter field (the
// bytes go to padding): their capacities are pinned here.
static_assert(sizeof(tagQMANEUVERINFO::nextRoadName) == 131);

static_assert(sizeof(tagQSERVICEAREA) == 144);
static_assert(offsetof(tagQSERVICEAREA, field16) == 0);
static_assert(offsetof(tagQSERVICEAREA, field17) == 4);
static_assert(offsetof(tagQSERVICEAREA, field19) == 8);
// The name has 144 - 12 = 132 bytes. The size is also the stride of the list in the highway
// record, so a change here shifts each entry after the first.
static_assert(offsetof(tagQSERVICEAREA, name) == 12);
static_assert(offsetof(tagQHIGHWAYMANEUVERINFO, key) == 0);
static_assert(offsetof(tagQHIGHWAYMANEUVERINFO, type) == 4);
static_assert(offsetof(tagQHIGHWAYMANEUVERINFO, roadLength) == 8);
static_assert(offsetof(tagQHIGHWAYMANEUVERINFO, time) == 12);
// Up to time the record matches tagQMANEUVERINFO, but then the two toll fields take 16 and 20 and
// push startDistance to 24 and statistic21 to 28. In the plain record those two places hold x and
// y. The road names start at 32 in both, so a wrong cast would show correct names beside wrong
// distances.
static_assert(offsetof(tagQHIGHWAYMANEUVERINFO, tollField16) == 16);
static_assert(offsetof(tagQHIGHWAYMANEUVERINFO, tollField17) == 20);
static_assert(offsetof(tagQHIGHWAYMANEUVERINFO, startDistance) == 24);
static_assert(offsetof(tagQHIGHWAYMANEUVERINFO, statistic21) == 28);
static_assert(offsetof(tagQHIGHWAYMANEUVERINFO, roadName) == 32);
static_assert(offsetof(tagQHIGHWAYMANEUVERINFO, nextRoadName) == 161);
static_assert(sizeof(tagQHIGHWAYMANEUVERINFO::nextRoadName) == 131);
static_assert(offsetof(tagQHIGHWAYMANEUVERINFO, serviceAreaCount) == 292);
// The count ends at 292 + 4 = 296, already a multiple of eight, so the pointer follows without
// padding.
static_assert(offsetof(tagQHIGHWAYMANEUVERINFO, serviceAreas) == 296);

static_assert(sizeof(tagQGUIDEROUTEINFO) == 2584);
static_assert(offsetof(tagQGUIDEROUTEINFO, value1) == 0);
static_assert(offsetof(tagQGUIDEROUTEINFO, value2) == 4);
// The points take 2584 - 8 = 2576 bytes, which equals seven times the 368 bytes of tagQPOI.
static_assert(offsetof(tagQGUIDEROUTEINFO, journeyPoints) == 8);

static_assert(sizeof(tagQEVENTINFO) == 1964);
static_assert(offsetof(tagQEVENTINFO, type) == 0);
static_assert(offsetof(tagQEVENTINFO, secondWord) == 4);
static_assert(offsetof(tagQEVENTINFO, x) == 8);
static_assert(offsetof(tagQEVENTINFO, y) == 12);
static_assert(offsetof(tagQEVENTINFO, roadId) == 16);
static_assert(offsetof(tagQEVENTINFO, roadValue) == 20);
static_assert(offsetof(tagQEVENTINFO, direction) == 24);
static_assert(offsetof(tagQEVENTINFO, value1) == 28);
static_assert(offsetof(tagQEVENTINFO, value2) == 32);
static_assert(offsetof(tagQEVENTINFO, length) == 36);
// The three texts stand 128 bytes apart (40, 168, 296, then detail at 424), one byte less than the
// 129 of the road names in the maneuver records. A name that just fits there has to be cut by one
// byte here.
static_assert(offsetof(tagQEVENTINFO, text1) == 40);
static_assert(offsetof(tagQEVENTINFO, text2) == 168);
static_assert(offsetof(tagQEVENTINFO, text3) == 296);
// The detail text is by far the largest part: 1960 - 424 = 1536 bytes. With nearly 2 KB for each
// event, large arrays of this record are better kept off small thread stacks.
static_assert(offsetof(tagQEVENTINFO, detail) == 424);
static_assert(offsetof(tagQEVENTINFO, distance) == 1960);

static_assert(offsetof(tagQTURNICON, turnId) == 0);
static_assert(offsetof(tagQTURNICON, width) == 4);
static_assert(offsetof(tagQTURNICON, height) == 8);
static_assert(offsetof(tagQTURNICON, bytesPerPixel) == 12);
static_assert(offsetof(tagQTURNICON, bytesPerRow) == 16);
static_assert(offsetof(tagQTURNICON, format) == 20);
static_assert(offsetof(tagQTURNICON, reserved) == 24);
// Bytes 24 to 31 belong to reserved and any padding behind it, which keeps an eight-byte pointer
// aligned at 32.
static_assert(offsetof(tagQTURNICON, pixels) == 32);

static_assert(sizeof(tagQMANEUVERTEXT) == 288);
static_assert(offsetof(tagQMANEUVERTEXT, key) == 0);
static_assert(offsetof(tagQMANEUVERTEXT, type) == 4);
static_assert(offsetof(tagQMANEUVERTEXT, distance) == 8);
static_assert(offsetof(tagQMANEUVERTEXT, time) == 12);
static_assert(offsetof(tagQMANEUVERTEXT, startDistance) == 16);
static_assert(offsetof(tagQMANEUVERTEXT, trafficState) == 20);
static_assert(offsetof(tagQMANEUVERTEXT, maneuverCode) == 24);
static_assert(offsetof(tagQMANEUVERTEXT, secondId) == 28);
static_assert(offsetof(tagQMANEUVERTEXT, flag) == 32);
static_assert(offsetof(tagQMANEUVERTEXT, further) == 36);
static_assert(offsetof(tagQMANEUVERTEXT, roadId) == 40);
static_assert(offsetof(tagQMANEUVERTEXT, attribute) == 44);
static_assert(offsetof(tagQMANEUVERTEXT, text) == 46);
// 46 + 242 = 288 leaves no padding. Any length from 239 to 242 would give the same size, because
// the record is rounded up to a multiple of four, so the length needs its own check.
static_assert(sizeof(tagQMANEUVERTEXT::text) == 242);

static_assert(sizeof(tagQGUIDEROADINFO) == 316);
static_assert(offsetof(tagQGUIDEROADINFO, key) == 0);
static_assert(offsetof(tagQGUIDEROADINFO, type) == 4);
static_assert(offsetof(tagQGUIDEROADINFO, length) == 8);
static_assert(offsetof(tagQGUIDEROADINFO, time) == 12);
static_assert(offsetof(tagQGUIDEROADINFO, startDistance) == 16);
static_assert(offsetof(tagQGUIDEROADINFO, roadName) == 20);
static_assert(offsetof(tagQGUIDEROADINFO, nextRoadName) == 149);
// The text ends at 149 + 131 = 280, where trafficState begins. A length of 129 would end at 278
// and still leave trafficState at 280.
static_assert(sizeof(tagQGUIDEROADINFO::nextRoadName) == 131);
// The run from trafficState to attribute has the order and spacing of tagQMANEUVERTEXT, shifted by
// 260 bytes: 20 becomes 280 and 44 becomes 304. A field added to one run has to be added to the
// other if they are to stay parallel.
static_assert(offsetof(tagQGUIDEROADINFO, trafficState) == 280);
static_assert(offsetof(tagQGUIDEROADINFO, maneuverCode) == 284);
static_assert(offsetof(tagQGUIDEROADINFO, secondId) == 288);
static_assert(offsetof(tagQGUIDEROADINFO, flag) == 292);
static_assert(offsetof(tagQGUIDEROADINFO, further) == 296);
static_assert(offsetof(tagQGUIDEROADINFO, roadId) == 300);
static_assert(offsetof(tagQGUIDEROADINFO, attribute) == 304);
// endX needs a multiple of four, so it starts at 308, four bytes after attribute. In
// tagQMANEUVERTEXT the text follows attribute after only two.
static_assert(offsetof(tagQGUIDEROADINFO, endX) == 308);
static_assert(offsetof(tagQGUIDEROADINFO, endY) == 312);

static_assert(offsetof(tagQGUIDEROADNODELIST, count) == 0);
static_assert(offsetof(tagQGUIDEROADNODELIST, points) == 8);

static_assert(sizeof(tagQGUIDETMCROAD) == 8);
static_assert(offsetof(tagQGUIDETMCROAD, maneuverCode) == 0);
static_assert(offsetof(tagQGUIDETMCROAD, remaining) == 4);
static_assert(offsetof(tagQGUIDETMCSTRETCH, firstKey) == 0);
static_assert(offsetof(tagQGUIDETMCSTRETCH, lastKey) == 4);
static_assert(offsetof(tagQGUIDETMCSTRETCH, remaining) == 8);
static_assert(offsetof(tagQGUIDETMCSTRETCH, length) == 12);
static_assert(offsetof(tagQGUIDETMCSTRETCH, roadNames) == 16);
static_assert(sizeof(tagQGUIDETMCMARK) == 8);
static_assert(offsetof(tagQGUIDETMCMARK, stretch) == 0);
static_assert(offsetof(tagQGUIDETMCMARK, distance) == 4);
static_assert(offsetof(tagQGUIDETMCLIST, routeLength) == 0);
static_assert(offsetof(tagQGUIDETMCLIST, currentStretch) == 4);
static_assert(offsetof(tagQGUIDETMCLIST, currentRemaining) == 8);
// From 12 to 68 there are 56 bytes, room for seven marks of the eight bytes pinned for
// tagQGUIDETMCMARK. An eighth mark would move stretchCount to 76 and stretches to 80.
static_assert(offsetof(tagQGUIDETMCLIST, marks) == 12);
static_assert(offsetof(tagQGUIDETMCLIST, stretchCount) == 68);
static_assert(offsetof(tagQGUIDETMCLIST, stretches) == 72);

static_assert(sizeof(tagQFAVORITEPOI) == 388);
static_assert(offsetof(tagQFAVORITEPOI, index) == 0);
static_assert(offsetof(tagQFAVORITEPOI, category) == 4);
static_assert(offsetof(tagQFAVORITEPOI, kind) == 8);
// The embedded place ends at 12 + 368 = 380, where the four-byte date starts. The time at 384
// needs three bytes, and one byte of padding completes the 388.
static_assert(offsetof(tagQFAVORITEPOI, poi) == 12);
static_assert(offsetof(tagQFAVORITEPOI, date) == 380);
static_assert(offsetof(tagQFAVORITEPOI, time) == 384);
static_assert(sizeof(tagQFAVORITECOUNT) == 8);
static_assert(offsetof(tagQFAVORITECOUNT, capacity) == 0);
static_assert(offsetof(tagQFAVORITECOUNT, free) == 4);
static_assert(sizeof(tagQFAVORITESTATUS) == 72);
static_assert(offsetof(tagQFAVORITESTATUS, capacity) == 0);
static_assert(offsetof(tagQFAVORITESTATUS, free) == 4);
// The categories take 72 - 8 = 64 bytes, as much as eight tagQFAVORITECOUNT records, and the two
// fields in front have the same names and offsets as that record.
static_assert(offsetof(tagQFAVORITESTATUS, categories) == 8);

static_assert(sizeof(tagQADAREAINFOEX) == 412);
static_assert(offsetof(tagQADAREAINFOEX, code) == 0);
static_assert(offsetof(tagQADAREAINFOEX, provinceName) == 4);
static_assert(offsetof(tagQADAREAINFOEX, cityName) == 133);
static_assert(offsetof(tagQADAREAINFOEX, districtName) == 262);
// 262 + 130 = 392, where addedInfo begins. With 129 bytes the text would end at 391 and addedInfo
// would still be aligned up to 392, hence the separate check of the length.
static_assert(sizeof(tagQADAREAINFOEX::districtName) == 130);
static_assert(offsetof(tagQADAREAINFOEX, addedInfo) == 392);
static_assert(offsetof(tagQADAREAINFOEX, x) == 396);
static_assert(offsetof(tagQADAREAINFOEX, y) == 400);
static_assert(offsetof(tagQADAREAINFOEX, statusPresent) == 404);
static_assert(offsetof(tagQADAREAINFOEX, dataStatus) == 408);

static_assert(offsetof(tagQCANDIDATECHAR, character) == 0);
static_assert(offsetof(tagQCANDIDATECHAR, zero) == 2);
static_assert(offsetof(tagQCANDIDATECHAR, text) == 8);
// A size of 38 is no multiple of four, so the record has no member with four-byte alignment.
// Entries in an array therefore stand 38 bytes apart, and every second one starts at an address
// that is only even.
static_assert(sizeof(tagQCANDIDATEWORD) == 38);
static_assert(offsetof(tagQCANDIDATEWORD, length) == 0);
static_assert(offsetof(tagQCANDIDATEWORD, firstValue) == 1);
static_assert(offsetof(tagQCANDIDATEWORD, secondValue) == 2);
static_assert(offsetof(tagQCANDIDATEWORD, text) == 4);
static_assert(offsetof(tagQCANDIDATELIST, count) == 0);
static_assert(offsetof(tagQCANDIDATELIST, total) == 2);
// The two-byte count and total end at 4, but an eight-byte pointer has to wait until 8.
static_assert(offsetof(tagQCANDIDATELIST, entries) == 8);

static_assert(sizeof(tagQFCDINFO) == 72);
static_assert(offsetof(tagQFCDINFO, time) == 0);
// The time in front takes 16 bytes, more than the seven that tagQDATE and tagQTIME need together,
// so it has to be filled in its own format.
static_assert(offsetof(tagQFCDINFO, longitude) == 16);
static_assert(offsetof(tagQFCDINFO, latitude) == 20);
static_assert(offsetof(tagQFCDINFO, direction) == 24);
static_assert(offsetof(tagQFCDINFO, speed) == 28);
static_assert(offsetof(tagQFCDINFO, roadValue1) == 32);
static_assert(offsetof(tagQFCDINFO, roadValue2) == 36);
static_assert(offsetof(tagQFCDINFO, word255) == 40);
static_assert(offsetof(tagQFCDINFO, fixValid) == 44);
static_assert(offsetof(tagQFCDINFO, zero) == 48);
static_assert(offsetof(tagQFCDINFO, locationValue) == 52);
// The closing zeros run from 56 to the end, 16 bytes that count towards the size.
static_assert(offsetof(tagQFCDINFO, zeros) == 56);

static_assert(sizeof(tagQDETOURROAD) == 244);
static_assert(offsetof(tagQDETOURROAD, index) == 0);
static_assert(offsetof(tagQDETOURROAD, roadId) == 4);
static_assert(offsetof(tagQDETOURROAD, roadValue) == 8);
static_assert(offsetof(tagQDETOURROAD, x) == 12);
static_assert(offsetof(tagQDETOURROAD, y) == 16);
static_assert(offsetof(tagQDETOURROAD, type) == 20);
static_assert(offsetof(tagQDETOURROAD, firstYear) == 24);
static_assert(offsetof(tagQDETOURROAD, firstMonth) == 26);
static_assert(offsetof(tagQDETOURROAD, firstDay) == 27);
static_assert(offsetof(tagQDETOURROAD, firstHour) == 28);
static_assert(offsetof(tagQDETOURROAD, firstMinute) == 29);
static_assert(offsetof(tagQDETOURROAD, firstSecond) == 30);
// The first time ends at 31, an odd offset, so one byte of padding precedes the two-byte year. The
// second block thus repeats the first exactly eight bytes later.
static_assert(offsetof(tagQDETOURROAD, secondYear) == 32);
static_assert(offsetof(tagQDETOURROAD, secondMonth) == 34);
static_assert(offsetof(tagQDETOURROAD, secondDay) == 35);
static_assert(offsetof(tagQDETOURROAD, secondHour) == 36);
static_assert(offsetof(tagQDETOURROAD, secondMinute) == 37);
static_assert(offsetof(tagQDETOURROAD, secondSecond) == 38);
// Text needs no alignment, so the name starts directly behind the last byte of time and has 244 -
// 39 = 205 bytes.
static_assert(offsetof(tagQDETOURROAD, name) == 39);

static_assert(sizeof(tagQDEALERCONDITION) == 88);
static_assert(offsetof(tagQDEALERCONDITION, adminCode) == 0);
static_assert(offsetof(tagQDEALERCONDITION, x) == 4);
static_assert(offsetof(tagQDEALERCONDITION, y) == 8);
static_assert(offsetof(tagQDEALERCONDITION, radius) == 12);
static_assert(offsetof(tagQDEALERCONDITION, brand) == 16);
static_assert(offsetof(tagQDEALERCONDITION, keyword) == 20);

static_assert(sizeof(tagQPRIORITYCATEGORY) == 144);
static_assert(offsetof(tagQPRIORITYCATEGORY, index) == 0);
static_assert(offsetof(tagQPRIORITYCATEGORY, bit) == 4);
static_assert(offsetof(tagQPRIORITYCATEGORY, selected) == 8);
// 144 - 12 = 132 bytes, the same room as the name in tagQSERVICEAREA.
static_assert(offsetof(tagQPRIORITYCATEGORY, name) == 12);

static_assert(sizeof(tagQUPOI) == 688);
static_assert(offsetof(tagQUPOI, index) == 0);
static_assert(offsetof(tagQUPOI, year) == 4);
static_assert(offsetof(tagQUPOI, month) == 6);
static_assert(offsetof(tagQUPOI, day) == 7);
static_assert(offsetof(tagQUPOI, hour) == 8);
static_assert(offsetof(tagQUPOI, minute) == 9);
static_assert(offsetof(tagQUPOI, second) == 10);
// The order in memory is A, C, D, B and not alphabetical. Initialise these fields by name, since a
// positional list written as A, B, C, D would put three values in the wrong place.
static_assert(offsetof(tagQUPOI, valueA) == 12);
static_assert(offsetof(tagQUPOI, valueC) == 16);
static_assert(offsetof(tagQUPOI, valueD) == 20);
static_assert(offsetof(tagQUPOI, valueB) == 24);
static_assert(offsetof(tagQUPOI, type) == 28);
// The texts do not follow their numbers either: 1, 3, 4, 2, 5. Their spans are 129, 129, 65, 129
// and 204 bytes, and 32 plus these gives 688. text4 is the short one, so a copy into it needs its
// own limit.
static_assert(offsetof(tagQUPOI, text1) == 32);
static_assert(offsetof(tagQUPOI, text3) == 161);
static_assert(offsetof(tagQUPOI, text4) == 290);
static_assert(offsetof(tagQUPOI, text2) == 355);
static_assert(offsetof(tagQUPOI, text5) == 484);
static_assert(sizeof(tagQHITINFO) == 16);
static_assert(offsetof(tagQHITINFO, x) == 4);
static_assert(offsetof(tagQHITINFO, y) == 8);
static_assert(offsetof(tagQHITINFO, mode) == 12);
