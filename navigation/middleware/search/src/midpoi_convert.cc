// The POI record conversions; the host's texts go into the engine's fields
// (a byte shorter) cut where a GBK character ends.
#include "guidemid/midpoi_convert.h"

#include "guidemid/midtext_bounded.h"

// Copies a POI field by field between the engine's records and the host's tagQPOI, in both
// directions, for search results and for favourites. The functions share no state and must be kept
// as matching pairs: a field moved in one has to move in its reverse. Neither direction carries
// the score or match info, so the search code sets these itself after converting.
void MidPoi_MekToQPoi(const tagMEKPOI& from, tagQPOI* to) {
  to->x = from.x;
  to->y = from.y;
  to->field3 = from.category;
  to->field14 = from.poiNumber;
  // Keeps the low eight bits in a signed byte: flags of 200 are held as -56.
  to->field15 = static_cast<int8_t>(from.flags & 0xff);
  to->field17 = static_cast<int16_t>(from.reserved);
  to->field4 = from.distance;
  to->field7 = from.adminCode;
  to->field8 = from.recordWord;
  to->field9 = from.secondDx;
  to->field10 = from.secondDy;
  CopyBoundedGbkText(to->firstText, from.name);
  CopyBoundedGbkText(to->secondText, from.address);
  CopyBoundedText(to->thirdText, from.telephone);
}

void MidPoi_QPoiToMek(const tagQPOI& from, tagMEKPOI* to) {
  to->x = from.x;
  to->y = from.y;
  to->category = from.field3;
  to->poiNumber = from.field14;
  // Going through uint8_t undoes the sign, so -56 comes back as 200 and not as a sign-extended
  // number.
  to->flags = static_cast<uint8_t>(from.field15);
  to->reserved = static_cast<uint16_t>(from.field17);
  to->distance = from.field4;
  to->adminCode = from.field7;
  to->recordWord = from.field8;
  to->secondDx = from.field9;
  to->secondDy = from.field10;
  CopyBoundedGbkText(to->name, from.firstText);
  CopyBoundedGbkText(to->address, from.secondText);
  CopyBoundedGbkText(to->telephone, from.thirdText);
}

// The favourite's fields land in the slots the engine's POI fields use, so later code can treat
// both alike.
void MidPoi_FavoriteToQPoi(const tagMEKFAVORITE& from, tagQPOI* to) {
  to->x = from.x;
  to->y = from.y;
  to->field3 = from.kind;
  to->field14 = from.word12;
  to->field15 = static_cast<int8_t>(from.byte16);
  to->field17 = static_cast<int16_t>(from.half18);
  to->field4 = from.word20;
  to->field7 = from.word24;
  to->field8 = from.word28;
  // The unsigned half is reread as signed: 65535 becomes -1, and MidPoi_QPoiToFavorite turns it
  // back.
  to->field9 = static_cast<int16_t>(from.half32);
  to->field10 = static_cast<int16_t>(from.half34);
  CopyBoundedGbkText(to->firstText, from.name);
  CopyBoundedGbkText(to->secondText, from.address);
  CopyBoundedText(to->thirdText, from.text3);
}

void MidPoi_QPoiToFavorite(const tagQPOI& from, tagMEKFAVORITE* to) {
  to->x = from.x;
  to->y = from.y;
  to->kind = from.field3;
  to->word12 = from.field14;
  to->byte16 = static_cast<uint8_t>(from.field15);
  to->half18 = static_cast<uint16_t>(from.field17);
  to->word20 = from.field4;
  to->word24 = from.field7;
  to->word28 = from.field8;
  to->half32 = static_cast<uint16_t>(from.field9);
  to->half34 = static_cast<uint16_t>(from.field10);
  CopyBoundedGbkText(to->name, from.firstText);
  CopyBoundedGbkText(to->address, from.secondText);
  CopyBoundedGbkText(to->text3, from.thirdText);
}
