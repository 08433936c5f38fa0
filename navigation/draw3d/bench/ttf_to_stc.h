// Benchmark tooling: a vector font made from a TrueType face's own outlines,
// so both engines draw the same glyphs. Each outline goes through FreeType's
// decomposition into STC contours (lines and cubics, quadratic arcs raised to
// cubics) on the 128-unit em, baseline 25 units above its bottom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace draw3d_bench {

// The units' glyphs of the face as Latin glyphs of a writer-made STC font
// (style 1, advances from the face). Empty when the face cannot be read.
std::vector<uint8_t> StcFromTrueType(const std::string& fontPath, const std::u16string& units);

}  // namespace draw3d_bench
