// Test tooling: writes hybrid JPEG photos as the dual camera does.
//
//   main JPEG      FF D8, [APP0 JFIF], APP1 "Exif\0\0" with a big-endian TIFF
//                  whose Exif IFD holds PixelXDimension (A002) and
//                  PixelYDimension (A003) as LONGs and a MakerNote that is the
//                  maker block, then a real baseline image and FF D9
//   secondary      a second JPEG right behind the main one
//   depth block    optional parts A, B, C headed "zelI" F1F2F3F4 / F5F6F7F8 /
//                  F9FAFBFC and the 20-byte "LMVO" trailer
//
// Maker block (all words u32le): "zelI", reserved word (0), two spare words,
// record count N, N records of {type, spare word, count or size, values}.
// Fields left at their defaults give a well-formed file; the damage fields
// produce the broken files that readers must survive.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace hybridjpeg {

using Bytes = std::vector<uint8_t>;

struct MakerRecord {
  int32_t type = 0;
  int32_t count = 0;  // the count or size word
  Bytes values;       // what follows the 12-byte head
  uint32_t spare = 0;

  static MakerRecord Condition(int32_t value);
  static MakerRecord Vcm(const std::vector<int32_t>& values);  // the first is the VCM value
  static MakerRecord FocusArea(int32_t left, int32_t top, int32_t width, int32_t height);
  static MakerRecord TimeStamp(int32_t seconds, int32_t milliseconds);
  static MakerRecord FocusDistance(int32_t value);
  static MakerRecord Calibration(const Bytes& data);
  static MakerRecord Tag3D(uint32_t word);
  static MakerRecord Orientation(int32_t degrees, int32_t rotation);
  static MakerRecord OtpCalibration(const Bytes& data);
  // Any head and values, for unknown types and lying counts.
  static MakerRecord Raw(int32_t type, int32_t count, const Bytes& values);
};

struct DepthParts {
  Bytes disparity;                 // part A data as stored (D bytes)
  std::optional<Bytes> filled;     // part B filled map as stored (F bytes)
  Bytes mattingMask;               // part B mask (M bytes; empty writes M = 0)
  std::optional<Bytes> bokehJpeg;  // part C
  int32_t bokehType = 1;
  bool trailer = true;
};

// Where the pieces of a built file lie (byte offsets from the file start).
struct Layout {
  size_t app1 = 0;          // the APP1 marker
  size_t makerBlock = 0;    // "zelI" of the maker block (0 without one)
  std::vector<size_t> records;  // each record's head
  size_t mainSize = 0;      // bytes of the main JPEG, its FF D9 included
  size_t secondary = 0;     // first byte of the secondary image
  size_t secondarySize = 0;
  size_t depthBlock = 0;    // first byte of part A (0 without depth parts)
};

// Packed 8-bit RGB, row after row.
struct RgbImage {
  int width = 0;
  int height = 0;
  Bytes rgb;
};

struct HybridJpegBuilder {
  int width = 64;  // main image, also written into the EXIF size tags
  int height = 48;
  // The main image's pixels (its size replaces width and height); without
  // them the main image is PlainJpeg's gradient.
  std::optional<RgbImage> mainPixels;
  // Bytes placed at the end of the APP1 payload, as a camera places the EXIF
  // thumbnail there (e.g. a small JPEG with its own FF D9).
  Bytes exifThumbnail;
  bool app0 = false;  // a JFIF APP0 in front of the APP1
  std::vector<MakerRecord> records;
  bool secondaryImage = true;
  int secondaryWidth = 32;
  int secondaryHeight = 24;
  Bytes secondary;  // used as the secondary image when not empty
  std::optional<DepthParts> depth;

  // Damage.
  bool makerBlock = true;                     // false: no maker note at all
  std::optional<int32_t> pixelXDimension;     // EXIF tag values other than the image size
  std::optional<int32_t> pixelYDimension;
  uint32_t blockReserved = 0;                 // non-zero makes the block invalid
  std::optional<int32_t> recordCount;         // N other than the number of records
  std::optional<uint16_t> app1LengthField;    // the APP1 length word as written

  Bytes Build() const;
  Bytes Build(Layout* layout) const;
};

// A plain baseline JPEG (libjpeg-turbo) of a colour gradient, SOI to EOI.
Bytes PlainJpeg(int width, int height, int quality = 90);

// A baseline JPEG of the given pixels, SOI to EOI, without a JFIF header.
Bytes JpegFromRgb(const RgbImage& image, int quality = 90);

}  // namespace hybridjpeg
