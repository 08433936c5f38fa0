/*
 * Checks the face, colour and JPEG conversions against numbers worked out by hand or against a
 * second conversion path. Face tests feed camera rectangles and landmarks through CHumanSegment
 * and read back the records and the snapshot mode. Colour tests use tiny images whose bytes
 * differ, so that a wrong index or a swapped channel changes the result, and one of them runs the
 * same odd-height frames through three converters. Buffers have the exact size the conversion is
 * entitled to.
 */
#include <failalloc/failalloc.h>
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <functional>
#include <vector>

#include "humanseg/align/CImageAlign.h"
#include "humanseg/frontend/CHumanSegment.h"
#include "humanseg/stillseg/CStillHumanSegment.h"

namespace {

// A detection whose face room is refused hands out no faces, never the last
// frame's, and takes the no-face road.
TEST(FaceConversionTest, RefusedFaceRoomLeavesNoStaleFaces) {
  std::vector<FACE_INFO_t> records(MAX_FACE_NUM);
  face_frame_metadata_t faces{3, records.data(), -1};  // the last frame's three faces
  std::vector<unsigned char> nv21(64 * 48 * 3 / 2, 128);
  CHumanSegment segment(0, 0);
  {
    // The size is the same product that runFaceDetection passes to calloc; if that allocation
    // changes, this line must follow or the refusal is no longer exercised.
    const failalloc::ShortMemory shortMemory(MAX_FACE_NUM * sizeof(camera_face), failalloc::kCAllocator);
    segment.runFaceDetection(nv21.data(), 64, 48, &faces, 1);
  }
  // The count started at 3, so 0 shows that it was cleared although no detection ran.
  EXPECT_EQ(faces.number_of_faces, 0);
  EXPECT_EQ(segment.SnapshotSegMode(), 2);
}

TEST(FaceConversionTest, CameraFacesBecomeShrunkClampedRecords) {
  camera_face cam{};
  // Left, top, right, bottom: 200 wide and 100 high, with the left edge outside the image to
  // exercise the clamping.
  cam.rect[0] = -20;
  cam.rect[1] = 10;
  cam.rect[2] = 180;
  cam.rect[3] = 110;
  // x = k and y = 100 + k tell pairs and axes apart, so a shifted index or swapped axis shows.
  for (int k = 0; k < 44; ++k) {
    cam.landmarks[k][0] = k;
    cam.landmarks[k][1] = 100 + k;
  }
  camera_frame_metadata meta{1, 0, &cam};
  std::vector<FACE_INFO_t> records(MAX_FACE_NUM);
  face_frame_metadata_t faces{0, records.data(), -1};
  static CHumanSegment shared(0, 0);
  shared.getFaceInfo(&meta, &faces, 200, 200, 1);
  ASSERT_EQ(faces.number_of_faces, 1);
  // ow = 180, oh = 90, x = 80 - 90 = -10 -> 0, y = 60 - 45 = 15, width = min(180, 90) = 90.
  EXPECT_EQ(records[0].faceRect.x, 0);
  // The shrunk sides are nine tenths of 200 and 100, and the centre is ((-20 + 180) / 2, (10 +
  // 110) / 2) = (80, 60).
  EXPECT_EQ(records[0].faceRect.y, 15);
  EXPECT_EQ(records[0].faceRect.width, 90);
  EXPECT_EQ(records[0].faceRect.height, 90);
  // Landmark 39 keeps y = 100 + 39: shrinking the rectangle does not move the landmarks.
  EXPECT_EQ(records[0].landmarks[39].y, 139);

  meta.number_of_faces = 0;
  shared.getFaceInfo(&meta, &faces, 200, 200, 1);
  EXPECT_EQ(shared.SnapshotSegMode(), 2);

  FACE_INFO_t info{};
  cam.rect[0] = -1000;
  cam.rect[1] = 0;
  cam.rect[2] = 0;
  cam.rect[3] = 1000;
  shared.ConvertFaceInfo(&cam, &info, 640, 480, true);
  EXPECT_EQ(info.faceRect.x, 0);
  // The top edge gives 480 * 1000 / 2000 = 240 and the bottom one 480 * 2000 / 2000 = 480, hence
  // the height of 240 below.
  EXPECT_EQ(info.faceRect.y, 240);
  EXPECT_EQ(info.faceRect.width, 320);
  EXPECT_EQ(info.faceRect.height, 240);
  EXPECT_EQ(info.landmarks[40].x, 40);

  // x is halved and y doubled, so exchanged factors would fail: landmark 40 has y = 140, which
  // becomes 280.
  shared.resizeFaceinfo(&cam, 640, 480, 320, 960);
  EXPECT_EQ(cam.rect[0], -500);
  EXPECT_EQ(cam.rect[3], 2000);
  EXPECT_EQ(cam.landmarks[40][1], 280);
  EXPECT_EQ(cam.landmarks[41][1], 141);  // only pairs 0 to 40 are scaled
}

TEST(ColourConversionTest, BgrAndNv21AgreeWithTheFormulas) {
  IplImage* image = cvCreateImage(cvSize(4, 2), IPL_DEPTH_8U, 3);
  // i / 12 is the row and i % 12 the byte in it; going through widthStep keeps the pattern right
  // if rows are padded. Values run from 40 to 224.
  for (int i = 0; i < 24; ++i) image->imageData[(i / 12) * image->widthStep + i % 12] = char(40 + i * 8);
  std::vector<unsigned char> nv21(12);
  CHumanSegment::ConvertIplImage2YUV(image, nv21.data());
  // Pixel (1, 1): B, G, R = 40 + 15*8, 40 + 16*8, 40 + 17*8 = 160, 168, 176; it writes the pair.
  const double R = 176, G = 168, B = 160;
  // Index 5 is row 1, column 1 of the 4-wide luma plane: 52.624 + 98.616 + 18.24 = 169.48, cut to
  // 169.
  EXPECT_EQ(nv21[5], int(0.299 * R + 0.587 * G + 0.114 * B));
  // Chroma starts after the 8 luma bytes, V before U. V is 5.72 cut to 5, then (5 + 156) / 312 *
  // 255 = 131.6, cut to 131.
  EXPECT_EQ(nv21[8], int((int(0.615 * R - 0.51499 * G - 0.10001 * B) + 156) / 312.0 * 255));
  // U is -4.66, which the cast cuts toward zero to -4; then (-4 + 111) / 222 * 255 = 122.9, cut to
  // 122.
  EXPECT_EQ(nv21[9], int((int(-0.14713 * R - 0.28886 * G + 0.436 * B) + 111) / 222.0 * 255));

  std::vector<unsigned char> rgba(32, 7);
  CHumanSegment::copyFromIplImgToRGBA(image, rgba.data());
  EXPECT_EQ(rgba[0], 40 + 2 * 8);
  EXPECT_EQ(rgba[2], 40);
  EXPECT_EQ(rgba[3], 7);  // the fourth byte is not written
  cvReleaseImage(&image);
}

// A frame of width x height x 3/2 bytes, exactly, so that ASan sees a read past it.
std::vector<unsigned char> OddFrame(int w, int h) {
  std::vector<unsigned char> f(static_cast<size_t>(w) * h * 3 / 2);
  // A step of 53 is coprime with 256, so no value repeats within 256 bytes; the largest frame here
  // has 45, and a read from a wrong position gives a different value.
  for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<unsigned char>(37 + i * 53);
  return f;
}

// Copies pixels without row padding, whose contents are unspecified, and stops after `rows` so
// that the taller reference can be compared on its first h rows.
std::vector<unsigned char> Bgr(const IplImage* image, int rows) {
  std::vector<unsigned char> out;
  for (int y = 0; y < rows; ++y)
    out.insert(out.end(), image->imageData + y * image->widthStep, image->imageData + y * image->widthStep + image->width * 3);
  return out;
}

// The reference is the even-height path: the odd frame with its last luma row
// repeated below it and its last chroma row repeated (grey chroma where it has
// none) is an ordinary frame whose first `h` rows must come out the same.
TEST(ColourConversionTest, OddHeightsReadOnlyTheFrameAndMatchTheEvenFrameTheyAreCutFrom) {
  using Convert = std::function<void(unsigned char*, int, int, IplImage*)>;
  CHumanSegment human(0, 0);
  CStillHumanSegment still(4, 4);
  const std::vector<std::pair<const char*, Convert>> converters = {
      {"CHumanSegment", [&](unsigned char* f, int w, int h, IplImage* i) { human.ConvertYUV2RGB2IplImage(f, w, h, i); }},
      {"CStillHumanSegment", [&](unsigned char* f, int w, int h, IplImage* i) { still.ConvertYUV2RGB2IplImage(f, w, h, i); }},
      {"CImageAlign", [](unsigned char* f, int w, int h, IplImage* i) { CImageAlign::ConvertYUV2RGB2IplImage(f, w, h, i); }},
  };
  // Widths stay even because odd ones are refused; 4 x 1 is the case without a whole chroma row.
  const std::vector<std::pair<int, int>> sizes = {{4, 3}, {4, 1}, {6, 5}, {2, 7}};
  for (const auto& [name, convert] : converters) {
    for (const auto& [w, h] : sizes) {
      SCOPED_TRACE(testing::Message() << name << " " << w << " x " << h);
      std::vector<unsigned char> odd = OddFrame(w, h);
      std::vector<unsigned char> even(odd.begin(), odd.begin() + w * h);
      even.insert(even.end(), odd.begin() + (h - 1) * w, odd.begin() + h * w);
      // Whole chroma rows in the odd frame: 6 x 5 has 2. The half row left at the end of its bytes
      // is not used for the reference.
      const int rows = h / 2;
      for (int r = 0; r < rows; ++r) even.insert(even.end(), odd.begin() + w * h + r * w, odd.begin() + w * h + (r + 1) * w);
      if (rows > 0)
        even.insert(even.end(), odd.begin() + w * h + (rows - 1) * w, odd.begin() + w * h + rows * w);
      else
        even.insert(even.end(), w, 128);
      // For 4 x 3: 12 luma bytes, 4 repeated, 4 chroma and 4 repeated make 24 = 4 * 4 * 3 / 2.
      ASSERT_EQ(even.size(), static_cast<size_t>(w) * (h + 1) * 3 / 2);

      IplImage* got = cvCreateImage(cvSize(w, h), IPL_DEPTH_8U, 3);
      IplImage* want = cvCreateImage(cvSize(w, h + 1), IPL_DEPTH_8U, 3);
      // A known fill makes a refused frame or a skipped row show up as a mismatch instead of
      // leaving uninitialized pixels to compare.
      cvSet(got, cvScalarAll(1), nullptr);
      convert(odd.data(), w, h, got);
      convert(even.data(), w, h + 1, want);
      EXPECT_EQ(Bgr(got, h), Bgr(want, h));
      cvReleaseImage(&got);
      cvReleaseImage(&want);
    }
  }
  // A one-row frame has no chroma: Y = 116 gives 1.164 * 116 - 16 = 119.0 in every channel.
  std::vector<unsigned char> row(6, 116);
  IplImage* grey = cvCreateImage(cvSize(4, 1), IPL_DEPTH_8U, 3);
  CImageAlign::ConvertYUV2RGB2IplImage(row.data(), 4, 1, grey);
  EXPECT_EQ(Bgr(grey, 1), std::vector<unsigned char>(12, 119));
  cvReleaseImage(&grey);
}

TEST(ColourConversionTest, JpegEndsAtItsEndOfImageMarker) {
  IplImage* image = cvCreateImage(cvSize(64, 48), IPL_DEPTH_8U, 3);
  cvSet(image, cvScalar(10, 120, 200));
  // imageSize is the capacity EncodeJpgByCv assumes for `out`; here it is 64 * 48 * 3 = 9216
  // bytes.
  std::vector<unsigned char> out(size_t(image->imageSize));
  const int length = CHumanSegment::EncodeJpgByCv(image, out.data());
  // A JPEG's start and end markers alone take 4 bytes, so a real image must be longer.
  ASSERT_GT(length, 4);
  EXPECT_EQ(out[size_t(length) - 2], 0xFF);
  EXPECT_EQ(out[size_t(length) - 1], 0xD9);
  cv::Mat decoded = cv::imdecode(cv::Mat(1, length, CV_8UC1, out.data()), cv::IMREAD_COLOR);
  ASSERT_FALSE(decoded.empty());
  // Channel 2 is red in BGR order; the tolerance of 4 allows for JPEG's lossy coding.
  EXPECT_NEAR(decoded.at<cv::Vec3b>(10, 10)[2], 200, 4);
  EXPECT_EQ(CHumanSegment::EncodeJpgByCv(nullptr, out.data()), -1);
  cvReleaseImage(&image);
  EXPECT_EQ(CHumanSegment::M_32bitAlignedMalloc(0, 257, nullptr), nullptr);
  void* p = CHumanSegment::M_32bitAlignedMalloc(5, 257, nullptr);
  EXPECT_NE(p, nullptr);
  std::free(p);
}

}  // namespace
