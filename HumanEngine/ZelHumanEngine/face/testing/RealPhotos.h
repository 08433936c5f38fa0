// Test tooling for the real-photo set of HumanEngine/testdata/realphotos
// (made by tools/fixtures/make_real_photo_fixtures.py): the photos decoded
// once per process, NV21 frames of them, the face kit's faces turned into the
// camera framework's face records, and pictures written for a person to look
// at into the build folder ("pictures/" under the test's working directory).
#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

#include "face/testing/SyntheticFace.h"

namespace hp_testing {

// "front_bow", "scene_dune", ... decoded (BGR) once and shared; an empty Mat
// when the file is missing.
const cv::Mat& RealPhoto(const std::string& name);

// BGR (even sizes) to NV21 with the BT.601 full-range colours the camera delivers.
std::vector<unsigned char> BgrToNv21(const cv::Mat& bgr);
// NV21 back to BGR, for pictures.
cv::Mat Nv21ToBgr(const unsigned char* nv21, int width, int height);

// The faces the face detector finds in an NV21 frame, as the camera framework
// reports them: landmarks 0..39 from the face kit and landmark 40 the
// philtrum, midway between the nose bottom (11) and the upper lip (21).
CameraFaces DetectCameraFaces(const unsigned char* nv21, int width, int height);

// Writes `image` as pictures/<name>.png under the working directory.
void SavePicture(const std::string& name, const cv::Mat& image);

}  // namespace hp_testing
