#include "platform/gfx/gl/shader_program.h"

#include <epoxy/gl.h>

namespace plat::gfx::gl {
namespace {

GLuint CompileStage(GLenum type, const char* text, std::string& log) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetShaderInfoLog(s, sizeof buffer - 1, nullptr, buffer);
        log += buffer;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

uint32_t BuildProgram(const char* vertex, const char* fragment, std::string& log) {
    const GLuint v = CompileStage(GL_VERTEX_SHADER, vertex, log);
    if (v == 0) {
        return 0;
    }
    const GLuint f = CompileStage(GL_FRAGMENT_SHADER, fragment, log);
    if (f == 0) {
        glDeleteShader(v);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetProgramInfoLog(program, sizeof buffer - 1, nullptr, buffer);
        log += buffer;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace plat::gfx::gl
