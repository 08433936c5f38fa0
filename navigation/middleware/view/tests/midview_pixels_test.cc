// Text helpers on GB2312 bytes, pixel block copies and moves, picture
// blending and the image slots, on worked cases.
#include <cstring>
#include <string>
#include <vector>

#include "guidemid/midrgb565.h"
#include "guidemid/midtext.h"
#include "guidemid/midview_pixels.h"
#include "view_fixture.h"

namespace {

// The bytes are taken as int because 0xB0 or 0xA1 + i would be a narrowing error in a braced list
// of char. Zero bytes are kept, since push_back does not stop at them.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (int b : bytes) text.push_back(char(b));
  return text;
}

TEST(ViewText, HalfWidthMarksAndCounts) {
  const std::string source = Bytes({0xA3, 0xC1, 0xA1, 0xA1, 0xB0, 0xA1});
  char out[8] = {};
  // Three two-byte characters go in: full-width A, full-width space and a Chinese character. The
  // first two shrink to one byte each and the third keeps its pair, so 1 + 1 + 2 = 4 bytes come
  // out.
  EXPECT_EQ(MidText_ToHalfWidth(out, source.data(), int32_t(source.size())), 4);
  EXPECT_EQ(std::string(out, 4), Bytes({'A', ' ', 0xB0, 0xA1}));
  // An odd length never reads past it.
  EXPECT_EQ(MidText_ToHalfWidth(out, "abc", 3), 3);
  EXPECT_EQ(MidText_ToHalfWidth(out, nullptr, 3), 0);
  EXPECT_EQ(MidText_CountFullWidthMarks(source.data(), int32_t(source.size())), 2);
  // Counts characters, not bytes: two byte pairs and two ASCII letters make 4 out of 6 bytes.
  EXPECT_EQ(MidText_CountChars((Bytes({0xB0, 0xA1}) + "ab" + Bytes({0xC4, 0xE3})).c_str()), 4);
  EXPECT_EQ(MidText_CountChars(nullptr), 0);
}

// One text of two-byte characters: how many it has, how many fit on a line, the expected number of
// lines and the characters expected on each of the three.
struct SplitCase {
  int32_t chars, perLine, result;
  std::vector<int32_t> lengths;
};

TEST(ViewText, SplitsIntoThreeLines) {
  // Characters beyond three full lines are shared out from the first line on. With 3 per line, 10
  // characters leave one over and give 4, 3, 3; 11 leave two over and give 4, 4, 3. Eight need no
  // sharing and leave the last line short.
  for (const SplitCase& c : {SplitCase{10, 3, 3, {4, 3, 3}}, SplitCase{6, 3, 2, {3, 3, 0}}, SplitCase{2, 3, 1, {2, 0, 0}},
                             SplitCase{8, 3, 3, {3, 3, 2}}, SplitCase{11, 3, 3, {4, 4, 3}}}) {
    std::string text;
    // Each character gets its own second byte, so the check on the second line can tell exactly
    // which character starts it.
    for (int32_t i = 0; i < c.chars; ++i) text += Bytes({0xB0, 0xA1 + i});
    char output[384];
    // The 0x7F fill makes bytes that the split never wrote recognisable. The three lines sit 128
    // bytes apart in the buffer, at 0, 128 and 256.
    std::memset(output, 0x7F, sizeof output);
    int32_t lengths[3] = {-1, -1, -1};
    int32_t overflow = 0;
    ASSERT_EQ(MidText_SplitLines3(text.c_str(), 16, 0, 0, 0, c.perLine * 16, 0, output, &overflow, lengths), c.result);
    EXPECT_EQ(std::vector<int32_t>(lengths, lengths + 3), c.lengths) << c.chars;
    EXPECT_EQ(std::strlen(output), size_t(c.lengths[0]) * 2);
    EXPECT_EQ(std::strlen(output + 256), size_t(c.lengths[2]) * 2);
    // An unused second line must get a terminator and nothing more: a zero byte followed by the
    // untouched 0x7F. Otherwise the line starts with the character right after the first line's
    // last one.
    EXPECT_EQ(std::string(output + 128, 2), c.lengths[1] > 0 ? text.substr(size_t(c.lengths[0]) * 2, 2) : std::string(1, '\0') + '\x7f');
    // The overflow is the first line's length against the limit and can be negative: 4 - 3 = 1 for
    // ten characters, 2 - 3 = -1 for two.
    EXPECT_EQ(overflow, c.lengths[0] - c.perLine);
  }
}

TEST(ViewText, LongLinesStayInsideTheirBuffers) {
  const std::string text(600, 'x');
  char output[384];
  int32_t lengths[3] = {};
  int32_t overflow = 0;
  ASSERT_EQ(MidText_SplitLines3(text.c_str(), 1, 0, 0, 0, 10, 0, output, &overflow, lengths), 3);
  // The reported lengths describe the division of the whole text, not what was stored. They add up
  // to 600 although each checked line buffer holds 127 bytes and a terminator, so a caller must
  // not use them as buffer lengths.
  EXPECT_EQ(lengths[0] + lengths[1] + lengths[2], 600);
  EXPECT_EQ(std::strlen(output), 127u);
  EXPECT_EQ(std::strlen(output + 128), 127u);
  // A character size of 0 is refused with 0 lines.
  EXPECT_EQ(MidText_SplitLines3(text.c_str(), 0, 0, 0, 0, 10, 0, output, &overflow, lengths), 0);
}

TEST(ViewText, WidthCountsCellsAndAdvances) {
  int32_t widths[kMidTextAsciiCount];
  // With this width an ASCII letter takes half a cell, so "abcd" fills exactly 2 cells and is not
  // wider, while "abcde" needs 2.5. A two-byte character takes a full cell, hence 1.5 for the
  // mixed text below.
  for (int32_t& w : widths) w = 512;
  MidText_SetAdvanceWidths(widths);
  EXPECT_EQ(MidText_IsWiderThan("abcd", 2), 0);
  EXPECT_EQ(MidText_IsWiderThan("abcde", 2), 1);
  EXPECT_EQ(MidText_IsWiderThan((Bytes({0xB0, 0xA1}) + "a").c_str(), 1), 1);
  // Of 300 letters 127 are measured, which makes 63.5 cells: wider than 63 but not than 64.
  EXPECT_EQ(MidText_IsWiderThan(std::string(300, 'a').c_str(), 63), 1) << "127 bytes count";
  EXPECT_EQ(MidText_IsWiderThan(std::string(300, 'a').c_str(), 64), 0);
  MidText_SetAdvanceWidths(nullptr);
}

// Text and length of the latest drawing call, filled by the wrapped QRE_DrawTextGDI at the end of
// the file. The text is cut at its first zero byte, while the length is kept as passed.
std::string g_drawnText;
int32_t g_drawnLength = -1;

TEST(ViewText, TextToFrameIsHalfWidthAndAtMost127Bytes) {
  const std::string full = Bytes({0xA3, 0xC1, 0xA1, 0xA1}) + "b";
  uint16_t pixels[4] = {};
  // The five source bytes shrink to the three of "A b", but the length handed on is still 5. The
  // two extra bytes are zeros, which is why the recorded text ends after the b.
  MidView_DrawTextToFrame(pixels, 2, 2, 2, 4, 0xFFFF, full.c_str(), int32_t(full.size()), 0, 0, 1, 1, 1, 16, 16, 0, 0);
  EXPECT_EQ(g_drawnText, "A b");
  EXPECT_EQ(g_drawnLength, 5) << "the caller's length, over the zeroed buffer";
  const std::string longText(300, 'x');
  MidView_DrawTextToFrame(pixels, 2, 2, 2, 4, 0xFFFF, longText.c_str(), 300, 0, 0, 1, 1, 1, 16, 16, 0, 0);
  EXPECT_EQ(g_drawnLength, 127);
  EXPECT_EQ(g_drawnText, std::string(127, 'x'));
  MidView_DrawTextToFrame(pixels, 2, 2, 2, 4, 0xFFFF, "ab", 90, 0, 0, 1, 1, 1, 16, 16, 0, 0);
  EXPECT_EQ(g_drawnLength, 2) << "no further than the terminator";
  // The wrapped drawing call answers 1, so a 0 here means that a null text is turned away before
  // any drawing.
  EXPECT_EQ(MidView_DrawTextToFrame(pixels, 2, 2, 2, 4, 0xFFFF, nullptr, 3, 0, 0, 1, 1, 1, 16, 16, 0, 0), 0);
}

TEST(ViewGeometry, BoundingBoxIsWestNorthEastSouth) {
  const int32_t points[] = {5, 7, -3, 9, 4, -2};
  int32_t box[4] = {};
  MidGeo_GetBoundingBox(points, 3, box);
  // The order is smallest x, largest y, largest x, smallest y, with y growing northwards. From (5,
  // 7), (-3, 9) and (4, -2) that gives -3, 9, 5, -2.
  EXPECT_EQ(std::vector<int32_t>(box, box + 4), (std::vector<int32_t>{-3, 9, 5, -2}));
  int32_t untouched[4] = {1, 1, 1, 1};
  // A single point makes no box, and the caller's array keeps its values.
  MidGeo_GetBoundingBox(points, 1, untouched);
  EXPECT_EQ(untouched[0], 1);
}

// A frame of w x h 16-bit pixels numbered by position.
std::vector<uint16_t> Numbered(int32_t w, int32_t h, uint16_t base) {
  std::vector<uint16_t> pixels(size_t(w) * size_t(h));
  // The value gives away the position: the pixel at (x, y) holds base + y * w + x, so a misplaced
  // row or column shows up as a wrong number.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint16_t(base + i);
  return pixels;
}

TEST(ViewBlocks, CopyBlockPlacesTheBlockAndClipsIt) {
  std::vector<uint16_t> frame(8 * 6, 0);
  const std::vector<uint16_t> block = Numbered(3, 2, 100);
  auto* to = reinterpret_cast<uint8_t*>(frame.data());
  const auto* from = reinterpret_cast<const uint8_t*>(block.data());
  // The block's rows are 100 101 102 and 103 104 105. Placed at (2, 1) they fill columns 2 to 4 of
  // rows 1 and 2, so column 5 must stay 0.
  ASSERT_EQ(MidView_CopyBlock(to, 2, 1, 8, 6, from, 0, 0, 3, 2, 2), 1);
  EXPECT_EQ(frame[1 * 8 + 2], 100);
  EXPECT_EQ(frame[1 * 8 + 4], 102);
  EXPECT_EQ(frame[2 * 8 + 2], 103);
  EXPECT_EQ(frame[2 * 8 + 5], 0);
  // From inside the block: the rows start at the source point.
  std::fill(frame.begin(), frame.end(), 0);
  ASSERT_EQ(MidView_CopyBlock(to, 0, 0, 8, 6, from, 1, 1, 3, 2, 2), 1);
  EXPECT_EQ(frame[0], 104);
  EXPECT_EQ(frame[1], 105);
  EXPECT_EQ(frame[2], 0) << "nothing beyond the block";
  EXPECT_EQ(frame[8], 0);
  // At the frame's corner only what fits is written (ASan watches the rest).
  std::vector<uint16_t> small(2 * 2, 0);
  ASSERT_EQ(MidView_CopyBlock(reinterpret_cast<uint8_t*>(small.data()), 1, 1, 2, 2, from, 0, 0, 3, 2, 2), 1);
  EXPECT_EQ(small, (std::vector<uint16_t>{0, 0, 0, 100}));
  // Refused outright instead of clipped: a destination column equal to the frame width, a source
  // column equal to the block width, a null block and a pixel size of 5 bytes.
  EXPECT_EQ(MidView_CopyBlock(to, 8, 0, 8, 6, from, 0, 0, 3, 2, 2), 0);
  EXPECT_EQ(MidView_CopyBlock(to, 0, 0, 8, 6, from, 3, 0, 3, 2, 2), 0);
  EXPECT_EQ(MidView_CopyBlock(to, 0, 0, 8, 6, nullptr, 0, 0, 3, 2, 2), 0);
  EXPECT_EQ(MidView_CopyBlock(to, 0, 0, 8, 6, from, 0, 0, 3, 2, 5), 0);
}

TEST(ViewBlocks, CopyBlockClippedStaysInsideBoth) {
  const std::vector<uint16_t> source = Numbered(4, 3, 1);
  std::vector<uint16_t> frame(3 * 2, 0);
  // The source rows are 1 to 4, 5 to 8 and 9 to 12, so reading starts at pixel 6 in (1, 1).
  // Writing starts at column 1 of a frame three wide, which leaves room for 6 7 and 10 11 and
  // keeps column 0 at zero.
  ASSERT_EQ(MidView_CopyBlockClipped(reinterpret_cast<uint8_t*>(frame.data()), 1, 0, 3, 2,
                                     reinterpret_cast<const uint8_t*>(source.data()), 4, 3, 1, 1, 4, 3, 2),
            1);
  EXPECT_EQ(frame, (std::vector<uint16_t>{0, 6, 7, 0, 10, 11}));
  // A start column of 4 lies just past the four source columns and gives 0. So does the 5 in the
  // next call, which exceeds the source width and is not cut down to it.
  EXPECT_EQ(MidView_CopyBlockClipped(reinterpret_cast<uint8_t*>(frame.data()), 0, 0, 3, 2,
                                     reinterpret_cast<const uint8_t*>(source.data()), 4, 3, 4, 0, 1, 1, 2),
            0);
  EXPECT_EQ(MidView_CopyBlockClipped(reinterpret_cast<uint8_t*>(frame.data()), 0, 0, 3, 2,
                                     reinterpret_cast<const uint8_t*>(source.data()), 4, 3, 0, 0, 5, 1, 2),
            0);
}

TEST(ViewBlocks, MoveBlockShiftsAnInsetToItsPlace) {
  std::vector<uint16_t> frame = Numbered(6, 4, 1);
  const std::vector<uint16_t> before = frame;
  auto* pixels = reinterpret_cast<uint8_t*>(frame.data());
  // Moving the whole frame onto itself must leave each pixel as it was.
  ASSERT_EQ(MidView_MoveBlock(pixels, 0, 0, 6, 4, 0, 0, 6, 4, 2), 1);
  EXPECT_EQ(frame, before);
  // The 3 x 2 inset at the origin moves to (2, 1); overlapping rows read the snapshot.
  ASSERT_EQ(MidView_MoveBlock(pixels, 2, 1, 6, 4, 0, 0, 3, 2, 2), 1);
  EXPECT_EQ(frame[1 * 6 + 2], before[0]);
  EXPECT_EQ(frame[1 * 6 + 4], before[2]);
  EXPECT_EQ(frame[2 * 6 + 2], before[6]);
  // This pixel proves the snapshot. Source pixel (2, 1), value 9, is also where the inset's first
  // pixel lands. Copying row by row in place would first put 1 there and then carry that 1 to (4,
  // 2).
  EXPECT_EQ(frame[2 * 6 + 4], before[8]);
  // The move does not erase the place it came from.
  EXPECT_EQ(frame[0], before[0]);
  EXPECT_EQ(frame[3 * 6 + 2], before[3 * 6 + 2]);
  // Past the right edge only the columns that fit move.
  frame = before;
  // At (5, 3) in a 6 x 4 frame one column and one row are left, so a single pixel arrives.
  ASSERT_EQ(MidView_MoveBlock(pixels, 5, 3, 6, 4, 0, 0, 3, 2, 2), 1);
  EXPECT_EQ(frame[3 * 6 + 5], before[0]);
  EXPECT_EQ(MidView_MoveBlock(pixels, 6, 0, 6, 4, 0, 0, 3, 2, 2), 0);
}

// The image borrows the vectors' storage: they must outlive it and must not be resized meanwhile.
// Stride and pixel size are in bytes, and alpha has one byte per pixel. A null alpha leaves the
// picture without a blend plane.
MidImage Picture(std::vector<uint16_t>& pixels, std::vector<uint8_t>* alpha, int32_t w, int32_t h) {
  MidImage image{};
  image.bytesPerPixel = 2;
  image.stride = 2 * w;
  image.width = w;
  image.height = h;
  image.bitsPerPixel = 16;
  image.pixelSize = 2 * w * h;
  image.pixels = pixels.data();
  if (alpha != nullptr) {
    image.alpha = alpha->data();
    image.alphaSize = w * h;
  }
  return image;
}

// Channel by channel: dst + floor((src - dst) x a / 32).
uint16_t Mixed(uint16_t src, uint16_t dst, int a) {
  auto channel = [&](int shift, int mask) {
    const int s = (src >> shift) & mask, d = (dst >> shift) & mask;
    const int diff = (s - d) * a;
    // Integer division rounds towards zero, so negative differences are rounded down by hand: -1
    // gives -((1 + 31) / 32) = -1, where plain division would give 0.
    return d + (diff >= 0 ? diff / 32 : -((-diff + 31) / 32));
  };
  return uint16_t(channel(11, 31) << 11 | channel(5, 63) << 5 | channel(0, 31));
}

TEST(ViewPictures, BlendByAlphaOverTheDestinationRectangle) {
  std::vector<uint16_t> dstPixels(4 * 3, 0x0841);
  std::vector<uint16_t> srcPixels = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x1234, 0x8888};
  std::vector<uint8_t> alpha = {0, 16, 31, 40, 1, 30};
  MidImage dst = Picture(dstPixels, nullptr, 4, 3);
  MidImage src = Picture(srcPixels, &alpha, 3, 2);
  // Rectangles hold left, top, right and bottom, with the last column and row included: 0, 0, 2, 1
  // is the full 3 x 2 source. The destination reaches past the 4 x 3 frame, and the source's size
  // limits the blend.
  const int32_t dstRect[4] = {1, 1, 9, 9};
  const int32_t srcRect[4] = {0, 0, 2, 1};
  MidView_BlendImage(&dst, &src, dstRect, srcRect);
  for (int32_t i = 0; i < 6; ++i) {
    // Alpha 0 keeps the destination and 31 or more takes the source unmixed. For 0x07E0 at alpha
    // 16 over 0x0841, red and blue go from 1 to 0 and green from 2 to 2 + 61 * 16 / 32 = 32,
    // giving 0x0400.
    const uint16_t expected = alpha[i] == 0 ? 0x0841 : alpha[i] >= 31 ? srcPixels[i] : Mixed(srcPixels[i], 0x0841, alpha[i]);
    EXPECT_EQ(dstPixels[size_t(1 + i / 3) * 4 + size_t(1 + i % 3)], expected) << i;
  }
  EXPECT_EQ(dstPixels[0], 0x0841);
  // Without alpha the block is copied, the smaller of both rectangles.
  std::vector<uint16_t> plain(4 * 3, 0);
  MidImage target = Picture(plain, nullptr, 4, 3);
  src.alpha = nullptr;
  // One column wide and six rows high. Against the 3 x 2 source that leaves one column and two
  // rows, so source pixels 0 and 3 land at indexes 0 and 4.
  const int32_t one[4] = {0, 0, 0, 5};
  MidView_BlendImage(&target, &src, one, srcRect);
  EXPECT_EQ(plain[0], 0xF800);
  EXPECT_EQ(plain[4], 0xFFFF);
  EXPECT_EQ(plain[1], 0);
  EXPECT_EQ(plain[8], 0);
}

using ViewSlotTest = viewtest::OpenView;

TEST_F(ViewSlotTest, SlotsKeepPrivateCopies) {
  std::vector<uint16_t> pixels = Numbered(3, 2, 7);
  std::vector<uint8_t> alpha(6, 31);
  MidImage image = Picture(pixels, &alpha, 3, 2);
  ASSERT_EQ(MidView_StoreImageSlot(&image, 2), 1);
  // Changing the caller's pixel after the store must not reach the slot, which still shows 7
  // below.
  pixels[0] = 0;
  const MidImageSlot& slot = view_->imageSlots[2];
  EXPECT_EQ(slot.valid, 1);
  EXPECT_EQ(slot.image.width, 3);
  EXPECT_EQ(slot.image.pixels[0], 7);
  EXPECT_EQ(slot.image.alpha[5], 31);
  EXPECT_EQ(MidView_StoreImageSlot(&image, 3), 0);
  // Index 9 is beyond the slots, as index 3 already was for storing, yet the call leaves slot 2
  // invalid and its pixel pointer null.
  MidView_FreeImageSlot(9);
  EXPECT_EQ(slot.valid, 0);
  EXPECT_EQ(slot.image.pixels, nullptr);
}

}  // namespace

// The linker's wrap option sends calls of QRE_DrawTextGDI here, so the tests see what reaches the
// drawing call and no glyphs are drawn. It needs C linkage and a place outside the unnamed
// namespace for the linker to find it by name.
extern "C" int32_t __wrap_QRE_DrawTextGDI(uint16_t*, int32_t, int32_t, int32_t, int32_t, uint16_t, const char* text,
                                          int32_t length, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                          int32_t, int32_t) {
  g_drawnText = std::string(text, size_t(length)).c_str();  // up to the first zero, within length
  g_drawnLength = length;
  return 1;
}
