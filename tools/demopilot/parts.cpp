/*
 * Holds the moves that the pilot's parts share: finding windows and bag cells, toggling windows by
 * key, typing chat lines, joining and leaving parties, asking for a PvP zone move and hunting
 * monsters. Nothing here blocks: the stepwise helpers do a little per call, keep their progress in
 * members or in the caller's variables, and are called again until they report the wanted state.
 * That state is read from the game's own data and windows, while input goes through the Pilot or
 * as posted characters. ChatTyper carries the party helpers, and FightWatch tells MonsterHunt when
 * an attack has stopped.
 */
#include "tools/demopilot/parts.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/clock.h"
#include "platform/ime/text_input.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_queue.h"
#include "state/game_data.h"
#include "tables/text/chat_log.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/text.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_layout.h"
#include "ui/character/exp_bar.h"
#include "ui/framework/view/ui_button.h"
#include "ui/map/pvp_zone_move.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/quest_window.h"
#include "ui/social/chat_window.h"
#include "world/entity/character.h"
#include "world/world_input.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// Frames a toggled window may take to show its change before its key is pressed again.
constexpr int kToggleRetryFrames = 30;
// How long a monster may stand hidden behind an NPC or an item before the hunter steps aside,
// and how far.
constexpr int kHiddenFramesBeforeStep = 45;
constexpr float kStepAsideMetres = 4.0f;
// How far a monster's figure may move on the screen between two frames for a click to reach it.
constexpr int32_t kSteadyPixels = 2;
// Used both in the typed invitation and in the exact comparison with the party list, so it must
// match the character's name to the letter.
constexpr const char* kNeighbourName = "Neighbour";
// What the player asks the neighbour to be invited into its party.
constexpr const char* kJoinAsk = "may I ride with your party?";

}  // namespace

CSheetItemWindow* InventoryWindow() {
    return FindWindow<CSheetItemWindow>(WindowClass::SheetItem);
}

// Compares squared distances on the ground and leaves height out. With metres at 3, offsets of 2
// and 2 give 8, which is within 9, so the player has arrived. Otherwise it gives one walking order
// per call, aimed at the player's own height.
bool WalkUpTo(Pilot& pilot, const CCharacter& me, float x, float z, float metres) {
    const float dx = me.position[0] - x, dz = me.position[2] - z;
    if (dx * dx + dz * dz <= metres * metres) {
        return true;
    }
    pilot.WalkToward({x, me.position[1], z});
    return false;
}

CChatWindow* ChatWindow() {
    return FindWindow<CChatWindow>(WindowClass::Chat);
}

// A current dialogue alone is not enough: the UI mode must be 100 and the dialogue's kBuilt flag
// set, else the caller gets null as if none were open.
CNpcDialogue* OpenDialogue() {
    CNpcDialogue* dialogue = CNpcDialogue::Current();
    return g_GameData.m_UIMode == 100 && dialogue != nullptr &&
                   (dialogue->m_nFlags & CNpcDialogue::kBuilt) != 0
               ? dialogue
               : nullptr;
}

// Gives the page only when it can be clicked: shown, at the wanted talk step, and with its first
// action fully opaque. The tests run in this order because m_Actions[0] may be read only after
// m_nActions is known not to be 0.
CQuestWindow* QuestPage(uint8_t mode) {
    CNpcDialogue* dialogue = CNpcDialogue::Current();
    auto* page =
        dialogue != nullptr ? dynamic_cast<CQuestWindow*>(dialogue->ServiceWindow()) : nullptr;
    if (page == nullptr || page->m_bShown == 0 || g_GameData.m_QuestTalkStep != mode ||
        page->m_nActions == 0 || page->m_Actions[0].m_fAlpha < 1.0f) {
        return nullptr;
    }
    return page;
}

// Adds up stack sizes and not slots, so stacks of 20 and 5 give 25. Bag 0 is left out, and type 0
// counts as nothing, which keeps empty cells out of the sum.
int CountInBags(uint8_t type, uint8_t typeId) {
    int count = 0;
    for (int bag = 1; bag < kBagCount; ++bag) {
        for (const ITEM_DATA& item : g_GameData.m_Bags[bag]) {
            count += item.type == type && item.typeId == typeId && type != 0 ? item.count : 0;
        }
    }
    return count;
}

// Turns a slot number into column and row, then goes 16 pixels into the cell. In a grid 8 cells
// wide, slot 11 would be column 3, row 1.
plat::PointerPosition BagCellPoint(const CSheetItemWindow& sheet, int32_t slot) {
    return {sheet_item::CellX(sheet.m_nX, slot % sheet_item::kGridColumns) + 16,
            sheet_item::CellY(sheet.m_nY, slot / sheet_item::kGridColumns) + 16};
}

// Searches only the bag that the sheet shows, since only its cells can be clicked. A bag number
// outside 1 to kBagCount - 1 never enters the loop and gives -1, the same answer as an item not
// found.
int32_t FindInShownBag(const CSheetItemWindow& sheet, uint8_t type, uint8_t typeId) {
    const uint8_t bag = sheet.m_DragBag;
    for (int32_t slot = 0;
         bag >= 1 && bag < kBagCount && slot < sheet_item::kGridColumns * sheet_item::kGridRows;
         ++slot) {
        const ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
        if (item.type == type && item.typeId == typeId) {
            return slot;
        }
    }
    return -1;
}

// A resting place for the pointer while a key is pressed: on a screen of 1280 by 720 it is 160,
// 360.
plat::PointerPosition Beside() {
    return {g_nScreenWidth / 8, g_nScreenHeight / 2};
}

void SayF(const char* format, ...) {
    // Longer lines are cut to 511 characters and still end in a zero. The arguments must match the
    // format exactly, so a std::string has to be passed by c_str().
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Pilot::Say(line);
}

// A bound code outside 1 to 255 becomes 0, for which no key is pressed. Without the range test,
// the cast would turn 300 into 44 and press an unrelated key.
bool KeyToggle::Reach(Pilot& pilot, bool shown, bool wanted, int binding) {
    const int code = g_Settings.OPTION.KEY[binding];
    return ReachByCode(pilot, shown, wanted,
                       static_cast<uint8_t>(code > 0 && code < 256 ? code : 0));
}

// Presses once, then gives the window time to react, since a press on every frame would open and
// close it in turn. With 30 retry frames, the key goes down on the first call and again on the
// 32nd if the state has still not changed. Reaching the state clears the count, so the next toggle
// presses at once.
bool KeyToggle::ReachByCode(Pilot& pilot, bool shown, bool wanted, uint8_t code) {
    if (shown == wanted) {
        m_waited = 0;
        return true;
    }
    if (m_waited == 0 && code != 0) {
        pilot.PressKeyAt(code, Beside());
    }
    if (++m_waited > kToggleRetryFrames) {
        m_waited = 0;
    }
    return false;
}

PartStatus CloseInventoryToPass(Pilot& pilot, KeyToggle& toggle, bool late) {
    const CWindow* sheet = InventoryWindow();
    // A missing inventory window counts as closed. The late flag is looked at only after this
    // test, so a window that closes on the last frame still passes.
    if (sheet == nullptr || toggle.Reach(pilot, sheet->m_bShown != 0, false, kInventoryBinding)) {
        Pilot::Say("inventory closed");
        return PartStatus::Passed();
    }
    return late ? PartStatus::Failed("the inventory to close by its key") : PartStatus::Running();
}

// Returns the window only when its root, its contents view and its OK button all exist. The two
// point functions below use those without a test of their own, so they need a window that came
// from here.
CUI_MovePVPZone* PvpZoneWindow() {
    CUI_MovePVPZone* pvp = FindMovePvpZoneContainer();
    CUI_View* root = pvp != nullptr ? pvp->RootView() : nullptr;
    if (root == nullptr || root->FindView("ContentsRect") == nullptr || pvp->OkButton() == nullptr) {
        return nullptr;
    }
    return pvp;
}

plat::PointerPosition PvpZoneOkPoint(const CUI_MovePVPZone& pvp) {
    const CUI_Button* ok = pvp.OkButton();
    return {static_cast<int32_t>(ok->m_Absolute.x + ok->m_Area.width / 2),
            static_cast<int32_t>(ok->m_Absolute.y + ok->m_Area.height / 2)};
}

plat::PointerPosition PvpZoneRowPoint(const CUI_MovePVPZone& pvp, int32_t row) {
    const CUI_View* contents = pvp.RootView()->FindView("ContentsRect");
    // The row is counted from the first one visible: row 5 with row 3 at the top lies two row
    // heights down. The row must be in the visible part of the list, as nothing here scrolls.
    return {static_cast<int32_t>(contents->m_Absolute.x) + 5 + CUI_MovePVPZone::kRowWidth / 2,
            pvp.ListTop() + 5 + CUI_MovePVPZone::kRowHeight * (row - pvp.FirstVisibleRow()) +
                CUI_MovePVPZone::kRowHeight / 2};
}

// Opens the window from the bottom bar, selects the map's row and presses OK. The caller owns
// frames and asked, and starts them at 0 and false for each move. It never returns Passed: after
// the request it goes on running, and the caller decides when the player has arrived.
PartStatus AskPvpZoneMove(Pilot& pilot, const char* who, uint16_t map, int& frames, bool& asked) {
    CUI_MovePVPZone* pvp = PvpZoneWindow();
    auto* bar = FindWindow<CExpWindow>(WindowClass::Exp);
    if (pvp == nullptr || bar == nullptr) {
        return PartStatus::Failed("the PvP zone move window and the bottom bar");
    }
    if (asked) {
        return PartStatus::Running();
    }
    // An empty zone list is treated like a closed window, since there is no row to choose yet. The
    // bar's button is clicked on the first frame and then once per retry period.
    if (pvp->m_bVisible == 0 || pvp->Zones().empty()) {
        if (frames++ % kPvpZoneRetryFrames == 0) {
            pilot.Click(bar->m_Buttons[kPvpZoneBarButton]);
        }
        return PartStatus::Running();
    }
    int32_t row = -1;
    for (size_t i = 0; i < pvp->Zones().size(); ++i) {
        if (pvp->Zones()[i].mapId == map) {
            row = static_cast<int32_t>(i);
        }
    }
    // The list is filled by now, so a missing map is a real failure and waiting would not help.
    if (row < 0) {
        return PartStatus::Failed("the zone's row in the PvP zone move window");
    }
    if (pvp->SelectedRow() != row || pvp->OkButton()->m_bEnabled == 0) {
        // The same counter is used at half a period, which sets row clicks apart from bar clicks.
        // With a period of 60, the bar's turns would be at 0 and 60 and the row's at 30 and 90.
        if (frames++ % kPvpZoneRetryFrames == kPvpZoneRetryFrames / 2) {
            pilot.PointThenPress(PvpZoneRowPoint(*pvp, row), false);
        }
        return PartStatus::Running();
    }
    // OK is pressed only when the right row is selected and the button is enabled. The flag is set
    // once the press is reported, so the move is asked for once.
    if (pilot.PointThenPress(PvpZoneOkPoint(*pvp), false)) {
        SayF("%s: PvP zone move to %s asked for", who, pvp->Zones()[row].name.c_str());
        asked = true;
    }
    return PartStatus::Running();
}

// The name in the list counts only while m_InParty is set too, so entries in the list do not by
// themselves mean a party.
bool NeighbourInParty() {
    for (size_t i = 0; i < g_GameData.m_PartyList.Size(); ++i) {
        const PARTY_DATA* m = g_GameData.m_PartyList.GetAt(i);
        if (m != nullptr && std::string(m->name) == kNeighbourName) {
            return g_GameData.m_InParty != 0;
        }
    }
    return false;
}

bool NeighbourInvite::Reach(Pilot& pilot) {
    if (NeighbourInParty()) {
        return true;
    }
    CChatWindow* chat = ChatWindow();
    // m_invited is needed because Say starts over after it returns true; without it the invitation
    // would be typed again and again until the neighbour joined.
    if (chat != nullptr && !m_invited &&
        m_typer.Say(pilot, *chat, std::string("/party ") + kNeighbourName)) {
        m_invited = true;
    }
    return false;
}

bool PlayerLeadsParty() {
    const CGameData& game = g_GameData;
    return game.m_InParty != 0 && game.m_PartyLeaderId == game.m_CharId;
}

// A leader id of 0 does not count as another player, so this stays false until the party has a
// leader set.
bool PartyLedByAnother() {
    const CGameData& game = g_GameData;
    return game.m_InParty != 0 && game.m_PartyLeaderId != 0 &&
           game.m_PartyLeaderId != game.m_CharId;
}

// Types the command once and then only waits for m_InParty to drop. A player without a party is
// done at once and nothing is typed.
bool PartyLeave::Reach(Pilot& pilot) {
    if (g_GameData.m_InParty == 0) {
        return true;
    }
    CChatWindow* chat = ChatWindow();
    if (chat != nullptr && !m_typed && m_typer.Say(pilot, *chat, "/leave")) {
        m_typed = true;
        SayF("typed \"/leave\": leaving the party of %u", g_GameData.m_PartyLeaderId);
    }
    return false;
}

// Clears the typer as well, so that a line broken off halfway does not carry over into the next
// use.
void PartyLeave::Reset() {
    m_typer.Reset();
    m_typed = false;
}

// Gets the player into a party led by someone else: leaves an own party, asks in chat, answers the
// question box, then waits for the membership. Each call handles one step and returns true only in
// the last one. The picture's name may be null, and then the box is answered without a picture.
bool NeighbourRide::Reach(Pilot& pilot, const char* picture) {
    CWindowManager* windows = WindowManager();
    CChatWindow* chat = ChatWindow();
    if (windows == nullptr || chat == nullptr) {
        return false;
    }
    switch (m_step) {
        // When someone else already leads the party, the leave command is not run and that party
        // is kept.
        case kLeave:
            // A party the player leads (the neighbour invited into it) is left first.
            if (PartyLedByAnother() || m_leave.Reach(pilot)) {
                m_step = kAsk;
            }
            return false;
        case kAsk:
            // The membership may be there without a question box, in which case the asking is
            // skipped.
            if (PartyLedByAnother()) {
                m_step = kJoined;
                return false;
            }
            if (!m_typed && m_typer.Say(pilot, *chat, kJoinAsk)) {
                m_typed = true;
                SayF("said \"%s\"", kJoinAsk);
            }
            // The prompt is looked at only after the line has been said, so a box from before the
            // request is not taken for the answer.
            if (m_typed && windows->m_pPrompts[CWindowManager::kPrompt4] != nullptr) {
                m_frames = 0;
                m_step = kInvited;
            }
            return false;
        case kInvited: {
            CMessage* box = windows->m_pPrompts[CWindowManager::kPrompt4].get();
            if (box == nullptr || box->m_Buttons.empty()) {
                // The box went without the pilot's answer: the neighbour is asked again.
                m_typed = false;
                m_typer.Reset();
                m_step = PartyLedByAnother() ? kJoined : kAsk;
                return false;
            }
            if (picture != nullptr && !pilot.ShootOnceSettled(m_frames, picture)) {
                return false;
            }
            // The first button is the answer given. The box may be gone by the next call, so the
            // step moves on at once and does not come back to it.
            pilot.Click(*box->m_Buttons.front());
            m_step = kJoined;
            return false;
        }
        default:
            return PartyLedByAnother();
    }
}

const char* NeighbourRide::Waits() const {
    switch (m_step) {
        case kLeave: return "the party left";
        case kAsk: return "the neighbour's invitation";
        case kInvited: return "the invitation's question box";
        default: return "the neighbour's party";
    }
}

void TypeText(const char* text) {
    if (plat::WindowHandle window = MainWindowHandle()) {
        for (const char* c = text; *c != 0; ++c) {
            // The cast keeps a byte above 127 from becoming a negative number when it is widened.
            // Each byte is posted as a character of its own, so the text should be plain ASCII.
            plat::MainMessageQueue().Post(window, plat::kMsgChar, static_cast<uint8_t>(*c));
        }
    }
}

bool ChatLogShows(const std::string& text) {
    const CChatLog* log = GetChatLog();
    if (log == nullptr) {
        return false;
    }
    // Both line lists are searched, each up to its own line count, and the text may stand anywhere
    // in a line. Lines are turned into UTF-8 first, so the text must be UTF-8 too.
    for (size_t list = 0; list < 2; ++list) {
        for (int32_t i = 0; i < log->m_nLineCount[list]; ++i) {
            if (Utf8(log->m_Lines[list][static_cast<size_t>(i)].text).find(text) !=
                std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

// Runs over several frames: opens the input with Enter, posts the characters, sends the line when
// it has arrived, then waits for the input to close. It returns true on one call only and is then
// ready to type again, so callers keep their own flag to say a line once. The same text must be
// passed until it returns true.
bool ChatTyper::Say(Pilot& pilot, const CChatWindow& chat, const std::string& text) {
    switch (m_typing) {
        case 0:
            if (chat.InputOpen()) {
                m_typing = 1;
            } else {
                pilot.PressEnter();
            }
            return false;
        case 1:
            if (plat::WindowHandle window = MainWindowHandle()) {
                for (char c : text) {
                    plat::MainMessageQueue().Post(window, plat::kMsgChar, static_cast<uint8_t>(c));
                }
            }
            // The characters are only queued here. Pressing Enter in the same call could send the
            // line before the input has received them.
            m_typing = 2;
            return false;
        // Each char is widened to one UTF-16 unit for the comparison, which fits ASCII text. Text
        // already standing in the input would make the lines differ and hold the step here.
        case 2:
            // Sent once the input holds the whole line.
            if (g_Input.m_IMEEdit.GetText() == std::u16string(text.begin(), text.end())) {
                pilot.PressEnter();
                m_typing = 3;
            }
            return false;
        // The closed input is taken as the sign that Enter was handled; only then may the next
        // line begin.
        default:
            if (chat.InputOpen()) {
                return false;
            }
            m_typing = 0;
            return true;
    }
}

CMonster* MonsterHunt::Choose(const CCharacter& me, uint16_t kind) {
    // Any monster: the nearest in view, else the nearest of all (the hunter turns to it, as a
    // player looks round when the one he saw has wandered off).
    CMonster* nearest[2] = {nullptr, nullptr};
    // Squared ground distances, one per group. The starting zeros are never compared, because the
    // first monster of a group is taken without looking at them.
    float best[2] = {0.0f, 0.0f};
    for (auto& [id, entry] : g_WorldMgr.monsters.Items()) {
        CMonster& m = *entry;
        // Once a click has been made, only the clicked monster is accepted. Otherwise a nearer one
        // walking past would draw the aim away before the attack starts.
        if (m.dying != 0 || (kind != 0 && m.monsterId != kind) ||
            (m_clicks > 0 && id != m_monsterId)) {
            continue;
        }
        const float dx = m.position.x - me.position[0];
        const float dz = m.position.z - me.position[2];
        const float d = dx * dx + dz * dz;
        // The view matters only when any kind will do. With one monster in view at 8 metres and
        // one out of view at 3, kind 0 picks the one at 8, while a named kind puts both in the
        // second group and picks the one at 3.
        const int seen = kind == 0 && m.inView != 0 ? 0 : 1;
        if (nearest[seen] == nullptr || d < best[seen]) {
            nearest[seen] = &m;
            best[seen] = d;
        }
    }
    return nearest[0] != nullptr ? nearest[0] : nearest[1];
}

// Both are needed: the action may be aimed at another monster, and the target may stay set while
// the player does something else.
bool FightWatch::Attacks(const CCharacter& me, uint32_t monsterId) {
    return g_nAutoAction == kActionMonster && me.targetId == monsterId;
}

// Tells a short gap between blows from an attack that has ended. The idle time must pass both a
// frame count and a span in milliseconds, so neither a high frame rate nor one long frame is
// enough alone. A single attacking frame starts the count afresh.
bool FightWatch::Lost(const CCharacter& me, uint32_t monsterId) {
    const uint32_t now = plat::Clock().Milliseconds();
    if (Attacks(me, monsterId)) {
        m_idleFrames = 0;
        return false;
    }
    if (m_idleFrames++ == 0) {
        m_idleSince = now;
    }
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 it gives
    // 32 ms.
    return m_idleFrames > kFightLostFrames && now - m_idleSince >= kFightLostMs;
}

// Called once per frame: it aims and clicks until the player attacks, then watches the fight.
// After a kill it goes on answering kKilled until Next() is called, because m_attacking stays set.
// While aiming, m_blocked holds what the hunt is waiting for.
MonsterHunt::State MonsterHunt::Step(Pilot& pilot, const CCharacter& me, uint16_t kind) {
    if (m_attacking) {
        CMonster* monster = g_WorldMgr.FindMonster(m_monsterId);
        // A monster that has left the world counts as killed, like one that is dying.
        if (monster == nullptr || monster->dying != 0) {
            return State::kKilled;
        }
        if (!m_watch.Lost(me, m_monsterId)) {
            return State::kFighting;
        }
        SayF("monster %u: the player is not attacking it (action %d, target %u); clicking it again",
             m_monsterId, g_nAutoAction, me.targetId);
        m_watch.Reset();
        m_attacking = false;
        // With no clicks counted, Choose is free to pick another monster instead of holding on to
        // this one.
        m_clicks = 0;
        return State::kAiming;
    }
    CMonster* target = Choose(me, kind);
    if (target == nullptr) {
        // The clicked monster may be the one that went. Clearing the count lets the next call look
        // at all of them again.
        m_clicks = 0;
        m_blocked.clear();
        return State::kAiming;
    }
    // The clicks took: the player attacks it. A click that reached something else (the camera
    // still easing after the turn moves the figure from under the pointer) is made again.
    if (m_clicks > 0 && FightWatch::Attacks(me, target->objectId)) {
        m_monsterId = target->objectId;
        m_attacking = true;
        m_blocked.clear();
        SayF("attacking monster %u", m_monsterId);
        return State::kFighting;
    }
    const plat::math::Vec3 middle{target->position.x, target->position.y + target->height * 0.5f,
                                  target->position.z};
    plat::PointerPosition on;
    const plat::PointerPosition before = m_lastOn;
    // Set back before the early returns below, so the steadiness test needs a screen point from
    // two frames in a row. A point from before a turn would otherwise be compared with the new
    // one.
    m_lastOn = kNowhere;
    if (!pilot.TurnToward(middle) || target->inView == 0 || !Pilot::ScreenPoint(middle, on)) {
        m_blocked = "monster " + std::to_string(target->objectId) + " to come into view";
        return State::kAiming;
    }
    m_lastOn = on;
    // A click there must reach the monster: a window or a view over it (the delve's tracker at
    // the screen's side) takes the click, and an item or an NPC in front of it is picked first.
    if (Pilot::WindowAt(on) || Pilot::ViewAt(on)) {
        m_blocked =
            "monster " + std::to_string(target->objectId) + " uncovered (a window lies over it)";
        // Near, it may stand well to one side of the middle while the turn counts as done: the
        // turn goes on until it stands clear of the window (the chat's, at the screen's side).
        pilot.HoldBound(on.x < g_nScreenWidth / 2 ? kTurnLeftBinding : kTurnRightBinding);
        return State::kAiming;
    }
    // The click is taken a frame later, through that frame's camera: it reaches the monster only
    // where the figure stands still on the screen (the camera eases on after a turn and follows
    // a walking player; a click on the ground beside the monster would walk the player on).
    if (std::abs(on.x - before.x) > kSteadyPixels || std::abs(on.y - before.y) > kSteadyPixels) {
        // A move from 300 to 302 passes, one to 303 waits. The first frame with a point has only
        // kNowhere to compare with.
        m_blocked = "monster " + std::to_string(target->objectId) + " to stand still on the screen";
        return State::kAiming;
    }
    // On success, on has moved to the spot to click. On failure it is still the figure's middle,
    // so the message names what covers the middle.
    if (!ClearPointOn(*target, on)) {
        m_blocked = "a click on monster " + std::to_string(target->objectId) + " (it picks " +
                    Pilot::PickAt(on) + ")";
        // A player steps aside when something stands in front of the monster.
        if (++m_hiddenFrames >= kHiddenFramesBeforeStep && StepAside(pilot, me, *target)) {
            // Reached only when a step was really clicked; until then the count stays over its
            // limit and each further frame tries again. From the new place another monster may
            // suit better, so the choice is opened too.
            m_hiddenFrames = 0;
            m_clicks = 0;
        }
        return State::kAiming;
    }
    if (!pilot.ClickScreenPoint(on)) {
        return State::kAiming;
    }
    m_hiddenFrames = 0;
    // The id and the count go together: from now on Choose keeps to this monster, and a later call
    // can recognise the attack.
    m_monsterId = target->objectId;
    ++m_clicks;
    // What the clicks did so far, for a hunt that runs late while they reach nothing.
    m_blocked = "the player to attack monster " + std::to_string(m_monsterId) + " (" +
                std::to_string(m_clicks) + " clicks, the last at " + std::to_string(on.x) + "," +
                std::to_string(on.y) + "; the player's target " + std::to_string(me.targetId) +
                ", its action " + std::to_string(g_nAutoAction) + ", its motion " +
                std::to_string(me.motion) + ")";
    return State::kAiming;
}

bool MonsterHunt::ClearPointOn(const CMonster& monster, plat::PointerPosition& on) {
    const plat::math::Vec3 foot{monster.position.x, monster.position.y, monster.position.z};
    const plat::math::Vec3 head{foot.x, foot.y + monster.height, foot.z};
    plat::PointerPosition low, high;
    // Foot and head must both have a screen point, since their distance gives the spacing of the
    // tries.
    if (!Pilot::ScreenPoint(foot, low) || !Pilot::ScreenPoint(head, high)) {
        return false;
    }
    // The figure's middle first, then points around it a quarter of its height apart.
    const int32_t step = std::max(2, std::abs(low.y - high.y) / 4);
    // Kept apart because on is overwritten by the result. A figure 80 pixels tall is tried at its
    // middle and then 20 pixels away in eight directions; the lower limit of 2 keeps the points of
    // a tiny figure from falling together.
    const plat::PointerPosition middle = on;
    static constexpr int kOffsets[][2] = {{0, 0},   {0, -1}, {0, 1},  {-1, 0}, {1, 0},
                                          {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // Must be worded exactly as PickAt names a monster, because the two texts are compared.
    const std::string wanted = "monster " + std::to_string(monster.objectId);
    for (const auto& offset : kOffsets) {
        const plat::PointerPosition at{middle.x + offset[0] * step, middle.y + offset[1] * step};
        if (at.x < 0 || at.y < 0 || at.x >= g_nScreenWidth || at.y >= g_nScreenHeight ||
            Pilot::WindowAt(at) || Pilot::ViewAt(at)) {
            continue;
        }
        if (Pilot::PickAt(at) == wanted) {
            on = at;
            return true;
        }
    }
    return false;
}

bool MonsterHunt::StepAside(Pilot& pilot, const CCharacter& me, const CMonster& monster) {
    const float toMonster =
        std::atan2(monster.position.z - me.position[2], monster.position.x - me.position[0]);
    // The side changes with each attempt, so a step that did not help is followed by one to the
    // other side.
    m_side = -m_side;
    // Across the line to the monster first, then back from it, on the first patch of open
    // ground the screen shows (the thing in front of the monster may stand close by).
    static constexpr float kTurns[] = {1.2f, -1.2f, 1.9f, -1.9f, 3.14159f};
    for (const float turn : kTurns) {
        // Angles are in radians: 1.2 is about 69 degrees off the line and 3.14159 straight back.
        // With the monster along +x and m_side at 1, the first try lies about 1.4 metres ahead and
        // 3.7 to the side.
        const float bearing = toMonster + turn * m_side;
        const plat::math::Vec3 ground{me.position[0] + std::cos(bearing) * kStepAsideMetres,
                                      me.position[1],
                                      me.position[2] + std::sin(bearing) * kStepAsideMetres};
        plat::PointerPosition on;
        if (!Pilot::ScreenPoint(ground, on) || Pilot::WindowAt(on) ||
            Pilot::PickAt(on) != "nothing") {
            // A click on a window, an item or a character would do something other than walk, so
            // only a spot that picks nothing is used.
            continue;
        }
        SayF("stepping aside: something stands in front of monster %u", monster.objectId);
        return pilot.ClickScreenPoint(on);
    }
    return false;
}

// Must be called before hunting the next monster, as Step otherwise keeps reporting the last kill.
// m_side is left alone, so the alternation of sides carries over.
void MonsterHunt::Next() {
    m_blocked.clear();
    m_monsterId = 0;
    m_clicks = 0;
    m_attacking = false;
    m_watch.Reset();
    m_lastOn = kNowhere;
    m_hiddenFrames = 0;
}

}  // namespace velmor::demopilot
