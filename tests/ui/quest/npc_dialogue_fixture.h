#pragma once
// The NPC dialogue on a 1024 x 768 screen over a harness: an NPC file written for the test, the
// captions as "M<id>", a stand-in inventory and stand-in service windows for every service type
// that record what the dialogue does with them ("Place 10 682 270", "Notice 24 2", "Delete 10").

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "tests/support/hex.h"
#include "tests/support/npc_file_writer.h"
#include "tests/support/window_harness.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/npc_service_table.h"

namespace ui_test {

struct ServiceLog {
    std::vector<std::string> lines;
    // Update results of the open service window, in order (0 when empty).
    std::deque<int32_t> results;
    // Holds just the last text set, and setting it adds no line to the log.
    std::string body;
    void Add(const std::string& line) { lines.push_back(line); }
    // Swapping empties the log, so the next call returns only what happened after this one.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

// A service window of a type: 200 x 300 (the quest page 250 x 400).
class FakeService : public CQuest {
public:
    FakeService(ServiceLog& log, int32_t type) : m_log(log), m_type(type) {
        m_nWidth = type == kServiceQuest ? 250 : 200;
        m_nHeight = type == kServiceQuest ? 400 : 300;
    }
    // Logging from the destructor shows when the dialogue lets go of a window. It also means the
    // log must outlive every service window.
    ~FakeService() override { m_log.Add("Delete " + std::to_string(m_type)); }
    // Each call uses up one queued result. With 0 and 1 queued, the first frame returns 0, the
    // second 1, and later ones 0 again.
    int Update() override {
        if (m_log.results.empty()) {
            return 0;
        }
        const int32_t r = m_log.results.front();
        m_log.results.pop_front();
        return r;
    }
    void Draw() override { m_log.Add("Draw " + std::to_string(m_type)); }
    // Of the notice only kind and value1 are recorded, so a difference in its other fields does
    // not show in the log.
    void OnNotice(SLOT_NOTICE notice) override {
        m_log.Add("Notice " + std::to_string(notice.kind) + " " + std::to_string(notice.value1));
    }
    void SetBodyText(const char* text) override { m_log.body = text; }
    bool IsMouseOver() const override { return false; }

private:
    ServiceLog& m_log;
    int32_t m_type;
};

// The inventory beside the service: 260 x 500, hidden until built.
class FakeInventory : public CSheetItem {
public:
    explicit FakeInventory(ServiceLog& log) : m_log(log) {
        m_nWidth = 260;
        m_nHeight = 500;
        m_bShown = 0;
    }
    // Neither call changes m_bShown; they only leave a line in the log.
    void Build() override { m_log.Add("Inventory Build"); }
    void ReleaseResources() override { m_log.Add("Inventory Release"); }

private:
    ServiceLog& m_log;
};

class NpcDialogueTest : public testing::Test {
protected:
    static constexpr uint32_t kNpcObject = 0x11223344;

    void SetUp() override {
        m_harness = std::make_unique<velmor::test::WindowHarness>();
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        // The push is there to bring the notice manager into being, since the next line uses the
        // pointer unchecked. Clear then drops that notice too.
        if (GetUIMsgObjMng() == nullptr) {
            PushSlotNotice(0, 0, 0, 0, 0, 0);
        }
        GetUIMsgObjMng()->Clear();
        RegisterServices();
        dialogue = std::make_unique<CNpcDialogue>();
        // The inventory is a member of the fixture and the dialogue gets a plain pointer to it, so
        // the dialogue must not delete it.
        dialogue->m_pInventory = &inventory;
    }
    void TearDown() override {
        // The dialogue goes first, while the log and the harness its windows may still use exist.
        dialogue.reset();
        // The creators capture this fixture, so they must not stay in the shared table once the
        // test is over.
        CNpcServiceTable::Get().Reset();
        GetUIMsgObjMng()->Clear();
        g_GameData.m_NpcFile.Clear();
        FreeSystemMessages();
        m_harness.reset();
    }

    velmor::test::WindowHarness& H() { return *m_harness; }

    // Stand-ins for every service type; `except` gets none.
    void RegisterServices(int32_t except = 0) {
        CNpcServiceTable& table = CNpcServiceTable::Get();
        // Starting from an empty table lets a test call this again with `except` to take one type
        // away after SetUp has registered them all.
        table.Reset();
        // Types start at 1, so the default `except` of 0 leaves none out.
        for (int32_t type = 1; type < kNpcServiceTypeCount; ++type) {
            if (type == except) {
                continue;
            }
            table.Register(type, NpcServiceCreator{
                                     .create =
                                         [this, type] {
                                             return std::unique_ptr<CWindow>(
                                                 std::make_unique<FakeService>(log, type));
                                         },
                                     .place =
                                         [this, type](CWindow& w, int32_t x, int32_t y) {
                                             w.m_nX = x;
                                             w.m_nY = y;
                                             log.Add("Place " + std::to_string(type) + " " +
                                                     std::to_string(x) + " " + std::to_string(y));
                                         },
                                     .input = {}});
        }
    }

    // The captions "M<id>" of these system messages.
    static void Captions(std::initializer_list<int32_t> ids) {
        for (const int32_t id : ids) {
            std::u16string text = u"M";
            // The digits are ASCII, so widening each char is enough: id 24 becomes "M24".
            for (const char c : std::to_string(id)) {
                text += static_cast<char16_t>(c);
            }
            SystemMessages().Set(id, text);
        }
    }

    void LoadNpcs(const velmor::test::NpcFileSpec& spec) {
        // A failed ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(velmor::test::LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    }

    // The talk with the NPC of that kind and type id begins; returns the first frame's result.
    int32_t Talk(uint32_t kind, uint16_t typeId) {
        CGameData& game = g_GameData;
        game.m_UIMode = 100;
        game.m_NpcType = kind;
        game.m_DialogueNpcTypeId = typeId;
        game.m_NpcId = kNpcObject;
        game.m_TalkNpcObjectId = kNpcObject;
        std::snprintf(game.m_NpcName, sizeof game.m_NpcName, "Elder");
        // An idle frame comes before Update so that no earlier click reaches the new talk.
        H().Idle();
        return dialogue->Update();
    }

    // A click on the button (0 close, 1.. the entries): the release frame's result.
    int32_t ClickButton(int32_t button) {
        // The index is not checked, so the button must exist: 0, or 1 up to m_nEntryCount. The
        // click lands 5 pixels inside its corner.
        const CButton& b = dialogue->m_Buttons[button];
        const int32_t x = dialogue->m_nX + b.m_nXOffset + 5;
        const int32_t y = dialogue->m_nY + b.m_nYOffset + 5;
        return H().Click(x, y, [this] { return dialogue->Update(); });
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        // Button 0 is the close button, so the entries start at 1. The narrowing cast keeps plain
        // ASCII captions such as "M24" intact.
        for (int32_t i = 1; i <= dialogue->m_nEntryCount; ++i) {
            std::string text;
            for (const char16_t c : dialogue->m_Buttons[i].m_Caption) {
                text += static_cast<char>(c);
            }
            out.push_back(text);
        }
        return out;
    }

    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& record : H().TakeRequests()) {
            out.push_back(velmor::test::ToHex(record));
        }
        return out;
    }

    // Declared before the inventory, which is built with a reference to it, and therefore
    // destroyed after it.
    ServiceLog log;
    FakeInventory inventory{log};
    std::unique_ptr<CNpcDialogue> dialogue;

private:
    std::unique_ptr<velmor::test::WindowHarness> m_harness;
};

}  // namespace ui_test
