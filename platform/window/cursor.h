#pragma once
// Mouse cursors: the game's own cursor images (numbered 174 to 180 and 189, drawn by us, each
// with its hot spot) and the system's north-south sizing cursor. SetCursor shows one at once;
// SetClassCursor makes it the main window's cursor, which the window keeps showing. Without a
// display nothing is shown, and the calls are only recorded, so tests can read which cursor a
// caller chose.

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct CursorImage {
    int32_t width = 0, height = 0;
    int32_t hotX = 0, hotY = 0;
    std::vector<uint32_t> argb;  // width * height texels, 0xAARRGGBB, rows top down
};

enum class SystemCursor : uint8_t { Arrow, SizeNS };

class Cursor;
using CursorHandle = const Cursor*;

// One of the game's cursors by its number; null for a number that is not one of them. Handles
// live for the whole run.
CursorHandle LoadAppCursor(uint32_t id);
CursorHandle LoadSystemCursor(SystemCursor which);

// The drawing of one of the game's cursors; null for a system cursor or none.
const CursorImage* GetCursorImage(CursorHandle cursor);
// "177", "system SizeNS", or "none" for null.
std::string CursorName(CursorHandle cursor);

// Shows the cursor now; null hides it. A pointer hidden through the system pointer's display
// count (system_pointer.h) stays hidden whatever shape is set.
void SetCursor(CursorHandle cursor);
void SetClassCursor(CursorHandle cursor);
CursorHandle GetShownCursor();
CursorHandle GetClassCursor();

// Every SetCursor and SetClassCursor since the last clear: "show 177", "class system SizeNS".
std::vector<std::string> CursorLog();
// Empties the log and forgets the shown and class cursors (for tests).
void ResetCursorState();

}  // namespace plat
