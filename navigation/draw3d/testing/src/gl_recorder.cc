/*
 * Stands in for a GL driver: the engine calls through a table of plain functions, and the ones
 * here write each call with its arguments to the live recorder's list. Calls that set the
 * viewport, culling or client arrays also store their values in the recorder, where later queries
 * and draws find them. Draws and texture uploads copy the memory GL would read while the call is
 * still running, because the engine may reuse its buffers straight after. The constructor fills
 * and installs the table, and the destructor takes it away again.
 */
#include "draw3d_testing/gl_recorder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "draw3d/gl.h"

namespace draw3d_testing {
namespace {

// GL entry points carry no user argument, so they find their recorder here. That allows one
// recorder at a time, and no entry may be called outside its lifetime.
GlRecorder* g_recorder = nullptr;

// One argument of a GL call: the flag says whether number or address counts, and so which list of
// the GlCall it joins.
struct Arg {
  bool pointer;
  double number;
  const void* address;
};
template <typename T>
Arg Num(T v) {
  // A double holds every 32-bit integer and float exactly, so tests can compare the logged values
  // with ==.
  return {false, static_cast<double>(v), nullptr};
}
Arg Ptr(const void* p) { return {true, 0, p}; }

// Scalars and addresses go to separate lists, so an index into numbers skips pointers. The
// returned reference lasts only until the next Log, since push_back may move the list: finish
// filling one call before logging another.
GlCall& Log(const char* name, std::initializer_list<Arg> args) {
  GlCall call;
  call.name = name;
  for (const Arg& a : args) {
    if (a.pointer) {
      call.pointers.push_back(a.address);
    } else {
      call.numbers.push_back(a.number);
    }
  }
  g_recorder->calls.push_back(std::move(call));
  return g_recorder->calls.back();
}

// For entries that must return something: the call is logged and the caller gets a zero of the
// result type.
template <typename Result>
Result Answer(const char* name, std::initializer_list<Arg> args) {
  Log(name, args);
  return Result{};
}

#include "draw3d/gl_recorder_defaults.inc"

size_t TypeBytes(GLenum type) {
  switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
      return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
      return 2;
    default:
      return 4;  // GL_FLOAT, GL_FIXED
  }
}

// The elements of vertices [first, first + count) of an enabled array, packed.
std::vector<uint8_t> CopyArray(const GlRecorder::ClientArray& array, size_t first, size_t count) {
  // A disabled array yields no bytes, which is how a test sees that a draw had no texture
  // coordinates.
  std::vector<uint8_t> out;
  if (!array.enabled) return out;
  if (array.pointer == nullptr) {
    // A driver reads an enabled array at every draw: over a null pointer it
    // crashes. Stop here too, so a test or the fuzzer shows the draw that
    // left an array enabled without its pointer.
    std::fprintf(stderr, "gl_recorder: a draw with an enabled client array over a null pointer\n");
    std::abort();
  }
  // A 2-component GL_SHORT array has 4-byte elements. With a stride of 12 they are read at bytes
  // 0, 12, 24 and stored back to back, so tests can unpack them without knowing the stride.
  const size_t element = size_t(array.size) * TypeBytes(array.type);
  // In GL a stride of 0 means tightly packed, not that every vertex is the same.
  const size_t stride = array.stride != 0 ? size_t(array.stride) : element;
  const auto* base = static_cast<const uint8_t*>(array.pointer);
  for (size_t i = first; i < first + count; ++i) out.insert(out.end(), base + i * stride, base + i * stride + element);
  return out;
}

void CopyDraw(GlCall& call, size_t first, size_t count) {
  call.data = CopyArray(g_recorder->vertexArray, first, count);
  call.texCoords = CopyArray(g_recorder->texCoordArray, first, count);
  // The copies of colours and normals are thrown away; they are made for the read itself, which
  // stops on a null pointer and lets a sanitizer see an over-read.
  CopyArray(g_recorder->colourArray, first, count);
  CopyArray(g_recorder->normalArray, first, count);
}

void GL_APIENTRY DrawArrays(GLenum mode, GLint first, GLsizei count) {
  GlCall& call = Log("glDrawArrays", {Num(mode), Num(first), Num(count)});
  // The copy begins at vertex first, so data[0] belongs to that vertex and not to the start of the
  // array.
  if (first >= 0 && count > 0) CopyDraw(call, size_t(first), size_t(count));
}

void GL_APIENTRY DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  GlCall& call = Log("glDrawElements", {Num(mode), Num(count), Num(type), Ptr(indices)});
  if (count <= 0 || indices == nullptr) return;
  // The highest index tells how far the arrays are read. Indices 0 1 2 2 1 3 give top 3, so four
  // vertices are copied in array order, not six in drawing order.
  size_t top = 0;
  for (GLsizei i = 0; i < count; ++i) {
    size_t index = 0;
    if (type == GL_UNSIGNED_BYTE) {
      index = static_cast<const GLubyte*>(indices)[i];
    } else {
      // GL ES 1.1 has only byte and short indices, so whatever is not a byte is read as a short.
      index = static_cast<const GLushort*>(indices)[i];
    }
    top = std::max(top, index);
  }
  CopyDraw(call, 0, top + 1);
}

void CopyImage(GlCall& call, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels) {
  // Null pixels are legal in glTexImage2D, which then only reserves storage; the call is logged
  // with empty data.
  if (pixels == nullptr || width <= 0 || height <= 0) return;
  const auto* p = static_cast<const uint8_t*>(pixels);
  // Rows are counted without padding: a 2 x 2 luminance-alpha image takes 2 x 2 x 2 = 8 bytes.
  call.data.assign(p, p + size_t(width) * size_t(height) * TexelBytes(format, type));
}

void GL_APIENTRY TexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                            GLint border, GLenum format, GLenum type, const void* pixels) {
  GlCall& call = Log("glTexImage2D", {Num(target), Num(level), Num(internalformat), Num(width), Num(height),
                                      Num(border), Num(format), Num(type), Ptr(pixels)});
  CopyImage(call, width, height, format, type, pixels);
}

void GL_APIENTRY TexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                               GLsizei height, GLenum format, GLenum type, const void* pixels) {
  GlCall& call = Log("glTexSubImage2D", {Num(target), Num(level), Num(xoffset), Num(yoffset), Num(width),
                                         Num(height), Num(format), Num(type), Ptr(pixels)});
  CopyImage(call, width, height, format, type, pixels);
}

void GL_APIENTRY GetIntegerv(GLenum pname, GLint* data) {
  Log("glGetIntegerv", {Num(pname), Ptr(data)});
  switch (pname) {
    case GL_VIEWPORT:
      std::copy(g_recorder->viewport, g_recorder->viewport + 4, data);
      break;
    case GL_CULL_FACE_MODE:
      *data = g_recorder->cullFaceMode;
      break;
    case GL_FRONT_FACE:
      *data = g_recorder->frontFace;
      break;
    // Other queries get a single zero, so a limit such as GL_MAX_TEXTURE_SIZE reads as 0.
    default:
      *data = 0;
  }
}

void GL_APIENTRY GetFloatv(GLenum pname, GLfloat* data) {
  Log("glGetFloatv", {Num(pname), Ptr(data)});
  switch (pname) {
    case GL_ALIASED_LINE_WIDTH_RANGE:
      // Tests set the upper value to steer the engine between GL lines and textured strips.
      std::copy(g_recorder->lineWidthRange, g_recorder->lineWidthRange + 2, data);
      break;
    case GL_MODELVIEW_MATRIX:
      std::copy(g_recorder->modelview, g_recorder->modelview + 16, data);
      break;
    case GL_PROJECTION_MATRIX:
      std::copy(g_recorder->projection, g_recorder->projection + 16, data);
      break;
    default:
      *data = 0;
  }
}

void GL_APIENTRY GetBooleanv(GLenum pname, GLboolean* data) {
  Log("glGetBooleanv", {Num(pname), Ptr(data)});
  *data = GL_FALSE;
}

void GL_APIENTRY Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  Log("glViewport", {Num(x), Num(y), Num(width), Num(height)});
  const GLint v[4] = {x, y, width, height};
  // Kept so that a later GL_VIEWPORT query returns what was last set, as a driver would.
  std::copy(v, v + 4, g_recorder->viewport);
}

void GL_APIENTRY CullFace(GLenum mode) {
  Log("glCullFace", {Num(mode)});
  g_recorder->cullFaceMode = static_cast<GLint>(mode);
}

void GL_APIENTRY FrontFace(GLenum mode) {
  Log("glFrontFace", {Num(mode)});
  g_recorder->frontFace = static_cast<GLint>(mode);
}

void GL_APIENTRY GenTextures(GLsizei n, GLuint* names) {
  Log("glGenTextures", {Num(n), Ptr(names)});
  // Names count up and are not reused after a delete, so a stale name cannot match a newer
  // texture. Counting starts at 1 because GL keeps 0 for the default texture.
  for (GLsizei i = 0; i < n; ++i) names[i] = g_recorder->nextTexture++;
}

void GL_APIENTRY DeleteTextures(GLsizei n, const GLuint* names) {
  // Deleting names 3 and 4 leaves numbers as 2, 3, 4: the count first, then the names.
  GlCall& call = Log("glDeleteTextures", {Num(n), Ptr(names)});
  // The names as they were at the call: the caller zeroes its table after.
  for (GLsizei i = 0; i < n; ++i) call.numbers.push_back(names[i]);
}

// Null for an array the recorder does not follow; enabling or disabling it is then only logged.
GlRecorder::ClientArray* ArrayOf(GLenum array) {
  switch (array) {
    case GL_VERTEX_ARRAY:
      return &g_recorder->vertexArray;
    case GL_TEXTURE_COORD_ARRAY:
      return &g_recorder->texCoordArray;
    case GL_COLOR_ARRAY:
      return &g_recorder->colourArray;
    case GL_NORMAL_ARRAY:
      return &g_recorder->normalArray;
    default:
      return nullptr;
  }
}

void GL_APIENTRY EnableClientState(GLenum array) {
  Log("glEnableClientState", {Num(array)});
  if (auto* a = ArrayOf(array)) a->enabled = true;
}

void GL_APIENTRY DisableClientState(GLenum array) {
  Log("glDisableClientState", {Num(array)});
  if (auto* a = ArrayOf(array)) a->enabled = false;
}

// Only the address is kept. The vertices are read at the draw, so they may be written after this
// call, and the memory must still be there when the draw comes.
void SetArray(GlRecorder::ClientArray* a, GLint size, GLenum type, GLsizei stride, const void* pointer) {
  a->size = size;
  a->type = type;
  a->stride = stride;
  a->pointer = pointer;
}

void GL_APIENTRY VertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  Log("glVertexPointer", {Num(size), Num(type), Num(stride), Ptr(pointer)});
  SetArray(&g_recorder->vertexArray, size, type, stride, pointer);
}

void GL_APIENTRY TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  Log("glTexCoordPointer", {Num(size), Num(type), Num(stride), Ptr(pointer)});
  SetArray(&g_recorder->texCoordArray, size, type, stride, pointer);
}

void GL_APIENTRY ColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  Log("glColorPointer", {Num(size), Num(type), Num(stride), Ptr(pointer)});
  SetArray(&g_recorder->colourArray, size, type, stride, pointer);
}

void GL_APIENTRY NormalPointer(GLenum type, GLsizei stride, const void* pointer) {
  Log("glNormalPointer", {Num(type), Num(stride), Ptr(pointer)});
  // glNormalPointer has no size argument, as normals always have three components.
  SetArray(&g_recorder->normalArray, 3, type, stride, pointer);
}

}  // namespace

size_t TexelBytes(GLenum format, GLenum type) {
  if (type != GL_UNSIGNED_BYTE) return 2;  // the packed 16-bit types
  switch (format) {
    case GL_RGBA:
      return 4;
    case GL_RGB:
      return 3;
    case GL_LUMINANCE_ALPHA:
      return 2;
    // The one-channel formats, GL_ALPHA and GL_LUMINANCE.
    default:
      return 1;
  }
}

// Every listed entry first gets its plain Record_ function; the assignments below then replace
// those that must copy memory, keep state or answer a query, so they have to come after the macro.
GlRecorder::GlRecorder() {
#define DRAW3D_RECORD(name) table_.name = &Record_##name;
  DRAW3D_FOR_EACH_GL_ENTRY(DRAW3D_RECORD)
#undef DRAW3D_RECORD
  table_.glDrawArrays = &DrawArrays;
  table_.glDrawElements = &DrawElements;
  table_.glTexImage2D = &TexImage2D;
  table_.glTexSubImage2D = &TexSubImage2D;
  table_.glGetIntegerv = &GetIntegerv;
  table_.glGetFloatv = &GetFloatv;
  table_.glGetBooleanv = &GetBooleanv;
  table_.glViewport = &Viewport;
  table_.glCullFace = &CullFace;
  table_.glFrontFace = &FrontFace;
  table_.glGenTextures = &GenTextures;
  table_.glDeleteTextures = &DeleteTextures;
  table_.glEnableClientState = &EnableClientState;
  table_.glDisableClientState = &DisableClientState;
  table_.glVertexPointer = &VertexPointer;
  table_.glTexCoordPointer = &TexCoordPointer;
  table_.glColorPointer = &ColorPointer;
  table_.glNormalPointer = &NormalPointer;
  g_recorder = this;
  draw3d::InstallGlTableSource(&table_);
}

// The engine's table is reset before g_recorder is cleared, because an entry called after that
// would log through a null pointer.
GlRecorder::~GlRecorder() {
  draw3d::InstallGlTableSource(nullptr);
  draw3d::ResetGlTable();
  g_recorder = nullptr;
}

// The pointers lead into calls, in call order, and hold only until the next logged call or Clear.
std::vector<const GlCall*> GlRecorder::Named(const std::string& name) const {
  std::vector<const GlCall*> found;
  for (const GlCall& call : calls) {
    if (call.name == name) found.push_back(&call);
  }
  return found;
}

std::vector<std::string> GlRecorder::Names() const {
  std::vector<std::string> names;
  for (const GlCall& call : calls) names.push_back(call.name);
  return names;
}

}  // namespace draw3d_testing
