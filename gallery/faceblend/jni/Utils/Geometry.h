// Plane geometry on floats.
#pragma once

#include "Export.h"

// The triangle's area.
FACEBLEND_API float getTriangleSquar(float x0, float y0, float x1, float y1, float x2, float y2);
// Whether (x, y) lies in the triangle (x0, y0, x1, y1, x2, y2), edges included:
// the triangle's area and the three areas the point makes with its sides
// agree within 0.0001.
FACEBLEND_API bool isPointInsideTriangle(float x, float y, const float* triangle);
// Where the perpendicular foot of P lies along A -> B, as a share of |B - A|
// measured on the axis in which AB is longer (never negative); along a
// vertical or horizontal line the signed share. 0 when A and B coincide.
FACEBLEND_API float getPointOnLineRatio(float px, float py, float ax, float ay, float bx, float by);
// The apex of the triangle on the base (-a/2, b) .. (a/2, b) with apex angle e
// and axis direction d, and the two points at the shorter distance from the
// apex to (+-(a/2)(c/b), c) along its sides: six floats into `out`.
FACEBLEND_API void getValidTriangle(float a, float b, float c, float d, float e, float* out);
// The share of a span of width b that a wedge of angle h leaks over, from the
// two side angles (see the formula in the source).
FACEBLEND_API float estimateLeak(float a, float b, float c, float d, float e, float f, float g, float angle,
                   float h);
