#pragma once
// The town-move scrolls file ("Data/GeneralMoveTowns_Client.xml") written from a few values: a
// "CONTENTS" root with one "MOVETOWN_SCROLL" per scroll and one "MoveTownInfo" per town, the
// town's rectangle as its text. A missing number leaves its attribute out. Header only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor::test {

struct TownSpec {
    std::optional<int32_t> id, mapId, titleNum;
    std::string rectangle;  // the element's text as written, "[10, 20, 30, 40]"
};

struct TownScrollSpec {
    std::optional<int32_t> moveTownId, useType, useTypeId;
    std::vector<TownSpec> towns;
};

inline std::string TownMoveAttribute(const char* name, const std::optional<int32_t>& value) {
    return value ? std::string(" ") + name + "=\"" + std::to_string(*value) + "\"" : "";
}

// `root`: the root element's name ("CONTENTS" as the game writes it).
inline std::string WriteTownMoveXml(const std::vector<TownScrollSpec>& scrolls,
                                    const std::string& root = "CONTENTS") {
    std::string xml = "<?xml version=\"1.0\" encoding=\"euc-kr\" ?>\n<" + root + ">\n";
    for (const TownScrollSpec& scroll : scrolls) {
        xml += "  <MOVETOWN_SCROLL" + TownMoveAttribute("MoveTownId", scroll.moveTownId) +
               TownMoveAttribute("UseType", scroll.useType) +
               TownMoveAttribute("UseTypeID", scroll.useTypeId) + ">\n";
        for (const TownSpec& town : scroll.towns) {
            xml += "    <MoveTownInfo" + TownMoveAttribute("ID", town.id) +
                   TownMoveAttribute("MapID", town.mapId) +
                   TownMoveAttribute("TownTitleNum", town.titleNum) + ">" + town.rectangle +
                   "</MoveTownInfo>\n";
        }
        xml += "  </MOVETOWN_SCROLL>\n";
    }
    return xml + "</" + root + ">\n";
}

}  // namespace velmor::test
