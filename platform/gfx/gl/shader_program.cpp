/*
 * Compiles GLSL stages and links them into a program, giving 0 on failure. Compile and link
 * results both pass through KeepIfGood, which deletes a failed object, so callers need only test
 * for 0. A GL context must be current.
 */
#include "platform/gfx/gl/shader_program.h"

#include <epoxy/gl.h>

namespace plat::gfx::gl {
namespace {

// The object when its status (compile or link) is good; else 0, with the driver's words added
// to log and the object deleted. Shaders and programs differ only in the calls.
template <typename GetStatus, typename GetInfoLog, typename Delete>
GLuint KeepIfGood(GLuint object, GLenum status, GetStatus getStatus, GetInfoLog getInfoLog,
                  Delete deleteObject, std::string& log) {
    GLint ok = 0;
    getStatus(object, status, &ok);
    if (ok) {
        return object;
    }
    // The zeroed buffer and the size of one byte less keep the text terminated; a longer message
    // is cut.
    char buffer[2048] = {};
    getInfoLog(object, sizeof buffer - 1, nullptr, buffer);
    log += buffer;
    deleteObject(object);
    return 0;
}

GLuint CompileStage(GLenum type, const char* text, std::string& log) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return KeepIfGood(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, log);
}

}  // namespace

bool StageCompiles(bool vertex, const char* text, std::string& log) {
    const GLuint s = CompileStage(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, text, log);
    if (s == 0) {
        return false;
    }
    glDeleteShader(s);
    return true;
}

uint32_t BuildProgram(const char* vertex, const char* fragment, std::string& log) {
    const GLuint v = CompileStage(GL_VERTEX_SHADER, vertex, log);
    if (v == 0) {
        return 0;
    }
    const GLuint f = CompileStage(GL_FRAGMENT_SHADER, fragment, log);
    if (f == 0) {
        // No program owns the vertex shader yet, so it must be released here.
        glDeleteShader(v);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // Attached shaders are only flagged for deletion and go with the program, so a failed link
    // releases them too.
    glDeleteShader(v);
    glDeleteShader(f);
    return KeepIfGood(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram,
                      log);
}

}  // namespace plat::gfx::gl
