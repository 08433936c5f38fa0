// The lines of a path object or an arrow and their screen points, held in one
// allocation: the line entries first, their points behind them. Lines and
// points are cut, never overrun, when either runs out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "navi/mek_guide_objects.h"
#include "navi/mek_view_records.h"

namespace guide {

class PathLines {
 public:
  PathLines() = default;
  ~PathLines();
  PathLines(const PathLines&) = delete;
  PathLines& operator=(const PathLines&) = delete;

  // Room for lines entries and points screen points; false when the sizes
  // overflow or memory runs out.
  bool Allocate(size_t lines, size_t points);
  // Clips and projects a world polyline (x, y pairs) into the view; each part
  // of two or more distinct points becomes a line like head. The lines added.
  int AddClipped(const int32_t* world, int count, const tagMEKPATHLINE& head, const tagMEKMAPOBJECT& view);
  bool Full() const { return count_ >= lineCapacity_ || used_ + 2 > pointCapacity_; }
  int32_t Count() const { return int32_t(count_); }
  // Hands the block to a record (freed with FreePathLines); null when empty.
  tagMEKPATHLINE* Release(int32_t* count);

 private:
  tagMEKPATHLINE* lines_ = nullptr;
  int32_t* points_ = nullptr;
  size_t lineCapacity_ = 0, pointCapacity_ = 0;
  size_t count_ = 0, used_ = 0;
};

// Frees a block PathLines handed out; null is ignored.
void FreePathLines(tagMEKPATHLINE* lines);

// The same for the ground lines of 3D views: three floats a point.
class GroundLines {
 public:
  GroundLines() = default;
  ~GroundLines();
  GroundLines(const GroundLines&) = delete;
  GroundLines& operator=(const GroundLines&) = delete;

  bool Allocate(size_t lines, size_t points);
  // The ground vertices of a world polyline whose box (least x, greatest y,
  // greatest x, least y) meets the ground the view's camera sees, as one line
  // like head (repeated points dropped); 1 when added.
  int AddGround(const int32_t* world, int count, const int32_t box[4], const tagMEKPATHLINE3D& head,
                const tagMEKMAPOBJECT& view);
  bool Full() const { return count_ >= lineCapacity_ || used_ + 2 > pointCapacity_; }
  tagMEKPATHLINE3D* Release(int32_t* count);

 private:
  tagMEKPATHLINE3D* lines_ = nullptr;
  float* points_ = nullptr;
  size_t lineCapacity_ = 0, pointCapacity_ = 0;
  size_t count_ = 0, used_ = 0;
};
void FreeGroundLines(tagMEKPATHLINE3D* lines);

// Whether a view gets 3D lines: a perspective view above scale level 7, or
// any view while the free camera (view parameter 85) is on.
bool WantsGroundLines(const tagMEKMAPOBJECT& view);
// The world box of a polyline: least x, greatest y, greatest x, least y.
void BoxOfPolyline(const int32_t* world, int count, int32_t box[4]);

}  // namespace guide
