// Two-pass anti-shine: finds highlights that are much brighter and much less
// saturated than the face's skin, then fills them from the nearest non-shine
// skin found by four directional scans (modes 0 and 1).
#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

#include "face/beauty/BeautyLog.h"
#include "face/beauty/CFaceBeauty.h"
#include "face/beauty/FaceGeometry.h"
#include "face/records/LandmarkRoles.h"
#include "face/util/PixelHelpers.h"

namespace {

// Lies above every hue in degrees (0-359), so a measured hue cannot be mistaken for it.
constexpr int kNoReference = 555;

// Labels that may be sampled, marked as shine or used as a reference; the excluded ones also break
// a scan's reference.
bool Counts(int label) {
  return label != 0 && !(label >= 96 && label <= 104) && !(label >= 21 && label <= 29) &&
         !(label >= 71 && label <= 79);
}

int HueDegrees(int hueByte) { return hueByte * 360 / 256; }
// Half a turn moves the wrap point away from red, so hues can be averaged linearly: 350 and 10
// become 170 and 190, mean 180, which HueByte turns back into 0.
int Shifted(int degrees) { return (degrees + 180) % 360; }
unsigned char HueByte(int shifted) { return static_cast<unsigned char>(((shifted + 180) % 360) * 256 / 360); }

bool Unset(const fpf_point& p) { return p.x == -1 || p.y == -1; }

struct Reference {
  int hue = kNoReference, sat = kNoReference, intensity = kNoReference, distance = kNoReference;
  bool Valid() const { return hue != kNoReference; }
};

// Where the chin is not set, the lip, the nose bottom or the face centre
// stands in, with the forehead pushed up correspondingly further.
beauty::LandmarkEllipse FaceEllipse(const FACE_INFO_t& face) {
  using namespace landmark;
  const fpf_point* l = face.landmarks;
  if (!Unset(l[kChin])) return beauty::MakeLandmarkEllipse(face, l[kChin], 0.7f);
  if (!Unset(l[kUpperLip])) return beauty::MakeLandmarkEllipse(face, l[kUpperLip], 0.8f);
  if (!Unset(l[kNoseBottom])) return beauty::MakeLandmarkEllipse(face, l[kNoseBottom], 0.9f);
  return beauty::MakeLandmarkEllipse(face, l[kFaceCentre], 1.0f);
}

// The square around the face ellipse's centre, its half side the larger of
// the ellipse's half axes, cut to the frame.
struct Box {
  int left, right, top, bottom;
  int W, H;  // one more than the box's sides: the working maps' size
};

// False when the clipped box is empty or the face is too small. The ratio is an integer division:
// in a 640 x 480 frame a 200 x 220 box gives 6 and passes, a 200 x 200 box gives 7 and is refused.
bool FaceBox(const FACE_INFO_t& face, int width, int height, Box* box) {
  const beauty::LandmarkEllipse e = FaceEllipse(face);
  const int M = std::max(e.a, e.b);
  Box& b = *box;
  b.left = std::max(0, e.cx - M), b.right = std::min(e.cx + M, width - 1);
  b.top = std::max(0, e.cy - M), b.bottom = std::min(e.cy + M, height - 1);
  if (b.right < b.left || b.bottom < b.top) return false;
  const int boxW = b.right - b.left + 1, boxH = b.bottom - b.top + 1;
  // Only faces covering more than a seventh of the frame.
  if (static_cast<long long>(width) * height / (static_cast<long long>(boxW) * boxH) >= 7) return false;
  b.W = boxW + 1, b.H = boxH + 1;
  return true;
}

// Mean and spread of the saturation and intensity of the skin samples.
struct SkinStats {
  int meanS, meanI, sigmaS, sigmaI;
};

// Needs at least one sample, since n divides; TwoPassAntiShine returns before this when skin is
// empty. Means and spreads are truncated to integers.
SkinStats Statistics(const std::vector<std::array<int, 3>>& skin) {
  const int n = static_cast<int>(skin.size());
  long long sumS = 0, sumI = 0;
  for (const auto& s : skin) sumS += s[1], sumI += s[2];
  const int meanS = static_cast<int>(sumS / n), meanI = static_cast<int>(sumI / n);
  long long sqS = 0, sqI = 0;
  for (const auto& s : skin) {
    sqS += static_cast<long long>(s[1] - meanS) * (s[1] - meanS);
    sqI += static_cast<long long>(s[2] - meanI) * (s[2] - meanI);
  }
  return {meanS, meanI, static_cast<int>(std::sqrt(static_cast<double>(sqS / n))),
          static_cast<int>(std::sqrt(static_cast<double>(sqI / n)))};
}

// The distance-weighted blend of the references the four scans found for one
// shine pixel, written into its HSI bytes.
void DistanceFill(unsigned char* px, const std::array<Reference, 4>& rec) {
  int count = 0, total = 0, nearest = 1 << 30;
  for (const Reference& r : rec) {
    if (!r.Valid()) continue;
    ++count;
    total += r.distance;
    nearest = std::min(nearest, r.distance);
  }
  if (count == 0) {
    px[0] = beauty::RequantiseHue(px[0]);
    return;
  }
  long long hue = 0, sat = 0, intensity = 0;
  // A single reference is copied, because count - 1 would make the divisor zero.
  if (count == 1) {
    for (const Reference& r : rec) {
      if (r.Valid()) hue = r.hue, sat = r.sat, intensity = r.intensity;
    }
  } else {
    // The weights total - distance add up to total * (count - 1), so dividing by that normalises
    // them. Distances 2 and 6 weigh 6/8 and 2/8: the nearer reference counts more.
    const long long den = static_cast<long long>(total) * (count - 1);
    for (const Reference& r : rec) {
      if (!r.Valid()) continue;
      hue += static_cast<long long>(total - r.distance) * r.hue;
      sat += static_cast<long long>(total - r.distance) * r.sat;
      intensity += static_cast<long long>(total - r.distance) * r.intensity;
    }
    hue /= den, sat /= den, intensity /= den;
  }
  // Pixels far from any reference keep more of their own value.
  const int p = nearest >= 1024 ? 768 : 576;
  const int I = px[2];
  // The pixel keeps a quarter of its own hue, or all of it at intensity 0.
  const int h = I == 0 ? 1024 : 256;
  const int ownHue = Shifted(HueDegrees(px[0]));
  // With p = 576, own saturation 40 and blended 120 give (576 * 40 + 448 * 120) >> 10 = 75.
  px[1] = static_cast<unsigned char>((p * px[1] + (1024 - p) * sat) >> 10);
  px[2] = static_cast<unsigned char>((p * I + (1024 - p) * intensity) >> 10);
  px[0] = HueByte(static_cast<int>((h * ownHue + (1024 - h) * hue) >> 10) % 360);
}

void FixedFill(unsigned char* px, const std::array<float, 3>& v) {
  px[0] = HueByte(static_cast<int>(v[0]) % 360);
  px[1] = static_cast<unsigned char>(std::min(255, static_cast<int>(v[1])));
  px[2] = static_cast<unsigned char>(std::min(255, static_cast<int>(v[2])));
}

}  // namespace

// Works in four stages: sample skin for statistics, mark shine, scan the marked area in four
// directions for references, then fill. Pixels are written only in the last stage, so the scans
// see the values as they stood at entry and no pixel filled here serves as a reference. A face
// that is skipped answers 0; -1 means the working maps could not be allocated.
int CFaceBeauty::TwoPassAntiShine(unsigned char* frame, FACE_INFO_t& face, ANTI_SHINE_MODE_t mode) {
  const int width = m_nWidth, height = m_nHeight;
  Box box;
  if (!FaceBox(face, width, height, &box)) return 0;
  const int left = box.left, right = box.right, top = box.top, bottom = box.bottom, W = box.W, H = box.H;
  // A box under four pixels a side has no sample grid.
  const int step = std::min(W, H) / 4;
  if (step == 0) return 0;

  const auto rgbAt = [&](int x, int y, int* r, int* g, int* b) { YUV2RGB(frame, x, y, width, height, *r, *g, *b); };
  std::vector<std::array<int, 3>> skin;
  for (int y = top; y <= bottom; y += step) {
    for (int x = left; x <= right; x += step) {
      const unsigned char* px = HSIAt(x, y);
      if (!Counts(px[3])) continue;
      int r = 0, g = 0, b = 0;
      rgbAt(x, y, &r, &g, &b);
      const int hue = HueDegrees(px[0]);
      if (!facepixel::isSkin(r, g, b, hue, px[1], px[2])) continue;
      skin.push_back({Shifted(hue), px[1], px[2]});
    }
  }
  if (skin.empty()) return 0;
  const SkinStats stats = Statistics(skin);
  const int meanS = stats.meanS, meanI = stats.meanI, sigmaS = stats.sigmaS, sigmaI = stats.sigmaI;

  std::vector<unsigned char> shine, colFlag, rowFlag;
  std::vector<std::array<Reference, 4>> records;
  std::vector<std::array<float, 3>> blended;  // mode 1: shifted hue, saturation, intensity
  try {
    shine.assign(static_cast<size_t>(W) * H, 0);
    colFlag.assign(W, 0);
    rowFlag.assign(H, 0);
    // Only the map of the chosen mode is allocated; any other mode fills nothing.
    if (mode == ANTI_SHINE_MODE_DISTANCE_FILL) records.resize(static_cast<size_t>(W) * H);
    if (mode == ANTI_SHINE_MODE_FIXED_FILL) blended.resize(static_cast<size_t>(W) * H);
  } catch (const std::bad_alloc&) {
    ZLOGE(beauty::FaceProcessLog(), "DoAntiShining: no memory for a %dx%d face box", W, H);
    return -1;
  }
  const auto index = [&](int x, int y) { return static_cast<size_t>(y - top) * W + (x - left); };
  // Bounds start inverted, so x1 < x0 afterwards means no shine was found.
  int x0 = right + 1, x1 = left - 1, y0 = bottom + 1, y1 = top - 1;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const unsigned char* px = HSIAt(x, y);
      if (!Counts(px[3]) || !facepixel::isShining(px[1], px[2], static_cast<float>(meanS), static_cast<float>(sigmaS),
                                                  static_cast<float>(meanI), static_cast<float>(sigmaI))) {
        continue;
      }
      shine[index(x, y)] = 1;
      // Flags reach one column and row past each shine pixel, so its direct neighbours take part
      // in the scans: shine at x = 10 flags columns 9 to 11.
      for (int d = -1; d <= 1; ++d) {
        if (x + d >= left && x + d <= right) colFlag[x + d - left] = 1;
        if (y + d >= top && y + d <= bottom) rowFlag[y + d - top] = 1;
      }
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  if (x1 < x0) return 0;
  // One pixel of margin lets a scan meet skin before the shine. The second cut, to the box, is
  // needed because the flags cover no more than that.
  x0 = std::max(0, x0 - 1), x1 = std::min(width - 1, x1 + 1);
  y0 = std::max(0, y0 - 1), y1 = std::min(height - 1, y1 + 1);
  x0 = std::max(x0, left), x1 = std::min(x1, right), y0 = std::max(y0, top), y1 = std::min(y1, bottom);
  const auto flagged = [&](int x, int y) { return colFlag[x - left] || rowFlag[y - top]; };

  // One scan along a line of pixels: (x, y) = start + k * (dx, dy).
  const auto scan = [&](int direction, int sx, int sy, int dx, int dy, int count) {
    Reference ref;
    int refX = 0, refY = 0;
    for (int k = 0; k < count; ++k) {
      const int x = sx + k * dx, y = sy + k * dy;
      if (!flagged(x, y)) continue;
      const unsigned char* px = HSIAt(x, y);
      if (!Counts(px[3])) {
        // An excluded label drops the reference, so a colour is not carried across it to shine on
        // the other side.
        ref = Reference();
        continue;
      }
      const int hue = Shifted(HueDegrees(px[0]));
      if (!shine[index(x, y)]) {
        ref = {hue, px[1], px[2], 0};
        refX = x, refY = y;
        continue;
      }
      if (!ref.Valid()) {
        // Shine with no skin before it takes its own value as reference, placed one step back, so
        // the distance starts at 1 and not at 0. The rest of the run keeps this reference.
        ref = {hue, px[1], px[2], 0};
        refX = x - dx, refY = y - dy;
      }
      // One of dx and dy is 0, so this counts steps along the line: skin at x = 10 and shine at x
      // = 13 give 3.
      const int distance = std::abs(x - refX) + std::abs(y - refY);
      if (mode == ANTI_SHINE_MODE_FIXED_FILL) {
        std::array<float, 3>& v = blended[index(x, y)];
        // Direction 0 assigns and every direction then adds its share. Four scans bring the
        // weights of hue and saturation to 0.6 + 4 * 0.1 = 1 and of intensity to 0.4 + 4 * 0.15 =
        // 1.
        if (direction == 0) v = {0.6f * hue, 0.6f * px[1], 0.4f * px[2]};
        v[0] += 0.1f * ref.hue;
        v[1] += 0.1f * ref.sat;
        v[2] += 0.15f * ref.intensity;
      } else if (mode == ANTI_SHINE_MODE_DISTANCE_FILL) {
        records[index(x, y)][direction] = {ref.hue, ref.sat, ref.intensity, distance};
      }
    }
  };
  // Right, left, down, up. The rightward scan has to come first, because in fixed fill it
  // overwrites the pixel's sum.
  for (int y = y0; y <= y1; ++y) scan(0, x0, y, 1, 0, x1 - x0 + 1);
  for (int y = y0; y <= y1; ++y) scan(1, x1, y, -1, 0, x1 - x0 + 1);
  for (int x = x0; x <= x1; ++x) scan(2, x, y0, 0, 1, y1 - y0 + 1);
  for (int x = x0; x <= x1; ++x) scan(3, x, y1, 0, -1, y1 - y0 + 1);

  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (!shine[index(x, y)] || !flagged(x, y)) continue;
      unsigned char* px = HSIAt(x, y);
      if (mode == ANTI_SHINE_MODE_FIXED_FILL) {
        FixedFill(px, blended[index(x, y)]);
      } else if (mode == ANTI_SHINE_MODE_DISTANCE_FILL) {
        DistanceFill(px, records[index(x, y)]);
      }
    }
  }
  return 0;
}
