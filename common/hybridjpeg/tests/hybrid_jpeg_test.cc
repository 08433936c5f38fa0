/*
 * Checks the writer from the outside. Files are built with a Layout, the main and secondary images
 * are decoded by libjpeg from the ranges the Layout gives, and the maker block, EXIF tags and
 * depth parts are read back byte by byte. Decode returns the size and the APP markers, on which
 * the EXIF checks rest.
 */
#include "hybridjpeg/HybridJpeg.h"

#include <gtest/gtest.h>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

using hybridjpeg::Bytes;
using hybridjpeg::HybridJpegBuilder;
using hybridjpeg::Layout;
using hybridjpeg::MakerRecord;

// The size stays 0 by 0 when the header cannot be read, so a size check also shows that decoding
// took place.
struct Decoded {
  int width = 0, height = 0;
  Bytes app1;
  bool app0 = false;
};

// Reads a JPEG with libjpeg-turbo, keeping its APP0 and APP1 markers.
Decoded Decode(const uint8_t* data, size_t size) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, size);
  // libjpeg skips APPn contents unless told to save them; 0xFFFF is a limit no segment exceeds, so
  // the payload is kept whole.
  jpeg_save_markers(&cinfo, JPEG_APP0, 0xFFFF);
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  Decoded d;
  if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
    // The saved markers live in the image pool, which finishing frees.
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
      if (m->marker == JPEG_APP0) d.app0 = true;
      // The saved data starts after the marker and length word, so it begins with the Exif header.
      if (m->marker == JPEG_APP0 + 1) d.app1.assign(m->data, m->data + m->data_length);
    }
    jpeg_start_decompress(&cinfo);
    Bytes row(size_t(cinfo.output_width) * cinfo.output_components);
    // All rows are read although the pixels are dropped: this runs the decoder over the image
    // data, and jpeg_finish_decompress treats missing rows as an error.
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW rows[1] = {row.data()};
      jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    d.width = int(cinfo.image_width);
    d.height = int(cinfo.image_height);
  }
  jpeg_destroy_decompress(&cinfo);
  return d;
}

// The bytes are widened before shifting so that a top byte of 0x80 or more does not shift into the
// sign of an int.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

TEST(HybridJpegWriter, MainAndSecondaryAreRealJpegsWithTheMakerBlockInApp1) {
  for (bool app0 : {false, true}) {
    SCOPED_TRACE(app0 ? "APP0 then APP1" : "APP1 first");
    HybridJpegBuilder b;
    b.width = 80;
    b.height = 40;
    b.app0 = app0;
    b.records = {MakerRecord::Condition(3), MakerRecord::Tag3D(0x10000002u),
                 MakerRecord::Calibration({1, 2, 3})};
    Layout l;
    Bytes file = b.Build(&l);

    Decoded main = Decode(file.data(), l.mainSize);
    EXPECT_EQ(main.width, 80);
    EXPECT_EQ(main.height, 40);
    EXPECT_EQ(main.app0, app0);
    EXPECT_EQ(file[l.mainSize - 2], 0xFF);
    EXPECT_EQ(file[l.mainSize - 1], 0xD9);
    // 6 bytes of Exif header plus the 8-byte TIFF header.
    ASSERT_GT(main.app1.size(), 14u);
    EXPECT_EQ(std::string(main.app1.begin(), main.app1.begin() + 8), std::string("Exif\0\0MM", 8));
    // The SOI takes 2 bytes; an APP0 adds its 2-byte marker and the 16 bytes its length word
    // counts.
    EXPECT_EQ(l.app1, app0 ? 20u : 2u);

    // The block inside the APP1 payload that libjpeg saw, at the layout's offset.
    const uint8_t* block = file.data() + l.makerBlock;
    EXPECT_EQ(std::memcmp(block, "zelI", 4), 0);
    EXPECT_EQ(Le32(block + 4), 0u);
    EXPECT_EQ(Le32(block + 16), 3u);
    ASSERT_EQ(l.records.size(), 3u);
    EXPECT_EQ(l.records[0], l.makerBlock + 20);
    // Type 7 is what Tag3D writes. Its value word follows the 12-byte record head, and in the next
    // record the word at 8 is the calibration's size in bytes.
    EXPECT_EQ(Le32(file.data() + l.records[1]), 7u);
    EXPECT_EQ(Le32(file.data() + l.records[1] + 12), 0x10000002u);
    EXPECT_EQ(Le32(file.data() + l.records[2] + 8), 3u);

    Decoded second = Decode(file.data() + l.secondary, l.secondarySize);
    EXPECT_EQ(second.width, 32);
    EXPECT_EQ(second.height, 24);
    // The secondary starts with no gap after the main image's FF D9, and with no depth parts it
    // also ends the file.
    EXPECT_EQ(l.secondary, l.mainSize);
    EXPECT_EQ(file.size(), l.secondary + l.secondarySize);
  }
}

TEST(HybridJpegWriter, ExifSizeTagsAreBigEndianLongs) {
  HybridJpegBuilder b;
  // Differs from the default 64 by 48 image, which shows that the tags take the override and not
  // the encoded size.
  b.pixelXDimension = 4160;
  b.pixelYDimension = 3120;
  Layout l;
  Bytes file = b.Build(&l);
  Decoded main = Decode(file.data(), l.mainSize);
  const std::string app1(main.app1.begin(), main.app1.end());
  // Tag, type 4 (LONG) and count 1, so the value starts 8 bytes after the match. The explicit
  // length is needed because the pattern holds zero bytes.
  size_t x = app1.find(std::string("\xA0\x02\x00\x04\x00\x00\x00\x01", 8));
  size_t y = app1.find(std::string("\xA0\x03\x00\x04\x00\x00\x00\x01", 8));
  ASSERT_NE(x, std::string::npos);
  ASSERT_NE(y, std::string::npos);
  EXPECT_EQ(Be32(main.app1.data() + x + 8), 4160u);
  EXPECT_EQ(Be32(main.app1.data() + y + 8), 3120u);
}

TEST(HybridJpegWriter, GivenMainPixelsAndAThumbnailInsideApp1) {
  HybridJpegBuilder b;
  b.mainPixels = hybridjpeg::RgbImage{48, 32, Bytes(48 * 32 * 3, 200)};
  b.exifThumbnail = hybridjpeg::PlainJpeg(8, 8);
  Layout l;
  Bytes file = b.Build(&l);
  Decoded main = Decode(file.data(), l.mainSize);
  EXPECT_EQ(main.width, 48);
  EXPECT_EQ(main.height, 32);
  // The thumbnail ends the APP1 payload, its FF D9 included.
  ASSERT_GE(main.app1.size(), b.exifThumbnail.size());
  EXPECT_TRUE(std::equal(b.exifThumbnail.begin(), b.exifThumbnail.end(), main.app1.end() - b.exifThumbnail.size()));
  const std::string app1(main.app1.begin(), main.app1.end());
  const size_t x = app1.find(std::string("\xA0\x02\x00\x04\x00\x00\x00\x01", 8));
  ASSERT_NE(x, std::string::npos);
  // 48 comes from the given pixels; the builder's own width is still 64.
  EXPECT_EQ(Be32(main.app1.data() + x + 8), 48u);
  // A 4 by 4 image needs 48 bytes, so 5 are refused before the encoder starts.
  EXPECT_THROW(hybridjpeg::JpegFromRgb(hybridjpeg::RgbImage{4, 4, Bytes(5)}), std::invalid_argument);
}

TEST(HybridJpegWriter, DepthPartsAndTrailerFollowTheSecondaryImage) {
  HybridJpegBuilder b;
  hybridjpeg::DepthParts d;
  d.disparity = Bytes(10, 0xAA);
  d.filled = Bytes(6, 0xBB);
  d.mattingMask = Bytes(3, 0xCC);
  d.bokehJpeg = Bytes(5, 0xDD);
  d.bokehType = 4;
  b.depth = d;
  Layout l;
  Bytes file = b.Build(&l);
  // Part A is an 8-byte tag, a size word and 10 bytes: 22. Part B has a tag, two size words and 6
  // + 3 bytes: 25. Part C has a tag, a size word, a 4-byte end mark, the type word and 5 bytes:
  // 25.
  const size_t a = 12 + 10, bb = 16 + 6 + 3, c = 20 + 5;
  ASSERT_EQ(file.size(), l.depthBlock + a + bb + c + 20);
  const uint8_t* t = file.data() + file.size() - 20;
  EXPECT_EQ(std::memcmp(t, "LMVO", 4), 0);
  EXPECT_EQ(std::memcmp(t + 16, "LMVO", 4), 0);
  // The trailer's distances are 72, 50 and 25, growing towards the front of the file.
  EXPECT_EQ(Le32(t + 4), a + bb + c);
  EXPECT_EQ(Le32(t + 8), bb + c);
  EXPECT_EQ(Le32(t + 12), c);
  // A reader can find the depth block this way from the end of the file, without parsing the
  // images.
  EXPECT_EQ(file.size() - 20 - Le32(t + 4), l.depthBlock);
  EXPECT_EQ(std::memcmp(file.data() + l.depthBlock, "zelI\xF1\xF2\xF3\xF4", 8), 0);
  EXPECT_EQ(std::memcmp(file.data() + l.depthBlock + a, "zelI\xF5\xF6\xF7\xF8", 8), 0);
  // The mask size lies behind part B's 12-byte head and the 6 filled bytes.
  EXPECT_EQ(Le32(file.data() + l.depthBlock + a + 12 + 6), 3u);
  EXPECT_EQ(std::memcmp(file.data() + l.depthBlock + a + bb, "zelI\xF9\xFA\xFB\xFC", 8), 0);
  // Skips the head, the 5 image bytes and the end mark to reach the bokeh type.
  EXPECT_EQ(Le32(file.data() + l.depthBlock + a + bb + 12 + 5 + 4), 4u);
}

}  // namespace
