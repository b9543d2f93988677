// The render device with the fixed-advance fake font (glyphs 7 px, blanks 3 px; the large bold
// font's blank 5 px and style font 0's blank 4 px, so each blank width shows which font was
// asked; cell height = the font's height), two style fonts, and a text host with a fake IME
// edit field that records the boxes drawn behind the IME text.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/render/render_hooks.h"
#include "app/render/text_host.h"
#include "platform/core/code_page.h"
#include "platform/gfx/font_face.h"
#include "platform/gfx/names.h"
#include "tests/app/render/render_fixture.h"
#include "tests/support/fake_font.h"

namespace render_test {

class FakeImeEdit : public IImeEditView {
public:
    std::u16string text;
    std::u16string composition;
    std::vector<uint8_t> attributes;
    size_t attributeStart = 0;
    int32_t widthLimit = 500;
    bool multiLine = false;
    bool compositionWindow = false;
    uint16_t language = 0x0409;
    bool candidatesOpen = false;
    ImeCandidateList candidates;
    bool vertical = true;
    bool highlight = false;
    int scrollUpdates = 0;

    void UpdateScrollOffset() override { ++scrollUpdates; }
    std::u16string GetVisibleText() override { return text; }
    std::u16string GetVisibleComposition() override { return composition; }
    int32_t WidthLimit() const override { return widthLimit; }
    bool IsMultiLine() const override { return multiLine; }
    bool CompositionWindow() const override { return compositionWindow; }
    std::vector<uint8_t> CompositionAttributes() const override { return attributes; }
    size_t AttributeStart() const override { return attributeStart; }
    uint16_t KeyboardLanguage() const override { return language; }
    bool GetCandidateList(ImeCandidateList& out) const override {
        if (candidatesOpen) {
            out = candidates;
        }
        return candidatesOpen;
    }
    bool VerticalCandidates() const override { return vertical; }
    bool HighlightCandidates() const override { return highlight; }
};

class RecordingTextHost {
public:
    std::map<int32_t, ButtonTextStyle> styles;
    IImeEditView* edit = nullptr;
    // "rect <width> <colour> <x> <y> <height>"
    std::vector<std::string> rects;

    // The render library's text hooks answered by this object.
    TextHooks Hooks() {
        TextHooks hooks;
        hooks.GetButtonTextStyle = [this](int32_t index, ButtonTextStyle& out) {
            return GetButtonTextStyle(index, out);
        };
        hooks.ActiveImeEdit = [this] { return edit; };
        hooks.DrawColorRect = [this](int32_t width, plat::gfx::Color color, int32_t x, int32_t y,
                                     int32_t height) { DrawColorRect(width, color, x, y, height); };
        return hooks;
    }

    bool GetButtonTextStyle(int32_t index, ButtonTextStyle& out) {
        const auto it = styles.find(index);
        if (it == styles.end()) {
            return false;
        }
        out = it->second;
        return true;
    }
    void DrawColorRect(int32_t width, plat::gfx::Color color, int32_t x, int32_t y,
                       int32_t height) {
        rects.push_back("rect " + std::to_string(width) + " " + ColorText(color) + " " +
                        std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(height));
    }
};

class TextTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        InstallFakeFont([](const FontDesc& desc) {
            const int32_t blank = desc.height == 22 ? 5 : desc.height == 16 ? 4 : 3;
            return FakeFontMetrics{7, blank, desc.height};
        });
        client_.styles = {{16, 400}, {20, 700}};
        GetRenderHooks().text = host_.Hooks();
        CreateDevice();
        for (size_t i = 0; i < Rd().m_StyleFonts.size(); ++i) {
            if (Rd().m_StyleFonts[i]) {
                Rd().m_StyleFonts[i]->SetDebugName("style" + std::to_string(i));
            }
        }
        Rd().ResetTextState();
        client_.calls.clear();
        mark_ = Device()->Mark();
    }

    void TearDown() override {
        GetRenderHooks().text = {};
        plat::ResetAnsiCodePage();
        RemoveFakeFont();
        RenderDeviceTest::TearDown();
    }

    // The text lines drawn since the mark, object ids left out:
    // text font:default (10,20,0,0) NoClip FF0A141E "v5"
    std::vector<std::string> TextLines() {
        std::vector<std::string> lines;
        for (const std::string& line : Device()->Lines(EventKind::Text, mark_)) {
            lines.push_back(WithoutObjectIds(line));
        }
        return lines;
    }

    // The line a draw of `text` with a font at (x, y) in a colour records.
    static std::string Line(const std::string& font, int x, int y, plat::gfx::Color color,
                            const std::string& text) {
        return "text font:" + font + " (" + std::to_string(x) + "," + std::to_string(y) +
               ",0,0) NoClip " + ColorText(color) + " \"" + text + "\"";
    }

    RecordingTextHost host_;
    size_t mark_ = 0;
};

}  // namespace render_test
