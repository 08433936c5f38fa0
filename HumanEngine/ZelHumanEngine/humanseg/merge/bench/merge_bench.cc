// The whole main/front merge on a 4032 x 3024 main photo with a 1024 x 768
// front photo (argument 0; its working size 1024 x 576 squashes the face,
// which the detector then misses) and a 4032 x 3024 front photo (argument 1;
// working size 1024 x 768, the still chain runs), and the two decode jobs on
// two threads against one after the other. Photos are made at start-up: the
// astronaut fixture scaled up as the front camera, a generated scene as the
// main camera.
#include <benchmark/benchmark.h>
#include <opencv2/core/core_c.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <platform/root_path.h>
#include <platform/root_testing.h>
#include <pthread.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "humanseg/merge/CMainFrontMerge.h"
#include "humanseg/merge/DecodeJob.h"
#include "keyfile/keyfile.h"

namespace {

std::vector<unsigned char> Jpeg(const cv::Mat& image) {
  std::vector<unsigned char> out;
  cv::imencode(".jpg", image, out, {cv::IMWRITE_JPEG_QUALITY, 92});
  return out;
}

// Integer division places the shapes: at 4032 x 3024 the lower band starts at row 1814 and is 1209
// rows high, so the very last row keeps the background colour.
cv::Mat Scene(int width, int height) {
  cv::Mat scene(height, width, CV_8UC3, cv::Scalar(200, 170, 120));
  cv::rectangle(scene, cv::Rect(0, height * 3 / 5, width, height * 2 / 5), cv::Scalar(60, 140, 70), cv::FILLED);
  cv::rectangle(scene, cv::Rect(width / 10, height / 3, width / 4, height / 4), cv::Scalar(90, 100, 160), cv::FILLED);
  return scene;
}

// The inputs shared by all benchmarks, encoded once so that this work stays out of the timings.
// The order of frontJpeg matters: the benchmark argument is its index.
struct Photos {
  Photos() {
    const char* src = std::getenv("HANDSET_SOURCE_DIR");
    // Without the variable the path is relative to the working directory. If the fixture is not
    // found, imread returns an empty image and the resize below throws.
    cv::Mat astronaut = cv::imread(std::string(src ? src : ".") + "/HumanEngine/testdata/astronaut_front_640x480.jpg");
    for (cv::Size size : {cv::Size(1024, 768), cv::Size(4032, 3024)}) {
      cv::Mat front;
      cv::resize(astronaut, front, size);
      frontJpeg.push_back(Jpeg(front));
    }
    mainJpeg = Jpeg(Scene(4032, 3024));
    // A key file under a temporary root, as the device keeps one.
    const std::string path = platform::RootPath(keyfile::kMergeKeyDefaultPath);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<char> table(keyfile::kMergeKeyTableSize);
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<char>(i * 37 + 11);
    // The temporary stream closes at the end of this statement, so the key is on disk before a
    // merge looks for it.
    std::ofstream(path, std::ios::binary).write(table.data(), table.size());
  }
  std::vector<unsigned char> mainJpeg;
  std::vector<std::vector<unsigned char>> frontJpeg;
  // Although declared last, it is constructed before the constructor's body runs, so the key path
  // above already resolves under it.
  platform::ScopedRoot root;
};

// Built on the first call, which each benchmark makes before its timed loop, and kept to the end
// of the program together with the temporary root.
Photos& Shared() {
  static Photos photos;
  return photos;
}

void BM_WholeMerge(benchmark::State& state) {
  Photos& p = Shared();
  // RGBA room for the whole main photo: 4032 x 3024 x 4 = 48,771,072 bytes.
  std::vector<unsigned char> rgba(4032u * 3024u * 4), result(8 << 20);
  CMainFrontMerge merge;
  for (auto _ : state) {
    // Set up afresh in each round because the merge writes its results into them: resultLen goes
    // in as the room in the buffer and comes back as a length, which would be too little room for
    // the next round.
    front_coordi rects[2] = {{1200, 1000, 2800, 3024}, {0, 0, 0, 0}};
    float g[3] = {0, 9.8f, 0};
    human_merge_input_data_t data = {0, g, nullptr, result.data(), 0, static_cast<int>(result.size())};
    std::vector<unsigned char>& front = p.frontJpeg[state.range(0)];
    const int status = merge.MergeMainFrontImage(p.mainJpeg.data(), p.mainJpeg.size(), nullptr, 0, front.data(),
                                                 front.size(), nullptr, 0, rgba.data(), rgba.size(), rects, 2, &data);
    if (status != MERGE_OK) state.SkipWithError("merge failed");
  }
  // Shows which path was really measured, as that depends on the detector finding a face and not
  // on the argument alone.
  state.SetLabel(merge.snapshotSegMode() == 0 ? "still chain ran" : "no face: window mask");
}

// Owns what the two decode jobs produce, index 0 for the main photo and 1 for the front one. The
// jobs write through pointers into this object, so it must outlive them.
struct Slots {
  IplImage* decoded[2] = {nullptr, nullptr};
  IplImage* resized[2] = {nullptr, nullptr};
  unsigned char* nv21[2] = {nullptr, nullptr};
  unsigned char* jpeg = nullptr;
  int jpegLength = -1;
  // Fills the global threadInfo. Only the front job re-encodes, so the main job gets null for the
  // payload and its length.
  void Jobs(Photos& p, int front) {
    threadInfo[0] = {static_cast<int>(p.mainJpeg.size()), p.mainJpeg.data(), &decoded[0], &resized[0], &nv21[0], 2.5f,
                     false, nullptr, nullptr};
    threadInfo[1] = {static_cast<int>(p.frontJpeg[front].size()), p.frontJpeg[front].data(), &decoded[1], &resized[1],
                     &nv21[1], 2.5f, true, &jpeg, &jpegLength};
  }
  void Release() {
    for (int i = 0; i < 2; ++i) {
      cvReleaseImage(&decoded[i]);
      cvReleaseImage(&resized[i]);
      free(nv21[i]);
      // cvReleaseImage clears its pointer but free does not; without this the destructor's Release
      // would free the frame a second time.
      nv21[i] = nullptr;
    }
  }
  ~Slots() {
    Release();
    free(jpeg);
  }
};

void BM_DecodeTwoThreads(benchmark::State& state) {
  Photos& p = Shared();
  Slots s;
  for (auto _ : state) {
    s.Jobs(p, static_cast<int>(state.range(0)));
    pthread_t t[2];
    for (int i = 0; i < 2; ++i) pthread_create(&t[i], nullptr, thread_func_decode, &threadInfo[i]);
    // Both threads must be done before Release frees what they write.
    for (int i = 0; i < 2; ++i) pthread_join(t[i], nullptr);
    s.Release();
  }
}

// The same jobs and the same Release as the threaded version, so the difference between the two is
// the threading, including the cost of starting and joining the threads.
void BM_DecodeSerial(benchmark::State& state) {
  Photos& p = Shared();
  Slots s;
  for (auto _ : state) {
    s.Jobs(p, static_cast<int>(state.range(0)));
    thread_func_decode(&threadInfo[0]);
    thread_func_decode(&threadInfo[1]);
    s.Release();
  }
}

// Real time is needed here because the decoding runs on other threads, whose work the default
// measure, the CPU time of the calling thread, would miss.
BENCHMARK(BM_WholeMerge)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeTwoThreads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeSerial)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
