#pragma once
// The textured quads of recorded draws, each named by the image its texture came from: the map
// windows' tests read what they drew by name.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gfx/record/record_device.h"

namespace map_test {

struct Quad {
    std::string name;
    float x = 0, y = 0, width = 0, height = 0;
    plat::gfx::Color colour = 0;
};

// The four-vertex draws with their stage-0 texture's name ("?" unnamed), at their pixel (the
// half-pixel offset undone); `only` keeps those of one name.
inline std::vector<Quad> NamedQuads(const std::vector<plat::gfx::RecordedDraw>& draws,
                                    const std::map<uint32_t, std::string>& names,
                                    const std::string& only = "") {
    std::vector<Quad> quads;
    for (const plat::gfx::RecordedDraw& d : draws) {
        if (d.vertexCount != 4) {
            continue;
        }
        const auto it = names.find(d.textures[0]);
        const std::string name = it != names.end() ? it->second : "?";
        if (!only.empty() && name != only) {
            continue;
        }
        const auto a = d.Position(0);
        const auto c = d.Position(2);
        quads.push_back({name, a.x + 0.5f, a.y + 0.5f, c.x - a.x, c.y - a.y, d.Diffuse(0)});
    }
    return quads;
}

}  // namespace map_test
