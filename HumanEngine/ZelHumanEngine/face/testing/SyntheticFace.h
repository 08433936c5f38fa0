// Test tooling: NV21 frames with a synthetic upright face and the camera face
// metadata that describes it, placed from the landmark role map so that tests
// can state exact expectations.
//
// The face, for an eye distance e around the centre (cx, cy) of its skin:
//  - skin: the ellipse of semi-axes e × 1.3e, cut flat at the chin row
//    cy + 1.2e (a round jaw), or narrowed below the cheek row by straight jaw
//    lines to a chin of half-width e/4 (a pointed jaw);
//  - eyes: dark ellipses of semi-axes e/6 × e/12 at (cx ∓ e/2, cy − 0.3e),
//    brows: dark bars e/2.5 wide, e/4 above the eyes;
//  - an open mouth around row cy + 0.55e: lips e/6 above and below the row,
//    5e/12 to each side, a dark opening in their inner e/15 with a band of
//    teeth in its upper half;
//  - every edge of lips and chin runs level over at least ±21 pixels around
//    the face's centre line.
// Colours sit clearly inside (skin) or outside (everything else) the skin
// chroma ranges U 77..127, V 133..173. A 2 × 2 block's chroma follows its
// top-left pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "face/records/FaceRecords.h"
#include "face/records/LandmarkRoles.h"

namespace hp_testing {

struct Nv21Colour {
  uint8_t y;
  uint8_t u;
  uint8_t v;
};

constexpr Nv21Colour kSkin{170, 100, 150};
constexpr Nv21Colour kBackground{60, 128, 128};
constexpr Nv21Colour kEye{20, 128, 128};
constexpr Nv21Colour kBrow{40, 128, 128};
constexpr Nv21Colour kLip{80, 110, 185};
constexpr Nv21Colour kTeeth{150, 128, 128};
constexpr Nv21Colour kMouthOpening{30, 128, 128};

// An NV21 frame: width × height luma bytes, then height/2 rows of (V, U)
// pairs. Width and height must be even.
class Nv21Frame {
 public:
  Nv21Frame(int width, int height, Nv21Colour fill = kBackground);

  int width() const { return width_; }
  int height() const { return height_; }
  unsigned char* data() { return bytes_.data(); }
  const unsigned char* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }

  uint8_t Luma(int x, int y) const { return bytes_[static_cast<size_t>(y) * width_ + x]; }
  // Chroma of pixel (x, y).
  uint8_t V(int x, int y) const { return bytes_[ChromaOffset(x, y)]; }
  uint8_t U(int x, int y) const { return bytes_[ChromaOffset(x, y) + 1]; }

  // Paints one pixel (clipped to the frame); chroma is written for pixels of
  // even x and y only, so a 2 × 2 block takes the chroma of its top-left pixel.
  void Paint(int x, int y, Nv21Colour colour);
  // Inclusive bounds, clipped to the frame.
  void FillRect(int x0, int y0, int x1, int y1, Nv21Colour colour);
  void FillEllipse(int cx, int cy, int ax, int ay, Nv21Colour colour);

 private:
  size_t ChromaOffset(int x, int y) const {
    return static_cast<size_t>(width_) * height_ + static_cast<size_t>(y / 2) * width_ + (x / 2) * 2;
  }

  int width_;
  int height_;
  std::vector<unsigned char> bytes_;
};

enum class JawShape {
  kRound,    // skin continues beyond the straight line from cheek to chin
  kPointed,  // the jaw follows that line: no skin beyond it
};

struct FaceSpec {
  int centreX = 0;
  int centreY = 0;
  int eyeDistance = 120;
  JawShape jaw = JawShape::kRound;
};

// A laid-out face: its geometry and the 44 landmarks (41..43 unset).
struct SyntheticFace {
  FaceSpec spec;
  int halfWidth = 0;    // semi-axes of the skin ellipse
  int halfHeight = 0;
  int eyeRow = 0;
  int mouthRow = 0;
  int chinRow = 0;      // last skin row on the centre line
  int cheekRow = 0;     // the philtrum's row, where the cheek landmarks sit
  fpf_point landmarks[landmark::kCount];

  const fpf_point& operator[](int role) const { return landmarks[role]; }
  // Whether pixel (x, y) lies inside the skin outline (the features are painted over it).
  bool InSkinOutline(int x, int y) const;
  // Half-width of the skin outline on a row (0 outside the face).
  int OutlineHalfWidth(int y) const;
};

SyntheticFace LayOutFace(const FaceSpec& spec);
void DrawFace(Nv21Frame* frame, const SyntheticFace& face);

// The same face with every landmark moved by (dx, dy); the drawing moves too.
SyntheticFace Shifted(const SyntheticFace& face, int dx, int dy);
// The same face with each landmark moved by a deterministic offset in
// [-amplitude, amplitude] on both axes (detector jitter); the drawing stays.
SyntheticFace Jittered(const SyntheticFace& face, unsigned seed, int amplitude);

// The camera face of a synthetic face, in pixels: rectangle around the
// outline, eyes, mouth corners and the 44 landmark pairs (41..43 as -1).
camera_face ToCameraFace(const SyntheticFace& face, int id = 1);

// The filters' record of a synthetic face: the 44 landmarks and the named
// eye, mouth corner and lip points. The rectangle, the chin and the rest stay
// zero for the test to set as its case needs.
FACE_INFO_t ToFaceInfo(const SyntheticFace& face);

// Owns the camera faces of one frame and the camera_frame_metadata over them.
class CameraFaces {
 public:
  CameraFaces() = default;
  explicit CameraFaces(const std::vector<SyntheticFace>& faces);
  CameraFaces(CameraFaces&&) = default;
  CameraFaces& operator=(CameraFaces&&) = default;

  void Add(const camera_face& face);
  camera_frame_metadata* get();
  std::vector<camera_face>& faces() { return faces_; }

 private:
  std::vector<camera_face> faces_;
  camera_frame_metadata meta_{};
};

// A face container with room for MAX_FACE_NUM records, as the engine passes.
class FaceList {
 public:
  FaceList();
  FaceList(const FaceList&) = delete;
  FaceList& operator=(const FaceList&) = delete;
  face_frame_metadata_t* get() { return &list_; }
  int count() const { return list_.number_of_faces; }
  FACE_INFO_t& operator[](int i) { return faces_[i]; }

 private:
  std::vector<FACE_INFO_t> faces_;
  face_frame_metadata_t list_{};
};

}  // namespace hp_testing
