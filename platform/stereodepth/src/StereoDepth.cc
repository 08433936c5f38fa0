// The stereo depth stand-in: OpenCV's semi-global matcher on the two Y planes,
// one horizontal band at a time so that an abort is seen between bands, with a
// left-right check for the occlusion map. Disparities are mapped to 0..1022
// over the search range (nearer = larger); 1023 marks no depth. The last few
// computations are kept with their planes: a process that hands in planes it
// handed in before gets the same maps again without matching (test programs
// run one stereo pair through many requests, and matching was most of their
// time).
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "recent/RecentResults.h"
#include "stereodepth/alDE_SDE_TWO.h"
#include "stereodepth/stereodepth_testing.h"

namespace {

constexpr int kDisparities = 64;
constexpr int kBlockSize = 5;
constexpr int kBands = 8;
constexpr int kBandMargin = 8;  // rows matched beyond each band
constexpr uint16_t kHole = 1023;
constexpr uint16_t kMaxDisparityValue = 1022;
constexpr int kLeftRightTolerance = 1;
constexpr size_t kRememberedComputations = 4;

// What one caller configured: each thread that drives the engine has its own,
// so that two requests on two threads do not share buffers.
struct Session {
  int width = 0, height = 0;
  bool ready = false;
  uint8_t* occlusion = nullptr;
  uint8_t* noise = nullptr;
};

thread_local Session session;

struct Engine {
  std::mutex lock;
  std::condition_variable released;
  bool hold = false;
  std::vector<std::string> calls;
  int scriptedResult = 0;
  int scriptedInit = 0;
  int deformCause = 0;
  bool warped = false;
  stereodepth::FocusZone zone{};
  int threads = 1;
  bool skip = false;
  std::atomic<bool> abort{false};
  std::atomic<bool> computing{false};
};

Engine& State() {
  static Engine engine;
  return engine;
}

void Record(const char* name) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().calls.emplace_back(name);
}

cv::Ptr<cv::StereoSGBM> Matcher() {
  return cv::StereoSGBM::create(0, kDisparities, kBlockSize, 8 * kBlockSize * kBlockSize,
                                32 * kBlockSize * kBlockSize, 1, 0, 10, 100, 2, cv::StereoSGBM::MODE_SGBM_3WAY);
}

// Disparities (x16) of left against right over rows [begin, end), and those of
// right against left for the left-right check.
void MatchBand(const cv::Mat& left, const cv::Mat& right, int begin, int end, cv::Mat& leftDisp, cv::Mat& rightDisp) {
  const int from = std::max(0, begin - kBandMargin), to = std::min(left.rows, end + kBandMargin);
  const cv::Range rows(from, to);
  cv::Mat l, r;
  Matcher()->compute(left.rowRange(rows), right.rowRange(rows), l);
  cv::Mat lf, rf, rd;
  cv::flip(left.rowRange(rows), lf, 1);
  cv::flip(right.rowRange(rows), rf, 1);
  Matcher()->compute(rf, lf, rd);
  cv::flip(rd, r, 1);
  l.rowRange(begin - from, end - from).copyTo(leftDisp.rowRange(begin, end));
  r.rowRange(begin - from, end - from).copyTo(rightDisp.rowRange(begin, end));
}

bool WaitWhileHeld(Engine& e) {
  std::unique_lock<std::mutex> guard(e.lock);
  e.released.wait(guard, [&] { return !e.hold || e.abort.load(); });
  e.hold = false;  // only the next computation is held
  return !e.abort.load();
}

// The maps of one computation, with the Y planes they came from.
struct Computed {
  int width = 0, height = 0;
  std::vector<uint8_t> left, right;
  std::vector<uint16_t> depth;
  std::vector<uint8_t> occlusion, noise;
};

recent::RecentResults<Computed, kRememberedComputations>& Remembered() {
  static recent::RecentResults<Computed, kRememberedComputations> computations;
  return computations;
}

// Matches the planes of a session: depth, occlusion and noise maps.
bool Match(Engine& e, const Session& s, const uint8_t* subPlanes, const uint8_t* mainPlanes, Computed& out) {
  const cv::Mat left(s.height, s.width, CV_8UC1, const_cast<uint8_t*>(mainPlanes));
  const cv::Mat right(s.height, s.width, CV_8UC1, const_cast<uint8_t*>(subPlanes));
  cv::Mat leftDisp(s.height, s.width, CV_16S), rightDisp(s.height, s.width, CV_16S);
  for (int band = 0; band < kBands; ++band) {
    if (e.abort.load()) return false;
    MatchBand(left, right, s.height * band / kBands, s.height * (band + 1) / kBands, leftDisp, rightDisp);
  }
  if (e.abort.load()) return false;
  const size_t n = size_t(s.width) * s.height;
  out.depth.resize(n);
  out.occlusion.resize(n);
  out.noise.resize(n);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const size_t i = size_t(y) * s.width + x;
      const int16_t raw = leftDisp.at<int16_t>(y, x);
      const bool matched = raw >= 0;
      bool occluded = false;
      if (matched) {
        const int d = (raw + 8) / 16, xr = x - d;
        occluded = xr < 0 || std::abs(rightDisp.at<int16_t>(y, xr) - raw) > 16 * kLeftRightTolerance;
      }
      out.occlusion[i] = occluded ? 1 : 0;
      out.noise[i] = matched ? 0 : 1;
      out.depth[i] = matched && !occluded ? uint16_t(std::min<int>(kMaxDisparityValue,
                                                                   raw * kMaxDisparityValue / (16 * (kDisparities - 1))))
                                          : kHole;
    }
  return true;
}

void HandOut(const Computed& c, const Session& s, uint16_t* depth) {
  std::copy(c.depth.begin(), c.depth.end(), depth);
  if (s.occlusion) std::copy(c.occlusion.begin(), c.occlusion.end(), s.occlusion);
  if (s.noise) std::copy(c.noise.begin(), c.noise.end(), s.noise);
}

int Compute(Engine& e, Session& s, uint16_t* depth, const uint8_t* subPlanes, const uint8_t* mainPlanes) {
  if (e.abort.load()) return kAlDeAborted;
  const auto samePlanes = [&](const Computed& c) {
    return c.width == s.width && c.height == s.height && std::equal(c.left.begin(), c.left.end(), mainPlanes) &&
           std::equal(c.right.begin(), c.right.end(), subPlanes);
  };
  if (Remembered().Find(samePlanes, [&](const Computed& c) { HandOut(c, s, depth); })) return 0;
  Computed c;
  if (!Match(e, s, subPlanes, mainPlanes, c)) return kAlDeAborted;
  const size_t n = size_t(s.width) * s.height;
  c.width = s.width;
  c.height = s.height;
  c.left.assign(mainPlanes, mainPlanes + n);
  c.right.assign(subPlanes, subPlanes + n);
  HandOut(c, s, depth);
  Remembered().Add(std::move(c));
  return 0;
}

}  // namespace

extern "C" {

int alDE_DisparityBase_Set_SDE_TWO(int) {
  Record("alDE_DisparityBase_Set_SDE_TWO");
  return 0;
}

int alDE_Init_SDE_TWO(const uint8_t* calibration, int calibrationSize, int width, int height, int, const uint8_t*) {
  Record("alDE_Init_SDE_TWO");
  if (State().scriptedInit != 0) {
    const int result = State().scriptedInit;
    State().scriptedInit = 0;
    session.ready = false;
    return result;
  }
  session.ready = calibration && calibrationSize > 0 && width > 0 && height > 0;
  session.width = width;
  session.height = height;
  State().abort = false;
  return session.ready ? 0 : 1;
}

void alDE_SDE_MODE_Set_SDE_TWO(int) { Record("alDE_SDE_MODE_Set_SDE_TWO"); }

void alDE_VersionInfo_Get_SDE_TWO(char* text, int size) {
  Record("alDE_VersionInfo_Get_SDE_TWO");
  if (text && size > 0) std::snprintf(text, size_t(size), "SDE2 stand-in (OpenCV SGBM)");
}

void alDE_ThreadNumber_Set_SDE_TWO(int threads) {
  Record("alDE_ThreadNumber_Set_SDE_TWO");
  State().threads = threads;
}

void alDE_ThreadNumber_Get_SDE_TWO(int* threads) {
  Record("alDE_ThreadNumber_Get_SDE_TWO");
  if (threads) *threads = State().threads;
}

void alDE_Skip_Set_SDE_TWO(bool skip) {
  Record("alDE_Skip_Set_SDE_TWO");
  State().skip = skip;
}

void alDE_Skip_Get_SDE_TWO(uint8_t* skip) {
  Record("alDE_Skip_Get_SDE_TWO");
  if (skip) *skip = State().skip ? 1 : 0;
}

void alDE_UseMacroMode4ThisFrame_SDE_TWO(int) { Record("alDE_UseMacroMode4ThisFrame_SDE_TWO"); }

void alDE_RequestDisparityExtraInfo_SDE_TWO(uint8_t* occlusion, uint8_t* noise) {
  Record("alDE_RequestDisparityExtraInfo_SDE_TWO");
  session.occlusion = occlusion;
  session.noise = noise;
}

void alDE_CamPose_Set_SDE_TWO(uint64_t) { Record("alDE_CamPose_Set_SDE_TWO"); }

void alDE_UseDynamicWarping_SDE_TWO(uint32_t) { Record("alDE_UseDynamicWarping_SDE_TWO"); }

int alDE_DisparityGen_SDE_TWO(uint16_t* depth, const uint8_t* subPlanes, const uint8_t* mainPlanes, int) {
  Record("alDE_DisparityGen_SDE_TWO");
  Engine& e = State();
  if (!session.ready || !depth || !subPlanes || !mainPlanes) return kAlDeFailure;
  if (e.scriptedResult != 0) {
    const int result = e.scriptedResult;
    e.scriptedResult = 0;
    return result;
  }
  e.computing = true;
  int result = kAlDeAborted;
  if (WaitWhileHeld(e)) {
    try {
      result = Compute(e, session, depth, subPlanes, mainPlanes);
    } catch (const std::exception&) {
      result = kAlDeFailure;
    }
  }
  e.abort = false;
  e.computing = false;
  return result;
}

void alDE_DisparityInverseRectification_SDE_TWO(uint16_t* target, const uint16_t* depth) {
  Record("alDE_DisparityInverseRectification_SDE_TWO");
  if (target && depth) std::memcpy(target, depth, size_t(session.width) * session.height * sizeof(uint16_t));
}

int alDE_Disparity_Dynamic_Warped_SDE_TWO() {
  Record("alDE_Disparity_Dynamic_Warped_SDE_TWO");
  return State().warped ? 1 : 0;
}

int alDE_Abort_SDE_TWO() {
  Record("alDE_Abort_SDE_TWO");
  Engine& e = State();
  std::lock_guard<std::mutex> guard(e.lock);
  e.abort = true;
  e.released.notify_all();
  return 0;
}

void alDE_Close_SDE_TWO() {
  Record("alDE_Close_SDE_TWO");
  session = Session{};
}

const char* alDW_Version_Get_SDW_TWO() {
  Record("alDW_Version_Get_SDW_TWO");
  return "SDW2 stand-in";
}

void alDW_SetFocusZoneAndVCM_SDW_TWO(double vcm, uint16_t x, uint16_t y, uint16_t width, uint16_t height, int) {
  Record("alDW_SetFocusZoneAndVCM_SDW_TWO");
  std::lock_guard<std::mutex> guard(State().lock);
  State().zone = {vcm, x, y, width, height};
}

void alDW_SetDeformTh_SDW_TWO(int, int, int, int) { Record("alDW_SetDeformTh_SDW_TWO"); }

void alDW_DeformInfo_Fetch_SDW_TWO(int* a0, int* a1, int* a2, int* a3, int* cause, int* b0, int* b1, int* b2, int* b3,
                                   int* c0) {
  Record("alDW_DeformInfo_Fetch_SDW_TWO");
  for (int* v : {a0, a1, a2, a3, b0, b1, b2, b3, c0})
    if (v) *v = 0;
  if (cause) *cause = State().deformCause;
}

}  // extern "C"

namespace stereodepth {

void ScriptResult(int result) { State().scriptedResult = result; }

void ScriptInitResult(int result) { State().scriptedInit = result; }

void HoldNextComputation() {
  std::lock_guard<std::mutex> guard(State().lock);
  State().hold = true;
}

void Release() {
  std::lock_guard<std::mutex> guard(State().lock);
  State().hold = false;
  State().released.notify_all();
}

bool Computing() { return State().computing.load(); }

void ScriptDeformation(int cause, bool warped) {
  State().deformCause = cause;
  State().warped = warped;
}

std::vector<std::string> Calls() {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().calls;
}

FocusZone LastFocusZone() {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().zone;
}

void Reset() {
  Engine& e = State();
  std::lock_guard<std::mutex> guard(e.lock);
  e.calls.clear();
  e.hold = false;
  e.scriptedResult = 0;
  e.scriptedInit = 0;
  e.deformCause = 0;
  e.warped = false;
  e.abort = false;
}

}  // namespace stereodepth
