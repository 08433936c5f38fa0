// The stages of the mask transform (CPerspTransHumanMask::ExecuteMaskTrans),
// each a function of what the stage before it measured. A stage that meets a
// degenerate measure (a zero width, a point outside the image) returns false
// and the transform fails.
#pragma once

#include <opencv2/core/types_c.h>

namespace persptrans {

// Mask values above this count as body.
constexpr unsigned char kBodyValue = 180;
// A body this close to a side of the frame (a share of the width) touches it.
constexpr float kEdgeShare = 0.025f;

// Why the body rectangle was or was not taken from the extent search; the
// transform keeps it in m_nExtenCode.
enum ExtenCode {
  kExtentTaken = 0,
  kNoExtent = 1,
  kNoExtentLeftFaceTurned = 2,   // face in the left third, its landmark-36 side wider
  kNoExtentRightFaceTurned = 3,  // face in the right third, its landmark-37 side wider
  kExtentOutOfBand = 4,          // the extent is too wide or too narrow for the face
  kExtentKeptRightTurned = 5,    // side face, both extent sides reach past the bottom scan
  kExtentKeptLeftTurned = 6,
  kExtentOffCentre = 7,          // middle face whose extent is not split like the face
  kExtentOutOfBandLeftFace = 8,
  kExtentOutOfBandRightFace = 9,
  kExtentShortRightTurned = 10,  // side face, the right extent side short of the bottom scan
  kExtentShortLeftTurned = 11,
  kExtentLopsidedRightTurned = 12,  // side face whose extent leans the wrong way
  kExtentLopsidedLeftTurned = 13,
};

struct PointF {
  float x, y;
};

// The face landmarks the transform reads and what follows from them.
struct FaceMeasures {
  PointF centre, chin, leftCheek, rightCheek;  // landmarks 12, 33, 36, 37
  float width;       // d: cheek to cheek
  float rho;         // left part over right part of the face
  float leftPart;    // w36: the face width on the landmark-36 side
  float rightPart;   // w37
  float xc;          // the face centre column
};

// Fails when the centre coincides with a cheek.
bool MeasureFace(PointF centre, PointF chin, PointF leftCheek, PointF rightCheek, FaceMeasures* face);

// Where the body leaves the frame: the bottom rectangle and the outermost
// body columns of the last-but-one mask row.
struct BottomScan {
  CvRect rect;
  int xFirst, xLast;
};

bool ScanBottom(const unsigned char* mask, int W, int H, const FaceMeasures& face, BottomScan* bottom);

// The body-rectangle decision: the working rectangle, whether it is the
// extent, the code and the scale of the landmark-36 side (at most 1).
struct BodyDecision {
  CvRect rect;
  bool extended;
  ExtenCode code;
  float leftScale;
};

// `extent` is the extent search's rectangle when `extentFound`.
bool DecideBody(const FaceMeasures& face, const BottomScan& bottom, bool extentFound, CvRect extent, int W,
                BodyDecision* decision);

// Compresses the landmark-36 side of `mask` towards the face centre, more
// with every row below the face centre down to the chin; clears the rows from
// the chin down before redrawing them. Moves the decision's rectangle with it
// when it is not the extent.
bool CompressLeftSide(unsigned char* mask, int W, int H, const FaceMeasures& face, BodyDecision* decision);

// The projected outline: the leftmost and rightmost body points from the chin
// row down (U, V) and the projected chin (Q).
struct Outline {
  CvPoint left, right, chin;
};

// Projects the edge pixels of `mask` through `matrix` around (cx, cy) into
// `result` (cleared first, 255 where set), tracks the outline and moves the
// working rectangle with the projection. False when an outline point falls
// outside the image.
bool Reproject(const unsigned char* mask, int W, int H, const float* matrix, int cx, int cy, PointF chin,
               CvRect* rect, Outline* outline, unsigned char* result);

// Runs the outline of each side down to the bottom edge, as a vertical line
// at the frame edge, a slope drawn from the shoulder, or the outline's own
// line continued. `faceToBottom` is the height from the face centre to the
// bottom edge.
bool ExtendLeftOutline(unsigned char* result, int W, int H, const Outline& outline, CvRect rect, float faceToBottom);
bool ExtendRightOutline(unsigned char* result, int W, int H, const Outline& outline, CvRect rect, float faceToBottom);

// Sets every pixel between the outermost set pixels of each row; a row
// without one takes the span of the row above.
void FillRows(unsigned char* result, int W, int H);

}  // namespace persptrans
