// The one table that places the kit's 40 contour points (roles in
// facekit.h) on the 68 points of the shape model. Each contour point is a
// weighted mean of up to six model points. Model points 36-41 and 42-47 are
// the left and right eye as seen, 17-21 and 22-26 the brows, 27-35 the nose,
// 48-67 the mouth and 0-16 the jaw from the left face side to the right.
#include <cmath>

#include "kit_internal.h"

namespace {

struct Weighted {
  int part;  // -1 ends the list
  double weight;
};

struct Role {
  Weighted from[6];
};

// Brow bottoms: the brow top moved a quarter of the way towards the eye top.
// The nose sides lie on the line from the nose root (27) down to the wing
// (31, 35), at one third (upper) and two thirds (lower) of its length.
constexpr Role kRoles[OKAO_CONTOUR_POINTS] = {
    {{{36, 1 / 6.0}, {37, 1 / 6.0}, {38, 1 / 6.0}, {39, 1 / 6.0}, {40, 1 / 6.0}, {41, 1 / 6.0}}},  // 0
    {{{39, 1}, {-1, 0}}},                                              // 1 left eye inner corner
    {{{36, 1}, {-1, 0}}},                                              // 2 left eye outer corner
    {{{37, 0.5}, {38, 0.5}, {-1, 0}}},                                 // 3 left eye top
    {{{40, 0.5}, {41, 0.5}, {-1, 0}}},                                 // 4 left eye bottom
    {{{42, 1 / 6.0}, {43, 1 / 6.0}, {44, 1 / 6.0}, {45, 1 / 6.0}, {46, 1 / 6.0}, {47, 1 / 6.0}}},  // 5
    {{{42, 1}, {-1, 0}}},                                              // 6 right eye inner corner
    {{{45, 1}, {-1, 0}}},                                              // 7 right eye outer corner
    {{{43, 0.5}, {44, 0.5}, {-1, 0}}},                                 // 8 right eye top
    {{{46, 0.5}, {47, 0.5}, {-1, 0}}},                                 // 9 right eye bottom
    {{{27, 1}, {-1, 0}}},                                              // 10 root of the nose
    {{{33, 1}, {-1, 0}}},                                              // 11 nose bottom
    {{{30, 1}, {-1, 0}}},                                              // 12 nose tip
    {{{31, 1}, {-1, 0}}},                                              // 13 left nose wing
    {{{35, 1}, {-1, 0}}},                                              // 14 right nose wing
    {{{27, 1 / 3.0}, {31, 2 / 3.0}, {-1, 0}}},                         // 15 left nose side, lower
    {{{27, 1 / 3.0}, {35, 2 / 3.0}, {-1, 0}}},                         // 16 right nose side, lower
    {{{27, 2 / 3.0}, {31, 1 / 3.0}, {-1, 0}}},                         // 17 left nose side, upper
    {{{27, 2 / 3.0}, {35, 1 / 3.0}, {-1, 0}}},                         // 18 right nose side, upper
    {{{48, 1}, {-1, 0}}},                                              // 19 left mouth corner
    {{{54, 1}, {-1, 0}}},                                              // 20 right mouth corner
    {{{51, 1}, {-1, 0}}},                                              // 21 upper lip
    {{{57, 1}, {-1, 0}}},                                              // 22 lower lip
    {{{62, 1}, {-1, 0}}},                                              // 23 mouth opening top
    {{{66, 1}, {-1, 0}}},                                              // 24 mouth opening bottom
    {{{19, 1}, {-1, 0}}},                                              // 25 left brow top
    {{{19, 0.75}, {37, 0.125}, {38, 0.125}, {-1, 0}}},                 // 26 left brow bottom
    {{{21, 1}, {-1, 0}}},                                              // 27 left brow inner end
    {{{17, 1}, {-1, 0}}},                                              // 28 left brow outer end
    {{{24, 1}, {-1, 0}}},                                              // 29 right brow top
    {{{24, 0.75}, {43, 0.125}, {44, 0.125}, {-1, 0}}},                 // 30 right brow bottom
    {{{22, 1}, {-1, 0}}},                                              // 31 right brow inner end
    {{{26, 1}, {-1, 0}}},                                              // 32 right brow outer end
    {{{8, 1}, {-1, 0}}},                                               // 33 chin
    {{{6, 1}, {-1, 0}}},                                               // 34 left jaw
    {{{10, 1}, {-1, 0}}},                                              // 35 right jaw
    {{{3, 1}, {-1, 0}}},                                               // 36 left cheek
    {{{13, 1}, {-1, 0}}},                                              // 37 right cheek
    {{{0, 1}, {-1, 0}}},                                               // 38 left face side
    {{{16, 1}, {-1, 0}}},                                              // 39 right face side
};

}  // namespace

namespace facekit {

std::array<OKAO_POINT, OKAO_CONTOUR_POINTS> ContourFromParts(const std::vector<dlib::point>& parts) {
  std::array<OKAO_POINT, OKAO_CONTOUR_POINTS> out{};
  for (int k = 0; k < OKAO_CONTOUR_POINTS; ++k) {
    double x = 0, y = 0;
    for (const Weighted& w : kRoles[k].from) {
      if (w.part < 0) break;
      x += w.weight * parts[w.part].x();
      y += w.weight * parts[w.part].y();
    }
    out[k] = {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
  }
  return out;
}

}  // namespace facekit
