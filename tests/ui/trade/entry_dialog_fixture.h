// The count and money dialogs on the record device: a 1024 x 768 screen, their images in the
// archive, OK and Cancel captions from the message table, and the window harness for the frames,
// the input method and the chat lines.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/render/render_device.h"
#include "tables/text/system_message.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/image_writer.h"

namespace ui_test {

class EntryDialogTest : public UiTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        const auto solid = [](int w, int h) {
            return velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, 0xFFFFFFFF));
        };
        writer.AddFile("interface/Trade/change_item.tga", solid(256, 128));
        writer.AddFile("interface/Trade/change_money.tga", solid(256, 128));
        writer.AddFile("interface/Common/button/PlusAndMinus.tga", solid(44, 88));
        writer.AddFile("interface/Common/button/close.tga", solid(22, 88));
    }

    void SetUp() override {
        UiTest::SetUp();
        m_harness = std::make_unique<velmor::test::WindowHarness>();
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        SystemMessages().Set(12004, u"OK");
        SystemMessages().Set(12005, u"Cancel");
        SystemMessages().Set(468, u"Too much");
    }
    void TearDown() override {
        m_harness.reset();
        FreeSystemMessages();
        UiTest::TearDown();
    }

    velmor::test::WindowHarness& H() { return *m_harness; }
    CIMEEdit& Edit() { return g_Input.m_IMEEdit; }

    static constexpr uint8_t kEnter = 0x1C;

    std::unique_ptr<velmor::test::WindowHarness> m_harness;
};

}  // namespace ui_test
