// The window framework on the record device with the fixed-advance fake font (glyphs 7 px,
// blanks 3 px), an archive of interface images, scripted mouse frames and a fresh program
// state (input, cursor, frame time, sprite cache, caption styles, frame images).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/res_sprite.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "tests/app/render/text_fixture.h"
#include "tests/support/fake_font.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/image_writer.h"
#include "ui/framework/window/button_text_setting.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/static_text.h"

namespace ui_test {

using namespace render_test;

// Resets what the window framework reads from the program: input, cursor, frame time.
inline void ResetUiInput() {
    g_Input.ResetForTests();
    g_Cursor.Reset();
    g_fFrameElapsedTime = 0.0f;
}

// The ASCII text of a wide one, each unit cut to a byte.
inline std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}
// A label's runs as one ASCII text.
inline std::string LabelText(const CStaticText& label) {
    std::string out;
    for (const STATIC_TEXT_RUN& run : label.m_Runs) {
        out += Narrow(run.text);
    }
    return out;
}

// One frame of mouse input: position, left state and the previous frame's left state.
inline void MouseFrame(int32_t x, int32_t y, int32_t left, int32_t previous) {
    g_Cursor.m_nX = x;
    g_Cursor.m_nY = y;
    g_Input.m_nLButton = left;
    g_Input.m_nPrevLButton = previous;
}

// A nine-slice as the record device saw it: outer box, the four splits across and down, colour.
struct NineSlice {
    float left = 0, top = 0, right = 0, bottom = 0;
    float u[4] = {}, v[4] = {};
    plat::gfx::Color color = 0;
};

class UiTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        ResetUiInput();
        CButtonTextSetting::ResetForTests();
        const auto solid = [](int w, int h) {
            return velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, 0xFFFFFFFF));
        };
        VelmorAsset::ArchiveWriter writer;
        for (const char* name : {"interface/Common/tipbox.tga", "interface/Common/tipbox2.tga",
                                 "interface/Common/tipbox3.tga", "interface/window_button.tga",
                                 "interface/Common/button/downarrow.tga",
                                 "interface/Button/Design1.tga", "interface/button.tga"}) {
            writer.AddFile(name, solid(32, 32));
        }
        writer.AddFile("interface/window.tga", solid(64, 32));
        AddArchiveFiles(writer);
        writer.WriteFiles(m_dir / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        Rd().SetRenderStates2D();
        ASSERT_EQ(Device()->BeginScene(), Result::Ok);
        mark_ = Device()->Mark();
    }

    void TearDown() override {
        Device()->EndScene();
        ReleaseFrameImages();
        CButtonTextSetting::ResetForTests();
        CResSprite::ClearCache();
        UnmountDataArchive();
        ResetUiInput();
        TextTest::TearDown();
    }

    // Further files of the archive, added before it is mounted.
    virtual void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) { (void)writer; }

    void Mark() { mark_ = Device()->Mark(); }

    // The device made anew with the fake font's glyphs 11 pixels wide in the 20-pixel style font
    // (7 in every other font), and `styles` drawn in that style font: what is placed by a text's
    // drawn width shows whether it was measured in the text's own font.
    void WidenStyleFont(std::initializer_list<int> styles) {
        plat::gfx::InstallFakeFont([](const plat::gfx::FontDesc& desc) {
            return plat::gfx::FakeFontMetrics{desc.height == 20 ? 11 : 7, 3, desc.height};
        });
        CreateDevice();
        for (const int style : styles) {
            CButtonTextSetting::GetInstance().m_Styles[style].fontIndex = 1;
        }
    }

    std::vector<RecordedDraw> Draws() { return Device()->Draws(mark_); }

    // The nine-slice of nine draws starting at draw `first` since the mark.
    NineSlice NineSliceAt(size_t first = 0) {
        const std::vector<RecordedDraw> draws = Draws();
        NineSlice s;
        if (draws.size() < first + 9) {
            ADD_FAILURE() << "only " << draws.size() << " draws";
            return s;
        }
        const RecordedDraw& topLeft = draws[first];
        const RecordedDraw& bottomRight = draws[first + 8];
        // Screen quads sit half a pixel up and left of their pixels.
        s.left = topLeft.Position(0).x + 0.5f;
        s.top = topLeft.Position(0).y + 0.5f;
        s.right = bottomRight.Position(2).x + 0.5f;
        s.bottom = bottomRight.Position(2).y + 0.5f;
        for (int i = 0; i < 3; ++i) {
            s.u[i] = draws[first + static_cast<size_t>(i)].TexCoord(0).x;
            s.v[i] = draws[first + 3 * static_cast<size_t>(i)].TexCoord(0).y;
        }
        s.u[3] = bottomRight.TexCoord(2).x;
        s.v[3] = bottomRight.TexCoord(2).y;
        s.color = topLeft.Diffuse(0);
        return s;
    }

    velmor::test::TempDir m_dir;
    velmor::test::ScopedWorkingDirectory m_work{m_dir.Path()};
};

}  // namespace ui_test
