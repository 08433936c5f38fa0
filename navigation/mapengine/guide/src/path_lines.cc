// Path lines in one block: entries, then points.
#include "path_lines.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "modules/view.h"

namespace guide {
namespace {

constexpr int kMaxClipParts = 20;  // what the view writes at most

bool AddSize(size_t a, size_t b, size_t* out) {
  if (a > std::numeric_limits<size_t>::max() - b) return false;
  *out = a + b;
  return true;
}

bool MulSize(size_t a, size_t b, size_t* out) {
  if (b != 0 && a > std::numeric_limits<size_t>::max() / b) return false;
  *out = a * b;
  return true;
}

// One block for `lines` entries of lineSize bytes and `points` points of
// pointSize bytes behind them; null (with *lineBytes 0) for an empty or
// overflowing request (*failed set for the latter or no memory).
void* AllocateBlock(size_t lines, size_t lineSize, size_t points, size_t pointSize, size_t* lineBytes, bool* failed) {
  size_t pointBytes = 0, total = 0;
  *lineBytes = 0;
  *failed = false;
  if (!MulSize(lines, lineSize, lineBytes) || !MulSize(points, pointSize, &pointBytes) ||
      !AddSize(*lineBytes, pointBytes, &total)) {
    *failed = true;
    return nullptr;
  }
  if (total == 0) return nullptr;
  void* block = std::calloc(1, total);
  *failed = block == nullptr;
  return block;
}

constexpr int kFreeCameraParam = 85;
constexpr int kGroundLinesAboveLevel = 7;

}  // namespace

PathLines::~PathLines() { std::free(lines_); }

bool PathLines::Allocate(size_t lines, size_t points) {
  std::free(lines_);
  lines_ = nullptr;
  points_ = nullptr;
  count_ = used_ = 0;
  lineCapacity_ = pointCapacity_ = 0;
  size_t lineBytes = 0;
  bool failed = false;
  lines_ = static_cast<tagMEKPATHLINE*>(
      AllocateBlock(lines, sizeof(tagMEKPATHLINE), points, 2 * sizeof(int32_t), &lineBytes, &failed));
  if (lines_ == nullptr) return !failed;
  points_ = reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(lines_) + lineBytes);
  lineCapacity_ = lines;
  pointCapacity_ = points;
  return true;
}

int PathLines::AddClipped(const int32_t* world, int count, const tagMEKPATHLINE& head, const tagMEKMAPOBJECT& view) {
  if (world == nullptr || count < 2 || Full()) return 0;
  int32_t* screen = nullptr;
  int32_t partCounts[kMaxClipParts] = {};
  const int parts = VIEW_ClipPolylineByScale(world, count, &screen, partCounts, &view);
  int added = 0;
  size_t from = 0;
  for (int k = 0; k < parts && !Full(); ++k) {
    const size_t n = size_t(partCounts[k]);
    int32_t* out = points_ + 2 * used_;
    size_t kept = 0;
    for (size_t i = 0; i < n && used_ + kept < pointCapacity_; ++i) {
      const int32_t x = screen[2 * (from + i)], y = screen[2 * (from + i) + 1];
      if (kept > 0 && out[2 * kept - 2] == x && out[2 * kept - 1] == y) continue;  // repeated point
      out[2 * kept] = x;
      out[2 * kept + 1] = y;
      ++kept;
    }
    from += n;
    if (kept < 2) continue;
    tagMEKPATHLINE& line = lines_[count_++];
    line = head;
    line.pointCount = int32_t(kept);
    line.points = out;
    used_ += kept;
    ++added;
  }
  return added;
}

tagMEKPATHLINE* PathLines::Release(int32_t* count) {
  *count = int32_t(count_);
  tagMEKPATHLINE* lines = lines_;
  if (count_ == 0) {
    std::free(lines_);
    lines = nullptr;
  }
  lines_ = nullptr;
  points_ = nullptr;
  count_ = used_ = lineCapacity_ = pointCapacity_ = 0;
  return lines;
}

void FreePathLines(tagMEKPATHLINE* lines) { std::free(lines); }

GroundLines::~GroundLines() { std::free(lines_); }

bool GroundLines::Allocate(size_t lines, size_t points) {
  std::free(lines_);
  lines_ = nullptr;
  points_ = nullptr;
  count_ = used_ = 0;
  lineCapacity_ = pointCapacity_ = 0;
  size_t lineBytes = 0;
  bool failed = false;
  lines_ = static_cast<tagMEKPATHLINE3D*>(
      AllocateBlock(lines, sizeof(tagMEKPATHLINE3D), points, 3 * sizeof(float), &lineBytes, &failed));
  if (lines_ == nullptr) return !failed;
  points_ = reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(lines_) + lineBytes);
  lineCapacity_ = lines;
  pointCapacity_ = points;
  return true;
}

int GroundLines::AddGround(const int32_t* world, int count, const int32_t box[4], const tagMEKPATHLINE3D& head,
                           const tagMEKMAPOBJECT& view) {
  if (world == nullptr || count < 2 || Full()) return 0;
  std::vector<int32_t> turned(world, world + 2 * size_t(count));  // the view turns them in place
  float* ground = nullptr;
  int32_t n = 0;
  VIEW_ProjectPointsFInView(turned.data(), count, box[0], box[1], box[2], box[3], &ground, &n, &view);
  if (ground == nullptr || n < 2) return 0;
  float* out = points_ + 3 * used_;
  size_t kept = 0;
  for (int32_t i = 0; i < n && used_ + kept < pointCapacity_; ++i) {
    const float* v = ground + 3 * i;
    if (kept > 0 && out[3 * kept - 3] == v[0] && out[3 * kept - 2] == v[1] && out[3 * kept - 1] == v[2]) continue;
    std::copy(v, v + 3, out + 3 * kept);
    ++kept;
  }
  if (kept < 2) return 0;
  tagMEKPATHLINE3D& line = lines_[count_++];
  line = head;
  line.pointCount = int32_t(kept);
  line.points = out;
  used_ += kept;
  return 1;
}

tagMEKPATHLINE3D* GroundLines::Release(int32_t* count) {
  *count = int32_t(count_);
  tagMEKPATHLINE3D* lines = lines_;
  if (count_ == 0) {
    std::free(lines_);
    lines = nullptr;
  }
  lines_ = nullptr;
  points_ = nullptr;
  count_ = used_ = lineCapacity_ = pointCapacity_ = 0;
  return lines;
}

void FreeGroundLines(tagMEKPATHLINE3D* lines) { std::free(lines); }

bool WantsGroundLines(const tagMEKMAPOBJECT& view) {
  return (view.mode == kMekView3D && VIEW_GetScaleLevel(&view) > kGroundLinesAboveLevel) ||
         VIEW_GetParam(kFreeCameraParam) != 0;
}

void BoxOfPolyline(const int32_t* world, int count, int32_t box[4]) {
  box[0] = box[2] = world[0];
  box[1] = box[3] = world[1];
  for (int i = 1; i < count; ++i) {
    box[0] = std::min(box[0], world[2 * i]);
    box[2] = std::max(box[2], world[2 * i]);
    box[1] = std::max(box[1], world[2 * i + 1]);
    box[3] = std::min(box[3], world[2 * i + 1]);
  }
}

}  // namespace guide
