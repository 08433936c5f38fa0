// The user data files (under a user folder), written from their layouts:
// "AvoidInfo.ai" and track files ("V 2.00" and the older "V 1.00").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "navi/mek_user_records.h"

namespace mapwriter {

// The 248-byte avoid record as the file holds it.
std::vector<uint8_t> AvoidRecordBytes(const tagMEKAVOIDINFO& record);
// "V 2.00": header (word 108 = 1, 0 when empty), count, records, byte sum.
std::vector<uint8_t> BuildAvoidFile(const std::vector<tagMEKAVOIDINFO>& records);
// "V 1.00": the same without the sum.
std::vector<uint8_t> BuildAvoidFileV1(const std::vector<tagMEKAVOIDINFO>& records);

// One recorded point: the 56-byte GPS point (x, y, date and time, heading as
// a double at 32) and the two further words.
struct TrackPointPlan {
  int32_t x = 0;
  int32_t y = 0;
  uint8_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  double heading = 0;
  int32_t word1 = 0, word2 = 0;
};
std::vector<uint8_t> TrackPointBytes(const TrackPointPlan& point);

struct TrackPlan {
  std::string name;  // GBK bytes as stored
  std::string startTime, endTime;
  uint16_t colorIndex = 0;
  uint16_t shown = 0;
  std::vector<TrackPointPlan> points;
};
// "V 2.00": 600 + 64n + 4 bytes; first and last point from the points.
std::vector<uint8_t> BuildTrackFile(const TrackPlan& track);
// "V 1.00": 348 + 64n bytes.
std::vector<uint8_t> BuildTrackFileV1(const TrackPlan& track);
// n points from (x, y) going east in steps of dx units, one a second from
// 2026-12-14 08:00:00, heading 0.
TrackPlan StraightTrack(const std::string& name, int n, int32_t x, int32_t y, int32_t dx);

// An address book entry as the address files keep it.
struct AddressEntryPlan {
  int32_t x = 0;
  int32_t y = 0;
  int32_t kind = 0;
  // The kept fields of tagMEKFAVORITE 12-35, each placed where a layout
  // carries it ("V 1.00" to "V 4.00" carry only the words at 20 and 24).
  int32_t word12 = 0;
  uint8_t byte16 = 0, byte17 = 0;
  uint16_t half18 = 0;
  int32_t word20 = 0, word24 = 0, word28 = 0;
  uint16_t half32 = 0, half34 = 0;
  std::string name, address, text3, text4;  // GBK bytes
  std::string tag;
  uint16_t tagFlag = 0;
  uint32_t category = 0;
  uint8_t saved[6] = {};
};
// An address file of the given layout ("V 6.10": 632-byte slots and the
// sum; "V 6.00": 632-byte slots; "V 5.00": 616; "V 1.00" to "V 4.00": 612,
// "V 1.00" and "V 2.00" without the sum), the entries oldest first in slots
// 0, 1, ... and the index list 0..capacity-1.
std::vector<uint8_t> BuildAddressFile(const std::string& version, const std::string& categoryName,
                                      uint32_t capacity, const std::vector<AddressEntryPlan>& entries);
// A "V 6.00" file of 628-byte slots: the 632-byte slot without its category
// word (the entries take the file's category).
std::vector<uint8_t> BuildNarrowV600AddressFile(const std::string& categoryName, uint32_t capacity,
                                                const std::vector<AddressEntryPlan>& entries);
// The empty file of a layout: the header and, from "V 3.00" on, its sum.
std::vector<uint8_t> EmptyAddressFile(const std::string& version, uint32_t capacity);

}  // namespace mapwriter
