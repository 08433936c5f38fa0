// What the current context's GL can take. Sizes from callers are checked
// here before they reach glViewport or an allocation: GL answers a size over
// its limits with an error and no storage, and some drivers do worse.
#pragma once

namespace glsize {

// Whether a width x height RGBA target fits the current context: both sides
// positive and within GL_MAX_VIEWPORT_DIMS, GL_MAX_TEXTURE_SIZE and
// GL_MAX_RENDERBUFFER_SIZE, and its byte count (4 a pixel) within an int.
bool TargetFits(int width, int height);

// Whether a width x height texture fits GL_MAX_TEXTURE_SIZE (and 4 bytes a
// pixel within an int).
bool TextureFits(int width, int height);

// Drops the errors earlier calls left, so that the next check sees only its own.
void ClearErrors();

// Whether every GL call since ClearErrors succeeded; clears what it finds.
bool NoErrors();

}  // namespace glsize
