// The UDP transport: requests, packets collected per batch, decoding.
#include <array>

#include "rt_test_util.h"

namespace {

using rttest::Message;
using rttest::PackTime;

// Sets just these two fields; a test that needs more, such as detailText, changes the returned
// copy.
Message Event(int code, int location) {
  Message m;
  m.eventCode = code;
  m.location = location;
  return m;
}

// Returns what the codec answers: 0 for a refused packet, 1 when it was stored but slots are still
// empty, 3 when it filled the last one. A batch of one packet therefore gives 3 at once.
int Input(const std::vector<uint8_t>& packet) {
  return RT_UdpDataGroup_Input(packet.data(), static_cast<int>(packet.size()));
}

class Udp : public TrafficTest {
 protected:
  // The base class releases the UDP state first, so Init has to follow it; the other way round
  // Release would undo what Init set up.
  void SetUp() override {
    TrafficTest::SetUp();
    RT_UdpParse_Init();
  }
  // Byte 2 is the block id and byte 3 the status, 0 for success. Bytes 4 to 11 are the validate
  // id, which the requests send back as 1 to 8.
  static void LogOnUdp() {
    const std::vector<uint8_t> answer = {0, 0, 0x86, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(RT_UdpLogon_Parse(answer.data(), 12), 1);
  }
};

TEST_F(Udp, Requests) {
  RTLogonInfo info{};
  std::memset(&info, 'p', sizeof info);
  std::array<uint8_t, RT_UDP_LOGON_REQUEST_SIZE> logon{};
  int length = 0;
  ASSERT_EQ(RT_UdpLogon_CombStr(info, logon.data(), &length), 1);
  // One leading zero byte and the 128 bytes of the logon record make 129.
  EXPECT_EQ(length, 129);
  EXPECT_EQ(logon[0], 0);
  EXPECT_EQ(std::memcmp(logon.data() + 1, &info, 128), 0);

  std::array<uint8_t, RT_UDP_DATA_REQUEST_SIZE> request{};
  // Without a logon there is no validate id to send, so the request is refused.
  EXPECT_EQ(RT_UdpBatchInfo_CombStr(request.data(), &length), 0);
  EXPECT_EQ(RT_UdpGetErrorCode(), RT_ERR_NO_LOGON);
  LogOnUdp();
  // The last two digits are dropped: 440305 is sent as 440300, or 06 B7 EC in three bytes, high
  // byte first.
  ASSERT_EQ(RT_UdpSetup_CityCode(440305), 1);
  ASSERT_EQ(RT_UdpBatchInfo_CombStr(request.data(), &length), 1);
  const std::vector<uint8_t> batchInfo = {6, 1, 2, 3, 4, 5, 6, 7, 8, 0x06, 0xB7, 0xEC};  // 440300
  EXPECT_EQ(std::vector<uint8_t>(request.begin(), request.begin() + length), batchInfo);

  // The request is 14 bytes: the type, eight bytes of id, three of city and two of batch time. The
  // time is 0 because no batch has been decoded.
  ASSERT_EQ(RT_UdpGetRTData_CombStr(request.data(), &length), 1);
  EXPECT_EQ(std::vector<uint8_t>(request.begin(), request.begin() + length),
            (std::vector<uint8_t>{1, 1, 2, 3, 4, 5, 6, 7, 8, 0x06, 0xB7, 0xEC, 0, 0}));
  // Input accepts a packet without messages and reports the batch complete; it is the decode that
  // refuses it, with the code in the HTTP error word.
  ASSERT_EQ(Input(rttest::UdpPacket(1, 0, PackTime(1, 0, 0), PackTime(1, 5, 0), {})), 3);
  EXPECT_EQ(RT_UdpRoadInfo_Parse(), 0) << "a batch without a message's room";
  EXPECT_EQ(RT_HttpGetErrorCode(), RT_ERR_TOO_SHORT);
  ASSERT_EQ(Input(rttest::UdpPacket(1, 0, PackTime(1, 0, 0), PackTime(1, 5, 0),
                                    rttest::EncodeMessage(Event(124, 1)))), 3);
  ASSERT_EQ(RT_UdpRoadInfo_Parse(), 1);
  ASSERT_EQ(RT_UdpGetRTData_CombStr(request.data(), &length), 1);
  EXPECT_EQ(request[12] << 8 | request[13], PackTime(1, 5, 0)) << "the current batch once one was decoded";

  EXPECT_EQ(RT_UdpSetup_CityCode(99999), 0);
  // The successful decode left the flag at 1, so the 0 seen below comes from this call.
  ASSERT_EQ(RT_UdpSetup_CityCode(110105), 1);
  EXPECT_EQ(g_usCmdTypeFlag, 0) << "a new city asks for a full batch";
  EXPECT_STREQ(RT_UdpGetProtocalVersion(), "1.04.06.203");
}

TEST_F(Udp, LogonAndBatchInfoAnswers) {
  std::vector<uint8_t> answer = {0, 0, 0x86, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  for (int status = 1; status <= 5; ++status) {
    answer[3] = static_cast<uint8_t>(status);
    EXPECT_EQ(RT_UdpLogon_Parse(answer.data(), 12), 0);
    // Statuses 1 to 4 map onto consecutive codes, so status 2 gives 1004, while 5 falls outside
    // the run and gives 1012.
    EXPECT_EQ(RT_UdpGetErrorCode(), status <= 4 ? 1002 + status : 1012) << status;
  }
  // The status goes back to 0 so that the block id is the one thing wrong with the answer.
  answer[3] = 0;
  answer[2] = 0x80;
  EXPECT_EQ(RT_UdpLogon_Parse(answer.data(), 12), 0);
  EXPECT_EQ(RT_UdpGetErrorCode(), RT_ERR_BLOCK_ID);
  // The block id is still wrong here, so RT_ERR_BAD_INPUT shows that the length is checked before
  // the contents.
  EXPECT_EQ(RT_UdpLogon_Parse(answer.data(), 13), 0);
  EXPECT_EQ(RT_UdpGetErrorCode(), RT_ERR_BAD_INPUT);
  EXPECT_EQ(g_nLogon, 0);

  // Byte 2 is the status and byte 5 the time span. The 9 differs from the 5 that Reset puts back,
  // so the check below proves it was read.
  std::vector<uint8_t> batch = {0, 0, 0, 0x12, 0x34, 9};
  ASSERT_EQ(RT_UdpBatchInfo_Parse(batch.data(), 6), 1);
  EXPECT_EQ(g_nTimeSpan, 9);
  batch[2] = 3;
  EXPECT_EQ(RT_UdpBatchInfo_Parse(batch.data(), 6), 0);
  EXPECT_EQ(RT_UdpGetErrorCode(), RT_ERR_STATUS_3);
  EXPECT_EQ(RT_UdpBatchInfo_Parse(batch.data(), 7), 0);
  EXPECT_EQ(RT_UdpGetErrorCode(), RT_ERR_BAD_INPUT);
}

// Packets arrive in any order; a missing one is asked for again; a slot
// filled twice is replaced; the batch decodes in index order.
TEST_F(Udp, ABatchCollectedAndDecoded) {
  LogOnUdp();
  const uint16_t former = PackTime(7, 0, 0);
  const uint16_t current = PackTime(7, 5, 0);
  const auto packet = [&](uint8_t index, std::vector<Message> messages) {
    return rttest::UdpPacket(3, index, former, current, rttest::EncodeMessages(messages));
  };
  EXPECT_EQ(Input(packet(2, {Event(124, 3)})), 1);
  EXPECT_EQ(g_usTimeCurrentBatch, current);
  // At this point the getter gives the time the packet carried as current, not its former time.
  EXPECT_EQ(RT_UdpGetFormerBatchTime(), current);
  EXPECT_EQ(Input(packet(2, {Event(124, 30)})), 1) << "replaced";
  int count = 0;
  int received = 0;
  EXPECT_EQ(RT_UdpGetDataState(&count, &received), 1);
  // The count is the size of the batch, not the number of slots filled, which is one so far.
  EXPECT_EQ(count, 3);

  std::array<uint8_t, RT_UDP_REREQUEST_SIZE> request{};
  int length = 0;
  // The 48 bytes end in a map of 32 bytes, one bit for each of the 256 values a one-byte index can
  // take.
  ASSERT_EQ(RT_UdpReGetRTData_CombStr(request.data(), &length), 1);
  ASSERT_EQ(length, 48);
  EXPECT_EQ(request[0], 5);
  EXPECT_EQ(request[9] << 8 | request[10], current);
  EXPECT_EQ(request[11] << 8 | request[12], 0) << "no batch decoded yet";
  // These three bytes are city 110000, the one Reset puts back.
  EXPECT_EQ((std::vector<uint8_t>{request[13], request[14], request[15]}), (std::vector<uint8_t>{0x01, 0xAD, 0xB0}));
  // The highest bit stands for slot 0, so slots 0 and 1 give 0x80 | 0x40 = 0xC0. Slot 2 is held
  // and its bit stays clear.
  EXPECT_EQ(request[16], 0xC0) << "slots 0 and 1 missing";
  EXPECT_EQ(std::count(request.begin() + 17, request.end(), 0), 31);
  EXPECT_EQ(std::vector<int32_t>(g_pRecvState, g_pRecvState + 3), (std::vector<int32_t>{0, 0, 1}));

  // The times match the batch being collected, but a total of 4 contradicts the 3 it began with.
  EXPECT_EQ(Input(rttest::UdpPacket(4, 0, former, current, {})), 0);
  EXPECT_EQ(RT_UdpGetErrorCode(), RT_ERR_PACKET_COUNT);
  // Cleared so that the 0 checked after the next packet cannot be hidden by this code.
  RT_UdpClearErrorCode();
  // With three packets the valid indexes are 0 to 2.
  EXPECT_EQ(Input(rttest::UdpPacket(3, 3, former, current, {})), 0);
  EXPECT_EQ(RT_UdpGetErrorCode(), 0) << "a bad index is refused without a code";

  Message text = Event(201, 1);
  // The text is split at '@'; the last part comes back as secondText.
  text.detailText = "2024-1-1 1:1@a@b";
  EXPECT_EQ(Input(packet(1, {Event(1101, 2), text})), 1);
  // A header with no groups ends its packet.
  std::vector<uint8_t> ended = rttest::EncodeMessage(Event(115, 4));
  ended.push_back(0x00);
  // This message lies behind the empty header, so location 5 must not turn up among the flows.
  const std::vector<uint8_t> after = rttest::EncodeMessage(Event(122, 5));
  ended.insert(ended.end(), after.begin(), after.end());
  EXPECT_EQ(Input(rttest::UdpPacket(3, 0, former, current, ended)), 3);

  ASSERT_EQ(RT_UdpRoadInfo_Parse(), 1) << RT_HttpGetErrorCode();
  TrafficContent* flows = nullptr;
  // Codes 115 and 124 are counted as flows, 1101 and 201 as events. Slot 0 arrived last, yet its
  // location 4 comes first, and 30 is the replacement for the 3 sent earlier.
  ASSERT_EQ(RT_UdpGetRoadInfo(&flows), 2);
  EXPECT_EQ(flows[0].location, 4);
  EXPECT_EQ(flows[1].location, 30);
  TrafficContent* events = nullptr;
  ASSERT_EQ(RT_UdpGetEventInfo(&events), 2);
  EXPECT_EQ(events[0].location, 2);
  EXPECT_STREQ(events[1].detail->secondText, "b");
  EXPECT_EQ(g_usCmdTypeFlag, 1);
  // The decoded flows are still there, but with this protocol type the getter reports none.
  g_usProtocolType = 1;
  EXPECT_EQ(RT_UdpGetRoadInfo(&flows), 0);
}

// With no packet held the decode only asks for the change since this batch:
// the arrays of the batch before go, and nothing is decoded.
TEST_F(Udp, DecodeWithNoPacketHeld) {
  LogOnUdp();
  ASSERT_EQ(Input(rttest::UdpPacket(1, 0, PackTime(1, 0, 0), PackTime(1, 5, 0),
                                    rttest::EncodeMessage(Event(124, 1)))), 3);
  ASSERT_EQ(RT_UdpRoadInfo_Parse(), 1);
  TrafficContent* flows = nullptr;
  TrafficContent* events = nullptr;
  // The single message lands in one of the two arrays, so the sum is 1 whichever it is.
  ASSERT_EQ(RT_UdpGetRoadInfo(&flows) + RT_UdpGetEventInfo(&events), 1);
  RT_UdpDataGroup_DeleteAll();
  g_usCmdTypeFlag = 0;  // as a new city leaves it

  EXPECT_EQ(RT_UdpRoadInfo_Parse(), 1);
  EXPECT_EQ(g_usCmdTypeFlag, 1);
  EXPECT_EQ(RT_UdpGetRoadInfo(&flows), 0);
  EXPECT_EQ(RT_UdpGetEventInfo(&events), 0);
}

TEST_F(Udp, BadPacketsAndDecodeFailures) {
  const std::vector<uint8_t> tooShort(10, 0);
  EXPECT_EQ(Input(tooShort), 0);
  EXPECT_EQ(RT_UdpGetErrorCode(), RT_ERR_BAD_INPUT);
  EXPECT_EQ(Input(rttest::UdpPacket(1, 0, 0, 0, {}, 0x40)), 0);
  EXPECT_EQ(RT_UdpGetErrorCode(), 1018);
  // A batch of zero packets is refused.
  EXPECT_EQ(Input(rttest::UdpPacket(0, 0, 0, 0, {})), 0);
  // The length alone would pass for a packet, so it is the null pointer that is refused.
  EXPECT_EQ(RT_UdpDataGroup_Input(nullptr, 20), 0);

  std::array<uint8_t, RT_UDP_REREQUEST_SIZE> request{};
  int length = 0;
  LogOnUdp();
  EXPECT_EQ(RT_UdpReGetRTData_CombStr(request.data(), &length), 0);
  EXPECT_EQ(RT_UdpGetErrorCode(), RT_ERR_TOO_SHORT) << "no batch held";

  // A detail text longer than the rest of its packet fails the decode; the
  // code lands in the HTTP error word.
  std::vector<uint8_t> message = rttest::EncodeMessage(Event(201, 1));
  // The bit announces a detail. The text is given as 50 bytes long, but only the 'x' follows.
  message[0] |= 0x02;
  message.insert(message.end(), {0x10, 50, 'x'});
  EXPECT_EQ(Input(rttest::UdpPacket(1, 0, 0, 0, message)), 3);
  EXPECT_EQ(RT_UdpRoadInfo_Parse(), 0);
  EXPECT_EQ(RT_HttpGetErrorCode(), RT_ERR_DETAIL);
  // A failed decode leaves no partly filled event array behind.
  EXPECT_EQ(g_pstEventContent, nullptr);

  // Groups running past the packet end it: the messages before it stay.
  RT_UdpDataGroup_DeleteAll();
  std::vector<uint8_t> cut = rttest::EncodeMessage(Event(201, 6));
  const std::vector<uint8_t> whole = rttest::EncodeMessage(Event(202, 7));
  // Leaving out the last byte makes the second message run past the end of the packet. Unlike the
  // overlong detail this is no error: the decode succeeds and keeps location 6.
  cut.insert(cut.end(), whole.begin(), whole.end() - 1);
  EXPECT_EQ(Input(rttest::UdpPacket(1, 0, 0, 0, cut)), 3);
  ASSERT_EQ(RT_UdpRoadInfo_Parse(), 1);
  EXPECT_EQ(g_nEventCount, 1);
  EXPECT_EQ(g_pstEventContent[0].location, 6);
}

}  // namespace
