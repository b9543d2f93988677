// The quest part's pictures, drawn in code: the quest window's two backgrounds (an offer and a
// result), the reward panel's slot frames, the tracker's fold buttons and state icons, and the
// icon of the quest's reward item beside the other jerkin's.

#include <string>

#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"

namespace velmor::demo {
namespace {

constexpr uint32_t kFrameColor = 0xFFC8B070;

void AddTga(DemoData& data, const std::string& path, const Canvas& canvas) {
    data.archiveFiles.push_back({"interface/" + path, canvas.Tga()});
}

// A quest window's background: the window in its colour with a frame and a darker band behind
// the name, the rest of the texture clear.
Canvas QuestBackground(uint32_t colour) {
    Canvas c(256, 512);
    c.Fill(0, 0, kDemoQuestWindowWidth, kDemoQuestWindowHeight, colour);
    c.Blend(8, 14, kDemoQuestWindowWidth - 8, 44, 0x40000000);
    c.Frame(0, 0, kDemoQuestWindowWidth, kDemoQuestWindowHeight, 2, kFrameColor);
    return c;
}

// A square icon in one colour with a dark rim.
Canvas Icon(int32_t size, uint32_t colour) {
    Canvas c(size, size, colour);
    c.Frame(0, 0, size, size, 1, 0xFF000000);
    return c;
}

// A slot frame: a clear middle in a rim of the frame colour.
Canvas SlotFrame(int32_t size, int32_t rim) {
    Canvas c(size, size);
    c.Frame(0, 0, size, size, rim, kFrameColor);
    return c;
}

}  // namespace

void AddQuestPictures(DemoData& data) {
    AddTga(data, "quest/take.tga", QuestBackground(kDemoQuestOfferColor));
    AddTga(data, "quest/complete.tga", QuestBackground(kDemoQuestResultColor));
    AddTga(data, "Quest/quest_item1.tga", Icon(32, 0xFF303030));
    AddTga(data, "Quest/quest_item2.tga", Icon(32, 0xFF505A64));
    AddTga(data, "Quest/quest_itemslot.tga", SlotFrame(64, 2));
    AddTga(data, "Quest/quest_itemborder.tga", SlotFrame(32, 2));
    AddTga(data, "quest/intended_icon2.tga", Icon(kDemoQuestIconSize, kDemoQuestProgressIconColor));
    AddTga(data, "quest/complete_icon2.tga", Icon(kDemoQuestIconSize, kDemoQuestReadyIconColor));
    AddTga(data, "quest/Btn_down.tga", Icon(16, 0xFF6A7A8A));
    AddTga(data, "quest/Btn_up.tga", Icon(16, 0xFF8A7A6A));
}

}  // namespace velmor::demo
