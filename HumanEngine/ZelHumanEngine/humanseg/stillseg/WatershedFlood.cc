// The segmenter's own marker watershed flooding for 8-bit images of three and
// four channels: from every marker, pixels are flooded in the order of 256
// priority queues, the priority of a step being the largest absolute channel
// difference between the two pixels. A pixel reached from two different
// labels becomes -1 (a boundary), and so does the outermost frame of the
// markers. Queue nodes are cut from memory-storage blocks.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include <exportguard/export_guard.h>
#include <opencv2/core/core_c.h>

#include "humanseg/stillseg/CStillHumanSegment.h"
#include "humanseg/stillseg/StillSegLog.h"

namespace {

constexpr int kBoundary = -1;
constexpr int kInQueue = -2;
constexpr int kQueues = 256;

struct Queue {
  CvWSNode* first = nullptr;
  CvWSNode* last = nullptr;
};

struct StorageRelease {
  void operator()(CvMemStorage* storage) const { cvReleaseMemStorage(&storage); }
};

template <int kChannels>
int StepCost(const unsigned char* a, const unsigned char* b) {
  int cost = 0;
  for (int c = 0; c < kChannels; ++c) cost = std::max(cost, std::abs(a[c] - b[c]));
  return cost;
}

// The flooding proper. The sizes and types have been checked by the caller.
// A block refused on the way throws; the storage goes with it.
template <int kChannels>
void Flood(unsigned char* img, int imgStep, int* mask, int maskStep, int width, int height) {
  const std::unique_ptr<CvMemStorage, StorageRelease> storage(cvCreateMemStorage(0));
  CvWSNode* freeNode = nullptr;
  Queue q[kQueues];
  int active = kQueues;

  auto push = [&](int idx, int maskOfs, int imgOfs) {
    if (!freeNode) freeNode = CStillHumanSegment::icvAllocWSNodes(storage.get());
    if (!freeNode) throw std::bad_alloc();
    CvWSNode* node = freeNode;
    freeNode = node->next;
    node->next = nullptr;
    node->mask_ofs = maskOfs;
    node->img_ofs = imgOfs;
    if (q[idx].last) {
      q[idx].last->next = node;
    } else {
      q[idx].first = node;
    }
    q[idx].last = node;
  };
  auto pop = [&](int idx, int* maskOfs, int* imgOfs) {
    CvWSNode* node = q[idx].first;
    q[idx].first = node->next;
    if (!node->next) q[idx].last = nullptr;
    node->next = freeNode;
    freeNode = node;
    *maskOfs = node->mask_ofs;
    *imgOfs = node->img_ofs;
  };

  // The frame is a boundary.
  for (int x = 0; x < width; ++x) mask[x] = mask[x + maskStep * (height - 1)] = kBoundary;

  // Left, right, up, down, as mask and image offsets.
  const int maskNb[4] = {-1, 1, -maskStep, maskStep};
  const int imgNb[4] = {-kChannels, kChannels, -imgStep, imgStep};

  // Every unlabelled pixel that touches a marker enters the queue of its
  // cheapest step onto a labelled neighbour.
  for (int y = 1; y < height - 1; ++y) {
    int* m = mask + y * maskStep;
    unsigned char* row = img + y * imgStep;
    m[0] = m[width - 1] = kBoundary;
    for (int x = 1; x < width - 1; ++x) {
      if (m[x] != 0) continue;
      int idx = kQueues;
      for (int k = 0; k < 4; ++k) {
        if (m[x + maskNb[k]] > 0) {
          idx = std::min(idx, StepCost<kChannels>(row + x * kChannels, row + x * kChannels + imgNb[k]));
        }
      }
      if (idx < kQueues) {
        push(idx, y * maskStep + x, y * imgStep + x * kChannels);
        active = std::min(active, idx);
        m[x] = kInQueue;
      }
    }
  }

  while (active < kQueues) {
    while (active < kQueues && !q[active].first) ++active;
    if (active == kQueues) break;
    int mOfs, iOfs;
    pop(active, &mOfs, &iOfs);
    int* m = mask + mOfs;
    const unsigned char* p = img + iOfs;

    int label = 0;
    for (int k = 0; k < 4; ++k) {
      int nb = m[maskNb[k]];
      if (nb > 0) {
        if (label == 0) {
          label = nb;
        } else if (label != nb) {
          label = kBoundary;
        }
      }
    }
    *m = label == 0 ? kBoundary : label;
    if (*m == kBoundary) continue;

    for (int k = 0; k < 4; ++k) {
      if (m[maskNb[k]] == 0) {
        int cost = StepCost<kChannels>(p, p + imgNb[k]);
        push(cost, mOfs + maskNb[k], iOfs + imgNb[k]);
        active = std::min(active, cost);
        m[maskNb[k]] = kInQueue;
      }
    }
  }
}

// The images as matrices, flooded; logged when they do not fit together
// (markers untouched) or memory runs out (markers partly flooded).
template <int kChannels>
void FloodChecked(const void* image, void* markers) {
  if (!image || !markers) {
    ZLOGE(stillseg::kHumanLog, "watershed: null image or markers\n");
    return;
  }
  try {
    CvMat imgHeader, maskHeader;
    CvMat* img = cvGetMat(image, &imgHeader);
    CvMat* mask = cvGetMat(markers, &maskHeader);
    if (CV_MAT_TYPE(img->type) != CV_MAKETYPE(CV_8U, kChannels) || CV_MAT_TYPE(mask->type) != CV_32SC1 ||
        img->rows != mask->rows || img->cols != mask->cols || img->rows < 1 || img->cols < 1) {
      ZLOGE(stillseg::kHumanLog, "watershed: image and markers do not match\n");
      return;
    }
    Flood<kChannels>(img->data.ptr, img->step, mask->data.i, mask->step / static_cast<int>(sizeof(int)),
                     img->cols, img->rows);
  } catch (const cv::Exception& e) {
    ZLOGE(stillseg::kHumanLog, "watershed: %s\n", e.what());
  } catch (const std::bad_alloc&) {
    ZLOGE(stillseg::kHumanLog, "watershed: out of memory\n");
  }
}

}  // namespace

// Cuts one storage block into nodes chained into a free list; the header of
// the block itself takes the room of one node.
CvWSNode* CStillHumanSegment::icvAllocWSNodes(CvMemStorage* storage) try {
  int count = static_cast<int>((storage->block_size - sizeof(CvMemBlock)) / sizeof(CvWSNode)) - 1;
  auto* nodes = static_cast<CvWSNode*>(cvMemStorageAlloc(storage, count * sizeof(CvWSNode)));
  for (int i = 0; i < count - 1; ++i) nodes[i].next = nodes + i + 1;
  nodes[count - 1].next = nullptr;
  return nodes;
} EXPORT_GUARD(nullptr)

void CStillHumanSegment::cvWatershed_3ch(const void* image, void* markers) { FloodChecked<3>(image, markers); }

void CStillHumanSegment::cvWatershed_4ch(const void* image, void* markers) { FloodChecked<4>(image, markers); }
