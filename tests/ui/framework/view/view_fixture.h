// Views on the record device, with a fixed-width fake font (8 px per byte, blanks too, 12 px
// lines), a scripted input method, a scripted mouse, a fake clock, an optional archive of images
// under data/interface and a fresh UI manager, input and frame time for every test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "platform/core/code_page.h"
#include "platform/gfx/font_face.h"
#include "platform/ime/ime.h"
#include "tests/app/render/render_fixture.h"
#include "tests/support/fake_font.h"
#include "tests/support/temp_dir.h"
#include "tests/support/view_mouse.h"
#include "tests/support/working_directory.h"
#include "tools/writers/image_writer.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_view.h"
#include "ui/framework/window/button_text_setting.h"
#include "ui/framework/window/tool_tip.h"

namespace view_test {

using namespace render_test;
using velmor::test::RecordingMouseListener;
using velmor::test::ScriptedMouse;

inline constexpr int32_t kGlyph = 8;
inline constexpr int32_t kLine = 12;

inline UI_RECT Rect(float x, float y, float w, float h) {
    return UI_RECT{x, y, w, h};
}

// A plain named view.
inline CUI_View* MakeView(const char* name, UI_RECT area = Rect(0, 0, 10, 10)) {
    return new CUI_View(area, UI_UV{}, name);
}

inline void ResetViewInput() {
    g_Input.ResetForTests();
    g_Cursor.Reset();
    g_fFrameElapsedTime = 0.0f;
}

class ViewTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        InstallFakeFont(FakeFontMetrics{kGlyph, kGlyph, kLine});
        client_.styles = {{12, 400}};  // one style font, index 0
        CreateDevice();
        if (!Rd().m_StyleFonts.empty() && Rd().m_StyleFonts[0]) {
            Rd().m_StyleFonts[0]->SetDebugName("style0");
        }
        ResetViewInput();
        CButtonTextSetting::ResetForTests();
        plat::SetIme(&ime_);
        Rd().SetRenderStates2D();
        ASSERT_EQ(Device()->BeginScene(), Result::Ok);
        mark_ = Device()->Mark();
    }

    void TearDown() override {
        Device()->EndScene();
        UI_Manager::DestroyInstance();
        SetTooltipPresenter(nullptr);
        if (mounted_) {
            UnmountDataArchive();
        }
        CButtonTextSetting::ResetForTests();
        plat::SetIme(nullptr);
        plat::ResetAnsiCodePage();
        ResetViewInput();
        RemoveFakeFont();
        RenderDeviceTest::TearDown();
    }

    // White images of the given sizes at data/interface/<name>.
    void MountImages(const std::vector<std::pair<std::string, std::pair<int, int>>>& images) {
        VelmorAsset::ArchiveWriter writer;
        for (const auto& [name, size] : images) {
            const auto [w, h] = size;
            writer.AddFile(
                "interface/" + name,
                velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, 0xFFFFFFFF)));
        }
        writer.WriteFiles(dir_ / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        mounted_ = true;
    }

    void Mark() { mark_ = Device()->Mark(); }
    std::vector<RecordedDraw> Draws() { return Device()->Draws(mark_); }

    // The text lines drawn since the mark, object ids left out.
    std::vector<std::string> TextLines() {
        std::vector<std::string> lines;
        for (std::string line : Device()->Lines(EventKind::Text, mark_)) {
            const size_t hash = line.find('#');
            if (hash != std::string::npos) {
                size_t end = hash + 1;
                while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) {
                    ++end;
                }
                line.erase(hash, end - hash);
            }
            lines.push_back(line);
        }
        return lines;
    }

    // A pass of the mouse over a tree, as a container runs it.
    static int32_t Pass(CUI_View& root) {
        root.UpdateTransformTree();
        return root.ProcessInput(0);
    }

    UI_Manager& Manager() { return *UI_Manager::GetInstance(); }

    plat::ScriptedIme ime_;
    ScriptedMouse mouse_;
    velmor::test::TempDir dir_;
    velmor::test::ScopedWorkingDirectory work_{dir_.Path()};
    bool mounted_ = false;
    size_t mark_ = 0;
};

// A view under test inside a transparent 400 x 400 root, which the mouse passes run over.
class RootedViewTest : public ViewTest {
protected:
    void TearDown() override {
        root_.reset();
        ViewTest::TearDown();
    }

    // A fresh root holding the view; the view back.
    template <typename View>
    View* InRoot(View* view) {
        root_ = std::make_unique<CUI_View>(Rect(0, 0, 400, 400), UI_UV{}, "root");
        root_->m_bTakesInput = 0;
        root_->AddChild(view, 0);
        return view;
    }

    // One frame of the mouse at (x, y) with the left button in the given state.
    int32_t Frame(int32_t x, int32_t y, int32_t left = kButtonUp) {
        mouse_.Frame(x, y, left);
        return Pass(*root_);
    }

    std::unique_ptr<CUI_View> root_;
};

}  // namespace view_test
