// Shader compilation and linking with attribute binding. Every function needs
// the caller's current OpenGL ES 2.0 context. Failures are reported by the
// 0 result only; the info logs are read but not shown.
#pragma once

#include "Export.h"

#include <GLES2/gl2.h>

struct SHADER_ATTRIBUTE {
  const char* name;
  GLuint location;
};

// 1 when the one source compiled.
FACEBLEND_API int CompileShaderFromString(const char* source, GLuint shader);
// The file's text compiled into `shader`; 0 when it cannot be loaded or compiled.
FACEBLEND_API int LoadShaderObjectFromFile(const char* path, GLuint shader);
// Binds each name to its location; with count 0 the default set: the
// VERTEX_ATTRIBUTE_0..7 names, then VERTEX_POSITION and the other named
// attributes, which win where they share a location.
FACEBLEND_API void BindShaderAttributes(GLuint program, const SHADER_ATTRIBUTE* attributes, unsigned count);
// 1 when the program linked.
FACEBLEND_API int LinkShaderProgram(GLuint program);
// A linked program from two sources into *programOut; 0 (and nothing left
// behind) when a shader does not compile or the program does not link.
FACEBLEND_API int CompileShaderProgram(const char* vertexSource, const char* fragmentSource, GLuint* programOut,
                         const SHADER_ATTRIBUTE* attributes, unsigned count);
FACEBLEND_API int CompileShaderProgramFromFile(const char* vertexPath, const char* fragmentPath,
                                 GLuint* programOut, const SHADER_ATTRIBUTE* attributes,
                                 unsigned count);
