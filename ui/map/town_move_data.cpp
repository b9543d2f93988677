/*
 * Turns the town-move XML into a list of scrolls with their towns and answers two lookups on it:
 * which scroll a used item is, and which town lies under a point. ReadTownMoveData fetches the
 * asset and hands its bytes to ParseTownMoveData, which collects the scrolls and has
 * ParseTownRectangle split each town's text. Both readers empty the caller's list first, so a
 * failed read leaves no old scrolls behind. The lookups return an index or a pointer into the
 * caller's data, good only while that data is unchanged.
 */
#include "ui/map/town_move_data.h"

#include <tinyxml.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "asset/asset_access.h"
#include "corelibs/qzcommon/file_problem.h"
#include "corelibs/qzcommon/xml_file.h"

namespace {

// Far above any real file of a few dozen scrolls.
constexpr uint64_t kMaxDataBytes = 4u << 20;
constexpr const char* kRectangleSeparators = "[,] \t\r\n";

// A decimal number as "%d" reads it, held to the 32-bit range; false when it has no digits.
bool ReadNumber(const char* text, int32_t& out) {
    if (text == nullptr) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text) {
        return false;
    }
    // On overflow strtoll returns its own limit with the right sign, so an overlong number still
    // ends at the 32-bit limit: 3000000000 becomes 2147483647.
    out = value > INT32_MAX   ? INT32_MAX
          : value < INT32_MIN ? INT32_MIN
                              : static_cast<int32_t>(value);
    return true;
}

bool ReadAttribute(const TiXmlElement& element, const char* name, int32_t& out) {
    return ReadNumber(element.Attribute(name), out);
}

int32_t AttributeOrZero(const TiXmlElement& element, const char* name) {
    int32_t value = 0;
    return ReadAttribute(element, name, value) ? value : 0;
}

MoveTownInfo ReadTown(const TiXmlElement& element) {
    MoveTownInfo town;
    town.ID = AttributeOrZero(element, "ID");
    town.MapID = AttributeOrZero(element, "MapID");
    town.TownTitleNum = AttributeOrZero(element, "TownTitleNum");
    int32_t rect[4] = {};
    // An element without text keeps the zero rectangle, which holds just the point 0, 0.
    if (const char* text = element.GetText()) {
        ParseTownRectangle(text, rect);
    }
    town.x = rect[0];
    town.y = rect[1];
    town.width = rect[2];
    town.height = rect[3];
    return town;
}

}  // namespace

void ParseTownRectangle(const char* text, int32_t (&values)[4]) {
    for (int32_t& v : values) {
        v = 0;
    }
    const char* p = text;
    int n = 0;
    // A run of separators counts as one, so an empty field leaves no gap: "[1,,3]" gives 1, 3, 0,
    // 0.
    while (p != nullptr && *p != '\0' && n < 4) {
        p += std::strspn(p, kRectangleSeparators);
        const size_t length = std::strcspn(p, kRectangleSeparators);
        if (length == 0) {
            break;
        }
        const std::string token(p, length);
        int32_t value = 0;
        // A token that is no number still takes its place as 0, so the later values keep their
        // positions: "[a, 5]" gives 0, 5, 0, 0.
        values[n++] = ReadNumber(token.c_str(), value) ? value : 0;
        p += length;
    }
}

TownMoveDataResult ParseTownMoveData(const char* text, size_t length,
                                     std::vector<MOVETOWN_SCROLL>& scrolls,
                                     const std::string& path) {
    scrolls.clear();
    // The parser wants a terminated text; the file's bytes may lack the terminator.
    std::string copy(text != nullptr ? text : "", text != nullptr ? length : 0);
    PadForXmlParser(copy);
    TiXmlDocument document;
    document.Parse(copy.c_str());
    if (document.Error()) {
        char what[160];
        std::snprintf(what, sizeof what, "no XML at line %d, column %d: %s", document.ErrorRow(),
                      document.ErrorCol(), document.ErrorDesc());
        qzReportFileProblem(path, what);
        return TownMoveDataResult::NotXml;
    }
    const TiXmlElement* contents = document.FirstChildElement("CONTENTS");
    if (contents == nullptr) {
        return TownMoveDataResult::Read;
    }
    for (const TiXmlElement* e = contents->FirstChildElement("MOVETOWN_SCROLL"); e != nullptr;
         e = e->NextSiblingElement("MOVETOWN_SCROLL")) {
        MOVETOWN_SCROLL scroll;
        if (!ReadAttribute(*e, "MoveTownId", scroll.MoveTownId) ||
            !ReadAttribute(*e, "UseType", scroll.UseType) ||
            !ReadAttribute(*e, "UseTypeID", scroll.UseTypeID) || scroll.MoveTownId < 0 ||
            scroll.UseType < 0 || scroll.UseTypeID < 0) {
            continue;
        }
        for (const TiXmlElement* t = e->FirstChildElement("MoveTownInfo"); t != nullptr;
             t = t->NextSiblingElement("MoveTownInfo")) {
            scroll.towns.push_back(ReadTown(*t));
        }
        scrolls.push_back(std::move(scroll));
    }
    return TownMoveDataResult::Read;
}

TownMoveDataResult ReadTownMoveData(std::vector<MOVETOWN_SCROLL>& scrolls) {
    scrolls.clear();
    std::string text;
    if (!ReadAssetText(kTownMoveDataFile, text, kMaxDataBytes)) {
        return TownMoveDataResult::Missing;
    }
    return ParseTownMoveData(text.data(), text.size(), scrolls, kTownMoveDataFile);
}

int32_t FindTownMoveScroll(const std::vector<MOVETOWN_SCROLL>& scrolls, uint8_t type,
                           uint8_t typeId) {
    for (size_t i = 0; i < scrolls.size(); ++i) {
        // The casts drop the higher bits of the file's numbers: a UseType of 260 matches an item
        // type of 4, since 260 - 256 = 4.
        if (static_cast<uint8_t>(scrolls[i].UseType) == type &&
            static_cast<uint8_t>(scrolls[i].UseTypeID) == typeId) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

const MoveTownInfo* FindTownAt(const MOVETOWN_SCROLL& scroll, int32_t mapId, int32_t x, int32_t y) {
    for (const MoveTownInfo& town : scroll.towns) {
        // The far edges are summed in 64 bits because the file's numbers may reach the 32-bit
        // limit, where a 32-bit sum would overflow. With x 10 and width 30 the points 10 to 40
        // match; a negative width or height matches nothing.
        if (town.MapID == mapId && town.x <= x && int64_t{x} <= int64_t{town.x} + town.width &&
            town.y <= y && int64_t{y} <= int64_t{town.y} + town.height) {
            return &town;
        }
    }
    return nullptr;
}
