#pragma once

#include <string>

#include "gl.h"

namespace backend {

/// A linked shader program; compile and link errors are returned, not thrown.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// False, with `error` set to the driver's log, when a stage does not compile or link.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    GLuint Id() const { return program_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint program_ = 0;
};

}  // namespace backend
