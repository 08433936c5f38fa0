// The UDP transport of the traffic platform (multi-byte fields big-endian;
// the answers carry no CRC):
//
//   logon answer (12 bytes): 2 bytes | block id 0x86 | status | validate id (8 raw bytes)
//   batch-info answer (6 bytes): 2 bytes | status | batch time | time span
//   data packet (over 10 bytes): 2 bytes | control mark | 1 byte | packet
//       count (nonzero) | index (below the count) | former batch time |
//       current batch time | 1 byte | messages (rt_message.cc)
//
// Requests: logon 0 | the RTLogonInfo record as it lies (the platform's
// format: its fields go as they are); batch info 6 | id | city (24 bits);
// data 1 | id | city | current batch time once a batch was decoded;
// re-request 5 | id | current batch time | former batch time | city | a
// 256-bit map of the packets not yet received (bit 7 - i % 8 of byte i / 8).
#include <cstdlib>
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/qznet.h"
#include "rt_internal.h"

namespace {

// Packs the binary requests and collects a batch that arrives split over several packets. Each
// data packet is copied into its slot in g_stPacketInfo; the parse then decodes the filled slots
// in index order, and a re-request lists the empty ones. Decoding does not empty the slots, so
// RT_UdpDataGroup_DeleteAll has to run before the packets of another batch are put in. Requests
// other than the logon need g_nLogon, which is shared with the HTTP transport, as are the city and
// the flow and event arrays.
constexpr uint8_t kUdpBlockId = 0x86;
constexpr int kUdpLogonAnswerSize = 12;
constexpr int kBatchInfoAnswerSize = 6;
constexpr int kPacketMinSize = 11;
constexpr uint32_t kPacketHeaderSize = 11;
constexpr uint32_t kMinMessageBytes = 5;
constexpr int32_t kDefaultCity = 110000;
// 256 bits are enough, as the packet count is a single byte and cannot pass 255.
constexpr size_t kMissingMapBytes = 32;
constexpr const char kUdpProtocolVersion[] = "1.04.06.203";

enum RequestKind : uint8_t { kLogonRequest = 0, kDataRequest = 1, kReRequest = 5, kBatchInfoRequest = 6 };

int UdpFail(int code) {
  g_nUdpRTError = code;
  return 0;
}

// Logon and batch-info status to error code.
int StatusError(uint8_t status) {
  // Status 3 gives RT_ERR_STATUS_1 + 2. Callers handle 0 as success before they get here.
  return status >= 1 && status <= 4 ? RT_ERR_STATUS_1 + status - 1 : RT_ERR_UDP_STATUS;
}

// Writes a request straight into the caller's output (sized as the header says).
class Request {
 public:
  // No bound is checked while writing. With the 8-byte id, output needs 12 bytes for batch info,
  // 14 for data and 48 for a re-request.
  explicit Request(uint8_t* output) : out_(output) {}
  void u8(uint8_t value) { out_[size_++] = value; }
  void u16be(uint16_t value) {
    u8(static_cast<uint8_t>(value >> 8));
    u8(static_cast<uint8_t>(value));
  }
  void bytes(const void* data, size_t size) {
    std::memcpy(out_ + size_, data, size);
    size_ += size;
  }
  void city() {
    // Sends the low 24 bits, high byte first: 110000 is 0x01ADB0 and goes out as 01 AD B0.
    const auto code = static_cast<uint32_t>(g_nCurCity);
    u8(static_cast<uint8_t>(code >> 16));
    u16be(static_cast<uint16_t>(code));
  }
  // Hands the length out; 1.
  int Done(int* length) const {
    if (length != nullptr) *length = static_cast<int>(size_);
    return 1;
  }

 private:
  uint8_t* out_;
  size_t size_ = 0;
};

void FreeSlots() {
  // The packets are freed before the record is zeroed, since the loop needs packetCount. The null
  // slots pointer left behind is what makes the next input start a new set.
  if (g_stPacketInfo.slots != nullptr) {
    for (uint32_t i = 0; i < g_stPacketInfo.packetCount; ++i) std::free(g_stPacketInfo.slots[i].data);
  }
  std::free(g_stPacketInfo.slots);
  std::memset(&g_stPacketInfo, 0, sizeof g_stPacketInfo);
}

void FreeAll() {
  // The content arrays are shared, so this also drops results of an HTTP parse, and pointers lent
  // out by the getters become invalid.
  FreeSlots();
  rt::FreeCurrent(&g_pstTrafficContent, &g_nFlowCount);
  rt::FreeCurrent(&g_pstEventContent, &g_nEventCount);
  std::free(g_pRecvState);
  g_pRecvState = nullptr;
}

int UdpContent(TrafficContent* array, int32_t count, TrafficContent** out) {
  // Content is handed out only while g_usProtocolType is 0. The array stays owned by the globals.
  if (g_usProtocolType != 0 || array == nullptr || count == 0 || out == nullptr) return 0;
  *out = array;
  return count;
}

// Replaces the receive state: 1 for each filled slot.
bool UpdateReceiveState() {
  // UdpFail returns 0, so the comparison turns it into false while the code is recorded.
  if (g_stPacketInfo.slots == nullptr) return UdpFail(RT_ERR_TOO_SHORT) != 0;
  auto* state = static_cast<int32_t*>(std::calloc(g_stPacketInfo.packetCount, sizeof(int32_t)));
  if (state == nullptr) return UdpFail(RT_ERR_NO_MEMORY) != 0;
  for (uint32_t i = 0; i < g_stPacketInfo.packetCount; ++i) state[i] = g_stPacketInfo.slots[i].data != nullptr;
  // The old state is freed only once its replacement is complete, so running out of memory leaves
  // it usable.
  std::free(g_pRecvState);
  g_pRecvState = state;
  return true;
}

}  // namespace

extern "C" {

int RT_UdpParse_Init(void) try {
  FreeAll();
  std::memset(g_szUdpValidateID, 0, sizeof g_szUdpValidateID);
  g_nCurCity = kDefaultCity;
  // The flag is shared, so HTTP requests need a new logon after this too.
  g_nLogon = 0;
  g_usTimeFormerBatch = 0;
  g_usTimeCurrentBatch = 0;
  return 1;
} EXPORT_GUARD(0)

int RT_UdpParse_Release(void) try {
  FreeAll();
  return 1;
} EXPORT_GUARD(0)

int RT_UdpGetErrorCode(void) try { return g_nUdpRTError; } EXPORT_GUARD(g_nUdpRTError)
void RT_UdpClearErrorCode(void) try { g_nUdpRTError = 0; } EXPORT_GUARD_VOID()
const char* RT_UdpGetProtocalVersion(void) try { return kUdpProtocolVersion; } EXPORT_GUARD(nullptr)

int RT_UdpSetup_CityCode(int city) try {
  const int32_t normalised = rt::NormalisedCity(city);
  if (normalised == 0) return 0;
  // Clearing the flag makes the next data request send batch time 0, so no batch of the old city
  // is named for the new one. Setting the same city again keeps the times.
  if (normalised != g_nCurCity) {
    g_usTimeFormerBatch = 0;
    g_usCmdTypeFlag = 0;
  }
  g_nCurCity = normalised;
  return 1;
} EXPORT_GUARD(0)

int RT_UdpLogon_CombStr(RTLogonInfo info, uint8_t* output, int* length) try {
  if (output == nullptr) return 0;
  Request request(output);
  request.u8(kLogonRequest);
  // Each field goes at its full fixed width whatever the length of its text, which keeps the
  // offsets of the later ones constant.
  request.bytes(info.provider, RT_LOGON_FIELD_SIZE);
  request.bytes(info.userId, RT_LOGON_FIELD_SIZE);
  request.bytes(info.sid, RT_LOGON_FIELD_SIZE);
  request.bytes(info.password, RT_LOGON_FIELD_SIZE);
  return request.Done(length);
} EXPORT_GUARD(0)

int RT_UdpLogon_Parse(const uint8_t* answer, int length) try {
  if (answer == nullptr || length != kUdpLogonAnswerSize) return UdpFail(RT_ERR_BAD_INPUT);
  if (answer[2] != kUdpBlockId) return UdpFail(RT_ERR_BLOCK_ID);
  if (answer[3] != 0) return UdpFail(StatusError(answer[3]));
  // The exact length check guarantees the 8 bytes read here. They are raw, may contain zeros and
  // have no terminator, so the id is handled by size and not as a string.
  std::memcpy(g_szUdpValidateID, answer + 4, sizeof g_szUdpValidateID);
  g_nLogon = 1;
  return 1;
} EXPORT_GUARD(0)

int RT_UdpBatchInfo_Parse(const uint8_t* answer, int length) try {
  if (answer == nullptr || length != kBatchInfoAnswerSize) return UdpFail(RT_ERR_BAD_INPUT);
  if (answer[2] != 0) return UdpFail(StatusError(answer[2]));
  // Only the time span is taken; the batch time in bytes 3-4 is not stored.
  g_nTimeSpan = answer[5];
  return 1;
} EXPORT_GUARD(0)

int RT_UdpBatchInfo_CombStr(uint8_t* output, int* length) try {
  if (output == nullptr) return 0;
  if (g_nLogon == 0) return UdpFail(RT_ERR_NO_LOGON);
  Request request(output);
  request.u8(kBatchInfoRequest);
  request.bytes(g_szUdpValidateID, sizeof g_szUdpValidateID);
  request.city();
  return request.Done(length);
} EXPORT_GUARD(0)

int RT_UdpGetRTData_CombStr(uint8_t* output, int* length) try {
  if (output == nullptr) return 0;
  if (g_nLogon == 0) return UdpFail(RT_ERR_NO_LOGON);
  Request request(output);
  request.u8(kDataRequest);
  request.bytes(g_szUdpValidateID, sizeof g_szUdpValidateID);
  request.city();
  // Sends 0 until RT_UdpRoadInfo_Parse has set the flag, then the batch time last taken from a
  // packet.
  request.u16be(g_usCmdTypeFlag != 0 ? g_usTimeCurrentBatch : 0);
  return request.Done(length);
} EXPORT_GUARD(0)

int RT_UdpReGetRTData_CombStr(uint8_t* output, int* length) try {
  if (output == nullptr) return 0;
  if (g_nLogon == 0) return UdpFail(RT_ERR_NO_LOGON);
  // Rebuilt from the slots at each request. Before any packet has been stored there is no count to
  // build from, and the call fails with RT_ERR_TOO_SHORT.
  if (!UpdateReceiveState()) return 0;
  Request request(output);
  request.u8(kReRequest);
  request.bytes(g_szUdpValidateID, sizeof g_szUdpValidateID);
  request.u16be(g_usTimeCurrentBatch);
  request.u16be(g_usCmdTypeFlag != 0 ? g_usTimeFormerBatch : 0);
  // The city follows the batch times here, while in the data request it precedes them.
  request.city();
  uint8_t missing[kMissingMapBytes] = {};
  for (uint32_t i = 0; i < g_stPacketInfo.packetCount; ++i) {
    // Packet 10, if missing, sets bit 7 - 2 = 5 of byte 1, which is 0x20. Bits from packetCount on
    // stay 0, as no such packets exist.
    if (g_pRecvState[i] == 0) missing[i / 8] |= static_cast<uint8_t>(1u << (7 - i % 8));
  }
  request.bytes(missing, sizeof missing);
  return request.Done(length);
} EXPORT_GUARD(0)

int RT_UdpDataGroup_Input(const uint8_t* packet, int length) try {
  if (packet == nullptr) return UdpFail(RT_ERR_BAD_INPUT);
  if (length < kPacketMinSize) return UdpFail(RT_ERR_BAD_INPUT);
  if (const int mark = rt::ControlMarkError(packet[2])) return UdpFail(mark);
  const uint8_t count = packet[4];
  const uint8_t index = packet[5];
  // Keeps the slot index below the array size. This refusal returns 0 without setting an error
  // code.
  if (count == 0 || index >= count) return 0;
  bytes::Reader times(packet + 6, 4);
  uint16_t former = 0;
  uint16_t current = 0;
  times.u16be(&former);
  times.u16be(&current);
  // The first packet to arrive, whatever its index, fixes the number of slots and both batch times
  // for the set.
  if (g_stPacketInfo.slots == nullptr) {
    auto* slots = static_cast<RtPacketSlot*>(std::calloc(count, sizeof(RtPacketSlot)));
    if (slots == nullptr) return UdpFail(RT_ERR_NO_MEMORY);
    std::memset(&g_stPacketInfo, 0, sizeof g_stPacketInfo);
    g_stPacketInfo.slots = slots;
    g_stPacketInfo.packetCount = count;
    g_stPacketInfo.formerBatchTime = former;
    g_stPacketInfo.currentBatchTime = current;
    g_usTimeFormerBatch = former;
    g_usTimeCurrentBatch = current;
  } else if (g_stPacketInfo.packetCount != count) {
    // The packets already held stay in place, since a different count would not fit the slots
    // allocated.
    return UdpFail(RT_ERR_PACKET_COUNT);
  }
  // Copied before the slot is touched, so a failed allocation keeps the packet that was there.
  auto* copy = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)));
  if (copy == nullptr) return UdpFail(RT_ERR_NO_MEMORY);
  std::memcpy(copy, packet, static_cast<size_t>(length));
  RtPacketSlot& slot = g_stPacketInfo.slots[index];
  // A repeated index replaces its packet and counts once: 40 bytes followed by 50 for the same
  // index leave totalBytes at 50 and received at 1.
  if (slot.data != nullptr) {
    g_stPacketInfo.totalBytes -= slot.length;
    std::free(slot.data);
  } else {
    ++g_stPacketInfo.received;
  }
  slot.data = copy;
  slot.length = static_cast<uint32_t>(length);
  g_stPacketInfo.totalBytes += slot.length;
  // 3 means that every slot is filled, 1 that some are still empty. A duplicate arriving after
  // completion gives 3 again.
  return g_stPacketInfo.received == g_stPacketInfo.packetCount ? 3 : 1;
} EXPORT_GUARD(0)

int RT_UdpDataGroup_DeleteAll(void) try {
  // The batch times, the receive state and the decoded arrays are kept; only the packets go.
  FreeSlots();
  return 1;
} EXPORT_GUARD(0)

int RT_UdpGetDataState(int* packetCount, int* receivedCount) try {
  if (packetCount != nullptr) *packetCount = static_cast<int>(g_stPacketInfo.packetCount);
  if (receivedCount != nullptr) *receivedCount = static_cast<int>(g_stPacketInfo.received);
  return static_cast<int>(g_stPacketInfo.received);
} EXPORT_GUARD(0)

// Decode errors of this call are kept in the HTTP error word, where the
// platform's callers look for them.
int RT_UdpRoadInfo_Parse(void) try {
  rt::FreeCurrent(&g_pstTrafficContent, &g_nFlowCount);
  rt::FreeCurrent(&g_pstEventContent, &g_nEventCount);
  // Having no packets counts as success with no content. The flag is set all the same, so later
  // requests carry the stored batch times.
  if (g_stPacketInfo.slots == nullptr || g_stPacketInfo.received == 0) {
    g_usCmdTypeFlag = 1;
    return 1;
  }
  const uint32_t headers = kPacketHeaderSize * g_stPacketInfo.received;
  // Packets of 31 and 21 bytes give (52 - 22) / 5 = 6 records. The comparison keeps the unsigned
  // subtraction from wrapping. Both arrays get the full capacity, as the messages may all be of
  // one kind.
  const uint32_t capacity =
      g_stPacketInfo.totalBytes > headers ? (g_stPacketInfo.totalBytes - headers) / kMinMessageBytes : 0;
  rt::ContentArray flows;
  rt::ContentArray events;
  if (capacity == 0) {
    g_nHttpRTError = RT_ERR_TOO_SHORT;
    return 0;
  }
  if (!flows.Allocate(capacity) || !events.Allocate(capacity)) {
    flows.Free();
    g_nHttpRTError = RT_ERR_NO_MEMORY;
    return 0;
  }
  rt::MessageDecoder decoder(rt::Transport::kUdp, &flows, &events);
  // One decoder serves all packets, so a start time warning from an earlier packet is still set at
  // the end.
  for (uint32_t i = 0; i < g_stPacketInfo.packetCount && !flows.Full() && !events.Full(); ++i) {
    const RtPacketSlot& slot = g_stPacketInfo.slots[i];
    // Empty slots are passed over, so an incomplete batch can be decoded with what has arrived.
    if (slot.data == nullptr) continue;
    // Each packet has its own reader, so a message cannot continue into the next one. A packet
    // that merely ends early returns true, and decoding goes on with the following slot.
    if (!decoder.DecodeAll(bytes::Reader(slot.data + kPacketHeaderSize, slot.length - kPacketHeaderSize))) {
      // One failing packet discards the records of all earlier ones. The packets themselves remain
      // in their slots.
      flows.Free();
      events.Free();
      g_nHttpRTError = decoder.error();
      PlatFormLog("RT_UdpRoadInfo_Parse: failed with %d\n", decoder.error());
      return 0;
    }
  }
  if (decoder.detailWarning()) g_nHttpRTError = RT_ERR_DETAIL;
  // An array without records is freed here, and its getter then returns 0.
  flows.Shrink();
  events.Shrink();
  g_pstTrafficContent = flows.items;
  g_nFlowCount = flows.count;
  g_pstEventContent = events.items;
  g_nEventCount = events.count;
  // From now on data requests carry the current batch time, and re-requests the former one,
  // instead of 0.
  g_usCmdTypeFlag = 1;
  return 1;
} EXPORT_GUARD(0)

int RT_UdpGetRoadInfo(TrafficContent** array) try {
  return UdpContent(g_pstTrafficContent, g_nFlowCount, array);
} EXPORT_GUARD(0)
int RT_UdpGetEventInfo(TrafficContent** array) try {
  return UdpContent(g_pstEventContent, g_nEventCount, array);
} EXPORT_GUARD(0)
uint16_t RT_UdpGetFormerBatchTime(void) try { return g_usTimeCurrentBatch; } EXPORT_GUARD(0)

}  // extern "C"
