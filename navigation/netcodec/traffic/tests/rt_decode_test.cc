// Packed data answers made by our own encoder, decoded into TrafficContent.
#include <string>

#include "guidenet/rt_crc.h"
#include "rt_test_util.h"

namespace {

using rttest::Label;
using rttest::Message;
using rttest::PackTime;

// GBK duration texts.
const std::string kUndetermined = "\xCE\xDE\xB7\xA8\xC8\xB7\xB6\xA8";
// The literal is split around the 1 because a hex escape takes in every hex digit that follows:
// "\xF81" would be read as one escape too large for a char.
const std::string kAtLeastOneHour = "\xD6\xC1\xC9\xD9\xB3\xD6\xD0\xF8" "1" "\xD0\xA1\xCA\xB1";
const std::string kRestOfWeek = "\xB8\xC3\xD0\xC7\xC6\xDA\xC6\xE4\xD3\xE0\xCA\xB1\xBC\xE4";

// Sets only code and location, so the message has one group and no extension. The code alone
// decides what it becomes: the tests also build events with it.
Message Flow(int code, int location) {
  Message m;
  m.eventCode = code;
  m.location = location;
  return m;
}

// The message id as the platform makes it: CRC-16/XMODEM over the 4-byte
// little-endian images of the values, below the location code.
uint32_t ExpectedId(int location, std::vector<uint32_t> values) {
  std::vector<uint8_t> image;
  for (uint32_t v : values) {
    // Lowest byte first: 334 (0x14E) becomes 4E 01 00 00. The order of the values matters as well,
    // since the CRC runs over the joined bytes.
    for (int i = 0; i < 4; ++i) image.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  return static_cast<uint32_t>(location) << 16 | HTTP_CRC16(image.data(), static_cast<int>(image.size()));
}

using RoadInfo = TrafficTest;

// One answer mixes four flow messages with an event in second place. The decoder must sort them
// into two arrays, each in message order, and fill every field of the event's detail.
TEST_F(RoadInfo, FlowAndEventMessagesComeOutAsRecords) {
  Message event;
  event.duration = 3;
  event.diversion = 1;
  event.direction = 1;
  event.extent = 5;
  event.eventCode = 201;  // dynamic, group 334
  event.location = 0xBEEF;
  // Label 6 carries the supplementary code and label 9 the additional event.
  event.labels = {{6, 0x5A}, {9, 401}};
  // Units of 1/3,600,000 degree come out as millionths of a degree: 419040000 / 3.6 = 116400000,
  // and 3600001 / 3.6 = 1000000.28 loses its fraction.
  event.coordinates = {{419040000u, 3600001u}};
  event.detailText = "2024-5-6 7:8@A@";
  Message flow = Flow(122, 7);
  flow.duration = 2;
  flow.extent = 3;
  const std::vector<uint8_t> answer = rttest::HttpDataAnswer(
      rttest::EncodeMessages({Flow(124, 1), event, flow, Flow(115, 2), Flow(2041, 3)}), PackTime(9, 15, 0));
  ASSERT_EQ(Decode(answer), 1) << RT_HttpGetErrorCode();

  TrafficContent* flows = nullptr;
  ASSERT_EQ(RT_HttpGetRoadInfo(&flows), 4);
  // Levels for codes 124, 122, 115 and 2041. The event between the first two leaves no gap, so
  // index 1 is the message at location 7.
  const int levels[] = {1, 4, 3, 6};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(flows[i].category, levels[i]) << i;
    EXPECT_EQ(flows[i].detail, nullptr) << i;
  }
  EXPECT_EQ(flows[1].location, 7);
  EXPECT_EQ(flows[1].extent, 3);
  EXPECT_EQ(flows[1].duration, 2);

  TrafficContent* events = nullptr;
  ASSERT_EQ(RT_HttpGetEventInfo(&events), 1);
  const TrafficContent& e = events[0];
  EXPECT_EQ(e.supplementary_code, 0x5A);
  // Event 201 alone has category 0x2109FF. The additional event clears bits 1-7 and leaves
  // 0x210901.
  EXPECT_EQ(e.category, 0x2109FF & 0xFFFF01) << "masked by the additional event 401";
  EXPECT_EQ(e.location, 0xBEEF);
  EXPECT_EQ(e.direction, 1);
  EXPECT_EQ(e.extent, 5);
  EXPECT_EQ(e.duration, 3);
  EXPECT_EQ(e.diversion, 1);
  EXPECT_EQ(e.event_code, 201);
  EXPECT_EQ(e.additional_event, 401);
  ASSERT_NE(e.detail, nullptr);
  EXPECT_EQ(e.detail->x, 116400000u);
  EXPECT_EQ(e.detail->y, 1000000u) << "truncated";
  // The id is built from group 334, not from event code 201, and from the converted coordinates
  // rather than the encoded ones.
  EXPECT_EQ(e.detail->messageId, ExpectedId(0xBEEF, {334, 1, 5, 116400000u, 1000000u}));
  EXPECT_EQ(e.detail->generalFlag, 0);
  EXPECT_EQ(e.detail->durationText, kAtLeastOneHour);
  EXPECT_EQ(e.detail->startYear, 2024);
  EXPECT_EQ(e.detail->startMonth, 5);
  EXPECT_EQ(e.detail->startDay, 6);
  EXPECT_EQ(e.detail->startHour, 7);
  EXPECT_EQ(e.detail->startMinute, 8);
  ASSERT_NE(e.detail->firstText, nullptr);
  EXPECT_STREQ(e.detail->firstText, "A");
  // Nothing follows the last '@' of the text, so the second text is null and not an empty string.
  EXPECT_EQ(e.detail->secondText, nullptr);
  EXPECT_EQ(g_usTimeCurBatch, PackTime(9, 15, 0));
  // With no earlier answer to differ from, the current and the former batch time both equal the
  // time in the header.
  EXPECT_EQ(g_usTimeFormerBatch, PackTime(9, 15, 0));
}

// Labels are read across the groups; label 0 with field 0 jumps to the next
// group (whatever its padding holds is skipped); other labels are stepped
// over by their widths; control codes raise the extent up to 31.
TEST_F(RoadInfo, OptionalContentLabels) {
  // Each case is one event with extent 5 and its own labels; the numbers are the extent,
  // supplementary code and additional event expected after decoding. Control codes 6 and 7
  // together add 24, giving 29, and a further 7 stops at the cap of 31. In the widths case the
  // labels fill 92 bits, so a single wrong width would shift label 9 or label 6 and show up in the
  // result.
  struct Case {
    const char* name;
    std::vector<Label> labels;
    int extent;
    int supplementary;
    int additional;
  } cases[] = {
      {"control 6 then 7", {{1, 6}, {1, 7}}, 29, 0, 0},
      {"a further 7", {{1, 6}, {1, 7}, {1, 7}}, 31, 0, 0},
      {"other control codes", {{1, 3}, {0, 5}}, 5, 0, 0},
      {"widths of skipped labels", {{2, 31}, {5, 255}, {10, 0xFFFF}, {14}, {9, 2000}, {13, 1}, {6, 9}}, 5, 9, 2000},
      {"after the jump", {{Label::kGroupEnd}, {6, 77}, {Label::kGroupEnd}, {9, 5}}, 5, 77, 5},
      // A group end at bit 28 crosses into the next group: reading goes on
      // at bit 64, past label 8 at bit 35 (whose field, read from bit 39,
      // would hold a label 9).
      {"group end at bit 28", {{5, 0}, {5, 0}, {14}, {0, 0}, {8, 0x9F}, {Label::kGroupEnd}, {6, 0x22}}, 5, 0x22, 0},
  };
  for (const Case& c : cases) {
    Message m;
    // Code 1101 decodes as an event, so the result is read from the event array.
    m.eventCode = 1101;
    m.extent = 5;
    m.labels = c.labels;
    ASSERT_EQ(Decode(rttest::HttpDataAnswer(rttest::EncodeMessage(m), 0)), 1) << c.name;
    TrafficContent* events = nullptr;
    ASSERT_EQ(RT_HttpGetEventInfo(&events), 1) << c.name;
    EXPECT_EQ(events[0].extent, c.extent) << c.name;
    EXPECT_EQ(events[0].supplementary_code, c.supplementary) << c.name;
    EXPECT_EQ(events[0].additional_event, c.additional) << c.name;
  }
}

// A label in the bits a group end skips is never read, nor one whose field
// would run past the last group.
TEST_F(RoadInfo, TheJumpSkipsTheRestOfTheGroup) {
  // Neither 0x33 nor 0x44 may reach the record: the first lies in skipped bits, the second in a
  // field that is cut short.
  Message m;
  m.eventCode = 1101;
  // Group 2 by hand: label 0 field 0 at bit 0, then label 6 inside the
  // skipped bits, padded to 32 bits; group 3: 22 bits of labels 2 and 14,
  // then label 6 at bit 22, its field running past the last group.
  m.groups = 3;
  // The first four labels take 7 + 12 + 9 + 4 = 32 bits, exactly one group. The rest take 9 + 9 +
  // 4 + 12 = 34, two more than fit. With groups fixed at 3 those two bits are dropped; otherwise
  // the encoder would add a group and label 6 would be complete.
  m.labels = {{0, 0}, {6, 0x33}, {2, 0}, {14}, {2, 0}, {2, 0}, {14}, {6, 0x44}};
  const std::vector<uint8_t> answer = rttest::HttpDataAnswer(rttest::EncodeMessage(m), 0);
  ASSERT_EQ(Decode(answer), 1);
  TrafficContent* events = nullptr;
  ASSERT_EQ(RT_HttpGetEventInfo(&events), 1);
  EXPECT_EQ(events[0].supplementary_code, 0);
}

// Four messages that all count as events although their codes differ in kind: a group code, a code
// without a group, and two listed events, the last one without a detail text.
TEST_F(RoadInfo, GroupCodesUnknownCodesAndDurationKinds) {
  Message group = Flow(334, 10);  // a group code itself
  group.detailText = "2020-1-1 0:0@x@y";
  group.duration = 5;
  // The unknown event has a date without a time and two empty texts, so one message covers several
  // missing parts.
  Message unknown = Flow(5, 11);
  unknown.detailText = "2020-1-1@@";
  Message longer = Flow(401, 12);
  longer.duration = 4;
  longer.detailText = "2021-2-3 4:5@first@second";
  Message noText = Flow(1504, 13);
  noText.duration = 7;
  ASSERT_EQ(Decode(rttest::HttpDataAnswer(rttest::EncodeMessages({group, unknown, longer, noText}), 0)), 1);
  TrafficContent* events = nullptr;
  ASSERT_EQ(RT_HttpGetEventInfo(&events), 4);
  TrafficContent* flows = nullptr;
  EXPECT_EQ(RT_HttpGetRoadInfo(&flows), 0) << "no flow message";
  EXPECT_EQ(flows, nullptr);

  EXPECT_EQ(events[0].category, 0);
  EXPECT_EQ(events[0].detail->generalFlag, 1);
  // Parts that the message lacks enter the id as zeros, so the id still depends on the group and
  // the location.
  EXPECT_EQ(events[0].detail->messageId, ExpectedId(10, {334, 0, 0, 0, 0}));
  EXPECT_EQ(events[0].detail->durationText, kUndetermined) << "a group code is no listed event";
  EXPECT_STREQ(events[0].detail->secondText, "y");

  EXPECT_EQ(events[1].category, 0);
  // The whole id is 0 here: not even the location is put in when the code has no group.
  EXPECT_EQ(events[1].detail->messageId, 0u);
  EXPECT_EQ(events[1].detail->durationText, kUndetermined);
  EXPECT_EQ(events[1].detail->firstText, nullptr) << "empty fields stay null";
  EXPECT_EQ(events[1].detail->startYear, 2020);
  // The text holds only a date, so the hour stays 0 while the year is still read.
  EXPECT_EQ(events[1].detail->startHour, 0);

  EXPECT_EQ(events[2].category, 0x23FF01);
  EXPECT_EQ(events[2].detail->durationText, kRestOfWeek);
  EXPECT_STREQ(events[2].detail->firstText, "first");
  EXPECT_STREQ(events[2].detail->secondText, "second");

  EXPECT_EQ(events[3].detail->durationText, std::string()) << "no detail text, no duration text";
  // The record has a detail even without an extension, and its id uses group 1585 for event 1504.
  EXPECT_EQ(events[3].detail->messageId, ExpectedId(13, {1585, 0, 0, 0, 0}));
}

TEST_F(RoadInfo, DetailTexts) {
  // The text has the form time@first@second. Without any '@' not even the time is read, which
  // gives year 0. The first text counts only when another '@' closes it, while the second runs to
  // the next '@' or the end. An unreadable time drops the texts too and sets RT_ERR_DETAIL, yet
  // the answer as a whole still decodes.
  struct Case {
    const char* text;
    int year;
    const char* first;
    const char* second;
    int error;
  } cases[] = {
      {"2024-5-6 7:8@A@", 2024, "A", nullptr, 0},
      {"2024-5-6 7:8@A", 2024, nullptr, nullptr, 0},
      {"2024-5-6 7:8", 0, nullptr, nullptr, 0},
      {"no time@A@B", 0, nullptr, nullptr, RT_ERR_DETAIL},
      {"2024@A@B@C", 2024, "A", "B", 0},
  };
  for (const Case& c : cases) {
    // Makes the error word read below belong to this case and not to the one before.
    RT_HttpClearErrorCode();
    Message m = Flow(1101, 1);
    m.detailText = c.text;
    ASSERT_EQ(Decode(rttest::HttpDataAnswer(rttest::EncodeMessage(m), 0)), 1) << c.text;
    EXPECT_EQ(RT_HttpGetErrorCode(), c.error) << c.text;
    // Valid because the answer holds exactly one event and was just decoded; the next Decode call
    // replaces the array.
    const TrafficEventDetail& d = *g_pstEventContent[0].detail;
    EXPECT_EQ(d.startYear, c.year) << c.text;
    // EXPECT_STREQ treats null as equal only to null, so a nullptr in the table demands an absent
    // text, not an empty one.
    EXPECT_STREQ(d.firstText, c.first) << c.text;
    EXPECT_STREQ(d.secondText, c.second) << c.text;
  }
}

TEST_F(RoadInfo, HeaderAndChecksumFailures) {
  const std::vector<uint8_t> messages = rttest::EncodeMessage(Flow(124, 1));
  std::vector<uint8_t> crcFromByte2 = rttest::HttpDataAnswer(messages, 0);
  // This range is the right one for logon and batch-info answers, so the case proves that data
  // answers are checked from byte 9 only.
  const uint16_t wrong = HttpGetCRC16Code(crcFromByte2.data() + 2, static_cast<int>(crcFromByte2.size() - 2));
  crcFromByte2[0] = static_cast<uint8_t>(wrong >> 8);
  crcFromByte2[1] = static_cast<uint8_t>(wrong);
  // 0x1F has 0 in its top 3 bits, so it announces no group at all, not even the one with the event
  // fields.
  std::vector<uint8_t> badHeader = rttest::HttpDataAnswer({0x1F, 0, 0, 0, 0}, 0);
  // 0xC0 announces 6 groups (192 / 32), one more than the decoder accepts.
  std::vector<uint8_t> tooManyGroups = rttest::HttpDataAnswer({0xC0, 0, 0, 0, 0}, 0);
  // A bare 9-byte header counts as too short, so an answer needs at least one byte of messages.
  // The control mark is the top 3 bits of byte 2: marks 1 to 5 give 1016 plus the mark (0xBF >> 5
  // = 5 gives 1021), and 6 and 7 share 1022.
  struct Case {
    const char* name;
    std::vector<uint8_t> answer;
    int error;
  } cases[] = {
      {"8 bytes", std::vector<uint8_t>(8, 0), RT_ERR_TOO_SHORT},
      {"9 bytes", rttest::HttpDataAnswer({}, 0), RT_ERR_TOO_SHORT},
      {"CRC over bytes 2 on", crcFromByte2, RT_ERR_CRC},
      {"block id", rttest::HttpDataAnswer(messages, 0, 0, 0x87), RT_ERR_BLOCK_ID},
      {"control mark 1", rttest::HttpDataAnswer(messages, 0, 0x20), 1017},
      {"control mark 5", rttest::HttpDataAnswer(messages, 0, 0xBF), 1021},
      {"control mark 6", rttest::HttpDataAnswer(messages, 0, 0xC0), 1022},
      {"control mark 7", rttest::HttpDataAnswer(messages, 0, 0xE0), 1022},
      {"header below 32", badHeader, RT_ERR_HEADER},
      {"header from 192", tooManyGroups, RT_ERR_HEADER},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.answer), 0) << c.name;
    EXPECT_EQ(RT_HttpGetErrorCode(), c.error) << c.name;
  }
  EXPECT_EQ(rttest::HttpDataAnswer(messages, 0, 0x1F)[2], 0x1F);
  EXPECT_EQ(Decode(rttest::HttpDataAnswer(messages, 0, 0x1F)), 1) << "the low 5 bits are not interpreted";
  // A null answer is refused even though the length passed with it would do.
  EXPECT_EQ(RT_HttpRoadInfo_Parse(nullptr, 20), 0);
}

// Any changed byte of the covered range fails the CRC; an answer cut at any
// byte is refused; cut and sealed again it decodes only at message
// boundaries, and a refused answer leaves no arrays and the batch times.
TEST_F(RoadInfo, CorruptAndTruncatedAnswersAreRefused) {
  // Uses every extension part and a group jump, so that the cuts below fall inside each kind of
  // content.
  Message rich = Flow(1101, 4);
  rich.labels = {{6, 1}, {Label::kGroupEnd}, {9, 3}};
  rich.coordinates = {{1, 2}};
  rich.oneByte = rich.twoBytes = true;
  rich.detailText = "2024-1-1 1:1@a@b";
  rich.skipped1 = "s1";
  // Set but empty: the flag is raised and a count byte of 0 is written, unlike a text left unset.
  rich.skipped2 = "";
  const std::vector<Message> messages = {Flow(124, 1), rich, Flow(201, 2)};
  // Offsets where a message may end, from the end of the 9-byte header. The index equals the
  // number of whole messages before the offset: the first flow message takes 5 bytes, so index 1
  // is 14.
  std::vector<size_t> boundaries = {9};
  for (const Message& m : messages) boundaries.push_back(boundaries.back() + rttest::EncodeMessage(m).size());
  const std::vector<uint8_t> answer = rttest::HttpDataAnswer(rttest::EncodeMessages(messages), PackTime(1, 2, 4));

  // Starts at byte 9, as the bytes before it are outside the CRC.
  for (size_t i = 9; i < answer.size(); ++i) {
    std::vector<uint8_t> corrupt = answer;
    corrupt[i] ^= 0x10;
    EXPECT_EQ(Decode(corrupt), 0) << i;
    EXPECT_EQ(RT_HttpGetErrorCode(), RT_ERR_CRC) << i;
  }
  for (size_t cut = 0; cut < answer.size(); ++cut) {
    // A good answer goes first, so there are arrays that the refused one has to drop.
    ASSERT_EQ(Decode(answer), 1);
    // 77 is a marker: it must survive a refusal, which shows that the batch time is stored only on
    // success.
    g_usTimeCurBatch = g_usTimeFormerBatch = 77;
    std::vector<uint8_t> part(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(Decode(part), 0) << cut;
    EXPECT_EQ(g_pstTrafficContent, nullptr) << cut;
    EXPECT_EQ(g_pstEventContent, nullptr) << cut;
    // Shorter parts have no message bytes to seal, and below 9 bytes the length in Seal would wrap
    // around.
    if (cut < 10) continue;
    rttest::SealDataAnswer(&part);
    // Not found gives boundaries.size(), so one number tells both whether the cut is a boundary
    // and how many messages it keeps.
    const size_t whole = static_cast<size_t>(
        std::find(boundaries.begin(), boundaries.end(), cut) - boundaries.begin());
    if (whole < boundaries.size()) {
      ASSERT_EQ(Decode(part), 1) << cut;
      EXPECT_EQ(g_nFlowCount + g_nEventCount, static_cast<int>(whole)) << cut;
    } else {
      EXPECT_EQ(Decode(part), 0) << cut;
      // Which error comes up depends on where the cut falls, so either one is accepted.
      EXPECT_TRUE(RT_HttpGetErrorCode() == RT_ERR_HEADER || RT_HttpGetErrorCode() == RT_ERR_DETAIL) << cut;
      EXPECT_EQ(g_usTimeCurBatch, 77) << cut;
      EXPECT_EQ(g_pstEventContent, nullptr) << cut;
    }
  }
}

TEST_F(RoadInfo, AnAllFlowAnswerHasNoEvents) {
  ASSERT_EQ(Decode(rttest::HttpDataAnswer(rttest::EncodeMessages({Flow(124, 1), Flow(115, 2)}), 0)), 1);
  // A marker address that is only compared, never read through. It shows that the getter leaves
  // the pointer alone when there are no events.
  TrafficContent* events = reinterpret_cast<TrafficContent*>(0x1);
  EXPECT_EQ(RT_HttpGetEventInfo(&events), 0);
  EXPECT_EQ(events, reinterpret_cast<TrafficContent*>(0x1)) << "out untouched";
  EXPECT_EQ(g_nEventCount, 0);
  EXPECT_EQ(g_nFlowCount, 2);
  // Release must reset the count together with the array, or a later reader would index a null
  // pointer.
  RT_HttpParse_Release();
  EXPECT_EQ(g_pstTrafficContent, nullptr);
  EXPECT_EQ(g_nFlowCount, 0);
}

}  // namespace
