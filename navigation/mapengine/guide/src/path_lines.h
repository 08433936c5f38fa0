// The lines of a path object or an arrow and their points, held in one
// allocation: the line entries first, their points behind them. Lines and
// points are cut, never overrun, when either runs out. Screen lines hold
// x, y pairs; the ground lines of 3D views three floats a point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "navi/mek_guide_objects.h"
#include "navi/mek_view_records.h"

namespace guide {

// One zeroed block for `lines` entries of lineSize bytes and `points` points
// of pointSize bytes behind them (*lineBytes the entries' share); null for an
// empty request, and for one whose size overflows or memory runs out
// (*failed set).
void* AllocateLineBlock(size_t lines, size_t lineSize, size_t points, size_t pointSize, size_t* lineBytes,
                        bool* failed);

template <typename Line, typename Coord, size_t kCoords>
class LineBlock {
 public:
  LineBlock() = default;
  ~LineBlock() { std::free(lines_); }
  LineBlock(const LineBlock&) = delete;
  LineBlock& operator=(const LineBlock&) = delete;

  // Room for lines entries and points points; false when the sizes overflow
  // or memory runs out.
  bool Allocate(size_t lines, size_t points) {
    std::free(lines_);
    lines_ = nullptr;
    points_ = nullptr;
    count_ = used_ = lineCapacity_ = pointCapacity_ = 0;
    size_t lineBytes = 0;
    bool failed = false;
    void* block = AllocateLineBlock(lines, sizeof(Line), points, kCoords * sizeof(Coord), &lineBytes, &failed);
    lines_ = static_cast<Line*>(block);
    if (lines_ == nullptr) return !failed;
    points_ = reinterpret_cast<Coord*>(reinterpret_cast<unsigned char*>(lines_) + lineBytes);
    lineCapacity_ = lines;
    pointCapacity_ = points;
    return true;
  }
  bool Full() const { return count_ >= lineCapacity_ || used_ + 2 > pointCapacity_; }
  int32_t Count() const { return int32_t(count_); }
  // Hands the block to a record (freed with std::free); null when empty.
  Line* Release(int32_t* count) {
    *count = int32_t(count_);
    Line* lines = lines_;
    if (count_ == 0) {
      std::free(lines_);
      lines = nullptr;
    }
    lines_ = nullptr;
    points_ = nullptr;
    count_ = used_ = lineCapacity_ = pointCapacity_ = 0;
    return lines;
  }

 protected:
  // Where the next line's points go, and how many still fit.
  Coord* NextPoints() const { return points_ + kCoords * used_; }
  size_t PointRoom() const { return pointCapacity_ - used_; }
  // Makes the `kept` points written at NextPoints() a line like head.
  void Commit(const Line& head, size_t kept) {
    Line& line = lines_[count_++];
    line = head;
    line.pointCount = int32_t(kept);
    line.points = NextPoints();
    used_ += kept;
  }

 private:
  Line* lines_ = nullptr;
  Coord* points_ = nullptr;
  size_t lineCapacity_ = 0, pointCapacity_ = 0;
  size_t count_ = 0, used_ = 0;
};

class PathLines : public LineBlock<tagMEKPATHLINE, int32_t, 2> {
 public:
  // Clips and projects a world polyline (x, y pairs) into the view; each part
  // of two or more distinct points becomes a line like head. The lines added.
  int AddClipped(const int32_t* world, int count, const tagMEKPATHLINE& head, const tagMEKMAPOBJECT& view);
};

class GroundLines : public LineBlock<tagMEKPATHLINE3D, float, 3> {
 public:
  // The ground vertices of a world polyline whose box (least x, greatest y,
  // greatest x, least y) meets the ground the view's camera sees, as one line
  // like head (repeated points dropped); 1 when added.
  int AddGround(const int32_t* world, int count, const int32_t box[4], const tagMEKPATHLINE3D& head,
                const tagMEKMAPOBJECT& view);
};

// Frees a block the lines handed out; null is ignored.
void FreePathLines(tagMEKPATHLINE* lines);
void FreeGroundLines(tagMEKPATHLINE3D* lines);

// Whether a view gets 3D lines: a perspective view above scale level 7, or
// any view while the free camera (view parameter 85) is on.
bool WantsGroundLines(const tagMEKMAPOBJECT& view);
// The head of a ground line drawn like a screen line.
tagMEKPATHLINE3D GroundHead(const tagMEKPATHLINE& head);
// The world box of a polyline: least x, greatest y, greatest x, least y.
void BoxOfPolyline(const int32_t* world, int count, int32_t box[4]);

}  // namespace guide
