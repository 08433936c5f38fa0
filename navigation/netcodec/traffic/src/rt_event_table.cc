// The traffic events: flow codes, the event table with its groups, duration
// kinds and categories, and the classification and message id of a decoded
// message.
#include <cstring>

#include "guidenet/rt_crc.h"
#include "rt_internal.h"

namespace rt {
namespace {

// Turns a decoded message's event code into a category, a duration text and a message id. Classify
// tries the flow codes first and stops there on a match; other codes are looked up in the event
// table, and one that is not listed may still be accepted as a group code. The tables are constant
// and scanned linearly, and results are written only into the message and its detail.
enum class Kind { kDynamic, kLonger };

// Codes are unique but groups repeat, and no group value is also a listed code, so a group code
// always misses FindEvent and reaches the fallback in Classify.
struct TableEvent {
  int32_t code;
  int32_t group;
  int32_t category;
  Kind kind;
};

constexpr Kind D = Kind::kDynamic;
constexpr Kind L = Kind::kLonger;

// Listed by group code.
constexpr TableEvent kEvents[] = {
    {201, 334, 0x2109FF, D},  {202, 334, 0x2108FF, D},  {701, 801, 0x22FFFF, L},   {493, 468, 0x23FFFF, L},
    {401, 625, 0x23FF01, L},  {641, 625, 0x230801, L},  {505, 625, 0x230802, L},   {506, 625, 0x230803, L},
    {406, 399, 0x230401, L},  {407, 673, 0x230501, L},  {1203, 1214, 0x270B00, L}, {1202, 1214, 0x270D00, L},
    {1304, 1314, 0x271300, D}, {1301, 1314, 0x2719FF, D}, {1112, 1314, 0x270700, D}, {1109, 1314, 0x2708FF, D},
    {1107, 1314, 0x270500, D}, {1104, 1314, 0x270100, D}, {1101, 1314, 0x2702FF, D}, {1106, 1314, 0x2714FF, D},
    {1132, 1314, 0x271A00, D}, {974, 971, 0x240EFF, L},   {902, 971, 0x2404FF, D},   {921, 971, 0x2411FF, D},
    {917, 971, 0x2407FF, L},  {907, 971, 0x260E00, L},  {915, 971, 0x260F00, L},   {913, 971, 0x260C00, L},
    {914, 971, 0x260D00, L},  {976, 971, 0x261000, L},  {1003, 2045, 0x240800, L}, {1013, 1025, 0x240FFF, L},
    {1006, 1025, 0x2410FF, L}, {1044, 1025, 0x240900, L}, {1045, 1025, 0x240A00, D}, {916, 1025, 0x240B00, L},
    {1001, 1025, 0x240C00, D}, {1037, 1025, 0x240D00, D}, {1505, 1585, 0x250100, L}, {1509, 1585, 0x250C00, D},
    {1506, 1585, 0x250600, D}, {1501, 1585, 0x250700, L}, {1502, 1585, 0x250800, D}, {1503, 1585, 0x250C00, D},
    {1504, 1585, 0x250B00, D},
};
static_assert(sizeof kEvents / sizeof kEvents[0] == 45, "the event table has 45 entries");

struct FlowEvent {
  int32_t code;
  int32_t level;
};
// None of these codes is in kEvents, so testing them first hides no table row.
constexpr FlowEvent kFlowEvents[] = {{124, 1}, {115, 3}, {122, 4}, {2041, 6}};

// With this additional event a listed event's category keeps its top bytes.
constexpr int32_t kMaskingAdditionalEvent = 401;
// The lowest bit survives as well: 0x2109FF becomes 0x210901 and 0x230802 becomes 0x230800.
constexpr int32_t kMaskedCategory = 0xFFFF01;

// Duration texts (GBK) by duration value 0-7, per kind.
constexpr const char* kDynamicTexts[8] = {
    "\xCE\xDE\xB7\xA8\xC8\xB7\xB6\xA8",                                  // 无法确定
    "\xD6\xC1\xC9\xD9\xB3\xD6\xD0\xF8" "15" "\xB7\xD6\xD6\xD3",          // 至少持续15分钟
    "\xD6\xC1\xC9\xD9\xB3\xD6\xD0\xF8" "30" "\xB7\xD6\xD6\xD3",          // 至少持续30分钟
    "\xD6\xC1\xC9\xD9\xB3\xD6\xD0\xF8" "1" "\xD0\xA1\xCA\xB1",           // 至少持续1小时
    "\xD6\xC1\xC9\xD9\xB3\xD6\xD0\xF8" "2" "\xD0\xA1\xCA\xB1",           // 至少持续2小时
    "\xD6\xC1\xC9\xD9\xB3\xD6\xD0\xF8" "3" "\xD0\xA1\xCA\xB1",           // 至少持续3小时
    "\xD6\xC1\xC9\xD9\xB3\xD6\xD0\xF8" "4" "\xD0\xA1\xCA\xB1",           // 至少持续4小时
    "\xB5\xB1\xCC\xEC\xC6\xE4\xD3\xE0\xCA\xB1\xBC\xE4",                  // 当天其余时间
};
// Value 0 has the same text in both tables, but the other values differ in meaning, so the kind
// must be known before the value is read.
constexpr const char* kLongerTexts[8] = {
    "\xCE\xDE\xB7\xA8\xC8\xB7\xB6\xA8",                                  // 无法确定
    "\xBA\xF3\xBC\xB8\xD0\xA1\xCA\xB1",                                  // 后几小时
    "\xB5\xB1\xCC\xEC\xC6\xE4\xD3\xE0\xCA\xB1\xBC\xE4",                  // 当天其余时间
    "\xD6\xC1\xB4\xCE\xC8\xD5\xCD\xED",                                  // 至次日晚
    "\xB8\xC3\xD0\xC7\xC6\xDA\xC6\xE4\xD3\xE0\xCA\xB1\xBC\xE4",          // 该星期其余时间
    "\xD6\xC1\xCF\xC2\xD6\xDC\xD6\xDC\xC4\xA9",                          // 至下周周末
    "\xD6\xC1\xD4\xC2\xC4\xA9",                                          // 至月末
    "\xB3\xA4\xC6\xDA",                                                  // 长期
};

const TableEvent* FindEvent(int32_t code) {
  for (const TableEvent& event : kEvents) {
    if (event.code == code) return &event;
  }
  return nullptr;
}

bool IsGroupCode(int32_t code) {
  for (const TableEvent& event : kEvents) {
    if (event.group == code) return true;
  }
  return false;
}

// Puts the location in the upper 16 bits and the checksum in the lower: location 0x1234 with
// checksum 0xABCD gives 0x1234ABCD. The detail must not be null, which Classify checks before both
// calls.
uint32_t MessageId(const TrafficContent& message, int32_t code) {
  if (code <= 0) return 0;
  const TrafficEventDetail& detail = *message.detail;
  // The order of these values is part of the id; changing it changes the checksum.
  const uint32_t values[] = {static_cast<uint32_t>(code), static_cast<uint32_t>(message.direction),
                             static_cast<uint32_t>(message.extent), detail.x, detail.y};
  return static_cast<uint32_t>(message.location) << 16 | MessageIdCrc(values, 5);
}

void FillDurationText(TrafficContent* message, const TableEvent* event) {
  // An unlisted event ignores its own duration and takes entry 0 of the dynamic texts. The mask
  // keeps the index within the eight entries.
  const int value = event != nullptr ? (message->duration & 7) : 0;
  const char* text = event != nullptr && event->kind == Kind::kLonger ? kLongerTexts[value] : kDynamicTexts[value];
  // The longest text is 14 bytes, so with the terminator durationText needs room for at least 15.
  std::memcpy(message->detail->durationText, text, std::strlen(text) + 1);
}

}  // namespace

bool IsFlowEvent(int32_t eventCode) {
  for (const FlowEvent& flow : kFlowEvents) {
    if (flow.code == eventCode) return true;
  }
  return false;
}

uint16_t MessageIdCrc(const uint32_t* values, size_t count) {
  uint16_t crc = 0;
  for (size_t i = 0; i < count; ++i) {
    // Bytes are taken lowest first by shifting, so the id does not depend on the machine's byte
    // order: 625 is fed as 0x71, 0x02, 0x00, 0x00.
    const uint8_t image[4] = {static_cast<uint8_t>(values[i]), static_cast<uint8_t>(values[i] >> 8),
                              static_cast<uint8_t>(values[i] >> 16), static_cast<uint8_t>(values[i] >> 24)};
    CrcAddBytes(&crc, image, 4);
  }
  return crc;
}

// A code that is neither flow, listed nor group keeps its category, messageId and generalFlag as
// they were on entry.
void Classify(TrafficContent* message, bool fillDuration) {
  for (const FlowEvent& flow : kFlowEvents) {
    if (flow.code == message->event_code) {
      message->category = flow.level;
      // Flow messages leave here, so a detail they might carry is not touched.
      return;
    }
  }
  const TableEvent* event = FindEvent(message->event_code);
  // Runs before the null test on event because unlisted events get a duration text too.
  if (message->detail != nullptr && fillDuration) FillDurationText(message, event);
  if (event != nullptr) {
    message->category = message->additional_event == kMaskingAdditionalEvent ? event->category & kMaskedCategory
                                                                              : event->category;
    if (message->detail != nullptr) {
      // The id is made from the group, not the code: 401 and 641 both use 625, so they share an id
      // when location, direction, extent, x and y are equal.
      message->detail->messageId = MessageId(*message, event->group);
      message->detail->generalFlag = 0;
    }
  } else if (IsGroupCode(message->event_code) && message->detail != nullptr) {
    // The code already is the group here, so 625 itself gets the id that 401 would get with the
    // same other values; generalFlag tells the two apart.
    message->detail->messageId = MessageId(*message, message->event_code);
    message->detail->generalFlag = 1;
  }
}

}  // namespace rt
