// Equal-value component labelling of a seed image. Neighbour order
// everywhere: north-west, north, north-east, west, east, south-west, south,
// south-east.
//
// The labelling is defined by three steps, which stay available on their own:
// a first raster scan gives each seed pixel the label of its first equal
// neighbour among the four already scanned, or a new provisional label; a
// merge scan visits the labelled pixels in raster order and merges a pixel's
// component into that of its first equal neighbour with another label; the
// surviving provisional labels are then numbered 1, 2, ... in their order.
//
// Which label survives a merge depends on the order of the merges, so the
// numbering follows no simpler rule (neither the order of the components'
// first pixels nor that of their smallest provisional labels).
//
// ComponentLabeling gives the same labels in linear time. A merge scan pixel
// can only merge when an equal neighbour belongs to another component at that
// moment, and such pairs are exactly the ones the first scan sees; so it flags
// them while scanning, run by run, and runs the merge scan one row behind over
// the flagged pixels only, with a union-find forest standing for "component m
// was merged into u". Merges only join, so a pair already joined when the
// first scan meets it is never flagged. The merges are then the same, in the
// same order, as are the survivors.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "humanseg/region/RegionToolkit.h"

namespace {

constexpr int kDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
// Only these neighbours are labelled when the first scan reaches a pixel.
constexpr int kScannedNeighbours = 4;

bool EightZeros(const unsigned char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word == 0;
}

class Labeller {
 public:
  Labeller(const unsigned char* seeds, int* labels, int width, int height)
      : seeds_(seeds), labels_(labels), width_(width), height_(height) {}

  // Throws std::bad_alloc when working memory cannot be had.
  int Run() {
    // Grows with the provisional labels: reserving one a pixel up front made
    // every call fault in as many fresh pages as the label image has.
    parent_.push_back(0);
    const size_t flagWords = (static_cast<size_t>(width_) + 63) / 64;
    flagged_[0].assign(flagWords, 0);
    flagged_[1].assign(flagWords, 0);
    for (int y = 0; y < height_; ++y) {
      FirstScanRow(y);
      if (y > 0) MergeScanRow(y - 1);
    }
    MergeScanRow(height_ - 1);
    return Compact();
  }

 private:
  // Flags of the merge scan for the two rows in flight, by row parity, one
  // bit a pixel.
  uint64_t* Flags(int y) { return flagged_[y & 1].data(); }
  static void Flag(uint64_t* flags, int x) { flags[x >> 6] |= uint64_t{1} << (x & 63); }
  bool& RowFlagged(int y) { return rowFlagged_[y & 1]; }

  int Find(int label) {
    while (parent_[label] != label) {
      parent_[label] = parent_[parent_[label]];
      label = parent_[label];
    }
    return label;
  }

  // Provisional labels of row y, one run of equal seed values at a time;
  // flags both pixels of every equal pair whose components differ.
  void FirstScanRow(int y) {
    const unsigned char* s = seeds_ + static_cast<size_t>(y) * width_;
    int* l = labels_ + static_cast<size_t>(y) * width_;
    std::memset(l, 0, static_cast<size_t>(width_) * sizeof(int));
    int x = 0;
    while (x < width_) {
      const int runStart = NextDifferent(s, x, 0);
      if (runStart == width_) break;
      const unsigned char v = s[runStart];
      const int runEnd = NextDifferent(s, runStart + 1, v);
      if (y == 0)
        LabelRunOfTopRow(l, runStart, runEnd);
      else
        LabelRun(y, v, runStart, runEnd);
      x = runEnd;
    }
  }

  // The first pixel at or after x whose seed differs from v, or the width;
  // eight seeds at a time (the host is little-endian: the lowest byte of a
  // loaded word is the first).
  int NextDifferent(const unsigned char* s, int x, unsigned char v) const {
    const uint64_t pattern = 0x0101010101010101ULL * v;
    for (; x + 8 <= width_; x += 8) {
      uint64_t word;
      std::memcpy(&word, s + x, sizeof word);
      if (const uint64_t diff = word ^ pattern) return x + __builtin_ctzll(diff) / 8;
    }
    while (x < width_ && s[x] == v) ++x;
    return x;
  }

  // The first i in from .. limit (inclusive) whose pixel above differs from v
  // or carries another label than `label`, or limit + 1.
  int StretchEnd(const unsigned char* above, const int* labelsAbove, unsigned char v, int label, int from,
                 int limit) const {
    const int seedEnd = std::min(NextDifferent(above, from, v), limit + 1);
    int i = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(label);
    for (; i + 4 <= seedEnd; i += 4) {
      const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(labelsAbove + i));
      if (const int equal = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, wanted))); equal != 0xF)
        return i + __builtin_ctz(~equal);
    }
#endif
    while (i < seedEnd && labelsAbove[i] == label) ++i;
    return i;
  }

  // The top row has only western neighbours: a run is one new label.
  void LabelRunOfTopRow(int* l, int runStart, int runEnd) {
    const int label = NewLabel();
    for (int x = runStart; x < runEnd; ++x) l[x] = label;
  }

  // Pixels runStart .. runEnd - 1 of row y > 0 all hold v; the one before
  // runStart does not.
  void LabelRun(int y, unsigned char v, int runStart, int runEnd) {
    const unsigned char* above = seeds_ + static_cast<size_t>(y - 1) * width_;
    int* l = labels_ + static_cast<size_t>(y) * width_;
    const int* labelsAbove = l - width_;
    uint64_t* flags = Flags(y);
    uint64_t* flagsAbove = Flags(y - 1);
    bool flagged = false, flaggedAbove = false;
    int w = 0;  // the western label, 0 at the start of the run
    for (int x = runStart; x < runEnd; ++x) {
      // Inside a shape the three pixels above and the western one mostly
      // carry one label: such pixels take it and meet no other label, so the
      // whole stretch of them takes it at once.
      if (w != 0 && x + 1 < width_ && above[x - 1] == v && above[x] == v && above[x + 1] == v &&
          labelsAbove[x - 1] == w && labelsAbove[x] == w && labelsAbove[x + 1] == w) {
        const int end = StretchEnd(above, labelsAbove, v, w, x + 2, std::min(runEnd, width_ - 1)) - 1;
        std::fill(l + x, l + end, w);
        x = end - 1;
        continue;
      }
      // Labels of the north-west, north, north-east and west neighbours
      // when equal to v, else 0, in the neighbour order.
      const int nw = x > 0 && above[x - 1] == v ? labelsAbove[x - 1] : 0;
      const int n = above[x] == v ? labelsAbove[x] : 0;
      const int ne = x + 1 < width_ && above[x + 1] == v ? labelsAbove[x + 1] : 0;
      const int label = nw ? nw : n ? n : ne ? ne : w ? w : NewLabel();
      l[x] = label;
      const int west = w;
      w = label;
      // Any other equal neighbour with another label is a pair for the merge
      // scan; the north-west one, when equal, gave the label. Pairs the merge
      // scan has joined already stay joined, so they need no visit.
      bool nOther = n && n != label, neOther = ne && ne != label, wOther = west && west != label;
      if (!(nOther | neOther | wOther)) continue;
      const int root = Find(label);
      nOther = nOther && Find(n) != root;
      neOther = neOther && Find(ne) != root;
      wOther = wOther && Find(west) != root;
      if (!(nOther | neOther | wOther)) continue;
      Flag(flags, x);
      flagged = true;
      if (nOther) Flag(flagsAbove, x);
      if (neOther) Flag(flagsAbove, x + 1);
      if (wOther) Flag(flags, x - 1);
      flaggedAbove |= nOther | neOther;
    }
    if (flagged) RowFlagged(y) = true;
    if (flaggedAbove) RowFlagged(y - 1) = true;
  }

  int NewLabel() {
    const int label = static_cast<int>(parent_.size());
    parent_.push_back(label);
    return label;
  }

  // The merge scan over the flagged pixels of row y; every row around it has
  // its provisional labels.
  void MergeScanRow(int y) {
    if (!RowFlagged(y)) return;
    RowFlagged(y) = false;
    std::vector<uint64_t>& flags = flagged_[y & 1];
    for (size_t word = 0; word < flags.size(); ++word) {
      for (uint64_t bits = flags[word]; bits != 0; bits &= bits - 1)
        MergeAt(static_cast<int>(word * 64) + __builtin_ctzll(bits), y);
      flags[word] = 0;
    }
  }

  // One step of the merge scan: the component of pixel (x, y) joins that of
  // its first equal neighbour with another root.
  void MergeAt(int x, int y) {
    const size_t i = static_cast<size_t>(y) * width_ + x;
    const int own = labels_[i];
    int m = 0;  // the root of own, found when first needed
    const bool inside = x > 0 && y > 0 && x + 1 < width_ && y + 1 < height_;
    for (int k = 0; k < 8; ++k) {
      const int nx = x + kDx[k], ny = y + kDy[k];
      if (!inside && (nx < 0 || ny < 0 || nx >= width_ || ny >= height_)) continue;
      const size_t j = static_cast<size_t>(ny) * width_ + nx;
      // The same provisional label has the same root, and labels once
      // found in one component stay together.
      const int other = labels_[j];
      if (seeds_[j] != seeds_[i] || other == own || (own == joined_[0] && other == joined_[1])) continue;
      if (m == 0) m = Find(own);
      const int u = Find(other);
      joined_[0] = own;
      joined_[1] = other;
      if (u == m) continue;
      parent_[m] = u;
      ++merges_;
      return;
    }
  }

  // Numbers the surviving labels 1, 2, ... in provisional order and relabels
  // every seed pixel; returns the count.
  int Compact() {
    const int provisional = static_cast<int>(parent_.size());
    std::vector<int> compact(static_cast<size_t>(provisional), 0);
    int next = 0;
    for (int l = 1; l < provisional; ++l)
      if (parent_[l] == l) compact[l] = ++next;
    for (int l = 1; l < provisional; ++l) compact[l] = compact[Find(l)];
    // compact[0] is 0: background pixels keep their label without a test.
    const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    size_t i = 0;
    for (; i + 16 <= pixels; i += 16) {
      if (EightZeros(seeds_ + i) && EightZeros(seeds_ + i + 8)) continue;
      for (size_t k = i; k < i + 16; ++k) labels_[k] = compact[labels_[k]];
    }
    for (; i < pixels; ++i) labels_[i] = compact[labels_[i]];
    return provisional - 1 - merges_;
  }

  const unsigned char* seeds_;
  int* labels_;
  const int width_, height_;
  std::vector<int> parent_;  // parent_[l] == l: l survives so far
  int joined_[2] = {0, 0};   // two provisional labels last seen in one component
  std::vector<uint64_t> flagged_[2];
  bool rowFlagged_[2] = {false, false};
  int merges_ = 0;
};

}  // namespace

void CRegionToolkit::componentLabelFirstScan(unsigned char* seeds, int* labels, int* next, int width,
                                                 int height) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int i = y * width + x;
      unsigned char v = seeds[i];
      if (v == 0) continue;
      int label = 0;
      for (int k = 0; k < kScannedNeighbours && label == 0; ++k) {
        int nx = x + kDx[k], ny = y + kDy[k];
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
        int j = ny * width + nx;
        if (labels[j] > 0 && seeds[j] == v) label = labels[j];
      }
      labels[i] = label ? label : (*next)++;
    }
  }
}

bool CRegionToolkit::initialComponentData(COMP_Info_t* comps, int next, int* labels, int width, int height) {
  try {
    for (int l = 1; l < next; ++l) comps[l].newLabel = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        int l = labels[y * width + x];
        if (l > 0 && l < next) comps[l].points.push_back(cvPoint(x, y));
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void CRegionToolkit::componentLabelLastScan(unsigned char* seeds, int* labels, COMP_Info_t* comps, int* next,
                                                int width, int height) {
  bool first = true;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int i = y * width + x;
      int m = labels[i];
      if (m <= 0) continue;
      if (first) {
        first = false;
        continue;
      }
      if (comps[m].points.empty()) continue;
      for (int k = 0; k < 8; ++k) {
        int nx = x + kDx[k], ny = y + kDy[k];
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
        int j = ny * width + nx;
        int u = labels[j];
        if (u <= 0 || u == m || comps[u].points.empty() || seeds[j] != seeds[i]) continue;
        std::vector<CvPoint>& from = comps[m].points;
        std::vector<CvPoint>& to = comps[u].points;
        for (const CvPoint& p : from) labels[p.y * width + p.x] = u;
        to.insert(to.end(), from.begin(), from.end());
        std::vector<CvPoint>().swap(from);
        --*next;
        break;
      }
    }
  }
}

bool CRegionToolkit::ComponentLabeling(unsigned char* seeds, int* labels, int* count, int width, int height) {
  if (!seeds || !labels || !count || width <= 0 || height <= 0) return false;
  *count = 1;
  try {
    const int n = Labeller(seeds, labels, width, height).Run();
    *count = n > 0 ? n : 1;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
