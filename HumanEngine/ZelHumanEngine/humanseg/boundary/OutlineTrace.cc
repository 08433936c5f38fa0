// Outline tracing and control point placement of CBoundaryMatting.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "humanseg/boundary/BoundaryLog.h"
#include "humanseg/boundary/CBoundaryMatting.h"

namespace {

// Inside pixels of an image column above its first outside pixel counted from
// the bottom become edges; the run connected to the bottom is where the image
// border cuts the body, and is no outline.
void MarkBorderColumn(const unsigned char* mask, unsigned char* edge, int width, int height, int x) {
  auto at = [&](int y) { return static_cast<size_t>(y) * width + x; };
  // If rows 90 to 99 of 100 are inside and row 89 is not, marking starts at row 88. With the
  // bottom pixel outside, it starts at the second row from the bottom.
  int y = height - 2;
  if (mask[at(height - 1)] != 0) {
    while (y >= 0 && mask[at(y)] != 0) --y;
    --y;  // the first outside pixel itself is no edge
  }
  for (; y >= 0; --y)
    if (mask[at(y)] != 0) edge[at(y)] = 255;
}

}  // namespace

// Turns the mask into an edge image, lists the edge pixels and links them into one ordered outline
// by repeatedly taking the nearest unused pixel. Returns 1 with m_outline_points and
// m_outline_count filled, else 0; failures after the entry check also call FreeResource.
int CBoundaryMatting::OutlineMatching_init_online() {
  if (!m_online_human_mask || !m_online_human_mask_edge) return 0;
  const int w = m_width, h = m_height;
  const unsigned char* mask = m_online_human_mask;
  unsigned char* edge = m_online_human_mask_edge;

  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      // Outside pixels are not written, so the edge buffer must arrive zeroed; leftovers would be
      // listed as edge pixels.
      if (mask[i] == 0) continue;
      // The image border does not count as outside here, which is why the side columns and the top
      // row get their own treatment below.
      const bool open = (x > 0 && mask[i - 1] == 0) || (x < w - 1 && mask[i + 1] == 0) ||
                        (y > 0 && mask[i - w] == 0) || (y < h - 1 && mask[i + w] == 0);
      edge[i] = open ? 255 : 0;
    }
  }
  MarkBorderColumn(mask, edge, w, h, 0);
  if (w > 1) MarkBorderColumn(mask, edge, w, h, w - 1);
  int first = -1, last = -1;
  for (int x = 0; x < w; ++x) {
    if (mask[x] == 0) continue;
    if (first < 0) first = x;
    last = x;
  }
  // Gaps are bridged as well: inside runs 10..20 and 30..40 mark the whole span 10..40.
  if (first >= 0 && last > first) std::memset(edge + first, 255, static_cast<size_t>(last - first + 1));

  BM_LOGE("HumanOutlineMatching OutlineMatching_init_online()-1");
  int* edge_idx_map = static_cast<int*>(std::malloc(Pixels() * sizeof(int)));
  if (!edge_idx_map) {
    BM_LOGE("malloc edge_idx_map failed!\n");
    FreeResource();
    return 0;
  }
  for (size_t i = 0; i < Pixels(); ++i) edge_idx_map[i] = -1;
  m_edge_points.clear();
  try {
    // x must stay the outer loop, because the search window of the trace relies on pixels of one
    // column being adjacent in the list.
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) {
        const size_t i = static_cast<size_t>(y) * w + x;
        if (edge[i] == 0) continue;
        edge_idx_map[i] = static_cast<int>(m_edge_points.size());
        m_edge_points.push_back(cvPoint(x, y));
      }
  } catch (const std::bad_alloc&) {
    BM_LOGE("malloc table_chked failed!\n");
    // The map is a raw buffer local to this method, so the exits before its regular release free
    // it themselves.
    std::free(edge_idx_map);
    FreeResource();
    return 0;
  }
  BM_LOGE("HumanOutlineMatching OutlineMatching_init_online()-2");

  const int n = static_cast<int>(m_edge_points.size());
  // At least one byte is requested, since a zero-sized request may return null and would pass for
  // a failure.
  unsigned char* table_chked = static_cast<unsigned char*>(std::calloc(n > 0 ? n : 1, 1));
  if (!table_chked) {
    BM_LOGE("malloc table_chked failed!\n");
    std::free(edge_idx_map);
    FreeResource();
    return 0;
  }

  // Start at the lowest outline pixel left of the face centre.
  int start = -1;
  // Rows are scanned from the bottom and columns from the left, so the leftmost pixel of the
  // lowest matching row wins. A face centre at x = 0 or less leaves no column to search.
  const int xLimit = std::min(m_face_cx, w);
  for (int y = h - 1; y >= 0 && start < 0; --y)
    for (int x = 0; x < xLimit; ++x) {
      const int idx = edge_idx_map[static_cast<size_t>(y) * w + x];
      if (idx >= 0) {
        start = idx;
        break;
      }
    }
  std::free(edge_idx_map);
  BM_LOGE("HumanOutlineMatching OutlineMatching_init_online()-3");
  if (start < 0) {
    BM_LOGE("QEV_online NO first edge of human outline, return");
    std::free(table_chked);
    FreeResource();
    return 0;
  }

  m_outline_points.clear();
  try {
    m_outline_points.push_back(m_edge_points[start]);
    table_chked[start] = 1;
    CvPoint cur = m_edge_points[start];
    // Each step looks only at a window of list positions around the last
    // taken one; the list is column-major, so 3 columns' worth either side.
    int searchPos = 0;
    // A column has at most h entries, so pixels up to two columns apart are less than 3 * h
    // positions apart.
    const long window = 3L * h;
    for (int step = 0; step < n - 1; ++step) {
      // Squared limit: an offset of (3, 3) gives 18 and bridges a gap, (3, 4) gives 25 and does
      // not.
      int best = 25, found = -1;
      const long lo = std::max(0L, searchPos - window);
      const long hi = std::min(static_cast<long>(n) - 2, searchPos + window);
      for (long p = lo; p <= hi; ++p) {
        if (table_chked[p]) continue;
        const int ddx = m_edge_points[p].x - cur.x, ddy = m_edge_points[p].y - cur.y;
        const int d2 = ddx * ddx + ddy * ddy;
        if (d2 >= best) continue;
        best = d2;
        found = static_cast<int>(p);
        // Unused pixels differ from the current one, so 1 is the smallest possible value and the
        // search can stop.
        if (d2 == 1 && searchPos > 0) break;
      }
      // The outline ends at the first gap too wide to bridge; edge pixels not reached by then stay
      // out of it.
      if (found < 0) break;
      m_outline_points.push_back(m_edge_points[found]);
      table_chked[found] = 1;
      cur = m_edge_points[found];
      searchPos = found;
    }
  } catch (const std::bad_alloc&) {
    BM_LOGE("[HumanOutlineMatching] allocate buffer failed\n");
    std::free(table_chked);
    FreeResource();
    return 0;
  }
  m_outline_count = static_cast<int>(m_outline_points.size());
  std::free(table_chked);
  return 1;
}

// Thins the traced outline to control points about one spacing apart, so it needs the result of
// OutlineMatching_init_online. Distances are straight lines from the last anchor, not lengths
// along the outline.
void CBoundaryMatting::Find_Outline_ControlPt() {
  BM_LOGE("HumanOutlineMatching Find_Outline_ControlPt()-1");
  // Height 1440 gives 20, 720 gives 10 and 1000 gives 13 after truncation. The result mask step
  // reads the same value.
  m_control_spacing = static_cast<int>(static_cast<float>(m_height) * 20.0f / 1440.0f);
  const int spacing = m_control_spacing;
  m_control_points.clear();
  if (m_outline_count > 0) {
    auto addControl = [&](int i) {
      ControlPoint_t cp;
      cp.x = m_outline_points[i].x;
      cp.y = m_outline_points[i].y;
      m_control_points.push_back(std::move(cp));
    };
    addControl(0);
    int anchor = 0;
    int start = 1;
    while (start < m_outline_count) {
      int next = -1;
      for (int j = start; j < m_outline_count; ++j) {
        const double d = std::hypot(m_outline_points[j].x - m_outline_points[anchor].x,
                                    m_outline_points[j].y - m_outline_points[anchor].y);
        const long r = std::lround(d);
        // The tolerance of one pixel is needed because pixel positions seldom hit the spacing
        // exactly; a spacing of 20 accepts 19 to 21.
        if (r >= spacing - 1 && r <= spacing + 1) {
          next = j;
          break;
        }
      }
      if (next >= 0) {
        addControl(next);
        anchor = next;
        start = next + 1;
      } else {
        // No remaining point lies at the right distance, so the anchor moves on without becoming a
        // control point. start grows in both branches, which ends the loop.
        anchor = start;
        start = start + 1;
      }
    }
  }
  for (ControlPoint_t& cp : m_control_points) {
    cp.dx = cp.x - m_face_cx;
    cp.dy = cp.y - m_face_cy;
  }
  BM_LOGE("HumanOutlineMatching Find_Outline_ControlPt()-2");
  // Must come last: the normals are derived from the neighbours on both sides, so the chain has to
  // be complete.
  get_SegParameters();
}
