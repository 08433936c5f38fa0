/*
 * Builds artificial faces with known geometry for tests. A spec is laid out into rows, half widths
 * and landmarks, which can then be shifted or jittered, painted into an NV21 frame, or converted
 * to the camera's or the engine's face record. Layout, painting and the skin test share one
 * outline function, so the drawn skin and the expected skin agree pixel for pixel. The two
 * containers at the end own their records and hand out pointers into them.
 */
#include "face/testing/SyntheticFace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace hp_testing {

namespace {

// Largest |dx| inside the ellipse of semi-axes ax, ay on the row dy from its
// centre (-1 when the row misses the ellipse).
int EllipseHalfWidth(int ax, int ay, int dy) {
  // Solves dx² * b² <= a² * b² - dy² * a² in 64-bit integers. For a circle of radius 10 and dy = 6
  // that is 10000 - 3600 = 6400, and 6400 / 100 gives dx = 8. The square root is only a first
  // guess; the two loops correct its rounding.
  const int64_t a2 = static_cast<int64_t>(ax) * ax;
  const int64_t b2 = static_cast<int64_t>(ay) * ay;
  const int64_t rhs = a2 * b2 - static_cast<int64_t>(dy) * dy * a2;
  if (rhs < 0) return -1;
  int dx = static_cast<int>(std::sqrt(static_cast<double>(rhs) / b2));
  while (static_cast<int64_t>(dx + 1) * (dx + 1) * b2 <= rhs) ++dx;
  while (dx > 0 && static_cast<int64_t>(dx) * dx * b2 > rhs) --dx;
  return dx;
}

fpf_point Point(int x, int y) { return fpf_point{x, y, 0.0f}; }

}  // namespace

Nv21Frame::Nv21Frame(int width, int height, Nv21Colour fill)
    : width_(width), height_(height),
      bytes_(static_cast<size_t>(width) * height * 3 / 2) {
  std::fill(bytes_.begin(), bytes_.begin() + static_cast<long>(width) * height, fill.y);
  // NV21 chroma follows the luma as pairs with V before U.
  for (size_t i = static_cast<size_t>(width) * height; i + 1 < bytes_.size(); i += 2) {
    bytes_[i] = fill.v;
    bytes_[i + 1] = fill.u;
  }
}

void Nv21Frame::Paint(int x, int y, Nv21Colour colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  bytes_[static_cast<size_t>(y) * width_ + x] = colour.y;
  // Each 2 x 2 block shares one chroma pair, which only its top-left pixel sets. A shape that
  // covers just an odd row or column therefore changes the luma and leaves the colour.
  if ((x & 1) == 0 && (y & 1) == 0) {
    bytes_[ChromaOffset(x, y)] = colour.v;
    bytes_[ChromaOffset(x, y) + 1] = colour.u;
  }
}

void Nv21Frame::FillRect(int x0, int y0, int x1, int y1, Nv21Colour colour) {
  // Both ends are inclusive. Clipping happens before the loops, so a rectangle wholly outside the
  // frame paints nothing.
  for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y) {
    for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x) Paint(x, y, colour);
  }
}

void Nv21Frame::FillEllipse(int cx, int cy, int ax, int ay, Nv21Colour colour) {
  for (int dy = -ay; dy <= ay; ++dy) {
    const int half = EllipseHalfWidth(ax, ay, dy);
    if (half >= 0) FillRect(cx - half, cy + dy, cx + half, cy + dy, colour);
  }
}

// Half the skin's width on a row, 0 outside the face. Unless the jaw is round, the width below the
// cheeks also tapers in a straight line to a quarter of the eye distance at the chin, and the
// narrower of taper and ellipse wins. With an eye distance of 120 the chin row gets min(46, 30) =
// 30.
int SyntheticFace::OutlineHalfWidth(int y) const {
  if (y > chinRow) return 0;
  const int half = EllipseHalfWidth(halfWidth, halfHeight, y - spec.centreY);
  if (half < 0) return 0;
  if (spec.jaw == JawShape::kRound || y <= cheekRow) return half;
  const int cheekHalf = EllipseHalfWidth(halfWidth, halfHeight, cheekRow - spec.centreY);
  const int chinHalf = spec.eyeDistance / 4;
  const int jaw = cheekHalf - (cheekHalf - chinHalf) * (y - cheekRow) / (chinRow - cheekRow);
  return std::min(half, jaw);
}

bool SyntheticFace::InSkinOutline(int x, int y) const {
  // Needed because the half width is 0 on rows outside the face, which would still let the centre
  // column pass.
  if (y > chinRow || y < spec.centreY - halfHeight) return false;
  return std::abs(x - spec.centreX) <= OutlineHalfWidth(y);
}

// Derives the whole face from the eye distance and the centre in integer arithmetic, so equal
// specs give equal faces. With an eye distance of 120 and centre row 300, the eyes lie on row 264,
// the cheeks on 335, the mouth on 366 and the chin on 444.
SyntheticFace LayOutFace(const FaceSpec& spec) {
  SyntheticFace f;
  f.spec = spec;
  const int e = spec.eyeDistance;
  const int cx = spec.centreX;
  const int cy = spec.centreY;
  f.halfWidth = e;
  f.halfHeight = 13 * e / 10;
  f.eyeRow = cy - 3 * e / 10;
  f.mouthRow = cy + 11 * e / 20;
  f.chinRow = cy + 12 * e / 10;
  const int browRow = f.eyeRow - e / 4;
  const int noseBottom = cy + e / 5;
  const int lipOuter = e / 6;
  const int lipInner = e / 15;
  const int upperLipRow = f.mouthRow - lipOuter;
  // The half sizes, the chin row and this row must be set before the outline landmarks further
  // down, because OutlineHalfWidth reads them.
  f.cheekRow = (noseBottom + upperLipRow) >> 1;

  // Roles 41 to 43 are not placed below and keep (-1, -1).
  for (fpf_point& p : f.landmarks) p = Point(-1, -1);
  using namespace landmark;
  const auto mirrored = [&f, cx](int leftRole, int rightRole, int dx, int y) {
    f.landmarks[leftRole] = Point(cx - dx, y);
    f.landmarks[rightRole] = Point(cx + dx, y);
  };
  const int eyeDx = e / 2;
  mirrored(kLeftEye, kRightEye, eyeDx, f.eyeRow);
  mirrored(kLeftEyeInner, kRightEyeInner, eyeDx - e / 6, f.eyeRow);
  mirrored(kLeftEyeOuter, kRightEyeOuter, eyeDx + e / 6, f.eyeRow);
  mirrored(kLeftEyeTop, kRightEyeTop, eyeDx, f.eyeRow - e / 12);
  mirrored(kLeftEyeBottom, kRightEyeBottom, eyeDx, f.eyeRow + e / 12);
  // The nose: root just above the eye line, tip above the wings, the sides on
  // the lines from the root to the wings at one and two thirds.
  const int noseRoot = f.eyeRow - e / 12;
  const int wingRow = cy + e / 6;
  const int wingDx = e / 6;
  f.landmarks[kNoseRoot] = Point(cx, noseRoot);
  f.landmarks[kNoseBottom] = Point(cx, noseBottom);
  f.landmarks[kFaceCentre] = Point(cx, cy + e / 10);
  mirrored(kLeftNoseWing, kRightNoseWing, wingDx, wingRow);
  // For the same 120-pixel face the root is on row 254 and the wings on 320, 20 pixels out; the
  // lower pair lands 13 out on row 298, the upper pair 6 out on row 276.
  mirrored(kLeftNoseLower, kRightNoseLower, 2 * wingDx / 3, noseRoot + 2 * (wingRow - noseRoot) / 3);
  mirrored(kLeftNoseUpper, kRightNoseUpper, wingDx / 3, noseRoot + (wingRow - noseRoot) / 3);
  mirrored(kLeftMouth, kRightMouth, 5 * e / 12, f.mouthRow);
  f.landmarks[kUpperLip] = Point(cx, upperLipRow);
  f.landmarks[kLowerLip] = Point(cx, f.mouthRow + lipOuter);
  // These two rows are the first and last that DrawFace paints as the mouth opening.
  f.landmarks[kUpperMouthOpening] = Point(cx, f.mouthRow - lipInner + 1);
  f.landmarks[kLowerMouthOpening] = Point(cx, f.mouthRow + lipInner - 1);
  mirrored(kLeftBrowTop, kRightBrowTop, eyeDx, browRow - e / 24);
  mirrored(kLeftBrowBottom, kRightBrowBottom, eyeDx, browRow + e / 24);
  mirrored(kLeftBrowInner, kRightBrowInner, eyeDx - e / 5, browRow);
  mirrored(kLeftBrowOuter, kRightBrowOuter, eyeDx + e / 5, browRow);
  f.landmarks[kChin] = Point(cx, f.chinRow);
  // Outline points sit two pixels inside the skin.
  const int jawRow = f.mouthRow + e / 4;
  mirrored(kLeftJaw, kRightJaw, f.OutlineHalfWidth(jawRow) - 2, jawRow);
  mirrored(kLeftCheek, kRightCheek, f.OutlineHalfWidth(f.cheekRow) - 2, f.cheekRow);
  mirrored(kLeftFaceSide, kRightFaceSide, f.OutlineHalfWidth(browRow) - 2, browRow);
  f.landmarks[kPhiltrum] = Point(cx, f.cheekRow);
  return f;
}

// Paints from back to front: skin, eyes, brows, lips, opening, teeth. Later shapes overwrite
// earlier ones, so the order matters. Eyes and brows follow the landmarks, while skin and mouth
// follow the stored rows and the spec.
void DrawFace(Nv21Frame* frame, const SyntheticFace& face) {
  const int e = face.spec.eyeDistance;
  const int cx = face.spec.centreX;
  for (int y = face.spec.centreY - face.halfHeight; y <= face.chinRow; ++y) {
    const int half = face.OutlineHalfWidth(y);
    if (half > 0) frame->FillRect(cx - half, y, cx + half, y, kSkin);
  }
  for (int role : {landmark::kLeftEye, landmark::kRightEye}) {
    frame->FillEllipse(face[role].x, face[role].y, e / 6, e / 12, kEye);
  }
  // The inner end lies on the brow's middle row; the top landmark used for x sits above it.
  const int browRow = face[landmark::kLeftBrowInner].y;
  for (int role : {landmark::kLeftBrowTop, landmark::kRightBrowTop}) {
    frame->FillRect(face[role].x - e / 5, browRow - e / 24, face[role].x + e / 5, browRow + e / 24,
                    kBrow);
  }
  const int my = face.mouthRow;
  const int lipOuter = e / 6;
  const int lipInner = e / 15;
  frame->FillRect(cx - 5 * e / 12, my - lipOuter, cx + 5 * e / 12, my + lipOuter, kLip);
  frame->FillRect(cx - e / 3, my - lipInner + 1, cx + e / 3, my + lipInner - 1, kMouthOpening);
  // Teeth fill only the upper, central part of the opening, ending two rows above the mouth row,
  // so the opening's colour stays visible around and below them.
  frame->FillRect(cx - e / 4, my - lipInner + 1, cx + e / 4, my - 2, kTeeth);
}

SyntheticFace Shifted(const SyntheticFace& face, int dx, int dy) {
  SyntheticFace moved = face;
  moved.spec.centreX += dx;
  moved.spec.centreY += dy;
  moved.eyeRow += dy;
  moved.mouthRow += dy;
  moved.chinRow += dy;
  moved.cheekRow += dy;
  // Stops before the unplaced landmarks, so their (-1, -1) marker is not moved.
  for (int k = 0; k < landmark::kCameraCount; ++k) {
    moved.landmarks[k].x += dx;
    moved.landmarks[k].y += dy;
  }
  return moved;
}

// Moves landmarks 0 to 40 by pseudo-random offsets and leaves the rows and the outline as they
// were. The generator is plain wrapping unsigned arithmetic, so a seed gives the same face on each
// run. An amplitude of 2 draws from 5 values and yields -2 to 2; it must not be negative.
SyntheticFace Jittered(const SyntheticFace& face, unsigned seed, int amplitude) {
  SyntheticFace jittered = face;
  unsigned state = seed * 2654435761u + 1u;
  const auto next = [&state, amplitude]() {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<unsigned>(2 * amplitude + 1)) - amplitude;
  };
  for (int k = 0; k < landmark::kCameraCount; ++k) {
    jittered.landmarks[k].x += next();
    jittered.landmarks[k].y += next();
  }
  return jittered;
}

camera_face ToCameraFace(const SyntheticFace& face, int id) {
  camera_face c{};
  const int cx = face.spec.centreX;
  c.rect[0] = cx - face.halfWidth;
  c.rect[1] = face.spec.centreY - face.halfHeight;
  c.rect[2] = cx + face.halfWidth;
  // The box ends at the chin, not at the bottom of the ellipse, which lies lower.
  c.rect[3] = face.chinRow;
  c.score = 100;
  c.id = id;
  const auto pair = [](int32_t* to, const fpf_point& p) {
    to[0] = p.x;
    to[1] = p.y;
  };
  pair(c.left_eye, face[landmark::kLeftEye]);
  pair(c.right_eye, face[landmark::kRightEye]);
  const fpf_point& l = face[landmark::kLeftMouth];
  const fpf_point& r = face[landmark::kRightMouth];
  pair(c.mouth, Point((l.x + r.x) / 2, (l.y + r.y) / 2));
  pair(c.mouthLeft, l);
  pair(c.mouthRight, r);
  for (int k = 0; k < landmark::kCount; ++k) pair(c.landmarks[k], face.landmarks[k]);
  return c;
}

// Fills the landmarks and six named points; the rectangle and the remaining fields stay zero.
FACE_INFO_t ToFaceInfo(const SyntheticFace& face) {
  FACE_INFO_t info{};
  std::copy(std::begin(face.landmarks), std::end(face.landmarks), info.landmarks);
  info.leftEye = face[landmark::kLeftEye];
  info.rightEye = face[landmark::kRightEye];
  info.leftMouth = face[landmark::kLeftMouth];
  info.rightMouth = face[landmark::kRightMouth];
  info.upperLip = face[landmark::kUpperLip];
  info.lowerLip = face[landmark::kLowerLip];
  return info;
}

CameraFaces::CameraFaces(const std::vector<SyntheticFace>& faces) {
  // Ids count up from 1 in the order of the list.
  int id = 1;
  for (const SyntheticFace& face : faces) faces_.push_back(ToCameraFace(face, id++));
}

void CameraFaces::Add(const camera_face& face) { faces_.push_back(face); }

// Refreshes the count and the pointer on each call, because Add may move the array. The result
// points into this object, so call this again after adding a face.
camera_frame_metadata* CameraFaces::get() {
  meta_.number_of_faces = static_cast<int32_t>(faces_.size());
  meta_.reserved = 0;
  meta_.faces = faces_.empty() ? nullptr : faces_.data();
  return &meta_;
}

// The list points at the object's own ten records and starts with a count of zero.
FaceList::FaceList() : faces_(MAX_FACE_NUM) {
  list_.number_of_faces = 0;
  list_.faces = faces_.data();
  list_.reserved = -1;
}

}  // namespace hp_testing
