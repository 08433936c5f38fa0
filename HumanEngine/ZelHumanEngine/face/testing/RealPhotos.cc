/*
 * Loads test photos and converts them between BGR and NV21, runs the face detector on a frame and
 * saves pictures for viewing. A typical path goes from a decoded photo through its NV21 bytes to
 * the detected faces, and back to BGR for a picture.
 */
#include "face/testing/RealPhotos.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "face/detector/FaceDetector.h"
#include "face/records/LandmarkRoles.h"

namespace hp_testing {

// The lock is held through decoding, so two threads never decode a photo twice. A std::map keeps
// its elements in place, so returned references survive later insertions. A failed read is stored
// as an empty Mat and not retried.
const cv::Mat& RealPhoto(const std::string& name) {
  static std::mutex lock;
  static std::map<std::string, cv::Mat> decoded;
  std::lock_guard<std::mutex> guard(lock);
  auto it = decoded.find(name);
  if (it != decoded.end()) return it->second;
  const char* source = std::getenv("HANDSET_SOURCE_DIR");
  const std::string path =
      std::string(source ? source : ".") + "/HumanEngine/testdata/realphotos/" + name + ".jpg";
  return decoded[name] = cv::imread(path, cv::IMREAD_COLOR);
}

std::vector<unsigned char> BgrToNv21(const cv::Mat& bgr) {
  cv::Mat i420;
  cv::cvtColor(bgr, i420, cv::COLOR_BGR2YUV_I420);
  // I420 holds the whole U plane and then the whole V plane, each a quarter of the luma size; NV21
  // interleaves them with V first.
  const size_t luma = static_cast<size_t>(bgr.cols) * bgr.rows, quarter = luma / 4;
  std::vector<unsigned char> nv21(luma * 3 / 2);
  std::copy(i420.data, i420.data + luma, nv21.begin());
  const unsigned char* u = i420.data + luma;
  const unsigned char* v = u + quarter;
  for (size_t i = 0; i < quarter; ++i) {
    nv21[luma + 2 * i] = v[i];
    nv21[luma + 2 * i + 1] = u[i];
  }
  return nv21;
}

cv::Mat Nv21ToBgr(const unsigned char* nv21, int width, int height) {
  // Wraps the caller's bytes without copying; the cast only satisfies the constructor, as the
  // conversion just reads them.
  cv::Mat yuv(height * 3 / 2, width, CV_8UC1, const_cast<unsigned char*>(nv21));
  cv::Mat bgr;
  cv::cvtColor(yuv, bgr, cv::COLOR_YUV2BGR_NV21);
  return bgr;
}

CameraFaces DetectCameraFaces(const unsigned char* nv21, int width, int height) {
  std::vector<camera_face> room(MAX_FACE_NUM);
  // The record borrows the array of `room`, which therefore has to outlive the detection and the
  // loop below.
  camera_frame_metadata record{0, 0, room.data()};
  FaceDetector detector;
  detector.SetDtAngle(1);
  detector.faceDetection(const_cast<unsigned char*>(nv21), width, height, &record);
  CameraFaces faces;
  for (int i = 0; i < record.number_of_faces; ++i) {
    camera_face face = room[i];
    int32_t* philtrum = face.landmarks[landmark::kPhiltrum];
    philtrum[0] = (face.landmarks[landmark::kNoseBottom][0] + face.landmarks[landmark::kUpperLip][0]) >> 1;
    philtrum[1] = (face.landmarks[landmark::kNoseBottom][1] + face.landmarks[landmark::kUpperLip][1]) >> 1;
    faces.Add(face);
  }
  return faces;
}

void SavePicture(const std::string& name, const cv::Mat& image) {
  std::filesystem::create_directories("pictures");
  cv::imwrite("pictures/" + name + ".png", image);
}

}  // namespace hp_testing
