// Small helpers shared by the OpenGL ES 3 back end: shader programs and error checks.
#pragma once
#include <GLES3/gl3.h>

#include <string>

namespace wh::gl {

/// Compiles and links a program; 0 with `error` set when it fails.
GLuint makeProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace wh::gl
