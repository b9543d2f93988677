#pragma once
// Building a GLSL program from its vertex and fragment texts, for the generated fixed-function
// programs and the backend's own passes.

#include <cstdint>
#include <string>

namespace plat::gfx::gl {

// The linked program's name, or 0 with the compiler's or linker's words added to `log` when a
// stage does not compile or the program does not link. Nothing is left behind on failure.
uint32_t BuildProgram(const char* vertex, const char* fragment, std::string& log);

// Whether one stage compiles on its own (nothing is kept); the driver's words go to `log`.
bool StageCompiles(bool vertex, const char* text, std::string& log);

}  // namespace plat::gfx::gl
