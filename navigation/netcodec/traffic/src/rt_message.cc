// One traffic message, as the HTTP data answer and the UDP packets carry it
// (multi-byte fields big-endian; bits numbered from the most significant bit
// of the big-endian 32-bit word that holds them):
//
//   header   1 byte: bits 7-5 groups (1..5), 4-2 duration, 1 extension follows
//   group 1  bit 0 diversion, 1 direction, 2-4 extent, 5-15 event code,
//            16-31 location code
//   groups 2..n  optional content: 4-bit labels, each followed by its field
//   extension    flags byte, then by flag: bit 7 x, y (u32 each, 1/3,600,000
//            degree); bit 6 1 byte; bit 5 2 bytes; bit 4 detail text (length
//            byte and GBK text); bits 3 and 2 a length byte and that many bytes
//
// Every read is bounded by the answer: a message whose groups or extension
// run past the end fails the HTTP decode and ends the UDP packet (a detail
// text running past it fails both).
#include <cstdlib>
#include <cstring>

#include "rt_internal.h"

namespace rt {
namespace {

constexpr uint8_t kHeaderMin = 32;   // at least one group
constexpr uint8_t kHeaderLimit = 192;  // at most five groups
constexpr int kMaxGroups = 5;
constexpr size_t kGroupBytes = 4;
constexpr uint8_t kHasExtension = 0x02;

constexpr uint8_t kExtCoordinates = 0x80;
constexpr uint8_t kExtOneByte = 0x40;
constexpr uint8_t kExtTwoBytes = 0x20;
constexpr uint8_t kExtDetailText = 0x10;
constexpr uint8_t kExtSkipped1 = 0x08;
constexpr uint8_t kExtSkipped2 = 0x04;
// 1/3,600,000 degree to 1e-6 degree.
constexpr double kCoordinateDivisor = 36.0;
constexpr double kCoordinateFactor = 10.0;

// Optional content.
constexpr int kLabelBits = 4;
constexpr int kFieldBits[16] = {3, 3, 5, 5, 5, 8, 8, 8, 8, 11, 16, 16, 16, 16, 0, 0};
constexpr int kLabelControlCode = 1;
constexpr int kLabelSupplementary = 6;
constexpr int kLabelAdditionalEvent = 9;
constexpr int kGroupEndLabel = 0;
// Label 0 with field 0 ends the group's content: reading goes on at the
// label position + kGroupJump, rounded down to a whole group.
constexpr size_t kGroupJump = 36;
constexpr size_t kGroupBits = 32;
constexpr uint32_t kControlAdd8 = 6;
constexpr uint32_t kControlAdd16 = 7;
constexpr int32_t kMaxExtent = 31;

constexpr char kDetailSeparator = '@';
constexpr int kStartTimeFields = 5;

// Bits read from the most significant bit of the first byte on.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), bits_(size * 8) {}
  bool Fits(size_t count) const { return pos_ <= bits_ && count <= bits_ - pos_; }
  uint32_t Read(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++pos_) value = value << 1 | ((data_[pos_ / 8] >> (7 - pos_ % 8)) & 1u);
    return value;
  }
  size_t pos() const { return pos_; }
  void Seek(size_t pos) { pos_ = pos; }

 private:
  const uint8_t* data_;
  size_t bits_;
  size_t pos_ = 0;
};

// Reads "%d-%d-%d %d:%d" as scanf would: the count of numbers read.
int ReadStartTime(const char* text, int values[kStartTimeFields]) {
  constexpr char kSeparators[kStartTimeFields - 1] = {'-', '-', ' ', ':'};
  constexpr int kClamp = 100000000;
  const char* p = text;
  for (int i = 0; i < kStartTimeFields; ++i) {
    if (i > 0 && kSeparators[i - 1] != ' ') {
      if (*p != kSeparators[i - 1]) return i;
      ++p;
    }
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return i;
    int value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = value < kClamp ? value * 10 + (*p - '0') : value;
    values[i] = negative ? -value : value;
  }
  return kStartTimeFields;
}

// A malloc'd copy of [begin, end); null (and *failed set) when memory runs
// out, null for an empty field.
char* CopyField(const char* begin, const char* end, bool* failed) {
  if (begin >= end) return nullptr;
  const size_t size = static_cast<size_t>(end - begin);
  auto* copy = static_cast<char*>(std::malloc(size + 1));
  if (copy == nullptr) {
    *failed = true;
    return nullptr;
  }
  std::memcpy(copy, begin, size);
  copy[size] = '\0';
  return copy;
}

}  // namespace

void ReadOptionalContent(const uint8_t* groups, size_t size, TrafficContent* message) {
  BitReader bits(groups, size);
  while (bits.Fits(kLabelBits)) {
    const size_t labelAt = bits.pos();
    const int label = static_cast<int>(bits.Read(kLabelBits));
    const int width = kFieldBits[label];
    if (!bits.Fits(static_cast<size_t>(width))) break;  // a field past the last group is not read
    const uint32_t field = bits.Read(width);
    if (label == kGroupEndLabel && field == 0) {
      bits.Seek((labelAt + kGroupJump) / kGroupBits * kGroupBits);
    } else if (label == kLabelControlCode) {
      if (field == kControlAdd8) message->extent += 8;
      if (field == kControlAdd16) message->extent += 16;
      if (message->extent > kMaxExtent) message->extent = kMaxExtent;
    } else if (label == kLabelSupplementary) {
      message->supplementary_code = static_cast<int32_t>(field);
    } else if (label == kLabelAdditionalEvent) {
      message->additional_event = static_cast<int32_t>(field);
    }
  }
}

bool MessageDecoder::DecodeAll(bytes::Reader in) {
  while (in.remaining() > 0 && !flows_->Full() && !events_->Full()) {
    const MessageResult result = DecodeOne(&in);
    if (result == MessageResult::kFailed) return false;
    if (result == MessageResult::kEndOfPacket) break;
  }
  return true;
}

MessageResult MessageDecoder::DecodeOne(bytes::Reader* in) {
  uint8_t header = 0;
  in->u8(&header);
  const int groups = header >> 5;
  if (transport_ == Transport::kUdp && (groups == 0 || groups > kMaxGroups)) return MessageResult::kEndOfPacket;
  if (header < kHeaderMin || header >= kHeaderLimit) return Fail(RT_ERR_HEADER);
  const uint8_t* groupData = nullptr;
  if (!in->bytes(kGroupBytes * static_cast<size_t>(groups), &groupData)) {
    return transport_ == Transport::kUdp ? MessageResult::kEndOfPacket : Fail(RT_ERR_HEADER);
  }
  uint32_t first = 0;
  bytes::Reader(groupData, kGroupBytes).u32be(&first);
  const int32_t eventCode = static_cast<int32_t>(first >> 16 & 0x7FF);
  ContentArray* target = IsFlowEvent(eventCode) ? flows_ : events_;
  TrafficContent* message = &target->items[target->count];
  std::memset(message, 0, sizeof *message);
  if (target == events_) {
    message->detail = static_cast<TrafficEventDetail*>(std::calloc(1, sizeof(TrafficEventDetail)));
    if (message->detail == nullptr) return Fail(RT_ERR_NO_MEMORY);
  }
  message->diversion = static_cast<int32_t>(first >> 31);
  message->direction = static_cast<int32_t>(first >> 30 & 1);
  message->extent = static_cast<int32_t>(first >> 27 & 7);
  message->event_code = eventCode;
  message->location = static_cast<int32_t>(first & 0xFFFF);
  message->duration = header >> 2 & 7;
  ReadOptionalContent(groupData + kGroupBytes, kGroupBytes * static_cast<size_t>(groups - 1), message);

  detailTaken_ = false;
  if ((header & kHasExtension) != 0 && !ReadExtension(in, message)) {
    FreeDetail(message->detail);
    message->detail = nullptr;
    if (error_ == 0) return transport_ == Transport::kUdp ? MessageResult::kEndOfPacket : Fail(RT_ERR_HEADER);
    return MessageResult::kFailed;
  }
  Classify(message, detailTaken_);
  ++target->count;
  return MessageResult::kDecoded;
}

bool MessageDecoder::ReadExtension(bytes::Reader* in, TrafficContent* message) {
  // An overrun before the detail text fails HTTP and ends the UDP packet.
  const auto overrun = [this]() {
    if (transport_ == Transport::kHttp) error_ = RT_ERR_DETAIL;
    return false;
  };
  uint8_t flags = 0;
  if (!in->u8(&flags)) return overrun();
  if ((flags & kExtCoordinates) != 0) {
    uint32_t x = 0;
    uint32_t y = 0;
    if (!in->u32be(&x) || !in->u32be(&y)) return overrun();
    if (message->detail != nullptr) {
      message->detail->x = static_cast<uint32_t>(x / kCoordinateDivisor * kCoordinateFactor);
      message->detail->y = static_cast<uint32_t>(y / kCoordinateDivisor * kCoordinateFactor);
    }
  }
  if ((flags & kExtOneByte) != 0 && !in->skip(1)) return overrun();
  if ((flags & kExtTwoBytes) != 0 && !in->skip(2)) return overrun();
  if ((flags & kExtDetailText) != 0) {
    uint8_t length = 0;
    const uint8_t* text = nullptr;
    if (!in->u8(&length) || !in->bytes(length, &text)) {
      error_ = RT_ERR_DETAIL;
      return false;
    }
    if (message->detail != nullptr && !ReadDetailText(text, length, message->detail)) return false;
  }
  for (uint8_t skipped : {kExtSkipped1, kExtSkipped2}) {
    uint8_t length = 0;
    if ((flags & skipped) != 0 && (!in->u8(&length) || !in->skip(length))) return overrun();
  }
  return true;
}

// "start time@first text@second text"; without '@' the text is ignored,
// without a second '@' only the start time is taken.
bool MessageDecoder::ReadDetailText(const uint8_t* bytes, size_t length, TrafficEventDetail* detail) {
  char text[256];
  std::memcpy(text, bytes, length);
  text[length] = '\0';
  char* firstAt = std::strchr(text, kDetailSeparator);
  if (firstAt == nullptr) return true;
  *firstAt = '\0';
  int values[kStartTimeFields] = {};
  if (ReadStartTime(text, values) == 0) {
    detailWarning_ = true;
    return true;
  }
  detail->startYear = static_cast<uint16_t>(values[0]);
  detail->startMonth = static_cast<uint8_t>(values[1]);
  detail->startDay = static_cast<uint8_t>(values[2]);
  detail->startHour = static_cast<uint8_t>(values[3]);
  detail->startMinute = static_cast<uint8_t>(values[4]);
  detailTaken_ = true;
  const char* first = firstAt + 1;
  const char* secondAt = std::strchr(first, kDetailSeparator);
  if (secondAt == nullptr) return true;
  const char* second = secondAt + 1;
  const char* end = std::strchr(second, kDetailSeparator);
  if (end == nullptr) end = second + std::strlen(second);
  bool failed = false;
  detail->firstText = CopyField(first, secondAt, &failed);
  detail->secondText = CopyField(second, end, &failed);
  if (failed) error_ = RT_ERR_NO_MEMORY;
  return !failed;
}

}  // namespace rt
