#pragma once
// Each recorded draw together with every state in force when it was made, rebuilt from the
// device's lines: render, stage and sampler states, transforms, textures, shaders, shader
// constants (per register), vertex input, lights, material, viewport and targets; a
// reset goes back to the defaults. A set that repeats the value
// already in force leaves the result unchanged, so two runs compare equal when their draws saw
// the same device state, however many calls set it.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/record/record_device.h"

namespace velmor::test {

namespace drawn_state_detail {

// The first `count` words of a line.
inline std::string Words(std::string_view text, int count) {
    size_t end = 0;
    for (int i = 0; i < count; ++i) {
        end = text.find(' ', i == 0 ? 0 : end + 1);
        if (end == std::string_view::npos) {
            return std::string(text);
        }
    }
    return std::string(text.substr(0, end));
}

// "vsconst c5 (1,2,3,4) (5,6,7,8)" sets c5 and c6.
inline void SetConstants(std::map<std::string, std::string>& state, std::string_view text) {
    const size_t space = text.find(' ');
    const std::string kind(text.substr(0, space));
    size_t at = space + 2;
    size_t end = text.find(' ', at);
    int reg = std::stoi(std::string(text.substr(at, end - at)));
    while (end != std::string_view::npos) {
        at = end + 1;
        end = text.find(')', at);
        if (end == std::string_view::npos) {
            break;
        }
        state[kind + " c" + std::to_string(reg++)] = std::string(text.substr(at, end - at + 1));
        end = text.find(' ', end);
    }
}

}  // namespace drawn_state_detail

inline std::vector<std::string> DrawsWithState(
    const std::vector<plat::gfx::RecordedEvent>& events) {
    using drawn_state_detail::Words;
    std::map<std::string, std::string> state;
    std::vector<std::string> out;
    for (const plat::gfx::RecordedEvent& e : events) {
        const std::string& text = e.text;
        if (e.kind == plat::gfx::EventKind::Draw) {
            std::string line = text;
            for (const auto& [key, value] : state) {
                line += " | " + key + " " + value;
            }
            out.push_back(std::move(line));
            continue;
        }
        if (e.kind == plat::gfx::EventKind::Reset) {
            state.clear();  // back to the device's defaults
            continue;
        }
        if (e.kind > plat::gfx::EventKind::Target) {
            continue;  // not a state: clears, creations, scenes, refusals
        }
        const std::string first = Words(text, 1);
        if (first == "vsconst" || first == "psconst") {
            drawn_state_detail::SetConstants(state, text);
            continue;
        }
        std::string key;
        if (first == "rs" || first.rfind("tss", 0) == 0 || first.rfind("samp", 0) == 0) {
            key = text.substr(0, text.find('='));
        } else if (first == "texture" || first == "transform" || first == "stream" ||
                   first == "light" || first == "lightenable" || first == "clipplane" ||
                   first == "rendertarget") {
            key = Words(text, 2);
        } else {
            key = first;
        }
        if (first == "fvf") {
            state.erase("decl");
        }
        state[key] = text.substr(key.size());
    }
    return out;
}

// FNV-1a over the lines, each closed by a newline.
inline uint64_t LinesDigest(const std::vector<std::string>& lines) {
    uint64_t h = 14695981039346656037ull;
    for (const std::string& line : lines) {
        for (const char c : line + "\n") {
            h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
        }
    }
    return h;
}

}  // namespace velmor::test
