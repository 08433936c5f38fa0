// Equal-value component labelling of a seed image: two raster scans plus one
// pass over the pixel lists of the components that merge. Neighbour order
// everywhere: north-west, north, north-east, west, east, south-west, south,
// south-east.
#include <cstring>
#include <new>
#include <vector>

#include "humanseg/stillseg/CStillHumanSegment.h"
#include "humanseg/stillseg/StillSegLog.h"

namespace {

// Gives each 8-connected patch of equal non-zero seed values its own label, numbered from 1
// without gaps, while zero pixels keep label 0. The first scan hands out provisional labels by
// looking back at pixels already visited, which can leave one patch with several labels. The
// pixels are then gathered into one list per label, and the last scan joins touching lists of
// equal value. ComponentLabeling runs these steps in that order and finally closes the gaps that
// the joins left in the numbering.
constexpr int kDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
// Only these neighbours are labelled when the first scan reaches a pixel.
constexpr int kScannedNeighbours = 4;

}  // namespace

// Takes the label of the first matching neighbour, or a new one if there is none. The labels must
// be zeroed beforehand, since a value above 0 counts as already assigned. On return *next is one
// more than the highest label given.
void CStillHumanSegment::componentLabelFirstScan(unsigned char* seeds, int* labels, int* next, int width,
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

// Uses the label as index into comps, so comps needs next entries and entry 0 stays empty. Returns
// false when a list cannot grow.
bool CStillHumanSegment::initialComponentData(COMP_Info_t* comps, int next, int* labels, int width, int height) {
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

void CStillHumanSegment::componentLabelLastScan(unsigned char* seeds, int* labels, COMP_Info_t* comps, int* next,
                                                int width, int height) {
  bool first = true;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int i = y * width + x;
      int m = labels[i];
      if (m <= 0) continue;
      // The first labelled pixel needs no check: nothing labelled precedes it, so the first scan
      // has already given its label to each touching pixel of equal value.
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
        // Touching pixels of different seed values stay in separate components.
        if (u <= 0 || u == m || comps[u].points.empty() || seeds[j] != seeds[i]) continue;
        std::vector<CvPoint>& from = comps[m].points;
        std::vector<CvPoint>& to = comps[u].points;
        // The pixels are relabelled through the list of m, which saves a scan of the whole image
        // for each join. For the rows 5 0 5 and 0 5 0, the first scan gives 1 to the left and
        // middle pixels and 2 to the right one; here 2 is joined into 1 and *next falls from 3 to
        // 2.
        for (const CvPoint& p : from) labels[p.y * width + p.x] = u;
        to.insert(to.end(), from.begin(), from.end());
        // Swapping with an empty vector also frees the memory, which clear() would keep. The empty
        // list marks label m as gone for the numbering later.
        std::vector<CvPoint>().swap(from);
        --*next;
        // The pixel now bears label u, so m and its emptied list must not be used for further
        // neighbours.
        break;
      }
    }
  }
}

bool CStillHumanSegment::ComponentLabeling(unsigned char* seeds, int* labels, int* count, int width, int height) {
  if (!seeds || !labels || !count || width <= 0 || height <= 0) return false;
  *count = 1;
  size_t pixels = static_cast<size_t>(width) * height;
  std::memset(labels, 0, pixels * sizeof(int));
  int next = 1;
  componentLabelFirstScan(seeds, labels, &next, width, height);
  int provisional = next;

  std::vector<COMP_Info_t> comps;
  try {
    comps.resize(provisional);
  } catch (const std::bad_alloc&) {
    ZLOGE(stillseg::kHumanLog, "[Dual] allocate buffer failed\n");
    return false;
  }
  if (!initialComponentData(comps.data(), provisional, labels, width, height)) {
    ZLOGE(stillseg::kHumanLog, "[Dual] allocate buffer failed\n");
    return false;
  }
  componentLabelLastScan(seeds, labels, comps.data(), &next, width, height);

  int compact = 1;
  for (int l = 1; l < provisional; ++l) {
    if (comps[l].points.empty()) continue;
    // A newLabel of 0 means the label stays as it is. If 2 of the labels 1, 2, 3 was joined away,
    // 3 becomes 2 and 1 is left alone.
    if (compact != l) comps[l].newLabel = compact;
    ++compact;
  }
  // Each join lowered next by one, so next - 1 is the number of lists that still hold pixels.
  int n = next - 1;
  // An image of zeros has no component; it still succeeds with a count of 1 and all labels 0.
  if (n <= 0) {
    *count = 1;
    return true;
  }
  *count = n;
  // Every pixel, the top-left one included, takes its compacted label.
  for (size_t i = 0; i < pixels; ++i) {
    int l = labels[i];
    if (l > 0 && comps[l].newLabel != 0) labels[i] = comps[l].newLabel;
  }
  return true;
}
