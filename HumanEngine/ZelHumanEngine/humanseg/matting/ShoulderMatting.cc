// Shoulder matting: foreground and background colours sampled per direction
// along rays from a point at the bottom of the image under the head centre.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "humanseg/matting/MattingLog.h"
#include "humanseg/matting/HeldInt.h"
#include "humanseg/matting/MattingOA.h"

namespace {
// Classifies the pixels of the runs from m_lastRow down with one foreground and one background
// colour per whole degree around the ray centre. shoulderMatting sets the centre, then getBFMatrix
// walks each ray to the first mask value 0 and samples colours on both sides of that boundary into
// m_directions. Each pixel is then mapped to its direction by getTheta and handed to
// calMattingAPixNormal. The centre must be set first, since the scan, the circle geometry and
// getTheta all read m_rayX and m_rayY.
constexpr float kPi = 3.14f;  // the angle tables were built with this value
}

// Flat rays step by column and steep ones by row, so a step moves the other axis by at most about
// two pixels. With centre (240, 639) and k = -0.25 the first probe is (340, 614). x and y are
// written only on a hit; leaving the image or running out of steps returns 0.
int MattingOA::scanImgAlongLine(int& x, int& y, float k, int maxX, int maxY, unsigned char value) {
  const int cx = m_rayX, cy = m_rayY;
  // The scans stop at the image border instead of reading past it.
  auto hit = [&](int px, int py) {
    if (px < 0 || px >= m_width || py < 0 || py >= m_height) return -1;
    if (*MaskAt(px, py) != value) return 0;
    x = px;
    y = py;
    return 1;
  };
  if (k >= -0.5f && k <= 0.f) {
    for (int px = cx + 100; px < cx + maxX; ++px) {
      const int r = hit(px, cy + static_cast<int>((px - cx) * k));
      if (r != 0) return r > 0 ? 1 : 0;
    }
  } else if (k > 0.f && k < 0.5f) {
    for (int px = cx; px > cx - maxX; --px) {
      const int r = hit(px, cy + static_cast<int>((px - cx) * k));
      if (r != 0) return r > 0 ? 1 : 0;
    }
  } else if (std::fabs(k) >= 0.5f) {
    for (int py = cy - 100; py > cy - maxY; --py) {
      const int r = hit(cx + static_cast<int>((py - cy) / k), py);
      if (r != 0) return r > 0 ? 1 : 0;
    }
  }
  return 0;
}

// Intersects the line of slope k through the ray centre with the circle of radius r around (bx,
// by). With k = 0, centre x 240, the boundary 100 to the right and r = 10, D is 100 and the points
// lie at x 350 and 330. The result tells whether either point had to be moved into the image.
bool MattingOA::getInterPointDis(int& x1, int& y1, int& x2, int& y2, float r, float k, int bx,
                                 int by) {
  const int cx = m_rayX, cy = m_rayY;
  const float u = static_cast<float>(bx - cx), v = static_cast<float>(by - cy);
  const float D = u * k * (2 * v - u * k) - v * v + (1 + k * k) * r * r;
  // If the circle misses the line, both points fall together on the line's closest point to (bx,
  // by).
  const float root = D > 0 ? std::sqrt(D) : 0.f;
  const float xp = cx + (u + v * k + root) / (1 + k * k);
  const float xm = cx + (u + v * k - root) / (1 + k * k);
  x1 = matting::HeldInt(xp);
  y1 = matting::HeldInt(cy + k * (xp - cx));
  x2 = matting::HeldInt(xm);
  y2 = matting::HeldInt(cy + k * (xm - cx));
  bool moved = false;
  // Corrections slide the point along the ray where possible, so it keeps its direction; plain
  // clamping comes last because it can leave the ray.
  auto fit = [&](int& px, int& py) {
    if (px >= m_width || px < 0) {
      px = px < 0 ? 0 : m_width - 1;
      py = matting::HeldInt(cy + k * (px - cx));
      moved = true;
    }
    if (py >= m_height) {
      py = m_height - 1;
      if (k != 0.f) px = matting::HeldInt(cx + (py - cy) / k);
      moved = true;
    }
    // A point still outside (above the image, or pushed out again) is clamped.
    if (px < 0 || px >= m_width || py < 0 || py >= m_height) {
      px = ClampX(px);
      py = ClampY(py);
      moved = true;
    }
  };
  fit(x1, y1);
  fit(x2, y2);
  return moved;
}

void MattingOA::getBFMatrix() {
  for (Direction& d : m_directions) d.valid = 0;
  // Keeps the upward scans below row m_chinRowRaw, as the centre is on the last row.
  const int maxY = (m_height - 1) - m_chinRowRaw;
  const int startDist = std::max(1, m_lowerDil);
  const int outer = static_cast<int>(m_shoulderOut);
  // Never less than startDist, so the search below runs at least once and ox, oy get a point.
  const int limit = outer < startDist ? startDist + 10 : outer;
  auto distSq = [&](int px, int py) {
    return static_cast<long>(px - m_rayX) * (px - m_rayX) + static_cast<long>(py - m_rayY) * (py - m_rayY);
  };
  auto fillSide = [&](int from, int to, int step) {
    for (int theta = from; theta != to; theta += step) {
      // With kPi at 3.14, theta 180 gives k of about 0.0016. Being above zero, it selects the
      // leftward scan.
      const float k = -std::tan(theta * kPi / 180.f);
      int bx = 0, by = 0;
      // The first ray without a boundary ends its whole side; the remaining directions there stay
      // invalid.
      if (!scanImgAlongLine(bx, by, k, m_width / 2, maxY, 0)) return;
      Direction& dir = m_directions[theta];
      int x1, y1, x2, y2;
      getInterPointDis(x1, y1, x2, y2, m_shoulderIn, k, bx, by);
      const bool firstInner = distSq(x1, y1) <= distSq(x2, y2);
      std::memcpy(dir.f, firstInner ? ColorAt(x1, y1) : ColorAt(x2, y2), 3);
      auto outward = [&](float r, int& ox, int& oy) {
        int a1, b1, a2, b2;
        const bool moved = getInterPointDis(a1, b1, a2, b2, r, k, bx, by);
        const bool firstOuter = distSq(a1, b1) > distSq(a2, b2);
        ox = firstOuter ? a1 : a2;
        oy = firstOuter ? b1 : b2;
        return moved;
      };
      int ox = 0, oy = 0;
      if (!m_cfg.IsApply_shou_OutSearLarDifBGAlgo) {
        outward(static_cast<float>(outer), ox, oy);
      } else {
        const int meanF = (dir.f[0] + dir.f[1] + dir.f[2]) / 3;
        const float high = meanF >= m_cfg.Tdark ? 1.6f : 3.0f;
        // Moves outward until the colour stops resembling the foreground or a point hits the
        // border. With startDist 5 and outer 12 it tries 5, 7, 9 and 11; with outer 3 the limit
        // becomes 15.
        for (int dist = startDist; dist <= limit; dist += 2) {
          const bool moved = outward(static_cast<float>(dist), ox, oy);
          if (moved || !IsPassCosSimiFilter(ColorAt(ox, oy), dir.f, m_tCos, m_tRatioLow, high)) break;
        }
      }
      std::memcpy(dir.b, ColorAt(ox, oy), 3);
      dir.valid = 1;
      dir.x = bx;
      dir.y = by;
    }
  };
  // Both sides go from level towards vertical and leave 89, 90 and 91 unfilled, so pixels in those
  // directions are skipped later.
  fillSide(0, 89, 1);
  fillSide(180, 91, -1);
}

int MattingOA::getTheta(int x, int y) {
  // Straight above (or at) the ray centre the angle is 90 degrees.
  if (x == m_rayX) return 90;
  // Differences in long: a caller's point may be any int.
  int theta = static_cast<int>(std::atan(static_cast<float>(static_cast<long>(m_rayY) - y) /
                                         static_cast<float>(static_cast<long>(x) - m_rayX)) * 180 / kPi);
  // Left of the centre atan is negative. From (240, 639), pixel (340, 539) gives 45 and (140, 539)
  // gives -45, hence 135.
  if (theta < 0) theta += 180;
  if (theta > 178) theta = 179;
  return std::min(std::max(theta, 0), 179);
}

int MattingOA::shoulderMatting() {
  const int chin = std::max(0, std::min(m_lastRow, m_height));
  for (int y = chin; y < m_height; ++y)
    std::memcpy(reinterpret_cast<unsigned char*>(m_spareImg->imageData) + y * m_width, TrimapRow(y),
                m_width);
  m_rayX = m_ellipseX;
  m_rayY = m_height - 1;
  // Has to precede the pixel loop, which passes on writable mask pointers, so that the boundaries
  // come from the mask as it was.
  getBFMatrix();
  for (int y = chin; y < m_height; ++y) {
    RowRuns& row = m_rows[y];
    for (int r = 0; r < row.runCount(); ++r) {
      const int x0 = ClampX(std::min(row.x[2 * r], row.x[2 * r + 1]));
      const int x1 = ClampX(std::max(row.x[2 * r], row.x[2 * r + 1]));
      for (int x = x0; x <= x1; ++x) {
        const Direction& dir = m_directions[getTheta(x, y)];
        // Directions without a boundary have no colours to classify against.
        if (!dir.valid) continue;
        if (m_cfg.testx != -1) m_debugShoulder = (x == m_cfg.testx && y == m_cfg.testy) ? 1 : 0;
        // Local copies keep the direction's colours intact for the other pixels that share it.
        unsigned char F[3] = {dir.f[0], dir.f[1], dir.f[2]};
        unsigned char B[3] = {dir.b[0], dir.b[1], dir.b[2]};
        float ratio = 0.f;
        calMattingAPixNormal(ColorAt(x, y), F, B, MaskAt(x, y), AlphaAt(x, y), 0, x, y, 0.f, ratio,
                             m_debugShoulder);
      }
    }
  }
  return 0;
}
