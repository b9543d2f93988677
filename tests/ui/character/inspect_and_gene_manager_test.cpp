// The inspect window and the gene conversion dialog inside the window manager: the inspect
// answer's mode makes the window at the mouse and closes it when the characters part; the
// answers' notice 12 opens and closes the resident gene dialog, whose place the inventory locks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tests/ui/framework/window_manager_fixture.h"
#include "ui/character/gene_conversion.h"
#include "ui/character/inspect_window.h"

namespace ui_test {
namespace {

class InspectAndGeneManagerTest : public WindowManagerTest {
protected:
    static constexpr uint32_t kOwnId = 40, kOtherId = 41;

    void SetUp() override {
        WindowManagerTest::SetUp();
        // The program's own windows for these two classes; scripted ones for the rest.
        CWindowCreators::Get().Register(WindowClass::CharItemInfo, [](int32_t) {
            return std::unique_ptr<CWindow>(std::make_unique<CCharItemInfoWindow>());
        });
        CWindowCreators::Get().Register(WindowClass::ConvertGeneExp, [](int32_t) {
            return std::unique_ptr<CWindow>(std::make_unique<CConvertGeneExpWindow>());
        });
        g_GameData.m_CharId = kOwnId;
    }
    void TearDown() override {
        m_manager.reset();
        for (uint32_t id : {kOwnId, kOtherId}) {
            g_WorldMgr.characters.Erase(id);
        }
        WindowManagerTest::TearDown();
    }
    static CCharacter& Put(uint32_t id, float x) {
        auto character = std::make_unique<CCharacter>();
        character->objectId = id;
        character->position[0] = x;
        return *g_WorldMgr.AddCharacter(std::move(character));
    }
};

TEST_F(InspectAndGeneManagerTest, TheInspectModeOpensTheWindowAtTheMouseAndPartingClosesIt) {
    CWindowManager& m = Manager();
    CCharacter& own = Put(kOwnId, 0.0f);
    Put(kOtherId, 2.0f);
    g_GameData.m_InspectedId = kOtherId;
    g_GameData.m_UIMode = 26;
    MouseFrame(300, 100, kButtonUp, kButtonUp);
    EXPECT_EQ(m.ProcessUIMode(), 0);
    auto* window = m.Find<CCharItemInfoWindow>(WindowClass::CharItemInfo);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_nX, 280);
    EXPECT_EQ(window->m_nY, -70) << "not kept on the screen";
    EXPECT_EQ(m.ProcessUIMode(), 0);
    ASSERT_NE(m.Find(WindowClass::CharItemInfo), nullptr);

    own.position[0] = -1.5f;
    EXPECT_EQ(m.ProcessUIMode(), 1);
    EXPECT_EQ(m.Find(WindowClass::CharItemInfo), nullptr);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_EQ(g_GameData.m_InspectedId, 0u);
}

TEST_F(InspectAndGeneManagerTest, TheAnswersNoticesOpenAndCloseTheResidentGeneDialog) {
    CWindowManager& m = Manager();
    auto* gene =
        dynamic_cast<CConvertGeneExpWindow*>(m.Find<CConvertGeneExp>(WindowClass::ConvertGeneExp));
    ASSERT_NE(gene, nullptr);
    EXPECT_EQ(gene->m_bShown, 0);
    Script().notices.clear();

    // The answers reach the dialog through the notice queue, as in the program.
    GetStateHooks().slotNotice = PushSlotNotice;
    CNetWork net;
    MouseFrame(0, 0, kButtonUp, kButtonUp);
    net.OnPacket_0813(0, 0, 2, 3);
    m.DeliverSlotNotices();
    EXPECT_EQ(gene->m_bShown, 1);
    EXPECT_EQ(g_GameData.m_UIMode, 129);
    EXPECT_EQ(Script().notices, std::vector<std::string>{"SheetItem 1 0 2"});

    // In its mode the manager's drop test ends the input step while the mouse is on it.
    MouseFrame(gene->m_nX + 10, gene->m_nY + 10, kButtonUp, kButtonUp);
    EXPECT_EQ(m.ProcessUIMode(), 1);

    net.OnPacket_0812(0, 0, 500);
    m.DeliverSlotNotices();
    EXPECT_EQ(gene->m_bShown, 0);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_EQ(Script().notices, (std::vector<std::string>{"SheetItem 1 0 2", "SheetItem 1 1 2"}));
}

}  // namespace
}  // namespace ui_test
