/*
 * Sets GL colours and fill state for the primitives and deals out the shared scratch buffer to
 * per-class line arrays. For those arrays the calls must come in order: Count for each line,
 * Layout once all are counted, then Take as the vertices are written. The arrays are only pointers
 * into the scratch buffer, so other use of that buffer before the draw overwrites them.
 */
#include "draw_helpers.h"

#include "draw3d/gl.h"
#include "draw3d/projection.h"
#include "draw3d/scratch.h"

namespace draw3d {
namespace {

constexpr size_t kClassHeaderBytes = 16;
constexpr size_t kArrayAlignment = 4;

}  // namespace

void SetColourBytes(DrawColour c) { Gl().glColor4f(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, 1.0f); }

void SetColourWord(uint32_t c) {
  Gl().glColor4f(float((c >> 16) & 0xFF) / 255, float((c >> 8) & 0xFF) / 255, float(c & 0xFF) / 255, 1.0f);
}

uint16_t BgrTo565(const uint8_t* bgr) {
  return static_cast<uint16_t>((bgr[2] >> 3) << 11 | (bgr[1] >> 2) << 5 | bgr[0] >> 3);
}

float MaxAliasedLineWidth() {
  GLfloat range[2] = {0, 0};
  Gl().glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range);
  return range[1];
}

int32_t ViewScale() { return ViewCopy().viewScale; }

bool ScratchReady() { return GlReady() && bufManager().pBuf != nullptr; }

void SetPlainFillState() {
  GLState_SetTexture2D(false);
  GLState_SetBlend(false);
  GLState_SetCullFace(GL_CCW, GL_BACK, false);
  GLState_SetDepthTest(false);
}

void ClassLineArrays::Count(int32_t cls, int32_t points) {
  if (cls < 0 || cls >= kStyleClasses || points < 2) return;
  classes_[size_t(cls)].total += 2 * (int64_t{points} - 1);
}

bool ClassLineArrays::Layout() {
  BufManager& buf = bufManager();
  if (buf.pBuf == nullptr) return false;
  int64_t offset = int64_t{kStyleClasses} * kClassHeaderBytes;
  for (ClassArray& c : classes_) {
    c.filled = 0;
    c.data = nullptr;
    if (c.total == 0) continue;
    // Rounds up to the next multiple of 4: 2402 becomes 2404, while 2400 stays.
    offset = (offset + int64_t{kArrayAlignment} - 1) / int64_t{kArrayAlignment} * int64_t{kArrayAlignment};
    const int64_t bytes = c.total * int64_t(vertexBytes_);
    if (offset + bytes > buf.iBufSize) return false;
    c.data = buf.pBuf + offset;
    offset += bytes;
  }
  return true;
}

// Checks nothing: the class must be in range, Layout must have succeeded, and the places taken
// must not exceed what Count added up.
uint8_t* ClassLineArrays::Take(int32_t cls, int32_t count) {
  ClassArray& c = classes_[size_t(cls)];
  uint8_t* at = c.data + size_t(c.filled) * vertexBytes_;
  c.filled += count;
  return at;
}

}  // namespace draw3d
