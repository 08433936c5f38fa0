// The byte layout of the hybrid photo and the chunk scramble.
#include <gtest/gtest.h>
#include <hybridjpeg/HybridJpeg.h>

#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "photo/HybridLayout.h"
#include "photo/Scramble.h"

namespace depthmap {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds a 20-byte trailer: the magic, three little-endian words and the magic again. The first
// word is the one the cases below vary; it gives the size of the attached part that ends where the
// trailer begins.
Bytes Trailer(uint32_t length) {
  Bytes t = {'L', 'M', 'V', 'O'};
  for (uint32_t word : {length, 7u, 3u})
    for (int i = 0; i < 4; ++i) t.push_back(uint8_t(word >> (8 * i)));
  t.insert(t.end(), {'L', 'M', 'V', 'O'});
  return t;
}

// Builds a part whose length word, little-endian after the fixed head, counts just the filler
// bytes behind it. The whole part is therefore longer than `length` by the head and four bytes.
Bytes PartA(uint32_t length) {
  Bytes a(std::begin(kPartAHead), std::end(kPartAHead));
  for (int i = 0; i < 4; ++i) a.push_back(uint8_t(length >> (8 * i)));
  a.resize(a.size() + length, 0xAB);
  return a;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(AttachedDepth, TrailerPartHeadAndLies) {
  const Bytes photo(400, 0x11), partA = PartA(30);
  struct Case {
    const char* name;
    Bytes file;
    DepthFound found;
    size_t offset;
    uint32_t firstLength;
  };
  // The photo is 400 bytes, so a part found behind it has offset 400. The expected firstLength of
  // 30 comes from the part's own length word, not from the trailer, whose word also covers the
  // head. A trailer with both magics but an impossible length ends the search with nothing,
  // although a valid part head is present; with one magic missing, the head is searched for
  // instead.
  const Case cases[] = {
      {"trailer", Concat({photo, partA, Trailer(uint32_t(partA.size()))}), DepthFound::kTrailer, 400, 30},
      {"part A head only", Concat({photo, partA}), DepthFound::kPartHead, 400, 30},
      {"trailer longer than the file", Concat({photo, partA, Trailer(5000)}), DepthFound::kNone, 0, 0},
      {"trailer reaching byte 0", Concat({photo, partA, Trailer(uint32_t(photo.size() + partA.size()))}),
       DepthFound::kNone, 0, 0},
      {"magic only once", Concat({photo, partA, Bytes{'L', 'M', 'V', 'X'}, Bytes(12, 0), Bytes{'L', 'M', 'V', 'O'}}),
       DepthFound::kPartHead, 400, 30},
      {"part head in the front half", Concat({PartA(4), Bytes(400, 0)}), DepthFound::kNone, 0, 0},
      {"nothing", photo, DepthFound::kNone, 0, 0},
      {"tiny", Bytes{'z', 'e', 'l'}, DepthFound::kNone, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AttachedDepth found = FindAttachedDepth(c.file.data(), c.file.size());
    EXPECT_EQ(found.found, c.found);
    EXPECT_EQ(found.offset, c.offset);
    EXPECT_EQ(found.firstLength, c.firstLength);
  }
}

TEST(MainImageEnd, SkipsTheFirstSegmentAndStaysInsideTheFile) {
  hybridjpeg::HybridJpegBuilder b;
  b.exifThumbnail = hybridjpeg::PlainJpeg(8, 8);
  hybridjpeg::Layout layout;
  const Bytes photo = b.Build(&layout);
  // The first segment holds the thumbnail, a whole JPEG with an end marker of its own, so the scan
  // for the main image's end has to begin behind that segment.
  const int length = FirstSegmentLength(photo.data(), photo.size());
  EXPECT_EQ(FindMainImageEnd(photo.data(), photo.size(), length), layout.mainSize);
  // Scanning from the start would have stopped inside the thumbnail.
  EXPECT_LT(FindMainImageEnd(photo.data(), photo.size(), 0), layout.mainSize);

  const Bytes cut(photo.begin(), photo.begin() + layout.mainSize - 1);  // FF without D9
  // An end of 0 means that none was found, here because the file stops between the two bytes of
  // the marker.
  EXPECT_EQ(FindMainImageEnd(cut.data(), cut.size(), length), 0u);
  EXPECT_EQ(FindMainImageEnd(photo.data(), photo.size(), 0xFFFF), 0u);
  // Start marker, segment marker and length word take six bytes, so five cut the length word in
  // half.
  EXPECT_EQ(FirstSegmentLength(photo.data(), 5), -1);

  ByteRange segment;
  ASSERT_TRUE(FindMakerSegment(photo.data(), photo.size(), &segment));
  EXPECT_LE(segment.begin, layout.makerBlock);
  EXPECT_LE(segment.end, layout.mainSize);
  // Holds needs the whole range inside the segment: four bytes starting two before its end are
  // refused below.
  EXPECT_TRUE(segment.Holds(layout.makerBlock, 4));
  EXPECT_FALSE(segment.Holds(layout.secondary, 4));
  EXPECT_FALSE(segment.Holds(segment.end - 2, 4));
}

// A JFIF APP0 in front of the APP1: the maker segment is the APP1 behind it
// (its payload begins after the 2-byte SOI, the APP0's marker, length and
// 16-byte payload, and the APP1's marker and length word).
TEST(HybridLayout, MakerSegmentBehindAJfifSegment) {
  hybridjpeg::HybridJpegBuilder b;
  b.app0 = true;
  hybridjpeg::Layout layout;
  const Bytes photo = b.Build(&layout);
  ASSERT_EQ(photo[2], 0xFF);
  ASSERT_EQ(photo[3], 0xE0);
  // JPEG length words are big-endian and count their own two bytes, so adding this length to the
  // position behind the APP0's marker leads straight to the APP1.
  const size_t app0Length = size_t(photo[4]) << 8 | photo[5];
  ByteRange segment;
  ASSERT_TRUE(FindMakerSegment(photo.data(), photo.size(), &segment));
  EXPECT_EQ(segment.begin, 2 + 2 + app0Length + 4);
  EXPECT_TRUE(segment.Holds(layout.makerBlock, 4));
  EXPECT_LE(segment.end, layout.mainSize);
  // The APP1's length word cut off: no segment.
  EXPECT_FALSE(FindMakerSegment(photo.data(), 2 + 2 + app0Length + 3, &segment));
}

TEST(Scramble, TwiceRestoresAndChunksFollowTheKeyBackwards) {
  std::mt19937 rng(7);
  for (size_t keyLength : {1u, 3u, 464u}) {
    for (size_t length : {1u, 15u, 16u, 1000u, 65537u}) {
      SCOPED_TRACE(testing::Message() << keyLength << " key bytes, " << length << " bytes");
      Bytes key(keyLength), data(length);
      for (uint8_t& k : key) k = uint8_t(rng());
      for (uint8_t& v : data) v = uint8_t(rng());
      Bytes work = data;
      ASSERT_TRUE(ReverseChunks(key.data(), key.size(), work.data(), work.size()));
      // Reversing a single byte changes nothing, so only longer buffers must differ. The fixed
      // seed makes the data, and with it this check, the same on each run.
      if (length > 1) {
        EXPECT_NE(work, data);
      }
      ASSERT_TRUE(ReverseChunks(key.data(), key.size(), work.data(), work.size()));
      EXPECT_EQ(work, data);
    }
  }

  // Key bytes 40, 3 (raised to the minimum), 20, read from the last: chunks
  // of 20, 16, 40, 20, then the rest.
  const Bytes key = {40, 3, 20};
  // 110 bytes use up the three key bytes and wrap to the last one again. The fifth chunk would be
  // 16 long (3 raised to the minimum) but is cut to the 14 bytes left after 20 + 16 + 40 + 20 =
  // 96.
  Bytes counting(110);
  std::iota(counting.begin(), counting.end(), 0);
  Bytes work = counting;
  ASSERT_TRUE(ReverseChunks(key.data(), key.size(), work.data(), work.size()));
  size_t at = 0;
  for (size_t chunk : {20u, 16u, 40u, 20u, 14u}) {
    for (size_t i = 0; i < chunk; ++i) EXPECT_EQ(work[at + i], counting[at + chunk - 1 - i]) << at + i;
    at += chunk;
  }
  EXPECT_EQ(at, counting.size());
  EXPECT_EQ(kScrambleMinChunk, 16);
}

// A missing key, an empty key and a missing buffer are each refused before a byte is moved.
TEST(Scramble, NothingToWorkWith) {
  Bytes data = {1, 2, 3}, key = {5};
  EXPECT_FALSE(ReverseChunks(nullptr, 1, data.data(), data.size()));
  EXPECT_FALSE(ReverseChunks(key.data(), 0, data.data(), data.size()));
  EXPECT_FALSE(ReverseChunks(key.data(), 1, nullptr, 3));
  EXPECT_EQ(data, (Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace depthmap
