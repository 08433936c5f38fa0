// What the traffic codec's units share: the content arrays a decode fills,
// the message decoder over one answer's bytes, the event table, city codes
// and batch times.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bytes/bytes.h"
#include "guidenet/rt_traffic.h"

namespace rt {

// A malloc'd array of records with their details; freed whole by Free().
struct ContentArray {
  TrafficContent* items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;

  bool Allocate(size_t capacity);
  bool Full() const { return count >= capacity; }
  // Frees the records' details and texts and the array.
  void Free();
  // Shrinks the array to its count; an empty one is freed.
  void Shrink();
};

// Frees a current array (flow or event) with its details; the count becomes 0.
void FreeCurrent(TrafficContent** array, int32_t* count);
void FreeDetail(TrafficEventDetail* detail);

// How the decoding of a message ended.
enum class MessageResult {
  kDecoded,
  kEndOfPacket,  // UDP: a header whose group count is 0 or above 5
  kFailed,       // error holds the code
};

// Which transport's rules the decoder follows.
enum class Transport { kHttp, kUdp };

// Decodes the messages of one answer (HTTP data answer from byte 9, one UDP
// packet from byte 11) into the flow and event arrays while both have room.
class MessageDecoder {
 public:
  MessageDecoder(Transport transport, ContentArray* flows, ContentArray* events)
      : transport_(transport), flows_(flows), events_(events) {}

  // Decodes every message in; false with error() set on failure. A start
  // time that does not read sets detailWarning() without failing.
  bool DecodeAll(bytes::Reader in);
  int error() const { return error_; }
  bool detailWarning() const { return detailWarning_; }

 private:
  MessageResult DecodeOne(bytes::Reader* in);
  bool ReadExtension(bytes::Reader* in, TrafficContent* message);
  bool ReadDetailText(const uint8_t* text, size_t length, TrafficEventDetail* detail);
  MessageResult Fail(int code) {
    error_ = code;
    return MessageResult::kFailed;
  }

  Transport transport_;
  ContentArray* flows_;
  ContentArray* events_;
  int error_ = 0;
  bool detailWarning_ = false;
  bool detailTaken_ = false;  // the current message's start time was read
};

// The optional content of a message's groups after the first: labels 1, 6
// and 9 change the record. groups holds the groups' bytes.
void ReadOptionalContent(const uint8_t* groups, size_t size, TrafficContent* message);

// Event codes.
bool IsFlowEvent(int32_t eventCode);
// Category, message id and general flag of a decoded message; the duration
// text of its detail when fillDuration is set.
void Classify(TrafficContent* message, bool fillDuration);

// 0 when the control mark byte is good, else its error code.
int ControlMarkError(uint8_t mark);

// The normalised city code, or 0 when the code is out of range.
int32_t NormalisedCity(int32_t city);

bool ValidBatchTime(uint16_t time);
// "hhmmss" of a valid batch time into output (7 bytes).
void FormatBatchTime(uint16_t time, char* output);

// The message id CRC over 4-byte little-endian images of values.
uint16_t MessageIdCrc(const uint32_t* values, size_t count);

}  // namespace rt
