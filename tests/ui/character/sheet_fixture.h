#pragma once
// The character sheets on the record device with a window harness: scripted mouse and keys,
// the requests sent, chat lines and interface sounds; message texts the tests name; the own
// character; the interface images the sheets draw; and data/AutoStat_Mode.cfg when a test
// gives its text.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/render/frame_time.h"
#include "tables/text/system_message.h"
#include "tests/support/auto_stat_writer.h"
#include "tests/support/window_harness.h"
#include "tests/ui/character/status_mini_bar_fixture.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/modal_message_box.h"

namespace ui_test {

class SheetTest : public MinibarTest {
protected:
    void SetUp() override {
        MinibarTest::SetUp();
        m_harness = std::make_unique<velmor::test::WindowHarness>();
        g_GameData.m_CharId = kOwnId;
        g_Settings.USER.WARNING_MSG = 1;
        g_Settings.OPTION = OptionSettings{};
        m_boxes = g_nOpenModalBoxes;
        g_IconImages.actions.Load("data/interface/icon", "icon_sub.tga", 128, 128);
        g_IconImages.skills[0].Load("data/interface/icon", "skill_001.tga", 512, 512);
        H().Idle();
    }
    void TearDown() override {
        g_IconImages.actions.Release();
        g_IconImages.skills[0].Release();
        SystemMessages().Clear();
        g_Settings.USER.WARNING_MSG = 1;
        m_harness.reset();
        MinibarTest::TearDown();
    }
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        AddImage(writer, "interface/icon/icon_sub.tga", 128, 128);
        AddImage(writer, "interface/icon/skill_001.tga", 512, 512);
        AddImage(writer, "interface/Status/graph.tga", 32, 64);
        AddImage(writer, "interface/Common/button/uparrow.tga", 128, 32);
        if (!m_autoStat.empty()) {
            AddText(writer, "AutoStat_Mode.cfg", m_autoStat);
        }
    }

    velmor::test::WindowHarness& H() { return *m_harness; }
    // Message texts by id.
    static void Messages(const std::vector<std::pair<int32_t, std::u16string>>& texts) {
        for (const auto& [id, text] : texts) {
            SystemMessages().Set(id, text);
        }
    }
    // Frames of `seconds` each: the elapsed time the windows count down by.
    static void Elapse(float seconds) { g_fFrameElapsedTime = seconds; }
    // Modal boxes opened since the test began.
    int32_t BoxesOpened() const { return g_nOpenModalBoxes - m_boxes; }
    std::vector<int32_t> ChatIds() { return H().TakeChatIds(); }
    // Draw quads in a colour.
    std::vector<Quad> QuadsIn(plat::gfx::Color color) {
        std::vector<Quad> out;
        for (const Quad& q : Quads()) {
            if (q.color == color) {
                out.push_back(q);
            }
        }
        return out;
    }

    std::string m_autoStat;  // the text of data/AutoStat_Mode.cfg; empty: no file
    std::unique_ptr<velmor::test::WindowHarness> m_harness;
    int32_t m_boxes = 0;
};

}  // namespace ui_test
