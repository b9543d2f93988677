// Building GLSL programs: a good pair links; a stage that does not compile, or a pair that does
// not link, gives 0 and the driver's words.
#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/gl/context.h"
#include "platform/gfx/gl/shader_program.h"

namespace plat::gfx::gl {
namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec4 a_position;
out vec4 v_color;
void main() {
    gl_Position = a_position;
    v_color = vec4(1.0);
}
)";
constexpr const char* kFragment = R"(#version 330 core
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";
constexpr const char* kNotGlsl = "#version 330 core\nvoid main() { this is not glsl; }\n";
// Compiles on its own, but a stage without main cannot be linked.
constexpr const char* kNoMain = "#version 330 core\nvec4 Helper() { return vec4(1.0); }\n";

class GlShaderProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        context_ = Context::Create(nullptr, false);
        ASSERT_TRUE(context_) << "no OpenGL 3.3 core context (SDL_VIDEODRIVER=offscreen?)";
        ASSERT_NE(context_->Enter(), nullptr);
    }

    std::unique_ptr<Context> context_;
};

TEST_F(GlShaderProgramTest, AGoodPairLinksWithNothingInTheLog) {
    std::string log;
    const uint32_t program = BuildProgram(kVertex, kFragment, log);
    EXPECT_NE(program, 0u);
    EXPECT_EQ(log, "");
}

TEST_F(GlShaderProgramTest, AFailedCompileOrLinkGivesZeroAndTheDriversWords) {
    struct Case {
        const char* name;
        const char* vertex;
        const char* fragment;
    };
    const Case cases[] = {
        {"vertex stage does not compile", kNotGlsl, kFragment},
        {"fragment stage does not compile", kVertex, kNotGlsl},
        {"stages do not link", kNoMain, kFragment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string log = "before\n";
        EXPECT_EQ(BuildProgram(c.vertex, c.fragment, log), 0u);
        // The words are added to what the log held.
        EXPECT_EQ(log.rfind("before\n", 0), 0u);
        EXPECT_GT(log.size(), std::string("before\n").size());
    }
}

}  // namespace
}  // namespace plat::gfx::gl
