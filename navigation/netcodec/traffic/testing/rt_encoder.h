// An encoder of the traffic platform's answers, for tests, fuzz seeds and
// benchmarks: messages (header byte, 32-bit groups, 4-bit labels with the
// 0/0 jump to the next group, extension flags) packed into HTTP answers with
// their CRC and into UDP packets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rttest {

// One label of the optional content. kGroupEnd writes label 0 with field 0
// and pads to where the reader jumps on.
struct Label {
  static constexpr int kGroupEnd = -1;
  int label;
  uint32_t field = 0;
};

struct Message {
  int duration = 0;  // 3 bits
  int diversion = 0;
  int direction = 0;
  int extent = 0;      // 3 bits
  int eventCode = 0;   // 11 bits
  int location = 0;    // 16 bits
  std::vector<Label> labels;
  int groups = 0;      // 0: as many as the labels need (at least 1)
  // Extension parts; the extension is written when any is set.
  std::optional<std::pair<uint32_t, uint32_t>> coordinates;  // 1/3,600,000 degree
  bool oneByte = false;
  bool twoBytes = false;
  std::optional<std::string> detailText;
  std::optional<std::string> skipped1;
  std::optional<std::string> skipped2;
};

uint16_t PackTime(int hours, int minutes, int seconds);

std::vector<uint8_t> EncodeMessage(const Message& message);
std::vector<uint8_t> EncodeMessages(const std::vector<Message>& messages);

// A data answer around encoded messages, its CRC over bytes 9 onward.
std::vector<uint8_t> HttpDataAnswer(const std::vector<uint8_t>& messages, uint16_t batchTime,
                                    uint8_t controlMark = 0, uint8_t blockId = 0x86);
// Rewrites bytes 0-1 with the CRC over bytes 9 onward.
void SealDataAnswer(std::vector<uint8_t>* answer);
std::vector<uint8_t> HttpLogonAnswer(uint64_t validateId, uint8_t status = 0, uint8_t blockId = 0x86);
std::vector<uint8_t> HttpBatchInfoAnswer(uint8_t status, uint16_t batchTime, uint8_t timeSpan);

std::vector<uint8_t> UdpPacket(uint8_t count, uint8_t index, uint16_t former, uint16_t current,
                               const std::vector<uint8_t>& messages, uint8_t controlMark = 0);

}  // namespace rttest
