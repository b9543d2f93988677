#pragma once
// The town-move scrolls ("Data/GeneralMoveTowns_Client.xml"): which scroll items open the
// town-move map and, per scroll, the towns it reaches with the local map each lies on and its
// click rectangle. An XML file whose root "CONTENTS" holds "MOVETOWN_SCROLL" elements with
// "MoveTownInfo" children; a town's element text is its rectangle, "[x, y, width, height]".
//
// Data only (no views), so the fuzz target links it without the game.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kTownMoveDataFile = "Data/GeneralMoveTowns_Client.xml";

struct MoveTownInfo {
    int32_t ID = 0;                               // sent to the server
    int32_t MapID = 0;                            // the local map the town lies on
    int32_t TownTitleNum = 0;                     // system message of the town's name
    int32_t x = 0, y = 0, width = 0, height = 0;  // relative to the window's root view
};

struct MOVETOWN_SCROLL {
    int32_t MoveTownId = 0;
    int32_t UseType = 0;    // item type of the scroll item
    int32_t UseTypeID = 0;  // item type id of the scroll item
    std::vector<MoveTownInfo> towns;
};

enum class TownMoveDataResult { Read, Missing, NotXml };

// The scrolls of the file's text, in file order. A scroll missing one of its three numbers, or
// with a negative one, is skipped; a town's missing numbers are 0. Text without "CONTENTS" gives
// no scrolls and is read; text that is no XML is reported (file, line and column) and not read.
TownMoveDataResult ParseTownMoveData(const char* text, size_t length,
                                     std::vector<MOVETOWN_SCROLL>& scrolls,
                                     const std::string& path = kTownMoveDataFile);
// The file through the mounted assets.
TownMoveDataResult ReadTownMoveData(std::vector<MOVETOWN_SCROLL>& scrolls);

// Up to four integers of the text split at '[', ',', ']' and blanks; the rest 0.
void ParseTownRectangle(const char* text, int32_t (&values)[4]);

// The first scroll whose item type and type id equal the item's, compared as bytes; -1 none.
int32_t FindTownMoveScroll(const std::vector<MOVETOWN_SCROLL>& scrolls, uint8_t type,
                           uint8_t typeId);
// The first town of the scroll on the local map whose rectangle holds the point (edges
// included); null none.
const MoveTownInfo* FindTownAt(const MOVETOWN_SCROLL& scroll, int32_t mapId, int32_t x, int32_t y);
