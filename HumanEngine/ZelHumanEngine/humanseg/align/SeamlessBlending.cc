// Seamless colour blending of the front person towards the main photo: colour
// differences at control points along the mask's outer boundary, spread over
// the mask by inverse-distance weights computed at quadtree nodes and
// averaged per quadtree cell, added in YCrCb on four row-band workers.
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/Pixels.h"
#include "humanseg/align/AlignLog.h"
#include "humanseg/align/CImageAlign.h"
#include "threadguard/threadguard.h"

using align::kLog;

namespace {

constexpr int kWorkers = 4;
// Stands in for 1 / 0 when a node lies on a control point; other weights are at most 1, so that
// point's difference takes over the node.
constexpr double kZeroDistanceWeight = 2147483648.0;
// A region is handled only while both its spans exceed this. Halving 0..15 gives 0..7 (span 7,
// left alone) and 7..15 (span 8, still handled); pixels of a region left alone keep the cell
// number of its parent.
constexpr int kMinQuadtreeSpan = 7;

// Moore neighbourhood, (dx, dy) by index.
constexpr int kDirX[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
// Successive indexes are adjacent cells, running counter-clockwise on screen from the upper left
// (y grows downwards). The boundary trace relies on this: index + 7 modulo 8 is the cell beside
// and just before a given one.
constexpr int kDirY[8] = {-1, 0, 1, 1, 1, 0, -1, -1};

int DirectionIndex(int dx, int dy) {
  for (int i = 0; i < 8; ++i)
    if (kDirX[i] == dx && kDirY[i] == dy) return i;
  return 0;
}

// Boundary map of a w x h mask: a non-zero pixel with a zero 8-neighbour, and
// every non-zero pixel of the outer rows and columns.
std::vector<unsigned char> BoundaryMap(const unsigned char* mask, int w, int h, int* count) {
  std::vector<unsigned char> map(static_cast<size_t>(w) * h, 0);
  *count = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      if (!mask[i]) continue;
      // Outer pixels are decided here first, so the neighbour reads of the next line never leave
      // the mask.
      bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      for (int k = 0; k < 8 && !edge; ++k) edge = mask[i + static_cast<long>(kDirY[k]) * w + kDirX[k]] == 0;
      if (edge) {
        map[i] = 1;
        ++*count;
      }
    }
  }
  return map;
}

}  // namespace

// Keeps the mask pixels inside the outer contour of the largest area and clears the rest.
// Surviving pixels keep their own alpha, and holes stay holes, because the filled shape is only
// used to erase.
void CImageAlign::KeepMaximumContour(unsigned char* mask) {
  if (!mask || !Placed("KeepMaximumContour")) return;
  const int w = placementWidth(), h = placementHeight();
  // The margin of one zero pixel gives shapes that touch the mask edge a background all round; it
  // is why the read-back below starts at row and column 1.
  cv::Mat padded;
  try {
    padded = cv::Mat::zeros(h + 2, w + 2, CV_8UC1);
  } catch (const cv::Exception&) {
    ZLOGE(kLog, "[Dual] allocate buffer failed\n");
    return;
  }
  cv::Mat(h, w, CV_8UC1, mask).copyTo(padded(cv::Rect(1, 1, w, h)));
  std::vector<std::vector<cv::Point>> contours;
  cv::findContours(padded, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
  // Single pixels and straight lines have contour area 0 and are never chosen, so a mask made only
  // of them is cleared completely. Of equal areas the first wins.
  int best = -1;
  double best_area = 0;
  for (size_t i = 0; i < contours.size(); ++i) {
    const double area = std::fabs(cv::contourArea(contours[i]));
    if (area > best_area) {
      best_area = area;
      best = static_cast<int>(i);
    }
  }
  padded.setTo(0);
  if (best >= 0) cv::drawContours(padded, contours, best, cv::Scalar(255), cv::FILLED);
  for (int y = 0; y < h; ++y) {
    const unsigned char* keep = padded.ptr<unsigned char>(y + 1) + 1;
    unsigned char* row = mask + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x)
      if (!keep[x]) row[x] = 0;
  }
}

// Walks the boundary map from neighbour to neighbour and lists its pixels in walking order, in
// main working pixels, which lets SubSampleCp space points evenly along the outline. A closed
// trace holds the start both first and last; a lone pixel is listed twice.
void CImageAlign::SetOrderingBoundaryPixels(unsigned char* mask, std::vector<CvPoint>* out) {
  if (out) out->clear();
  if (!mask || !out || !Placed("SetOrderingBoundaryPixels")) return;
  const int w = placementWidth(), h = placementHeight();
  int count = 0;
  std::vector<unsigned char> boundary;
  try {
    boundary = BoundaryMap(mask, w, h, &count);
  } catch (const std::bad_alloc&) {
    ZLOGE(kLog, "Error, alloc fail!");
    return;
  }
  int sx = -1, sy = -1;
  // The start is the lowest boundary pixel of the leftmost column that has one, so nothing lies to
  // its left or directly below it.
  for (int x = 0; x < w && sx < 0; ++x)
    for (int y = h - 1; y >= 0; --y)
      if (boundary[static_cast<size_t>(y) * w + x]) {
        sx = x;
        sy = y;
        break;
      }
  if (sx < 0) {
    ZLOGE(kLog, "No foreground on mask!\n");
    return;
  }
  const int ox = m_mergeCoord->x, oy = m_mergeCoord->y;
  // First direction to try: down, or, on the bottom row, right, or left in the last column.
  int d = sy != h - 1 ? 3 : (sx == w - 1 ? 1 : 5);
  int cx = sx, cy = sy;
  out->push_back(cvPoint(cx + ox, cy + oy));
  // Each boundary pixel is entered from at most four sides; the cap only
  // guards the loop against a map that never leads back to the start.
  const long cap = 4L * count + 8;
  long steps = 0;
  do {
    int found = -1;
    for (int k = 0; k < 8; ++k) {
      const int idx = (d + k) % 8;
      const int nx = cx + kDirX[idx], ny = cy + kDirY[idx];
      if (nx >= 0 && ny >= 0 && nx < w && ny < h && boundary[static_cast<size_t>(ny) * w + nx]) {
        found = idx;
        break;
      }
    }
    ++steps;
    if (found >= 0) {
      const int back = (found + 7) % 8;
      const int nx = cx + kDirX[found], ny = cy + kDirY[found];
      // The next search begins at the cell before the one just entered, seen from the new pixel,
      // which keeps the walk along the outside. After a step right (index 5) that cell is the
      // lower right one (4); from the new pixel it lies straight below, index 3.
      d = DirectionIndex(cx + kDirX[back] - nx, cy + kDirY[back] - ny);
      cx = nx;
      cy = ny;
    }
    out->push_back(cvPoint(cx + ox, cy + oy));
  } while ((cx != sx || cy != sy) && steps < cap);
  if (cx != sx || cy != sy) ZLOGE(kLog, "Boundary trace did not return to its start after %ld steps", steps);
  ZLOGE(kLog, "End tracking testCnt %ld\n", steps);
}

// Writes one region into the quadtree map: positive values are node numbers, negative ones cell
// numbers, 0 is untouched. A smaller region labelled later overwrites the cell numbers of its
// parent but never a node, so each pixel ends with its finest cell.
void CImageAlign::SetInterpolatePt(int x0, int y0, int x1, int y1, int& next, std::vector<inter_weight_t>* cells) {
  if (!cells || !m_quadtreeMap || !Placed("SetInterpolatePt") || !InsidePlacement(x0, y0, x1, y1)) return;
  const int w = placementWidth();
  const int xs[4] = {x0, x1, x0, x1};
  const int ys[4] = {y0, y0, y1, y1};
  inter_weight_t cell;
  for (int i = 0; i < 4; ++i) {
    int& value = m_quadtreeMap[static_cast<size_t>(ys[i]) * w + xs[i]];
    // A corner already numbered by another region keeps its number, so neighbouring cells share
    // the node and its weights are computed once. A corner that only carried a cell number becomes
    // a node.
    if (value <= 0) value = next++;
    cell.corners[i] = value;
  }
  bool appended = false;
  for (int y = y0; y <= y1; ++y) {
    int* row = m_quadtreeMap + static_cast<size_t>(y) * w;
    for (int x = x0; x <= x1; ++x) {
      if (row[x] > 0) continue;
      // The cell is stored only when some pixel needs it, and before its number is written: the
      // first cell has size 1, so its pixels get -1 and belong to cells[0].
      if (!appended) {
        cells->push_back(cell);
        appended = true;
      }
      row[x] = -static_cast<int>(cells->size());
    }
  }
}

// Labels a region that holds mask pixels, then does the same for its quarters. Parents must come
// before children, since SetInterpolatePt lets the later label win. Quarters share their middle
// row and column, and so their corner nodes.
void CImageAlign::Quadtree(int x0, int y0, int x1, int y1, unsigned char* mask, int& next,
                           std::vector<inter_weight_t>* cells) {
  if (!mask || !cells || !m_quadtreeMap || !Placed("Quadtree") || !InsidePlacement(x0, y0, x1, y1)) return;
  const int w = placementWidth();
  const size_t table_w = static_cast<size_t>(w) + 1;
  // The table describes m_alphaMergeMask and exists only while GetQuadtreePt runs; at other times
  // the size does not match and the given mask is scanned instead.
  const bool tabled = m_quadtreeCount.size() == table_w * (placementHeight() + 1);
  const auto has_pixel = [&](int ax, int ay, int bx, int by) {
    if (tabled) {
      const int* t = m_quadtreeCount.data();
      return t[(by + 1) * table_w + bx + 1] - t[ay * table_w + bx + 1] - t[(by + 1) * table_w + ax] +
                 t[ay * table_w + ax] >
             0;
    }
    for (int y = ay; y <= by; ++y)
      for (int x = ax; x <= bx; ++x)
        if (mask[static_cast<size_t>(y) * w + x]) return true;
    return false;
  };
  // Three quarters recurse; the lower right one is handled by going round the loop with x0 and y0
  // moved to the centre.
  while (x1 - x0 > kMinQuadtreeSpan && y1 - y0 > kMinQuadtreeSpan && has_pixel(x0, y0, x1, y1)) {
    SetInterpolatePt(x0, y0, x1, y1, next, cells);
    const int xc = x0 + (x1 - x0) / 2;
    const int yc = y0 + (y1 - y0) / 2;
    Quadtree(x0, y0, xc, yc, mask, next, cells);
    Quadtree(xc, y0, x1, yc, mask, next, cells);
    Quadtree(x0, yc, xc, y1, mask, next, cells);
    x0 = xc;
    y0 = yc;
  }
}

// The first two arguments are ignored: the tree is built on m_alphaMergeMask. Cells are appended,
// so cells should come in empty for the map's numbers to belong to this run. Returns the number of
// nodes, which is the size GetSrcPt needs for its array.
int CImageAlign::GetQuadtreePt(unsigned char*, std::vector<CvPoint>, std::vector<inter_weight_t>* cells) {
  m_quadtreeNodes = 0;
  if (!m_alphaMergeMask || !m_quadtreeMap || !cells || !Placed("GetQuadtreePt")) return 0;
  const int w = placementWidth(), h = placementHeight();
  // Each call numbers the map afresh: a number left from an earlier call
  // would stand for a node this one never made.
  std::fill(m_quadtreeMap, m_quadtreeMap + static_cast<size_t>(w) * h, 0);
  // The extra zero row and column let a region that starts at 0 use the same four look-ups as any
  // other.
  m_quadtreeCount.assign((static_cast<size_t>(w) + 1) * (h + 1), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      m_quadtreeCount[(y + 1) * (w + 1) + x + 1] = m_quadtreeCount[y * (w + 1) + x + 1] +
                                                   m_quadtreeCount[(y + 1) * (w + 1) + x] -
                                                   m_quadtreeCount[y * (w + 1) + x] +
                                                   (m_alphaMergeMask[static_cast<size_t>(y) * w + x] ? 1 : 0);
  int next = 1;
  Quadtree(0, 0, w - 1, h - 1, m_alphaMergeMask, next, cells);
  m_quadtreeCount.clear();
  m_quadtreeNodes = next - 1;
  return m_quadtreeNodes;
}

// Gives the nodes that lie on the mask their position and marks them valid; node n goes to nodes[n
// - 1], so the array must hold m_quadtreeNodes entries. Positions are main working pixels, like
// the control points they are measured against.
void CImageAlign::GetSrcPt(weight_value_data_t* nodes) {
  if (!nodes || !m_quadtreeMap || !m_alphaMergeMask || !Placed("GetSrcPt")) return;
  const int w = placementWidth(), h = placementHeight();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      const int n = m_quadtreeMap[i];
      if (n <= 0 || n > m_quadtreeNodes || !m_alphaMergeMask[i]) continue;
      nodes[n - 1].valid = 1;
      nodes[n - 1].x = m_mergeCoord->x + x;
      nodes[n - 1].y = m_mergeCoord->y + y;
    }
}

// Appends one weight for each control point, adding up to 1, so w must come in empty. Distances
// are cut to whole pixels: 1 and 3 give shares 0.75 and 0.25, and 1.9 counts as 1.
void CImageAlign::boundary_distance_weight(const std::vector<CvPoint>& cps, const CvPoint& p, std::vector<double>& w) {
  std::vector<double> raw(cps.size());
  double sum = 0;
  for (size_t i = 0; i < cps.size(); ++i) {
    const float dx = static_cast<float>(cps[i].x - p.x), dy = static_cast<float>(cps[i].y - p.y);
    const int distance = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    raw[i] = distance == 0 ? kZeroDistanceWeight : 1.0 / distance;
    sum += raw[i];
  }
  for (double r : raw) w.push_back(r / sum);
}

// Appends the distances from p, cut to whole pixels, in the order of cps.
void CImageAlign::calculateDistance(CvPoint p, std::vector<CvPoint> cps, std::vector<int>* out) {
  for (const CvPoint& c : cps) {
    const float dx = static_cast<float>(c.x - p.x), dy = static_cast<float>(c.y - p.y);
    out->push_back(static_cast<int>(std::sqrt(dx * dx + dy * dy)));
  }
}

// Keeps the number of control points between about 50 and 100 on a longer boundary, whatever its
// length: 527 points give step 10 and 53 controls. in and out must be different vectors, as out is
// cleared first.
void CImageAlign::SubSampleCp(std::vector<CvPoint>* in, std::vector<CvPoint>* out) {
  out->clear();
  // Below 50 points the step 0.02 n is 0: every point is taken.
  const size_t step = std::max<size_t>(1, static_cast<size_t>(0.02f * in->size()));
  for (size_t i = 0; i < in->size(); i += step) out->push_back((*in)[i]);
}

// Reads the front Y plane as it is now, so a lighting match done earlier changes the result. 0,
// given when there is no usable face, leads to full correction strength in the caller.
int CImageAlign::FaceMeanLuma() const {
  if (!m_pFaceInfo || !m_pFrontNV21) return 0;
  const fpf_rect& r = m_pFaceInfo->faceRect;
  const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
  const int x1 = std::min(m_nFrontW, r.x + r.width), y1 = std::min(m_nFrontH, r.y + r.height);
  if (r.width <= 0 || r.height <= 0 || x1 <= x0 || y1 <= y0) return 0;
  long sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) sum += m_pFrontNV21[static_cast<size_t>(y) * m_nFrontW + x];
  return static_cast<int>(sum / (static_cast<long>(r.width) * r.height));
}

// Splits the rows into four bands and returns when all are done. The map and mask pointers are
// moved to the first row of the band, while the image is passed whole.
void CImageAlign::RunBlendingWorkers(IplImage* ycrcb, const float* lumaTable, const float* chromaTable,
                                     const std::vector<color_diff_t>& diffs, const std::vector<inter_weight_t>& cells,
                                     const std::vector<weight_value_data_t>& nodes) {
  const int w = placementWidth(), h = placementHeight();
  const int q = h / kWorkers;
  blending_thread_info_t jobs[kWorkers];
  threadguard::Worker workers[kWorkers];
  pthread_t threads[kWorkers];
  bool started[kWorkers] = {};
  for (int i = 0; i < kWorkers; ++i) {
    // The last band takes the remainder: 1003 rows give 250, 250, 250 and 253. With fewer than 4
    // rows the first three bands are empty.
    const int first = i * q, end = i == kWorkers - 1 ? h : (i + 1) * q;
    jobs[i] = blending_thread_info_t{w,      h,          first,  end,
                                     lumaTable, chromaTable, &diffs, &cells,
                                     &nodes,    m_quadtreeMap + static_cast<size_t>(first) * w,
                                     m_alphaMergeMask + static_cast<size_t>(first) * w, ycrcb};
    workers[i].entry = thread_func_blending;
    workers[i].arg = &jobs[i];
    const int rc = pthread_create(&threads[i], nullptr, threadguard::RunWorker, &workers[i]);
    if (rc != 0) {
      ZLOGE(kLog, "[err] pthread_create, rc: %d\n", rc);
      threadguard::RunWorker(&workers[i]);  // the band is done on this thread instead
      continue;
    }
    started[i] = true;
  }
  // All started threads must end before anything is thrown or returned, because jobs and workers
  // live on this stack frame.
  for (int i = 0; i < kWorkers; ++i)
    if (started[i]) pthread_join(threads[i], nullptr);
  threadguard::RethrowFirst(workers, kWorkers);
}

// Works out colour differences at control points, spreads them through node weights to cells, and
// lets the workers add them to the front. Each stage needs the result of the one before, and all
// share the mask and the quadtree map.
void CImageAlign::processImageBlending_Speedup() {
  ZLOGI(kLog, "[imgAlign] processImageBlending_Speedup +\n");
  const auto start = std::chrono::steady_clock::now();
  if (!m_merge_ipl_front || !m_alphaMergeMask || !m_quadtreeMap || !m_lighting_front ||
      !Placed("processImageBlending_Speedup")) {
    ZLOGE(kLog, "Error, Input array is NULL ");
    return;
  }
  const int w = placementWidth(), h = placementHeight();
  CopySrcToMergeTarget(m_lighting_front);
  const align::OwnedImage owned_ycrcb(align::CreateImage(w, h, 3));
  IplImage* ycrcb = owned_ycrcb.get();
  if (!ycrcb) {
    ZLOGE(kLog, "Error, alloc fail!");
    return;
  }
  cvCvtColor(m_merge_ipl_front, ycrcb, CV_BGR2YCrCb);
  // Comes first because the trace follows a single outline. The smaller blobs stay erased in
  // m_alphaMergeMask, so a later overlay does not draw them either.
  KeepMaximumContour(m_alphaMergeMask);
  ZLOGI(kLog, "[imgAlign] SetOrderingBoundaryPixels +\n");
  std::vector<CvPoint> boundary;
  SetOrderingBoundaryPixels(m_alphaMergeMask, &boundary);
  // On this return m_merge_ipl_front holds the copied front without any colour correction.
  if (boundary.empty()) {
    ZLOGE(kLog, "Error: No foreground on mask!\n");
    return;
  }
  std::vector<CvPoint> controls;
  SubSampleCp(&boundary, &controls);

  ZLOGI(kLog, "[imgAlign] GetQuadtreePt +\n");
  std::vector<inter_weight_t> cells;
  const int node_count = GetQuadtreePt(m_alphaMergeMask, boundary, &cells);
  std::vector<weight_value_data_t> nodes(node_count);
  GetSrcPt(nodes.data());
  ZLOGI(kLog, "[imgAlign] Prepare weight + quadtreeMaxNo size:%d\n", node_count);
  // Nodes off the mask get no weights; the cells below leave them out of their average.
  for (weight_value_data_t& node : nodes)
    if (node.valid) boundary_distance_weight(controls, cvPoint(node.x, node.y), node.weights);

  ZLOGI(kLog, "[imgAlign] Interpolation inter_barry.size():%d\n", static_cast<int>(cells.size()));
  // A cell gets the mean of the weights at its valid corners: shares 0.75 and 0.25 for one control
  // point at two corners become 0.5. Dividing by the valid corners only keeps the sum at 1. A cell
  // without a valid corner keeps empty weights.
  for (inter_weight_t& cell : cells) {
    int valid = 0;
    std::vector<double> sum(controls.size(), 0.0);
    for (int corner : cell.corners) {
      const weight_value_data_t& node = nodes[corner - 1];
      if (!node.valid) continue;
      ++valid;
      for (size_t k = 0; k < sum.size(); ++k) sum[k] += node.weights[k];
    }
    if (!valid) continue;
    for (double& s : sum) s /= valid;
    cell.weights.swap(sum);
  }

  ZLOGI(kLog, "[imgAlign] color diff +\n");
  std::vector<color_diff_t> diffs;
  diffs.reserve(controls.size());
  const unsigned char* main_chroma = m_pMainNV21 + static_cast<size_t>(m_nMainW) * m_nMainH;
  for (const CvPoint& p : controls) {
    // The zero entry keeps diffs in step with controls, whose index the weights use too.
    if (p.x < 0 || p.y < 0 || p.x >= m_nMainW || p.y >= m_nMainH) {
      diffs.push_back({0, 0, 0});
      continue;
    }
    const unsigned char* front = reinterpret_cast<const unsigned char*>(ycrcb->imageData) +
                                 static_cast<size_t>(p.y - m_mergeCoord->y) * ycrcb->widthStep +
                                 static_cast<size_t>(p.x - m_mergeCoord->x) * 3;
    const int row = pixels::Nv21ChromaRow(p.y, m_nMainH);
    const unsigned char* pair = row < 0 ? nullptr : main_chroma + static_cast<size_t>(row) * m_nMainW + (p.x & ~1);
    const int cr = pair ? pair[0] : pixels::kNeutralChroma, cb = pair ? pair[1] : pixels::kNeutralChroma;
    // Main minus front, so adding the difference moves the front towards the main photo.
    diffs.push_back({m_pMainNV21[static_cast<size_t>(p.y) * m_nMainW + p.x] - front[0], cr - front[1],
                     cb - front[2]});
  }
  ZLOGI(kLog, "[imgAlign] color diff -\n");

  ZLOGI(kLog, "[imgAlign] color weight strength +\n");
  const int F = FaceMeanLuma();
  // The brighter the face, the weaker the correction. Both ratios are 1 at F = 0 and about 0.5 at
  // 255; at 100 colour has about 0.80 and luma 0.92, as luma falls with the square of F.
  const float colorBlendRatio = static_cast<float>(1 - 0.0019608 * F);
  const float blendRatio = static_cast<float>(1 - static_cast<double>(F) * F / 130050.0);
  ZLOGI(kLog, "[imgAlign] Face colorBlendRatio %.4f blendRatio %.4f\n", colorBlendRatio, blendRatio);
  float luma_table[256], chroma_table[256];
  // Strength by mask value, computed once for all workers; it grows linearly with alpha up to the
  // ratio at 255.
  for (int a = 0; a < 256; ++a) {
    luma_table[a] = a / 255.0f * blendRatio;
    chroma_table[a] = a / 255.0f * colorBlendRatio;
  }

  ZLOGI(kLog, "[imgAlign] Add diff to target +\n");
  RunBlendingWorkers(ycrcb, luma_table, chroma_table, diffs, cells, nodes);
  // Only after the workers have finished, since they write into ycrcb.
  cvCvtColor(ycrcb, m_merge_ipl_front, CV_YCrCb2BGR);
  ZLOGI(kLog, "[imgAlign] Add diff to target -\n");
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ZLOGI(kLog, "[imgAlign] imageBlending stage  %f\n", ms);
  ZLOGI(kLog, "[Joint] processImageBlending_Speedup - ");
}
