#include <regex>
#include <string>

#include "tests/app/render/render_fixture.h"

namespace render_test {

// The one place that instantiates std::regex for the render suites: it is slow to compile.
std::string WithoutObjectIds(const std::string& line) {
    static const std::regex id("#[0-9]+");
    return std::regex_replace(line, id, "");
}

}  // namespace render_test
