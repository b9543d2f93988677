/*
 * Provides the ground the event, guide and tutorial tests stand on: a fixture that puts screen,
 * settings, clock, texts and hooks into a known state, and helpers that fill the game data and
 * read back what a window did. A test describes an event with EventSpec, hands it to Announce, may
 * mark it as joined with JoinEvent, and then drives a window through the harness. Effects are read
 * back as plain strings: drawn texts, chat lines, slot notices and requests in hex. Events live in
 * the global g_GameData, so windows and helpers share them. Announce has to precede JoinEvent,
 * which copies ids and kind from the announced event.
 */
#pragma once
// The event windows, the level-up guide and the tutorial tips on the record device over a window
// harness: a 1024 x 768 screen, solid interface images, the texts of both message tables as
// "M<id>" (first) and "N<id>" (second) unless a test gives a format, the chat lines as text,
// colour and type, the slot notices as "target/kind value", and a clock whose local time is
// 2024-03-08 12:00:00.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/settings/settings.h"
#include "state/game_data.h"
#include "state/state_hooks.h"
#include "tables/text/system_message.h"
#include "tests/support/hex.h"
#include "tests/support/packed_date.h"
#include "tests/support/window_harness.h"
#include "tests/support/world_monster.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/sdata_writer.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/slot_notice.h"
#include "world/world_mgr.h"

namespace ui_test {

// One chat line as the hook received it. The memberwise comparison lets a test check a whole list
// at once.
struct ChatText {
    std::string text;
    int32_t colour = 0;
    int32_t type = 0;
    friend bool operator==(const ChatText&, const ChatText&) = default;
};

// An announced event as a test states it:
//   EventSpec(5, 9, "Hunt").Objective(21, 3).Zone(0, {{10, 20}}).End(EndIn(60))
struct EventSpec {
    // The kind decides how progress is counted in the tests: 2 for monsters, 5 for items, 1 for a
    // plain counter that uses Target instead of objectives.
    EventSpec(uint32_t eventId, uint32_t secondId, std::string eventName, uint8_t eventKind = 2)
        : id(eventId), second(secondId), name(std::move(eventName)), kind(eventKind) {}
    // Each setter returns the spec itself, so calls chain on a temporary. Objectives are appended,
    // which keeps their order and allows a key twice.
    EventSpec& Objective(uint32_t key, uint32_t count) {
        objectives.emplace_back(key, count);
        return *this;
    }
    // Naming the same zone again replaces its points; it does not add to them.
    EventSpec& Zone(uint32_t zone, std::vector<std::pair<uint32_t, uint32_t>> points) {
        zones[zone] = std::move(points);
        return *this;
    }
    EventSpec& Reward(uint32_t packedItem, uint32_t count) {
        rewards[packedItem] = count;
        return *this;
    }
    EventSpec& Target(uint32_t count) {
        target = count;
        return *this;
    }
    // Takes a packed date as EndIn makes it, not a number of seconds.
    EventSpec& End(uint32_t packed) {
        end = packed;
        return *this;
    }
    // The two numbers an open list row shows under its name, as in "N47 6 8".
    EventSpec& Shown(uint32_t a, uint32_t b) {
        shown[0] = a;
        shown[1] = b;
        return *this;
    }

    uint32_t id = 0;
    uint32_t second = 0;
    std::string name;
    uint8_t kind = 2;
    // A vector and not a map, because the details and rows are checked in the order the objectives
    // were given.
    std::vector<std::pair<uint32_t, uint32_t>> objectives;                 // key -> target
    std::map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> zones;  // zone -> (x, z)
    std::map<uint32_t, uint32_t> rewards;                                  // packed item -> count
    uint32_t target = 0;
    // Zero stands for an event without an end date.
    uint32_t end = 0;
    uint32_t shown[2] = {};
};

class EventsTest : public UiTest {
protected:
    // Day 19790 since 1970 plus 43200 seconds. EndIn computes from this constant, so the clock set
    // in SetUp has to show the same moment.
    static constexpr int64_t kNow = 1709899200;  // 2024-03-08 12:00:00 UTC, the local time

    void SetUp() override {
        UiTest::SetUp();
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        ResetSettings();
        // Window places that a test saves go to its own directory.
        g_Settings.ConfigIniPath = m_dir.Path() + "/CONFIG.INI";
        plat::SetClock(&h.clock);
        h.clock.SetUnixTimeMs(kNow * 1000);
        // With no offset local time equals UTC, which lets EndIn split kNow directly into a local
        // date.
        h.clock.SetUtcOffsetSeconds(0);
        // The texts carry their own id, so a check on "N25" proves which message was chosen. Tests
        // overwrite single ids when they need placeholders.
        for (int32_t id = 1; id <= 50; ++id) {
            SetText2(id, "N" + std::to_string(id));
        }
        for (int32_t id = 4000; id <= 4069; ++id) {
            SetText(id, "M" + std::to_string(id));
        }
        // The hook captures this fixture and therefore has to be removed in TearDown. Each UTF-16
        // unit is narrowed to one char, which holds for the ASCII texts used here.
        GetStateHooks().textChatLine = [this](const std::u16string& text, int32_t colour,
                                              int32_t type) {
            chat.push_back({std::string(text.begin(), text.end()), colour, type});
        };
        GetStateHooks().slotNotice = PushSlotNotice;
        PushSlotNotice(0, 0, 0, 0, 0, 0);
        // Empties the queue after the push above, so a test starts without pending notices.
        GetUIMsgObjMng()->Clear();
        // This id opens the body of the event requests, where it reads 4d000000 in hex.
        g_GameData.m_CharId = 77;
    }
    // Hooks, notices, monsters, messages and settings are global, so whatever a test left there is
    // taken out before the base is torn down.
    void TearDown() override {
        GetUIMsgObjMng()->Clear();
        GetStateHooks().slotNotice = nullptr;
        GetStateHooks().textChatLine = nullptr;
        g_WorldMgr.monsters.RemoveAll();
        FreeSystemMessages();
        ResetSettings();
        UiTest::TearDown();
    }
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        // The parameter h is the image height here and hides the harness member of that name.
        const auto solid = [](int w, int h) {
            return velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, 0xFFFFFFFF));
        };
        for (const char* name :
             {"interface/EventSystem/Window/Events_.tga", "interface/Common/button/close.tga",
              "interface/Common/scrollbar.tga", "interface/Button/Design0.tga",
              "interface/Message/message.tga", "interface/EventSystem/Button/btn_down.tga",
              "interface/EventSystem/Button/btn_up.tga", "interface/EventSystem/complete_icon2.tga",
              "interface/EventSystem/intended_icon2.tga", "interface/Tutorial/Bg.tga",
              "interface/Tutorial/text/MainTitle.tga", "interface/Tutorial/Tuto_keyboard.tga",
              "interface/Tutorial/keyboardRed.tga", "interface/Tutorial/PvpZoneIcon.tga",
              "interface/Tutorial/PvpZoneIcon2.tga"}) {
            writer.AddFile(name, solid(32, 32));
        }
        writer.AddFile("interface/EventSystem/Mark.tga", solid(512, 64));
        writer.AddFile("interface/Tutorial/mouse.tga", solid(256, 128));
        writer.AddFile("interface/Tip0_60LvUp.tga", solid(128, 128));
        writer.AddFile("interface/Etc/button/levelup_statusup.tga", solid(256, 256));
        writer.AddFile("interface/Etc/button/levelup_skillup.tga", solid(256, 256));
        writer.AddFile("interface/Etc/button/levelup_statusup_ITA.tga", solid(256, 256));
        writer.AddFile("interface/Etc/button/levelup_skillup_ITA.tga", solid(256, 256));
    }

    // Stores the text both as bytes and as UTF-16. Widening char by char is right for ASCII only.
    static void SetText(int32_t id, const std::string& text) {
        SystemMessages().Set(id, text, std::u16string(text.begin(), text.end()));
    }
    static void SetText2(int32_t id, const std::string& text) {
        SystemMessages2().Set(id, text, std::u16string(text.begin(), text.end()));
    }

    // Writes the spec into the event map and returns the stored event, so a test can set further
    // fields such as lastValue. A second call with the same id reuses the entry and appends the
    // objectives again, so clear the map first.
    static EVENT_INFO& Announce(const EventSpec& spec) {
        EVENT_INFO& info = g_GameData.m_EventMap[spec.id];
        info.eventId = spec.id;
        info.value = spec.second;
        info.name = spec.name;
        info.kind = spec.kind;
        for (const auto& [key, target] : spec.objectives) {
            // The target becomes a list with one number: Objective(21, 3) is stored as {21, {3}}.
            info.entries.push_back({key, {target}});
        }
        info.groupedPairs = spec.zones;
        info.keyValues = spec.rewards;
        // The four slots hold the two shown numbers, the counter's target and the packed end date,
        // in this order.
        info.values[0] = spec.shown[0];
        info.values[1] = spec.shown[1];
        info.values[2] = spec.target;
        info.values[3] = spec.end;
        return info;
    }
    // The monsters Wolf (21) and Bear (22) and the item Gem (type 100, id 5) with their names.
    void LoadNames() {
        // Only these ids get rows and names; the tests use others, such as monster 99, as
        // objectives without a name.
        h.Game()
            .ItemRows({{{"itemtype", 100}, {"itemtypeid", 5}}})
            .MonsterRows({{{"id", 21}}, {{"id", 22}}});
        g_GameData.m_DataFile.ReadItemTexts(
            velmor::test::WriteSDataTextTable({"itemtype", "itemtypeid", "itemname", "text"},
                                              {{{100, 5}, {"Gem", ""}}}),
            "names");
        g_GameData.m_DataFile.ReadMonsterTexts(
            velmor::test::WriteSDataTextTable({"id", "name"}, {{{21}, {"Wolf"}}, {{22}, {"Bear"}}}),
            "names");
    }
    // A joined record of an announced event, its details open or not.
    static EventSystem::EventRecord& JoinEvent(uint32_t id, bool expanded = false) {
        EventSystem::EventRecord record;
        record.eventId = id;
        // The second id comes from the announced event. For an id that was not announced,
        // operator[] would add an empty event to the map and the record would get zeros.
        record.entryId = g_GameData.m_EventMap[id].value;
        record.byteA = g_GameData.m_EventMap[id].kind;
        record.byteB = expanded ? 1 : 0;
        g_GameData.m_EventEntries.push_back(record);
        return g_GameData.m_EventEntries.back();
    }
    // An event ending `seconds` after now (local).
    static uint32_t EndIn(int64_t seconds) {
        // Example for 5400 seconds: t is 1709904600, the day stays 19790, s is 48600, and the
        // packed time is 13:30:00. Negative values work too: -600 gives 11:50:00 of the same day.
        const int64_t t = kNow + seconds;
        int64_t year = 0;
        int month = 0, day = 0;
        plat::CivilFromDays(t / 86400, year, month, day);
        const int64_t s = t % 86400;
        return velmor::test::PackDate(static_cast<uint32_t>(year), static_cast<uint32_t>(month),
                                      static_cast<uint32_t>(day), static_cast<uint32_t>(s / 3600),
                                      static_cast<uint32_t>(s / 60 % 60),
                                      static_cast<uint32_t>(s % 60));
    }

    // A click on the box's first or second button; the result of `update` in the release frame.
    int32_t ClickBoxButton(const ModalMessageBox& box, bool first,
                           const std::function<int32_t()>& update) {
        // Button offsets are relative to the box; 5 more pixels each way put the mouse inside the
        // button.
        const CButton& button = first ? box.m_First : box.m_Second;
        return h.Click(box.m_nX + button.m_nXOffset + 5, box.m_nY + button.m_nYOffset + 5, update);
    }
    // The text a label shows, its runs joined.
    static std::string LabelText(const CStaticText& label) {
        std::string text;
        for (const auto& run : label.m_Runs) {
            text += std::string(run.text.begin(), run.text.end());
        }
        return text;
    }
    static void AddMonster(uint32_t objectId, int32_t monsterId, float x, float z) {
        velmor::test::AddWorldMonster(objectId, monsterId, x, z);
    }

    // Takes the requests out of the harness, so each call reports those made since the call
    // before. Tests also call it just to discard earlier ones.
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& record : h.TakeRequests()) {
            out.push_back(velmor::test::ToHex(record));
        }
        return out;
    }
    // Pops until the queue is empty. Target 8, kind 46 and first value 5 read as "8/46 5"; further
    // values are not shown.
    static std::vector<std::string> TakeNotices() {
        std::vector<std::string> out;
        while (auto notice = GetUIMsgObjMng()->Pop()) {
            out.push_back(std::to_string(notice->target) + "/" + std::to_string(notice->kind) +
                          " " + std::to_string(notice->value1));
        }
        return out;
    }
    // Swapping hands over the lines and leaves the log empty for the next step.
    std::vector<ChatText> TakeChat() {
        std::vector<ChatText> out;
        out.swap(chat);
        return out;
    }
    // The texts drawn since the mark, without their fonts and places.
    std::vector<std::string> DrawnTexts() {
        std::vector<std::string> texts;
        for (const std::string& line : TextLines()) {
            const size_t open = line.find('"');
            // A recorded line ends with the closing quote. For "Hunt" the length is size - open -
            // 2 = 4, which drops both quotes; the size check keeps that subtraction from wrapping
            // when nothing follows the first quote.
            if (open != std::string::npos && line.size() > open + 1) {
                texts.push_back(line.substr(open + 1, line.size() - open - 2));
            }
        }
        return texts;
    }
    // The line of a drawn text, or "" when it was not drawn.
    std::string DrawnLine(const std::string& text) {
        // The quotes are part of the search, so "Event 1" does not match a line with "Event 10".
        // The first match wins if a text was drawn twice.
        for (const std::string& line : TextLines()) {
            if (line.find("\"" + text + "\"") != std::string::npos) {
                return line;
            }
        }
        return "";
    }

    velmor::test::WindowHarness h;
    std::vector<ChatText> chat;
};

}  // namespace ui_test
