#pragma once
// The texts of recorded text lines (`text font:default (10,20,0,0) NoClip FFFFFFFF "v5"` gives
// `v5`), in order.

#include <string>
#include <vector>

namespace map_test {

inline std::vector<std::string> TextsOf(const std::vector<std::string>& lines) {
    std::vector<std::string> texts;
    for (const std::string& line : lines) {
        const size_t first = line.find('"');
        texts.push_back(line.substr(first + 1, line.rfind('"') - first - 1));
    }
    return texts;
}

}  // namespace map_test
