// Pictures packed for a peer: the head, the stored stream of flat tables, and
// kinds 0-2 unpacked, palette-stepped and packed again, so that the peer gets
// the colours the engine would show.
#include <zlib.h>

#include "icon_fixture.h"
#include "mapengine/mapengine_icon.h"

namespace icontest {
namespace {

struct Packed {
  int32_t kind = -1;
  uint32_t packedAgain = 0, packed = 0, unpacked = 0;
  std::vector<uint8_t> plain;
};

// The head and the unpacked stream of a network buffer.
bool Unwrap(const uint8_t* data, uint32_t size, Packed* out) {
  bytes::Reader in(data, size);
  if (!in.i32le(&out->kind) || !in.u32le(&out->packedAgain) || !in.u32le(&out->packed) || !in.u32le(&out->unpacked) ||
      out->packed != in.remaining())
    return false;
  out->plain.resize(out->unpacked);
  uLongf n = out->unpacked;
  return uncompress(out->plain.data(), &n, in.cursor(), out->packed) == Z_OK && n == out->unpacked;
}

class NetworkPictureTest : public IconTest {};

TEST_F(NetworkPictureTest, FlatKindsHandOnTheStoredStream) {
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  ASSERT_EQ(ICON_GetBMPBufForNetWork(7, 1, 0, 0, &size, &data), 1);  // warning pictures count from 0
  Packed p;
  ASSERT_TRUE(Unwrap(data, size, &p));
  EXPECT_EQ(p.kind, 7);
  EXPECT_EQ(p.packedAgain, p.packed);
  EXPECT_EQ(p.plain, Marker(7));
  ASSERT_EQ(ICON_GetBMPBufForNetWork(3, 1, 0, 0, &size, &data), 1);
  ASSERT_TRUE(Unwrap(data, size, &p));
  EXPECT_EQ(DecodeBmp8(p.plain.data(), p.unpacked), Expected(kOwnColours));
  for (int32_t index : {3, 0, INT32_MIN}) {  // past the table, and before its first picture
    EXPECT_EQ(ICON_GetBMPBufForNetWork(3, index, 0, 0, &size, &data), 0) << index;
    EXPECT_EQ(data, nullptr) << index;
  }
  EXPECT_EQ(ICON_GetBMPBufForNetWork(7, INT32_MIN, 0, 0, &size, &data), 0);
  EXPECT_EQ(ICON_GetBMPBufForNetWork(9, 1, 0, 0, &size, &data), 0);  // 3D marks are not offered
}

TEST_F(NetworkPictureTest, PalettedKindsCarryTheShownColours) {
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  // Night mode as the last ICON_GetBMPBuf left it (a plain picture leaves
  // no mode, so it comes last).
  ASSERT_EQ(ICON_GetBMPBuf(1, 1, 0, 1, &size, &data), 1);
  struct Case {
    int32_t kind, index, set;
    std::vector<uint32_t> colours;
  };
  for (const Case& c : {Case{1, 1, 0, kNightPalette}, Case{2, 1, 0, kNightPalette}, Case{0, 1, kSet, kNightPalette},
                        Case{1, 0, 0, kOwnColours}}) {
    ASSERT_EQ(MEK_GetBMPBufForNetWork(c.kind, c.index, 0, c.set, &size, &data), 1) << c.kind;
    Packed p;
    ASSERT_TRUE(Unwrap(data, size, &p)) << c.kind;
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(DecodeBmp8(p.plain.data(), p.unpacked), Expected(c.colours)) << c.kind << " " << c.index;
  }
  // Kind 0 reads the resource set it is given, for this call only.
  EXPECT_EQ(ICON_GetBMPBufForNetWork(0, 1, 0, 0, &size, &data), 0);
  EXPECT_STREQ(ICON_GetResDirName(), "resc800_480/");
  ASSERT_EQ(ICON_GetBMPBuf(0, 1, 0, 0, &size, &data), 1);
}

}  // namespace
}  // namespace icontest
