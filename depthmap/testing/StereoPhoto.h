// Test tooling: dual-camera photos of a textured plane with a nearer rectangle,
// as the dual camera writes them (hybrid JPEG with the maker block).
#pragma once

#include <hybridjpeg/HybridJpeg.h>

#include <opencv2/core.hpp>

#include <utility>
#include <vector>

namespace depthmap::testing {

inline constexpr int kStereoWidth = 1280, kStereoHeight = 720;
// The nearer rectangle of the upright scene and the two disparities (pixels):
// the secondary camera sees every point kPlaneShift pixels to the left, the
// rectangle kNearShift.
inline const cv::Rect kNear(200, 100, 300, 240);
inline constexpr int kPlaneShift = 6, kNearShift = 22;

// The 464-byte calibration block the photos carry.
hybridjpeg::Bytes CalibrationBlock();

// The stored main and secondary images (RGB), turned so that rotation `type`
// makes them upright.
std::pair<hybridjpeg::RgbImage, hybridjpeg::RgbImage> StereoPair(int type);

// The photo: condition record, calibration, 3D tag word 0, orientation
// type x 90, then `extra` records.
hybridjpeg::Bytes StereoPhoto(int type, const std::vector<hybridjpeg::MakerRecord>& extra = {},
                              hybridjpeg::Layout* layout = nullptr);

}  // namespace depthmap::testing
