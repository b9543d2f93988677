// The quest journal's and the tutorial tips' pictures, drawn in code (the journal's background
// with its list, summary and offer panes, its titles and state icons; the tip's background and
// title, the mouse's and the keys' pictures, the keys lit red, the level tips' pictures), the
// hunter's second quest (the beginner guide's first step, whose tip teaches the mouse and the
// keys) and the texts both windows show: the six first-use tips' pages and questions, the level
// tips' texts and the guide's tip.

#include <stdexcept>
#include <string>

#include "platform/gfx/font_face.h"
#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/npc_file_writer.h"
#include "tools/writers/system_message_writer.h"

namespace velmor::demo {
namespace {

constexpr uint32_t kRimColor = 0xFFC8A868;
constexpr uint32_t kPaneColor = kDemoJournalPaneColor;

Canvas Title(plat::gfx::FontFace& face, std::u32string_view text) {
    Canvas c(128, 32);
    c.Text(face, (128 - TextWidth(face, text)) / 2, 22, text, 0xFFF0E0B0);
    return c;
}

Canvas Label(plat::gfx::FontFace& face, std::u32string_view text) {
    Canvas c(128, 16);
    c.Text(face, 0, 12, text, 0xFFE8D8A8);
    return c;
}

// The journal: the active quests' list (left, its rows from (17, 82)), the picked quest's
// summary below it, and its offer text and reward panel on the right.
Canvas JournalBackground() {
    Canvas c(512, 512);
    c.Fill(0, 0, 505, 505, kDemoJournalFaceColor);
    c.Frame(0, 0, 505, 505, 2, kRimColor);
    c.Blend(8, 6, 497, 36, 0x30000000);
    c.Fill(12, 78, 238, 282, kPaneColor);
    c.Frame(12, 78, 238, 282, 1, kRimColor);
    c.Fill(12, 300, 238, 462, kPaneColor);
    c.Frame(12, 300, 238, 462, 1, kRimColor);
    c.Fill(258, 48, 480, 312, kPaneColor);
    c.Frame(258, 48, 480, 312, 1, kRimColor);
    c.Frame(258, 320, 480, 462, 1, kRimColor);
    return c;
}

Canvas Icon(int32_t size, uint32_t colour) {
    Canvas c(size, size, colour);
    c.Frame(0, 0, size, size, 1, 0xFF000000);
    return c;
}

// The tip: a 256 x 425 panel under its title band, the text's pane and the buttons' row.
Canvas TipBackground() {
    Canvas c(256, 512);
    c.Fill(0, 0, 256, 425, kDemoTipFaceColor);
    c.Frame(0, 0, 256, 425, 2, kRimColor);
    c.Blend(6, 4, 250, 34, 0x30000000);
    c.Fill(18, 50, 228, 366, 0xFF1C2430);
    c.Frame(18, 50, 228, 366, 1, kRimColor);
    return c;
}

// The mouse: a 64 x 64 cell per page (the body, then the left button, the right button and
// the wheel shown), the row below the same with the page's part lit.
Canvas MousePicture() {
    Canvas c(256, 128);
    for (int32_t row = 0; row < 2; ++row) {
        for (int32_t page = 0; page < 4; ++page) {
            const int32_t x = 64 * page, y = 64 * row;
            c.Fill(x + 16, y + 8, x + 48, y + 58, 0xFFD8D8D8);
            c.Frame(x + 16, y + 8, x + 48, y + 58, 2, 0xFF404040);
            c.Fill(x + 31, y + 8, x + 33, y + 28, 0xFF404040);
            c.Fill(x + 16, y + 27, x + 48, y + 29, 0xFF404040);
            const uint32_t lit = row == 1 ? kDemoTipLitColor : 0xFFB0B0B0;
            if (page == 1) {
                c.Fill(x + 18, y + 10, x + 31, y + 27, lit);
            } else if (page == 2) {
                c.Fill(x + 33, y + 10, x + 46, y + 27, lit);
            } else if (page == 3) {
                c.Fill(x + 30, y + 12, x + 34, y + 24, lit);
            }
        }
    }
    return c;
}

// The keys: four 32 x 32 key caps (W, A, S, D) in the first row, the 128 x 32 space bar below;
// `cap` their face (the lit picture's red).
Canvas KeysPicture(plat::gfx::FontFace& face, uint32_t cap = 0xFFE0E0E0) {
    Canvas c(128, 64);
    static constexpr char32_t kKeys[] = {U'W', U'A', U'S', U'D'};
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t x = 32 * i;
        c.Fill(x + 2, 2, x + 30, 30, cap);
        c.Frame(x + 2, 2, x + 30, 30, 2, 0xFF505050);
        const std::u32string key(1, kKeys[i]);
        c.Text(face, x + (32 - TextWidth(face, key)) / 2, 22, key, 0xFF202020);
    }
    c.Fill(2, 34, 126, 62, cap);
    c.Frame(2, 34, 126, 62, 2, 0xFF505050);
    return c;
}

// A level tip's picture, shown beside the tip: a banner with the level reached over a laurel
// of two arcs, in the faction's colour.
Canvas LevelPicture(plat::gfx::FontFace& big, plat::gfx::FontFace& small, int32_t level,
                    uint32_t colour) {
    Canvas c(kDemoLevelTipWidth, kDemoLevelTipHeight);
    c.Fill(0, 0, kDemoLevelTipWidth, kDemoLevelTipHeight, kDemoLevelTipColor);
    c.Frame(0, 0, kDemoLevelTipWidth, kDemoLevelTipHeight, 2, kRimColor);
    c.Fill(12, 40, kDemoLevelTipWidth - 12, 150, colour);
    c.Frame(12, 40, kDemoLevelTipWidth - 12, 150, 2, 0xFF202020);
    const std::u32string number = U"Level " + std::u32string(1, U'0' + level / 10) +
                                  std::u32string(1, U'0' + level % 10);
    c.Text(big, (kDemoLevelTipWidth - TextWidth(big, number)) / 2, 110, number, 0xFFFFFFFF);
    const std::u32string line = U"reached";
    c.Text(small, (kDemoLevelTipWidth - TextWidth(small, line)) / 2, 190, line, 0xFFF0E0B0);
    for (int32_t i = 0; i < 6; ++i) {
        c.Fill(30 + 8 * i, 210 + 4 * i, 38 + 8 * i, 218 + 4 * i, 0xFF60A040);
        c.Fill(kDemoLevelTipWidth - 38 - 8 * i, 210 + 4 * i, kDemoLevelTipWidth - 30 - 8 * i,
               218 + 4 * i, 0xFF60A040);
    }
    return c;
}

}  // namespace

void AddJournalPictures(DemoData& data) {
    const auto title = OpenDemoFont(18, 700);
    const auto label = OpenDemoFont(13, 700);
    AddPicture(data, "Quest/quest.tga", JournalBackground());
    AddPicture(data, "Quest/text/MainTitle_USA.tga", Title(*title, U"Quest Journal"));
    AddPicture(data, "Quest/text/01_USA.tga", Label(*label, U"Summary"));
    AddPicture(data, "quest/complete_icon.tga",
               Icon(kDemoQuestIconSize, kDemoQuestReadyIconColor));
    AddPicture(data, "quest/Intended_icon.tga",
               Icon(kDemoQuestIconSize, kDemoQuestProgressIconColor));
    AddPicture(data, "Tutorial/Bg.tga", TipBackground());
    AddPicture(data, "Tutorial/text/MainTitle.tga", Title(*title, U"Tip"));
    AddPicture(data, "Tutorial/mouse.tga", MousePicture());
    AddPicture(data, "Tutorial/Tuto_keyboard.tga", KeysPicture(*label));
    AddPicture(data, "Tutorial/keyboardRed.tga", KeysPicture(*label, kDemoTipLitColor));
    // The level tips of level 20, for either faction.
    const auto big = OpenDemoFont(30, 700);
    for (int32_t faction = 0; faction < 2; ++faction) {
        AddPicture(data, "Tip" + std::to_string(faction) + "_20LvUp.tga",
                   LevelPicture(*big, *label, 20, kDemoLevelTipBannerColor[faction]));
    }
}

void AddGuideQuest(test::NpcFileSpec& spec, test::NpcSpec& hunter) {
    // The beginner guide's first step, offered by the hunter once the beetles are dealt with; the
    // guide's tip teaches the mouse and the keys, and closing it reports the step done.
    test::QuestSpec quest = test::MakeQuest(kDemoGuideQuestId, "First Steps", 80, 0);
    quest.Levels(1, 80)
        .Anyone()
        .Prerequisites(kDemoQuestId)
        .Start(1, kDemoTownsfolkKind, kDemoHunterTypeId)
        // Ended by counters it never counts and at no NPC: only the guide's report ends it.
        .End(2)
        .Flags(1, 0)
        .Amounts(0, 0, kDemoGuideQuestMoney);
    quest.text = "Read the hunter's tip on the mouse and the keys to the end, then close it.";
    quest.texts[0] =
        "You swing a blade well enough, but a hunter must also know how to get about. Read my "
        "tip on the mouse and the keys; close it once you have it by heart.";
    quest.texts[1] = "Read the tip to its end and close it.";
    quest.resultTexts[0] = "Now you know your way about. Off you go!";
    // A quest's id is its place in the file: the ids between the road's quests and the guide's
    // stand empty (no NPC offers them).
    while (spec.quests.size() + 1 < kDemoGuideQuestId) {
        spec.quests.push_back(test::MakeQuest(static_cast<uint16_t>(spec.quests.size() + 1), ""));
    }
    spec.quests.push_back(quest);
    hunter.given.push_back(kDemoGuideQuestId);
}

void AddJournalMessages(test::SystemMessageFile& first) {
    first.Message(440, " kills")
        .Message(12017, "Untrack all")
        .Message(12128, "Give up")
        .Message(10125, "Give up this quest?")
        .Message(10126, "This quest cannot be given up.")
        .Message(4000, "Close")
        .Message(4001, "Next")
        .Message(4002, "Back")
        .Message(4059,
                 "Welcome to the meadow! This tip shows you how to get about. Use Next to "
                 "read on.")
        .Message(4060,
                 "The mouse: a left click on the ground walks there, a left click on a monster "
                 "attacks it, a click on a person talks to them.")
        .Message(4061, "The keys: W walks ahead, S back, A and D turn you left and right.")
        .Message(4062,
                 "Keep going while your quest waits: the journal (U) lists your quests. Close "
                 "this tip when you are ready.")
        .Message(4063, "Close the tip? It will not show again.");
    // The first-use tips: each kind's question before it closes, then its pages.
    static constexpr const char* kQuestions[] = {
        "Close the tip on the mouse? It will not show again.",
        "Close the tip on moving? It will not show again.",
        "Close the tip on skills? It will not show again.",
        "Close the tip on quests? It will not show again.",
        "Close the tip on levels? It will not show again.",
        "Close the tip on items? It will not show again."};
    int32_t id = 4003;
    for (const char* question : kQuestions) {
        first.Message(id++, question);
    }
    static constexpr const char* kPages[] = {
        // The mouse (five pages).
        "The mouse is all you need to play. This tip shows what each of its buttons does.",
        "Left button: click the ground to walk there, a monster to attack it, a person to talk.",
        "Right button: use an item in your bags, or open the menu of another player.",
        "Wheel: roll it to bring the camera nearer or farther.",
        "Hold the right button and move the mouse to turn the camera around you.",
        // Moving (eleven pages).
        "You can also walk by the keys. This tip shows them one by one.",
        "W walks ahead for as long as you hold it.",
        "A turns you to the left.",
        "S walks back.",
        "D turns you to the right.",
        "Press W twice quickly to run on by yourself; W or S again stops you.",
        "The space bar jumps.",
        "Q and E step to the side without turning.",
        "Hold a turning key with the mouse's right button to turn faster.",
        "The map (M) shows where you are; the radar in the corner shows who is near.",
        "That is all there is to it: off you go!",
        // Skills (six pages).
        "This is your skill window: every skill your calling can learn is listed here.",
        "Each level brings a skill point; spend it on a skill at a trainer or in this window.",
        "A skill that asks for a higher level stays grey until you reach it.",
        "Drag a skill onto a quick slot to use it by its key.",
        "Some skills work on their own once learnt; they need no slot.",
        "A trainer resets your skills if you want to spend the points again.",
        // Quests (seven pages).
        "This is your quest journal: every quest you have taken is listed here.",
        "Pick a quest to read what it asks and what it pays.",
        "People with a mark over their heads have work for you.",
        "The tracker at the side of the screen counts what a quest asks as you do it.",
        "When a quest's mark turns to ready, go back to the one who gave it.",
        "A quest you cannot finish can be given up here.",
        "Finished quests move to their own list.",
        // Levels (five pages).
        "You reached a new level! This tip tells you what that brings.",
        "Each level gives free points: put them on your stats in the status window.",
        "Each level also gives a skill point for a new skill or a stronger one.",
        "New quests, places and items open as your level grows.",
        "The level-up buttons at the bottom right open the windows you need.",
        // Items (six pages).
        "These are your bags: everything you carry is kept here.",
        "Right-click an item to use it, or to put on what you can wear.",
        "Drag an item onto a cell of your equipment to wear it.",
        "Rest the pointer on an item to read what it does.",
        "Drag a potion onto a quick slot to drink it by its key.",
        "Your money stands at the bottom of the bags."};
    for (const char* page : kPages) {
        first.Message(id++, page);
    }
    // The level tips of levels 20, 40, 60, 70 and 80, for either faction.
    static constexpr const char* kLevelSteps[] = {
        "Level 20! The war modes are open to you now: fight for your side in the war zones.",
        "Level 40! The deeper dungeons are open to you now.",
        "Level 60! You may now wear the finest arms of your calling.",
        "Level 70! The masters of your calling will teach you their last skills.",
        "Level 80! Your name will be known in every land."};
    for (int32_t faction = 0; faction < 2; ++faction) {
        for (const char* text : kLevelSteps) {
            first.Message(id++, text);
        }
    }
    if (id != 4059) {
        throw std::logic_error("the tips' texts do not end where the guide's tip starts");
    }
}

}  // namespace velmor::demo
