// The view module's state: the engine's screen, the camera switches, the live
// zoom tables and their 13 level rows, the main map object and the three
// shared point buffers. One per engine; the engine is called from one thread,
// so nothing here is locked.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "navi/mek_loc_records.h"
#include "navi/mek_view_records.h"
#include "view/projection_block.h"

namespace view {

constexpr int kLevels = 13;
constexpr int kMaxLevel = kLevels - 1;
constexpr int kSubSteps = 4;
constexpr int kSteps3D = 10;
constexpr int kPointCapacity = 3000;
constexpr int kMaxParts = 20;

// Map object flags.
constexpr uint32_t kMovedFromCar = 0x400;
constexpr uint32_t kZoomApplying = 0x80000;

// Levels 0-3 show the whole map north up.
constexpr int kLastUnrotatedLevel = 3;
// From this level the x units per pixel equal the y ones; the latitude
// correction then sits in the rotation coefficients.
constexpr int kFirstLatitudeLevel = 2;

constexpr int32_t kStartCenterX = 116319100;
constexpr int32_t kStartCenterY = 39952600;
constexpr int kStartLevel = 7;
constexpr int kStartStep3D = 5;
constexpr int32_t kStartScreenWidth = 480;
constexpr int32_t kStartScreenHeight = 272;
constexpr int kStartCarDirections = 32;

// One level row: the four (x, y) sub-step pairs, the ten 3D pitch steps,
// default pitch, pitch span and pitch cap.
struct LevelRow {
  std::array<int32_t, 2 * kSubSteps> subSteps;
  std::array<int32_t, kSteps3D> pitchSteps;
  int32_t defaultPitch;
  int32_t pitchSpan;
  int32_t pitchCap;
};

// The live zoom tables that the screen size and the free camera rescale.
struct ZoomTables {
  std::array<int32_t, kLevels> unitsX;
  std::array<int32_t, kLevels> unitsY;
  std::array<std::array<int32_t, kSubSteps>, kLevels> subStepX;
  std::array<std::array<int32_t, kSubSteps>, kLevels> subStepY;
  std::array<int32_t, kLevels> scaleLabels;
  std::array<int32_t, kSteps3D> level0PitchSteps;
};

// The three shared buffers of kPointCapacity points: A and C integer points,
// B integer screen points or ground vertices of three floats. Raw storage,
// handed out typed.
struct PointBuffers {
  std::unique_ptr<unsigned char[]> a;
  std::unique_ptr<unsigned char[]> b;
  std::unique_ptr<unsigned char[]> c;
  bool Ready() const { return a && b && c; }
  IntPoint* PointsA() const { return reinterpret_cast<IntPoint*>(a.get()); }
  IntPoint* PointsB() const { return reinterpret_cast<IntPoint*>(b.get()); }
  float* FloatsB() const { return reinterpret_cast<float*>(b.get()); }
  IntPoint* PointsC() const { return reinterpret_cast<IntPoint*>(c.get()); }
};
constexpr size_t kIntBufferBytes = sizeof(int32_t) * 2 * kPointCapacity;
constexpr size_t kFloatBufferBytes = sizeof(float) * 3 * kPointCapacity;

struct ViewState {
  int32_t screenLeft = 0;
  int32_t screenTop = 0;
  int32_t screenWidth = kStartScreenWidth;
  int32_t screenHeight = kStartScreenHeight;
  int32_t demoCamera = 0;
  int16_t scaleIndex = kStartLevel;
  int32_t horizonY = 0;
  int32_t levelSwitch = 0;
  int32_t screenCenterX = 0;
  int32_t screenCenterY = 0;
  int8_t carDirections = kStartCarDirections;
  uint32_t movedFlags = 0;
  tagMEKLOCINFO lastLocation{};
  int32_t farEdgeY = 0;
  int32_t pointCapacity = kPointCapacity;
  PointBuffers buffers;
  ZoomTables tables{};
  std::array<LevelRow, kLevels> rows{};
  tagMEKMAPOBJECT main{};
};

ViewState& State();

// Constant start tables.
const ZoomTables& StartTables();
// The per-level 3D pitch steps (index step3D).
const std::array<int32_t, kSteps3D>& PitchSteps(int level);

// Reset: tables, state and main object as at start (buffers untouched).
void ResetState(ViewState* state);
// Rebuilds the level rows from the live sub-step tables with the start
// pitch limits.
void AssembleLevelRows(ViewState* state);

// Screen classes of the engine's screen.
enum class DemoClass { kSmallLandscape, kSmallPortrait, kLargeLandscape, kLargePortrait };
DemoClass DemoClassOf(int32_t width, int32_t height);
// 0 small, 1 large landscape, 2 large portrait: what the 3D camera is told.
int CameraClassOf(DemoClass demoClass);
int32_t DemoUnitsPerPixel(DemoClass demoClass, int step3D);
int32_t DemoPitch(int step3D);

// 1 while map parameter 78 (and 3D parameter 65) leave no 3D layer.
uint8_t No3DLayer();

int ClampLevel(int level);
// 90 - heading of the last car location, plus 360 when negative; 0 at levels 0-3.
int32_t HeadingUpAngle(const ViewState& state, int level);

}  // namespace view
