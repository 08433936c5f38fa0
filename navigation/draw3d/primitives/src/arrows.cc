// Guidance graphics: manoeuvre arrows in the 2D and 3D map (outlined shafts
// and a triangle head), the route path as ribbons and traffic ribbons.
#include <algorithm>
#include <cmath>

#include "draw3d/client_arrays.h"
#include "draw3d/engine.h"
#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/qre.h"
#include "draw3d/ribbon.h"
#include "draw3d/road_textures.h"
#include "draw3d/vectors.h"
#include "draw_helpers.h"
#include "exportguard/export_guard.h"

namespace draw3d {
namespace {

constexpr double kDegrees = M_PI / 180;
constexpr int32_t kArrowOutlineExtra = 4;
constexpr int32_t kHeadLength2D = 3;  // the 2D head reaches 3 widths
constexpr float kHeadLineWidth2D = 2.0f;
constexpr int32_t kTypeOutlined = 1;
constexpr int32_t kTypeRefused = 2;
constexpr int32_t kResultTypeRefused = -100;
constexpr int32_t kResultNoParts = 4;
constexpr int32_t kResultBadWidth = 3;
constexpr int32_t kResultNoOutline = 2;
constexpr float kMinWidth = 1.0f / (1 << 23);
// A head with all three coordinates at this value means that the arrow has no head; QRE_Arrow2 is
// the one that checks it.
constexpr float kNoHead = -20.0f;
constexpr int32_t kMaxArrows3D = 3;
constexpr float kShaftShare = 0.3f;
constexpr float kOutlineRibbonExtra = 3.6f;
constexpr float kHeadTip = 1.2f;
constexpr float kPathFillShare = 0.6f;
constexpr float kTrafficRibbonWidth = 8.0f;
constexpr int32_t kLowestLevel = -9, kHighestLevel = 99;

// Parts hold untyped points; the arrow's own type tells which they are, MapPoint2D for
// GuideArrow2D and MapPoint3D for GuideArrow3D.
template <typename Point>
const Point* PartPoints(const ArrowPart& part) {
  return static_cast<const Point*>(part.Points);
}

// The filled head triangle, then its outline loop.
void DrawHead(const void* corners, GLint size, GLenum type, uint16_t fill, uint16_t outline, float lineWidth) {
  const GLESEntryTable& gl = Gl();
  SetPlainFillState();
  SetColour565(fill);
  const ClientArrays arrays({size, type, 0, corners});
  gl.glDrawArrays(GL_TRIANGLES, 0, 3);
  SetColour565(outline);
  // Width 0 keeps whatever line width is set, which is what Head25D asks for.
  if (lineWidth > 0) gl.glLineWidth(lineWidth);
  // Smoothed lines carry their edge coverage in alpha, so they need blending to show it.
  GLState_SetBlend(true);
  gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.glEnable(GL_LINE_SMOOTH);
  gl.glDrawArrays(GL_LINE_LOOP, 0, 3);
}

void Head2D(const GuideArrow2D& a, int32_t width, uint16_t fill, uint16_t outline) {
  // Turns the heading so that 0 points along +x and 90 along +y. For heading 0 and width 10 the
  // direction is (100, 0), the tip lies 30 units ahead of the head point and the base corners 15
  // to each side.
  const double angle = (90 - int16_t(a.HeadAngle)) * kDegrees;
  const Vec2s d = Vec2s_Pack(int(std::trunc(std::sin(angle) * 100)), int(std::trunc(std::cos(angle) * 100)));
  // The corners are placed in 64 bits around the caller's point.
  Vec2i w;
  Vec2i_Scale(&w, Vec2s_X(d), Vec2s_Y(d), kHeadLength2D * width);
  Vec2i_Div(&w, w.x, w.y, Vec2s_Length(d));
  Vec2i n;
  Vec2i_Perp(&n, w.x, w.y);
  const int64_t hx = a.HeadX, hy = a.HeadY;
  const float corners[] = {float(hx - n.x / 2), float(hy - n.y / 2), float(hx + w.x),
                           float(hy + w.y),     float(hx + n.x / 2), float(hy + n.y / 2)};
  DrawHead(corners, 2, GL_FLOAT, fill, outline, kHeadLineWidth2D);
}

void Shaft2D(const GuideArrow2D& a, int32_t width, uint16_t colour) {
  if (a.Parts == nullptr) return;
  for (int32_t p = 0; p < a.PartCount; ++p) {
    QRE_DrawPolygonLine2D(PartPoints<MapPoint2D>(a.Parts[p]), a.Parts[p].PointCount, width, colour, 0);
  }
}

// The part count is passed in because this arrow has two: QRE_Arrow2 draws by PartCount2, Ribbons
// by PartCount.
void Shaft25D(const GuideArrow3D& a, int32_t parts, int32_t width, uint16_t colour) {
  if (a.Parts == nullptr) return;
  for (int32_t p = 0; p < parts; ++p) {
    QRE_DrawPolygonLine25D(PartPoints<MapPoint3D>(a.Parts[p]), a.Parts[p].PointCount, width, colour, 0);
  }
}

void Head25D(const GuideArrow3D& a, int32_t w, uint16_t fill, uint16_t outline) {
  const double angle = (-double(a.HeadAngle) - 90) * kDegrees;
  const double dx = 100 * std::sin(angle), dz = 100 * std::cos(angle);
  // Scales the direction to twice the width. With w 10 the tip lies 20 ahead of the head point,
  // and the halved normal puts the base corners 10 to each side.
  const double k = 2.0 * w / std::hypot(dx, dz);
  const Vec3f wv{float(dx * k), 0, float(dz * k)};
  Vec3f n;
  Vec3f_RotateY(&n, wv.x, wv.y, wv.z, 90);
  n = {n.x / 2, 0, n.z / 2};
  const float px = a.Head[0], pz = a.Head[2];
  // The head lies flat at height 0; Head[1] plays no part in where it is drawn.
  const float corners[] = {px - n.x, 0, pz - n.z, px + wv.x, 0, pz + wv.z, px + n.x, 0, pz + n.z};
  DrawHead(corners, 3, GL_FLOAT, fill, outline, 0);
}

void Ribbons(const GuideArrow3D& a, float halfWidth, uint32_t colour) {
  if (a.Parts == nullptr) return;
  // Goes from the last part to the first, so that where parts meet the earlier one lies on top.
  for (int32_t p = a.PartCount - 1; p >= 0; --p) {
    DrawRibbon(PartPoints<MapPoint3D>(a.Parts[p]), a.Parts[p].PointCount, halfWidth, colour);
  }
}

void ModelHead(const GuideArrow3D& a, float w, int32_t tilt, int32_t type, uint32_t fill, uint32_t outline) {
  const GLESEntryTable& gl = Gl();
  static const float kTriangle[] = {0.5f, 0, 0, -0.5f, 0, 0, 0, 0, kHeadTip};
  // Drawn as a strip, so the first corner is repeated to close the outline.
  static const float kLoop[] = {0.5f, 0, 0, -0.5f, 0, 0, 0, 0, kHeadTip, 0.5f, 0, 0};
  SetColourWord(fill);
  gl.glPushMatrix();
  // GL applies these to the triangle from the last to the first: scale, tilt, turn to the heading,
  // move to the head point. In another order the tilt would not follow the arrow's direction. With
  // w 10 the base is 10 wide and the tip 12 ahead.
  gl.glTranslatef(a.Head[0], a.Head[1], a.Head[2]);
  gl.glRotatef(270.0f - float(a.HeadAngle), 0, 1, 0);
  if (tilt != 0) gl.glRotatef(float(-tilt), 1, 0, 0);
  gl.glScalef(w, 1, w);
  {
    const ClientArrays arrays({3, GL_FLOAT, 0, kTriangle});
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  const bool outlined = type == kTypeOutlined;
  gl.glLineWidth(outlined ? 1.0f : 1.5f);
  SetColourWord(outlined ? outline : fill);
  {
    const ClientArrays arrays({3, GL_FLOAT, 0, kLoop});
    gl.glDrawArrays(GL_LINE_STRIP, 0, 4);
  }
  GLState_SetBlend(false);
  gl.glPopMatrix();
}

// Tells through drawn whether the state has a colour at all, since 0 is itself a valid colour,
// black.
uint32_t TrafficColour(uint8_t state, bool* drawn) {
  constexpr int32_t kFree = 142, kSlow = 141, kJam = 140;
  int32_t style = 0;
  switch (state) {
    case 1:
      style = kFree;
      break;
    case 2:
    case 3:
      style = kSlow;
      break;
    case 4:
    case 5:
      style = kJam;
      break;
    default:
      *drawn = false;
      return 0;
  }
  *drawn = true;
  // The three style numbers are below the table's 150 entries, so LineStyle does not return null.
  return ColourWord(LineStyle(style)->FillColour);
}

}  // namespace
}  // namespace draw3d

using namespace draw3d;

QRE_API int32_t QRE_DrawGuideArrow2D(const GuideArrow2D* arrows, int32_t count, int32_t width, int32_t,
                                     uint16_t fill, uint16_t outline) try {
  if (arrows == nullptr || !GlReady()) return 1;
  // An arrow wider than any screen is drawn as wide as this one, so that
  // the head's integer corner offsets (up to 100 x 3 widths) and the
  // outline's width stay ints.
  constexpr int32_t kWidest = 1 << 20;
  width = std::clamp(width, -kWidest, kWidest);
  // Backwards, so that the first arrow ends up on top. The 64-bit index keeps count - 1 from
  // overflowing for the lowest int.
  for (int64_t i = int64_t{count} - 1; i >= 0; --i) {
    Shaft2D(arrows[i], width + kArrowOutlineExtra, outline);
    Head2D(arrows[i], width, fill, outline);
    // Last, so that the fill covers the part of the head's outline that crosses the shaft.
    Shaft2D(arrows[i], width, fill);
  }
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_Arrow2(const GuideArrow3D* arrow, int32_t count, float width, float outerWidth, int32_t type,
                           const uint8_t* fill, const uint8_t* outline) try {
  // Comes before the pointer checks, so a refused type gives -100 even with null arguments.
  if (type == kTypeRefused) return kResultTypeRefused;
  if (arrow == nullptr || fill == nullptr) return 1;
  // The count only has to be positive: one arrow record is read, whatever the count.
  if (count < 1) return kResultNoParts;
  // Written as a negated comparison so that NaN is refused too.
  if (!(width > kMinWidth) || !(outerWidth > kMinWidth)) return kResultBadWidth;
  if (type == kTypeOutlined && outline == nullptr) return kResultNoOutline;
  if (!GlReady()) return 1;
  // Limits the value before the cast, because converting a float beyond the int range is
  // undefined; w + e then stays at or below 2e9 and fits. Widths 10.7 and 14.2 give e = 3 and w =
  // 10, so the outline shaft is drawn at 13.
  const int32_t e = int32_t(std::fmax(-1e9f, std::fmin(1e9f, std::trunc(outerWidth - width))));
  const int32_t w = int32_t(std::fmin(1e9f, std::trunc(width)));
  const uint16_t fill565 = BgrTo565(fill);
  // Without an outline colour the fill stands in for it.
  const uint16_t outline565 = e != 0 && outline != nullptr ? BgrTo565(outline) : fill565;
  if (arrow->PartCount2 < 1) return 1;
  Shaft25D(*arrow, arrow->PartCount2, w + e, outline565);
  if (!(arrow->Head[0] == kNoHead && arrow->Head[1] == kNoHead && arrow->Head[2] == kNoHead)) {
    Head25D(*arrow, w, fill565, outline565);
  }
  Shaft25D(*arrow, arrow->PartCount2, w, fill565);
  return 1;
} EXPORT_GUARD(0)

QRE_API int32_t QRE_Arrow(const GuideArrow3D* arrows, int32_t count, float width, int32_t tilt, int32_t type,
                          const uint8_t* fill, const uint8_t* outline) try {
  if (type == kTypeRefused) return kResultTypeRefused;
  if (arrows == nullptr || fill == nullptr) return 1;
  if (count < 1) return kResultNoParts;
  if (!(width > 0)) return kResultBadWidth;
  if (!GlReady()) return 0;
  const uint32_t fillWord = ColourWordFromBgr(fill);
  const uint32_t outlineWord = outline != nullptr ? ColourWordFromBgr(outline) : fillWord;
  GLState_SetTexture2D(false);
  GLState_SetDepthTest(false);
  Gl().glEnable(GL_LINE_SMOOTH);
  GLState_SetBlend(false);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  GLState_SetBlend(true);
  Gl().glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Draws at most the first three arrows, the first one last and so on top, as depth testing is
  // off.
  for (int32_t i = std::min(count, kMaxArrows3D) - 1; i >= 0; --i) {
    const GuideArrow3D& a = arrows[i];
    // For width 10 the outline ribbon has half width 6.6 and the fill 3, which leaves a rim of 3.6
    // on each side at any width.
    if (type == kTypeOutlined) Ribbons(a, width * kShaftShare + kOutlineRibbonExtra, outlineWord);
    ModelHead(a, width, tilt, type, fillWord, outlineWord);
    Ribbons(a, width * kShaftShare, fillWord);
  }
  return 0;
} EXPORT_GUARD(1)

QRE_API int32_t QRE_PolyPathRE3D2(const RoutePath* path, float width, uint32_t fill, uint32_t outline,
                                  uint32_t secondFill, uint32_t secondOutline, int32_t) try {
  constexpr int32_t kNoPath = 4, kBadWidth = 3, kNoTexture = -1;
  if (path == nullptr) return kNoPath;
  // Tests the narrower fill width, so a width too small to survive the factor 0.6 is refused as
  // well.
  if (!(width * kPathFillShare > 0)) return kBadWidth;
  // Ribbons are textured with road texture 0, so the road textures have to be loaded before a path
  // can be drawn.
  if (RoadTexture(0) == 0) {
    Diagnose("No line texture.\n");
    return kNoTexture;
  }
  if (path->Parts == nullptr) return 0;
  auto pass = [&](float halfWidth, uint32_t first, uint32_t second) {
    for (int32_t p = 0; p < path->PartCount; ++p) {
      const RoutePathPart& part = path->Parts[p];
      const bool secondPair = (part.Flags & kRoutePartSecondColours) != 0;
      DrawRibbon(part.Points, part.PointCount, halfWidth, secondPair ? second : first);
    }
  };
  // The outlines of all parts go first, then all fills. Done part by part, the outline of one part
  // would cut across the fill of its neighbour. For width 10 the fill has half width 6 and leaves
  // 4 of outline on each side.
  pass(width, outline, secondOutline);
  pass(width * kPathFillShare, fill, secondFill);
  return 0;
} EXPORT_GUARD(-1)

QRE_API int32_t QRE_PolyLineRE3D(const MapPoint3D* points, int32_t count, float width, uint32_t colour) try {
  // The width is passed on as the half width, so 5 gives a ribbon 10 across.
  DrawRibbon(points, count, width, colour);
  return 0;
} EXPORT_GUARD(-1)

QRE_API int32_t QRE_DrawTrafficInfoES(const TrafficLine* lines, int32_t count, int32_t level) try {
  // The level only switches the layer: outside -9 to 99 nothing is drawn, and within that range it
  // changes nothing.
  if (lines == nullptr || level < kLowestLevel || level > kHighestLevel) return 0;
  for (int32_t i = 0; i < count; ++i) {
    bool drawn = false;
    const uint32_t colour = TrafficColour(lines[i].State, &drawn);
    if (drawn && lines[i].Points != nullptr) DrawRibbon(lines[i].Points, lines[i].PointCount, kTrafficRibbonWidth, colour);
  }
  return 1;
} EXPORT_GUARD(0)
