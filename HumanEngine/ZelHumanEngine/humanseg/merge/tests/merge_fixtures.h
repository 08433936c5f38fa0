// Photos of the merge tests: the astronaut fixture as the front camera, a
// generated outdoor scene as the main camera, any size made at run time.
#pragma once

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <string>
#include <vector>

inline cv::Mat AstronautFront() {
  const char* src = std::getenv("HANDSET_SOURCE_DIR");
  return cv::imread(std::string(src ? src : ".") + "/HumanEngine/testdata/astronaut_front_640x480.jpg",
                    cv::IMREAD_COLOR);
}

// Sky, a horizon, a building block and a few trees; no faces.
inline cv::Mat GeneratedScene(int width, int height) {
  cv::Mat scene(height, width, CV_8UC3);
  for (int y = 0; y < height; ++y) {
    const double t = static_cast<double>(y) / height;
    const cv::Vec3b sky(static_cast<uchar>(230 - 60 * t), static_cast<uchar>(190 - 40 * t), static_cast<uchar>(140 - 30 * t));
    const cv::Vec3b grass(static_cast<uchar>(40 + 20 * t), static_cast<uchar>(120 + 30 * t), static_cast<uchar>(60));
    for (int x = 0; x < width; ++x) scene.at<cv::Vec3b>(y, x) = y < height * 3 / 5 ? sky : grass;
  }
  cv::rectangle(scene, cv::Rect(width / 10, height / 3, width / 4, height * 4 / 15), cv::Scalar(90, 100, 160),
                cv::FILLED);
  for (int i = 0; i < 4; ++i) {
    const cv::Point c(width / 2 + i * width / 9, height * 3 / 5 - height / 12);
    cv::circle(scene, c, height / 12, cv::Scalar(30, 90 + 10 * i, 40), cv::FILLED);
  }
  return scene;
}

inline std::vector<unsigned char> Jpeg(const cv::Mat& image, int quality = 92) {
  std::vector<unsigned char> out;
  cv::imencode(".jpg", image, out, {cv::IMWRITE_JPEG_QUALITY, quality});
  return out;
}

inline cv::Mat Resized(const cv::Mat& image, int width, int height) {
  cv::Mat out;
  cv::resize(image, out, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);
  return out;
}
