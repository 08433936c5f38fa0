// The guidance data reader over writer-made files and hand-cut records.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "guide/guide_data.h"
#include "mapwriter/guide_data.h"

namespace {

using guide::DecodedGuideRoad;
using mapwriter::GuideRoadRecord;

// Road 7 is made anew on each call, so a test can change its copy without touching what other
// tests compare against.
GuideRoadRecord Road7() { return mapwriter::GuideRoadWithEverySection(); }

// Encodes the record and decodes it at its full length for one next road, travel direction and
// roundabout setting. The success check is an EXPECT because gtest's ASSERT macros cannot be used
// in a function that returns a value; after a failed decode the caller still gets a result to
// compare.
DecodedGuideRoad Decode(const GuideRoadRecord& r, uint32_t next, int direction, bool roundabout = false) {
  const std::vector<uint8_t> bytes = mapwriter::GuideRecordBytes(r);
  DecodedGuideRoad out;
  EXPECT_TRUE(guide::DecodeGuideRecord(bytes.data(), bytes.size(), r.guideRoad, next, direction, roundabout, &out));
  return out;
}

TEST(GuideRecord, DecodesForTheNextRoadInEitherDirection) {
  const GuideRoadRecord r = Road7();
  const DecodedGuideRoad d = Decode(r, 8, 0);
  EXPECT_EQ(d.roadClass, 21);
  EXPECT_EQ(d.flags, 0x10 | 1);  // class 20 or above; the sign's point flag
  EXPECT_EQ(d.kind, 2);
  EXPECT_EQ(d.widthClass, 5);
  EXPECT_EQ(d.roadNo, 4);
  EXPECT_EQ(d.mesh, 123456u);
  EXPECT_EQ(d.name, r.name);
  EXPECT_EQ(d.maneuver, 30);
  // All three stored links count, including the one back into road 7 that belongs to travel 1.
  EXPECT_EQ(d.leavingLinks, 3);
  EXPECT_EQ(d.junctionPictures[0], 2001u);
  EXPECT_EQ(d.junctionPictures[1], 1234u);
  EXPECT_EQ(d.signpostPictures[0], 3001u);
  EXPECT_EQ(d.signpostPictures[1], 555u);
  EXPECT_EQ(d.signpostRoad, 8u);
  EXPECT_EQ(d.signShape, 1);
  // The mask marks the first two characters.
  EXPECT_EQ(d.signText, std::string("\xC5\xD8IT"));
  // Shape, then the extra points from its last point; their length added.
  EXPECT_EQ(d.usedIndex, 2);
  // Flat x, y pairs: three stored points, then two extra ones. The last stored point is 116302000,
  // 39900500, and the final extra point lies 40 east and 40 south of it.
  const std::vector<int32_t> shape = {116300000, 39900000, 116301000, 39900000, 116302000, 39900500,
                                      116302020, 39900500, 116302040, 39900460};
  EXPECT_EQ(d.shape, shape);
  // The stored shape alone is 300, as the decode for next road 0 shows, so the extra points add
  // 12.
  EXPECT_EQ(d.length, 312);

  // Against the stored shape: the shape still runs in the travel's direction.
  const DecodedGuideRoad back = Decode(r, 8, 1);
  const std::vector<int32_t> reversed = {116302000, 39900500, 116301000, 39900000, 116300000, 39900000};
  // Six values are the three stored points; what may follow them is not compared here.
  EXPECT_EQ(std::vector<int32_t>(back.shape.begin(), back.shape.begin() + 6), reversed);
  EXPECT_EQ(back.maneuver, 0) << "the link to 8 is for travel 0";
  EXPECT_EQ(back.signText, "") << "the sign is for travel 0";
}

TEST(GuideRecord, ManeuverCodeRules) {
  struct Case {
    const char* name;
    uint32_t next;
    int direction;
    bool roundabout;
    int8_t code;
  };
  // The links behind these rows are 8 with code 30 and 9 with code 14, both for travel 0, and 7
  // with code 12 for travel 1. Code 12 becomes 76 when the road leads back into itself, and 14
  // gives no maneuver. The roundabout row uses the link that otherwise gives 30, so the flag alone
  // makes it 0.
  const Case cases[] = {
      {"no next road", 0, 0, false, 0},
      {"into itself, code 12", 7, 1, false, 76},
      {"code 14 elsewhere", 9, 0, false, 0},
      {"a roundabout road", 8, 0, true, 0},
      {"a road it does not link to", 10, 0, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(Road7(), c.next, c.direction, c.roundabout).maneuver, c.code) << c.name;
  }
  // Next road 0: no links, signs or extra points.
  const DecodedGuideRoad none = Decode(Road7(), 0, 0);
  EXPECT_EQ(none.leavingLinks, 0);
  EXPECT_EQ(none.signText, "");
  EXPECT_EQ(none.shape.size(), 6u);
  EXPECT_EQ(none.length, 300);

  GuideRoadRecord r = Road7();
  // Link 0 is the one to road 8, so its code and mask decide the text when decoding for that road.
  r.links[0].code = 52;  // a roundabout exit: no sign text
  EXPECT_EQ(Decode(r, 8, 0).signText, "");
  r = Road7();
  r.links[0].markMask = 0;
  EXPECT_EQ(Decode(r, 8, 0).signText, "") << "an all-zero mask drops the text";
  r = Road7();
  r.signs[0].pictures = std::vector<uint32_t>{11, 1000001, 13};  // the sign's three replace the link's
  const DecodedGuideRoad big = Decode(r, 8, 0);
  // Of 11, 1000001 and 13 only the middle number comes through in its own slot; the first reads as
  // no picture and the third as 0. The link's 1234 is gone from slot 1.
  EXPECT_EQ(big.junctionPictures[0], guide::kNoPicture);
  EXPECT_EQ(big.junctionPictures[1], 1000001u);
  EXPECT_EQ(big.junctionPictures[2], 0u);
}

// Every proper prefix, from no bytes to one byte short, must fail and leave the output as it was,
// so the decoder may not fill the caller's struct before it knows the record is whole.
TEST(GuideRecord, ACutRecordIsRefusedAtEveryLength) {
  // Road 7 as written, and with a second sign (the other travel) holding the
  // three pictures with skipped bytes and a value.
  GuideRoadRecord pictured = Road7();
  mapwriter::GuideSignRecord other;
  other.travel = 1;
  other.pictures = std::vector<uint32_t>{4001, 4002, 4003};
  other.value = 77;
  pictured.signs.push_back(other);
  for (const GuideRoadRecord& road : {Road7(), pictured}) {
    SCOPED_TRACE(road.signs.size());
    const std::vector<uint8_t> record = mapwriter::GuideRecordBytes(road);
    for (size_t n = 0; n < record.size(); ++n) {
      DecodedGuideRoad out;
      // A marker unlike the record's own road number 4, so an early write would show.
      out.roadNo = 99;
      EXPECT_FALSE(guide::DecodeGuideRecord(record.data(), n, 7, 8, 0, false, &out)) << "cut at " << n;
      EXPECT_EQ(out.roadNo, 99) << "cut at " << n;
    }
    DecodedGuideRoad whole;
    EXPECT_TRUE(guide::DecodeGuideRecord(record.data(), record.size(), 7, 8, 0, false, &whole));
  }
  const std::vector<uint8_t> bytes = mapwriter::GuideRecordBytes(Road7());
  std::vector<guide::GuideLink> links;
  EXPECT_TRUE(guide::ReadGuideLinks(bytes.data(), bytes.size(), &links));
  // Links come back as stored: code 12 is not yet turned into 76, and both travels are listed.
  const std::vector<guide::GuideLink> stored = {
      {8, 30, 0, 1234}, {9, 14, 0, guide::kNoPicture}, {7, 12, 1, guide::kNoPicture}};
  EXPECT_EQ(links, stored);
}

class GuideFiles : public ::testing::Test {
 protected:
  // A record's area is its position in the folder list: 0 is the first name, 1 the second. Call
  // this before opening the reader.
  void Write(std::vector<std::string> areas, std::vector<GuideRoadRecord> roads) {
    mapwriter::WriteGuideData(root_, areas, roads);
  }
  // Gives 0 both for a road past the index and for a record that cannot be read; tests that must
  // tell these apart call Entry themselves.
  size_t Read(uint32_t road) {
    guide::GuideIndexEntry e;
    if (!reader_.Entry(road, &e)) return 0;
    return reader_.ReadRecord(road, e);
  }
  mapwriter::DataRoot root_;
  // Declared after the data root, so it is destroyed first, while the root still exists.
  guide::GuideDataReader reader_;
};

TEST_F(GuideFiles, RecordsAreFoundThroughTheIndexAndReadOnce) {
  GuideRoadRecord ring = Road7();
  ring.guideRoad = 3;
  ring.area = 0;
  ring.roundabout = true;
  Write({"beijing", "tianjin"}, {ring, Road7()});
  ASSERT_TRUE(reader_.Open(root_.path()));
  guide::GuideIndexEntry e;
  ASSERT_TRUE(reader_.Entry(3, &e));
  EXPECT_TRUE(e.roundabout);
  EXPECT_EQ(e.area, 0);
  ASSERT_TRUE(reader_.Entry(5, &e));
  EXPECT_EQ(e.offset, 0u) << "a road without a record";
  EXPECT_EQ(reader_.ReadRecord(5, e), 0u);
  EXPECT_FALSE(reader_.Entry(8, &e)) << "past the index";

  const size_t length = Read(7);
  EXPECT_EQ(length, mapwriter::GuideRecordBytes(Road7()).size());
  EXPECT_EQ(Read(7), length);
  // The second read of road 7 was answered from the record already held, so the count stays at 1.
  EXPECT_EQ(reader_.reads(), 1u);
  DecodedGuideRoad d;
  // Decoded before road 3 is read, because record() takes no road number and gives the record read
  // last.
  ASSERT_TRUE(guide::DecodeGuideRecord(reader_.record(), length, 7, 8, 0, false, &d));
  EXPECT_EQ(d.maneuver, 30);
  EXPECT_GT(Read(3), 0u);
  EXPECT_EQ(reader_.reads(), 2u);
}

TEST_F(GuideFiles, BadFilesGiveNoRecord) {
  EXPECT_FALSE(reader_.Open(root_.path())) << "no index";
  // A folder name outside the rule, and a missing area file.
  Write({"../x", "tianjin"}, {[] {
          GuideRoadRecord r = Road7();
          r.area = 0;
          return r;
        }()});
  // The index itself opens; the bad folder shows only when the road is read.
  ASSERT_TRUE(reader_.Open(root_.path()));
  EXPECT_EQ(Read(7), 0u);

  // A record longer than the buffer is refused, not cut.
  mapwriter::DataRoot big;
  GuideRoadRecord r = Road7();
  r.skipped.assign(200, 0);
  r.name.assign(60, 1);
  r.shape.clear();
  for (int i = 0; i < 1400; ++i) r.shape.push_back({116300000 + i * 10, 39900000});
  // Keeps the case real: should the buffer outgrow this record, the test stops here.
  ASSERT_GT(mapwriter::GuideRecordBytes(r).size(), guide::kRecordBufferBytes);
  mapwriter::WriteGuideData(big, {"a", "tianjin"}, {r});
  guide::GuideDataReader reader;
  ASSERT_TRUE(reader.Open(big.path()));
  guide::GuideIndexEntry e;
  ASSERT_TRUE(reader.Entry(7, &e));
  EXPECT_EQ(reader.ReadRecord(7, e), 0u);

  // An area file cut in a record's length word or in the record.
  mapwriter::DataRoot cut;
  mapwriter::WriteGuideData(cut, {"beijing", "tianjin"}, {Road7()});
  ASSERT_TRUE(reader.Open(cut.path()));
  ASSERT_TRUE(reader.Entry(7, &e));
  const std::string area = cut.path() + "dbdata/tianjin/guide0.dat";
  // The area file ends with this record: a four-byte length word at the offset, then the record's
  // bytes. The cut sizes below depend on that layout.
  ASSERT_EQ(std::filesystem::file_size(area), e.offset + 4 + mapwriter::GuideRecordBytes(Road7()).size());
  // Both sizes are worked out before the first cut: two bytes into the length word, and one byte
  // short of the uncut file. The second resize therefore lengthens the file again, and the
  // regained bytes are zeros.
  for (uintmax_t size : {uintmax_t{e.offset} + 2, std::filesystem::file_size(area) - 1}) {
    std::filesystem::resize_file(area, size);
    // A new reader for each size, so nothing held from an earlier read can answer. The entry was
    // read before the cut and still holds, as only the area file changes.
    guide::GuideDataReader fresh;
    ASSERT_TRUE(fresh.Open(cut.path()));
    EXPECT_EQ(fresh.ReadRecord(7, e), 0u) << size;
  }
}

}  // namespace
