/*
 * Computes on the CPU the colours that a two-photo face blend is expected to give. The constructor
 * turns the mesh triangles from maskFirstTriangle on into a mask of zeros and ones, and flags
 * texels too close to an edge to call. Pixel then finds the triangle under a pixel, samples photos
 * and maps through it, blurs the mask around that position and mixes the colours. The scene copy
 * holds bare pointers, so the arrays and textures must outlive the model and stay unchanged, as
 * the mask is built once.
 */
#include "BlendModel.h"

#include <algorithm>
#include <cmath>

namespace faceblend_test {

namespace {

struct Vec2 {
  float x, y;
};

struct Rgba {
  float c[4];
};

// Signed distances (positive inside) of p from the three edges of a
// triangle, in the units of `scaleX`/`scaleY`; the smallest one.
float InsideDistance(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float scaleX, float scaleY) {
  const Vec2 v[3] = {a, b, c};
  const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  // The sign of the area makes distances positive inside for either winding.
  const float orientation = area >= 0 ? 1.0f : -1.0f;
  float smallest = 1e30f;
  for (int e = 0; e < 3; ++e) {
    const Vec2 p0 = {v[e].x * scaleX, v[e].y * scaleY};
    const Vec2 p1 = {v[(e + 1) % 3].x * scaleX, v[(e + 1) % 3].y * scaleY};
    const Vec2 q = {p.x * scaleX, p.y * scaleY};
    const float cross = (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
    const float length = std::hypot(p1.x - p0.x, p1.y - p0.y);
    // The lower bound on the length gives a zero-length edge the distance 0 instead of dividing by
    // zero.
    smallest = std::min(smallest, orientation * cross / std::max(length, 1e-12f));
  }
  return smallest;
}

// Writes the weights of a, b and c at p and tells whether p is inside. Dividing by the signed area
// makes both windings work; a triangle without area is rejected and leaves w untouched.
bool Barycentric(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float w[3]) {
  const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (area == 0) return false;
  w[0] = ((b.x - p.x) * (c.y - p.y) - (b.y - p.y) * (c.x - p.x)) / area;
  w[1] = ((c.x - p.x) * (a.y - p.y) - (c.y - p.y) * (a.x - p.x)) / area;
  w[2] = 1 - w[0] - w[1];
  // Slightly negative weights still count, so rounding cannot drop a pixel that lies on an edge
  // shared by two triangles.
  constexpr float kTolerance = -1e-6f;
  return w[0] >= kTolerance && w[1] >= kTolerance && w[2] >= kTolerance;
}

Rgba Texel(const Texels& t, int x, int y) {
  // Clamping repeats the border texels, so column -1 reads column 0. Both sides must be at least
  // 1.
  x = std::clamp(x, 0, t.width - 1);
  y = std::clamp(y, 0, t.height - 1);
  const uint8_t* p = &t.rgba[(size_t(y) * t.width + x) * 4];
  return {{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f}};
}

Rgba Linear(const Texels& t, float s, float u) {
  // Texel centres sit at half units: with width 4, s = 0.5 gives x = 1.5, an even mix of texels 1
  // and 2. At s = 0, x is -0.5, which floor takes to -1 where a plain cast would give 0.
  const float x = s * t.width - 0.5f, y = u * t.height - 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  Rgba out{};
  const Rgba q[4] = {Texel(t, x0, y0), Texel(t, x0 + 1, y0), Texel(t, x0, y0 + 1), Texel(t, x0 + 1, y0 + 1)};
  for (int c = 0; c < 4; ++c) {
    out.c[c] = (q[0].c[c] * (1 - fx) + q[1].c[c] * fx) * (1 - fy) + (q[2].c[c] * (1 - fx) + q[3].c[c] * fx) * fy;
  }
  return out;
}

Rgba Nearest(const Texels& t, float s, float u) {
  return Texel(t, static_cast<int>(std::floor(s * t.width)), static_cast<int>(std::floor(u * t.height)));
}

}  // namespace

BlendModel::BlendModel(const BlendScene& scene) : scene_(scene) {
  const int mw = scene.maskWidth, mh = scene.maskHeight;
  mask_.assign(size_t(mw) * mh, 0);
  maskAmbiguous_.assign(size_t(mw) * mh, 0);
  const float* v = scene.movedVertices;
  for (int j = 0; j < mh; ++j) {
    for (int i = 0; i < mw; ++i) {
      const Vec2 p = {2 * (i + 0.5f) / mw - 1, 2 * (j + 0.5f) / mh - 1};
      // The largest distance over the triangles decides, so being inside one is enough. With no
      // mask triangles the texel stays 0 and is not ambiguous.
      float best = -1e30f;
      for (int t = scene.maskFirstTriangle; t < scene.triangles; ++t) {
        const GLushort* k = &scene.indices[3 * t];
        const Vec2 a = {v[4 * k[0]], v[4 * k[0] + 1]}, b = {v[4 * k[1]], v[4 * k[1] + 1]},
                   c = {v[4 * k[2]], v[4 * k[2] + 1]};
        // Distances in mask texels: clip units span two texel widths per mask side.
        best = std::max(best, InsideDistance(p, a, b, c, mw / 2.0f, mh / 2.0f));
      }
      constexpr float kEdgeTexels = 0.02f;
      mask_[size_t(j) * mw + i] = best > 0 ? 1.0f : 0.0f;
      maskAmbiguous_[size_t(j) * mw + i] = std::fabs(best) < kEdgeTexels;
    }
  }
}

// Bilinear mask lookup that also reports doubt. It sets the flag but does not clear it, so one
// flag can gather the result of many samples.
float BlendModel::MaskSample(float s, float t, bool* ambiguous) const {
  const int mw = scene_.maskWidth, mh = scene_.maskHeight;
  const float x = s * mw - 0.5f, y = t * mh - 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  float value = 0;
  for (int dy = 0; dy < 2; ++dy) {
    for (int dx = 0; dx < 2; ++dx) {
      const int xi = std::clamp(x0 + dx, 0, mw - 1), yi = std::clamp(y0 + dy, 0, mh - 1);
      const float weight = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
      // A texel with zero weight cannot change the value, so its doubt is ignored.
      if (weight > 0 && maskAmbiguous_[size_t(yi) * mw + xi]) *ambiguous = true;
      value += weight * mask_[size_t(yi) * mw + xi];
    }
  }
  return value;
}

std::optional<std::array<float, 3>> BlendModel::Pixel(int column, int row) const {
  const BlendScene& s = scene_;
  Vec2 p = {2 * (column + 0.5f) / s.viewWidth - 1, 2 * (row + 0.5f) / s.viewHeight - 1};
  // Saving flips the image vertically. The flip comes before the triangle search and the mask
  // coordinate, so both use the same point.
  if (s.saving) p.y = -p.y;
  const float* v = s.movedVertices;
  float w[3] = {0, 0, 0};
  int hit = -1;
  for (int t = 0; t < s.triangles; ++t) {
    const GLushort* k = &s.indices[3 * t];
    float tw[3];
    if (Barycentric(p, {v[4 * k[0]], v[4 * k[0] + 1]}, {v[4 * k[1]], v[4 * k[1] + 1]},
                    {v[4 * k[2]], v[4 * k[2] + 1]}, tw)) {
      // The search goes on after a hit, so the last triangle in index order wins where several
      // overlap, as if later ones were drawn on top.
      hit = t;
      std::copy(tw, tw + 3, w);
    }
  }
  if (hit < 0) return std::nullopt;
  const GLushort* k = &s.indices[3 * hit];
  auto interpolate = [&](const GLfloat* a, int c) {
    return w[0] * a[2 * k[0] + c] + w[1] * a[2 * k[1] + c] + w[2] * a[2 * k[2] + c];
  };
  const float u0 = interpolate(s.texCoords0, 0), v0 = interpolate(s.texCoords0, 1);
  const float u1 = interpolate(s.texCoords1, 0), v1 = interpolate(s.texCoords1, 1);
  const Vec2 maskCoord = {(p.x + 1) / 2, (p.y + 1) / 2};

  const Rgba c0 = Linear(*s.photo0, u0, v0);
  const Rgba c1 = Linear(*s.photo1, u1, v1);
  const float skin = Linear(*s.faceMap, u0, v0).c[0];
  const float r = c0.c[0], g = c0.c[1], b = c0.c[2];
  const float y = 0.299f * r + 0.587f * g + 0.114f * b;
  const float u = std::clamp(-0.169f * r - 0.331f * g + 0.5f * b + 0.5f, 0.0f, 1.0f);
  const float vv = std::clamp(0.5f * r - 0.419f * g - 0.081f * b + 0.5f, 0.0f, 1.0f);
  // The brightness picks the column for all three lookups. The row is fixed for the new
  // brightness, while u and vv pick it for the two colour parts.
  const float y2 = Nearest(*s.colorMap, y, 0.5f).c[0];
  const float u2 = Nearest(*s.colorMap, y, u).c[1];
  const float v2 = Nearest(*s.colorMap, y, vv).c[2];
  const float mapped[3] = {std::clamp(y2 + 1.402f * (v2 - 0.5f), 0.0f, 1.0f),
                           std::clamp(y2 - 0.34414f * (u2 - 0.5f) - 0.71414f * (v2 - 0.5f), 0.0f, 1.0f),
                           std::clamp(y2 + 1.772f * (u2 - 0.5f), 0.0f, 1.0f)};

  bool ambiguous = false;
  float sum = 0;
  for (int j = -2; j <= 2; ++j) {
    for (int i = -2; i <= 2; ++i) {
      const int ring = std::max(std::abs(i), std::abs(j));
      // The centre weighs 10, its 8 neighbours 5 each and the outer ring 2 each without its 4
      // corners: 10 + 40 + 24 = 74, the divisor below. Samples lie two mask texels apart.
      float weight = ring == 0 ? 10 : ring == 1 ? 5 : (std::abs(i) + std::abs(j) < 4 ? 2 : 0);
      if (weight == 0) continue;
      sum += weight * MaskSample(maskCoord.x + i * 2.0f / s.maskWidth, maskCoord.y + j * 2.0f / s.maskHeight,
                                 &ambiguous);
    }
  }
  if (ambiguous) return std::nullopt;
  const float coverage = std::clamp(sum / 74, 0.0f, 1.0f);
  // The refined colour fades in twice as fast as the second photo: a mixRatio of 0.25 gives f =
  // 0.5, and from 0.5 on f stays 1.
  const float f = std::min(2 * s.mixRatio, 1.0f);
  std::array<float, 3> out{};
  for (int c = 0; c < 3; ++c) {
    const float refined = skin * mapped[c] + (1 - skin) * c0.c[c];
    const float mixed = (1 - f) * c0.c[c] + f * refined;
    const float blended = mixed + (c1.c[c] - mixed) * s.mixRatio;
    // Outside the mask the second photo has no part, leaving the refined first photo alone.
    out[c] = 255 * (coverage * blended + (1 - coverage) * mixed);
  }
  return out;
}

}  // namespace faceblend_test
