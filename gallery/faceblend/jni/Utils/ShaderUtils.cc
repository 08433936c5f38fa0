/*
 * Builds GL programs from shader text or files. The file variants load their text through
 * LoadedText and pass it to the string variants. CompileShaderProgram compiles both shaders, binds
 * the attribute locations, links, and hands the program out only on success. Shader and program
 * names passed in to the smaller functions stay the caller's to delete, also on failure.
 */
#include "ShaderUtils.h"

#include <exportguard/export_guard.h>

#include "FileUtils.h"

namespace {

constexpr GLsizei kInfoLogBytes = 1024;

// Each location from 0 to 7 has a numbered and a descriptive name, so a shader may use either. GL
// accepts a binding for a name the program does not contain.
const SHADER_ATTRIBUTE kDefaultAttributes[] = {
    {"VERTEX_ATTRIBUTE_0", 0}, {"VERTEX_ATTRIBUTE_1", 1}, {"VERTEX_ATTRIBUTE_2", 2},
    {"VERTEX_ATTRIBUTE_3", 3}, {"VERTEX_ATTRIBUTE_4", 4}, {"VERTEX_ATTRIBUTE_5", 5},
    {"VERTEX_ATTRIBUTE_6", 6}, {"VERTEX_ATTRIBUTE_7", 7}, {"VERTEX_POSITION", 0},
    {"VERTEX_BONEINDICES", 1}, {"VERTEX_BONEWEIGHTS", 2}, {"VERTEX_NORMAL", 3},
    {"VERTEX_TANGENT", 4},     {"VERTEX_BINORMAL", 5},    {"VERTEX_TEXCOORD0", 6},
    {"VERTEX_TEXCOORD1", 7},
};

// The source of a file, released when the holder goes.
class LoadedText {
 public:
  // The result can be ignored because LoadFile leaves text_ null on failure; get() then returns
  // null.
  explicit LoadedText(const char* path) { LoadFile(path, &text_); }
  ~LoadedText() { UnloadFile(text_); }
  // A copy would free the same buffer twice.
  LoadedText(const LoadedText&) = delete;
  LoadedText& operator=(const LoadedText&) = delete;
  const char* get() const { return text_; }

 private:
  char* text_ = nullptr;
};

}  // namespace

int CompileShaderFromString(const char* source, GLuint shader) try {
  if (!source) return 0;
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return 1;
  char log[kInfoLogBytes];
  glGetShaderInfoLog(shader, kInfoLogBytes, nullptr, log);
  return 0;
} EXPORT_GUARD(0)

int LoadShaderObjectFromFile(const char* path, GLuint shader) try {
  LoadedText text(path);
  // An empty file ends here too, since LoadFile treats it as a failure.
  if (!text.get()) return 0;
  return CompileShaderFromString(text.get(), shader);
} EXPORT_GUARD(0)

void BindShaderAttributes(GLuint program, const SHADER_ATTRIBUTE* attributes, unsigned count) try {
  // The count decides, not the pointer: 0 binds the defaults even if an array is given, while a
  // nonzero count with a null array binds nothing.
  if (count == 0) {
    for (const SHADER_ATTRIBUTE& a : kDefaultAttributes) glBindAttribLocation(program, a.location, a.name);
    return;
  }
  if (!attributes) return;
  for (unsigned i = 0; i < count; ++i) glBindAttribLocation(program, attributes[i].location, attributes[i].name);
} EXPORT_GUARD_VOID()

int LinkShaderProgram(GLuint program) try {
  // Attribute bindings take effect only at a link, so any made after this wait for the next one.
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_TRUE) return 1;
  char log[kInfoLogBytes];
  glGetProgramInfoLog(program, kInfoLogBytes, nullptr, log);
  return 0;
} EXPORT_GUARD(0)

int CompileShaderProgram(const char* vertexSource, const char* fragmentSource, GLuint* programOut,
                         const SHADER_ATTRIBUTE* attributes, unsigned count) try {
  if (!programOut) return 0;
  GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
  GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
  // If the vertex shader fails, the fragment shader is not compiled, but both objects exist by now
  // and both must be deleted.
  if (!CompileShaderFromString(vertexSource, vertex) || !CompileShaderFromString(fragmentSource, fragment)) {
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  // Has to come before the link, or GL would choose the locations itself.
  BindShaderAttributes(program, attributes, count);
  const int linked = LinkShaderProgram(program);
  // Attached shaders are freed with the program; unattached ones go at once.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  if (!linked) {
    // Also frees the two attached shaders already marked for deletion. *programOut keeps its old
    // value.
    glDeleteProgram(program);
    return 0;
  }
  *programOut = program;
  return 1;
} EXPORT_GUARD(0)

int CompileShaderProgramFromFile(const char* vertexPath, const char* fragmentPath,
                                 GLuint* programOut, const SHADER_ATTRIBUTE* attributes,
                                 unsigned count) try {
  LoadedText vertex(vertexPath);
  LoadedText fragment(fragmentPath);
  // Both texts must be there before any GL object is created, so a missing file leaves nothing to
  // undo in GL.
  if (!vertex.get() || !fragment.get()) return 0;
  return CompileShaderProgram(vertex.get(), fragment.get(), programOut, attributes, count);
} EXPORT_GUARD(0)
