#pragma once
// A tooltip line writer that keeps every line it is handed (position, colour, line index and
// text), so a test states the lines a tooltip builds as a table.
//
// Header only: the game library is linked by the suites that use it, not by the support library.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ui/framework/window/tool_tip.h"

namespace velmor::test {

struct TooltipLine {
    int32_t x = 0, y = 0;
    uint8_t r = 0, g = 0, b = 0;
    int32_t line = 0;
    std::string text;

    friend bool operator==(const TooltipLine&, const TooltipLine&) = default;
    friend std::ostream& operator<<(std::ostream& out, const TooltipLine& l) {
        return out << "{" << l.line << " (" << l.x << "," << l.y << ") " << int(l.r) << ","
                   << int(l.g) << "," << int(l.b) << " \"" << l.text << "\"}";
    }
};

class RecordingLineWriter final : public ITooltipLineWriter {
public:
    void WriteLine(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint32_t /*flags*/,
                   int32_t line, const char* text) override {
        lines.push_back({x, y, r, g, b, line, text});
    }

    // The first line whose text starts with `prefix`; null when none.
    const TooltipLine* Find(const std::string& prefix) const {
        for (const TooltipLine& l : lines) {
            if (l.text.rfind(prefix, 0) == 0) {
                return &l;
            }
        }
        return nullptr;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const TooltipLine& l : lines) {
            texts.push_back(l.text);
        }
        return texts;
    }

    std::vector<TooltipLine> lines;
};

}  // namespace velmor::test
