// A linked GLSL ES 3.00 program and the locations of its uniforms by name.
#pragma once

#include <GLES3/gl3.h>

#include <map>
#include <string>

namespace rt {

class GlProgram {
public:
    // Throws std::runtime_error with the compiler's or linker's log.
    GlProgram(const std::string& vertexSource, const std::string& fragmentSource, const std::string& name);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const { glUseProgram(program); }
    // -1 for a uniform the program does not have (the GL then ignores the value).
    GLint Uniform(const char* name);

private:
    GLuint program = 0;
    std::map<std::string, GLint, std::less<>> uniforms;
};

}  // namespace rt
