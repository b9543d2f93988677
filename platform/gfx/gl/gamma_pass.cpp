/*
 * Draws a texture into the bound framebuffer with one triangle, passing each colour channel
 * through a lookup texture that holds the gamma ramp. Draw is the way in: it has Ready build the
 * program and lookup texture on first use, uploads the ramp when it differs from the last one,
 * then sets every state the triangle depends on.
 */
#include "platform/gfx/gl/gamma_pass.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <vector>

#include "platform/core/log_line.h"
#include "platform/gfx/gl/context.h"
#include "platform/gfx/gl/shader_program.h"

namespace plat::gfx::gl {
namespace {

// One triangle over the whole target, made from the vertex index alone.
const char* kVertex = R"(#version 330 core
void main() {
    vec2 p = vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID & 2) * 2 - 1);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The ramp is a 256 x 1 texture of the three channels; a channel's 8-bit value is its index,
// as the hardware ramp indexes it.
const char* kFragment = R"(#version 330 core
out vec4 o_color;
uniform sampler2D s_source;
uniform sampler2D s_ramp;
uniform ivec2 u_sourceSize;
uniform ivec2 u_targetSize;
int Index(float c) {
    return clamp(int(c * 255.0 + 0.5), 0, 255);
}
void main() {
    ivec2 target = ivec2(gl_FragCoord.xy);
    ivec2 source = target * u_sourceSize / u_targetSize;
    source.y = u_sourceSize.y - 1 - source.y;
    vec4 c = texelFetch(s_source, source, 0);
    o_color = vec4(texelFetch(s_ramp, ivec2(Index(c.r), 0), 0).r,
                   texelFetch(s_ramp, ivec2(Index(c.g), 0), 0).g,
                   texelFetch(s_ramp, ivec2(Index(c.b), 0), 0).b, c.a);
}
)";
}  // namespace

// Builds once and remembers the outcome either way: after a failure failed_ stops a new build, and
// a new log line, on every frame.
bool GammaPass::Ready() {
    if (program_ != 0 || failed_) {
        return !failed_;
    }
    std::string log;
    program_ = BuildProgram(kVertex, kFragment, log);
    if (program_ == 0) {
        plat::LogLinef("gl: the gamma program does not build: %s", log.c_str());
        failed_ = true;
        return false;
    }
    // glUniform1i acts on the program in use, so this must come first. The numbers 0 and 1 are the
    // texture units that Draw binds the source and the ramp to.
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "s_source"), 0);
    glUniform1i(glGetUniformLocation(program_, "s_ramp"), 1);
    sourceSizeLocation_ = glGetUniformLocation(program_, "u_sourceSize");
    targetSizeLocation_ = glGetUniformLocation(program_, "u_targetSize");
    glGenTextures(1, &lut_);
    glBindTexture(GL_TEXTURE_2D, lut_);
    // GL's default minifying filter expects mip levels, and this texture has one. Without these
    // settings it would be incomplete and its lookups undefined.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return true;
}

bool GammaPass::Draw(ContextSlot& slot, uint32_t texture, uint32_t width, uint32_t height,
                     int32_t targetWidth, int32_t targetHeight, const GammaRamp& ramp) {
    // Nothing to draw counts as success, so the caller does not fall back to another way of
    // presenting. It also keeps the shader from dividing by a zero target size.
    if (width == 0 || height == 0 || targetWidth <= 0 || targetHeight <= 0) {
        return true;
    }
    if (!Ready()) {
        return false;
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, lut_);
    // lutFilled_ covers the first call, when the ramp may equal the initial uploaded_ although the
    // texture has no contents yet.
    if (!lutFilled_ || !(uploaded_ == ramp)) {
        std::vector<uint16_t> texels(256 * 3);
        for (size_t i = 0; i < 256; ++i) {
            texels[i * 3] = ramp.red[i];
            texels[i * 3 + 1] = ramp.green[i];
            texels[i * 3 + 2] = ramp.blue[i];
        }
        // Unpack settings are context state that other uploads may have changed. Alignment 2 suits
        // 16-bit values, and row length 0 means rows are as wide as the image.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, 256, 1, 0, GL_RGB, GL_UNSIGNED_SHORT,
                     texels.data());
        uploaded_ = ramp;
        lutFilled_ = true;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Vertex arrays are not shared between contexts, so each slot has its own. It holds no
    // attributes, but a core profile refuses to draw without one bound.
    if (slot.presentVao == 0) {
        glGenVertexArrays(1, &slot.presentVao);
    }
    glBindVertexArray(slot.presentVao);
    glUseProgram(program_);
    glUniform2i(sourceSizeLocation_, static_cast<GLint>(width), static_cast<GLint>(height));
    // The shader scales with whole numbers: from 800 to 1600 pixels wide, target column 101 reads
    // source column 50.
    glUniform2i(targetSizeLocation_, targetWidth, targetHeight);
    glViewport(0, 0, targetWidth, targetHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Vertices 0, 1 and 2 land on (-1,-1), (3,-1) and (-1,3), which covers the whole view with no
    // diagonal seam.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return true;
}

}  // namespace plat::gfx::gl
