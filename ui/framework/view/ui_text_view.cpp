/*
 * Turns a string with tags and escapes into measured lines and draws them over the view. Setting
 * the text or choosing a style parses and measures it again into m_Lines, along with the total
 * height and the widest line. Drawing only reads those results, adding the alignment offsets to
 * the view's absolute position. A change to the width, the font index or the multi-line flag
 * therefore shows in the line breaks only after the text is set again.
 */
#include "ui/framework/view/ui_text_view.h"

#include <algorithm>

#include "app/render/render_device.h"
#include "platform/core/lead_byte.h"
#include "ui/framework/window/button_text_setting.h"

namespace {

TextExtent Measure(int32_t fontIndex, const std::string& text) {
    TextExtent extent{};
    CRenderDevice::Get().MeasureTextPrefix(fontIndex, text.c_str(), static_cast<int>(text.size()),
                                           &extent);
    return extent;
}

}  // namespace

CUI_TextView::CUI_TextView(const UI_RECT& area, const char* text, const UI_UV& present)
    : CUI_View(area, present, nullptr) {
    m_nViewType = kViewText;
    m_dwColor = 0xFF000000;
    m_Transform.opacity = 0.0f;
    m_bEmpty = 1;
    // Mouse hits pass through the text unless a child view takes them.
    m_bTakesInput = 0;
    if (text != nullptr && text[0] != '\0') {
        // The multi-line flag is still 0 here, so the constructor's text becomes one line. Set the
        // text again after turning the flag on.
        SetText(text);
    }
}

CUI_TextView::~CUI_TextView() = default;

void CUI_TextView::SetText(const char* text) {
    if (text == nullptr) {
        return;
    }
    std::string copy(text);  // the text may be our own
    m_Text = std::move(copy);
    LayOut();
}

void CUI_TextView::SetTextStyle(int32_t index) {
    m_nStyleIndex = index;
    if (index == -1) {
        // The lines stay as they were measured, since no new font is chosen.
        return;
    }
    // These values go in as defaults for an index the table does not hold.
    ButtonTextStyle style{0xFFFFFFFF, 0xFF000000, 0, 12};
    CButtonTextSetting::GetInstance().GetStyle(index, style);
    m_dwStyleColor = style.color;
    m_dwStyleStrokeColor = style.strokeColor;
    m_nFontIndex = style.fontIndex;
    m_nStyleFlags = (style.flags & kTextStyleOutlined) != 0 ? 9 : 1;
    // Another font has other widths, so the same text is broken and measured again.
    SetText(m_Text.c_str());
}

// Walks the text once, collecting visible bytes in a line and closing it at a break or when it is
// wide enough, then measures the lines and stacks them. Without the multi-line flag no line is
// closed early: breaks are dropped from the text and everything visible ends up in one line. An
// empty text leaves no lines and zero sizes.
void CUI_TextView::LayOut() {
    m_Lines.clear();
    const std::string& text = m_Text;
    const size_t n = text.size();
    const bool multiLine = m_bMultiLine == 1;
    // The line is measured after a character is added, so that character stays on it. With a width
    // of 116 the limit is 100: characters 9 pixels wide give 99 after eleven, and the twelfth
    // closes the line at 108, still inside the view. Breaks fall between any two characters, not
    // only at spaces.
    const float breakWidth = m_Area.width - 16.0f;
    std::string line;
    size_t i = 0;
    while (i < n) {
        bool lineBreak = false;
        const auto c = static_cast<uint8_t>(text[i]);
        // Tested before the markers, because the second byte of a double-byte character can have
        // the value of a brace or a backslash.
        if (plat::IsDbcsLeadByte(c)) {
            // A character is never split; a lead byte at the very end stands alone.
            const size_t length = i + 1 < n ? 2 : 1;
            line.append(text, i, length);
            i += length;
        } else if (c == '{' && i + 1 < n) {
            const size_t close = text.find('}', i + 1);
            // A tag that is never closed swallows the rest of the text.
            i = close == std::string::npos ? n : close + 1;
        } else if (c == '\\' && i + 1 < n) {
            if (text[i + 1] == 'n') {
                lineBreak = true;
                i += 2;
            } else {
                i += 1;  // the next byte is handled on its own
            }
        } else if (c == '\n' && i + 1 < n) {
            lineBreak = true;
            i += 1;
        } else {
            line.push_back(static_cast<char>(c));
            i += 1;
        }
        if (!multiLine) {
            continue;
        }
        if (!line.empty()) {
            if (lineBreak || static_cast<float>(Measure(m_nFontIndex, line).width) >= breakWidth) {
                m_Lines.push_back({0, 0, 0, std::move(line)});
                // The string was moved from, so it is cleared to a known state before it is filled
                // again.
                line.clear();
            }
        } else if (lineBreak) {
            m_Lines.push_back({0, 0, 0, " "});  // a blank line keeps its height
        }
    }
    // What is left after the last break, or the whole text of a single-line view.
    if (!line.empty()) {
        m_Lines.push_back({0, 0, 0, std::move(line)});
    }

    m_nMaxLineWidth = 0;
    m_nTextHeight = 0;
    int32_t top = 0;
    for (UI_TEXT_LINE& l : m_Lines) {
        const TextExtent extent = Measure(m_nFontIndex, l.text);
        l.top = top;
        l.width = extent.width;
        l.height = extent.height;
        top += l.height + 2;
        m_nMaxLineWidth = std::max(m_nMaxLineWidth, l.width);
        m_nTextHeight = l.top + l.height;
    }
}

void CUI_TextView::Draw(CUI_Renderer* renderer, float depth) {
    CUI_View::Draw(renderer, depth);
    // The base draw returns early for a hidden view, but that does not stop this method, so the
    // flag is tested again.
    if (m_bVisible != 0) {
        DrawLines();
    }
}

// Places each line from the absolute position and the alignment. The screen quad and the world
// matrix are not used, so scaling or rotating the view does not move its text.
void CUI_TextView::DrawLines() {
    using plat::gfx::RenderState;
    using plat::gfx::StageState;
    CRenderDevice& rd = CRenderDevice::Get();
    plat::gfx::IDevice* device = rd.GetDevice();
    if (device == nullptr) {
        return;
    }
    device->SetRenderState(RenderState::SrcBlend, plat::gfx::Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, plat::gfx::Blend::InvSrcAlpha);
    device->SetTextureStageState(0, StageState::AlphaOp, plat::gfx::TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::AlphaArg1, plat::gfx::tex_arg::Texture);
    device->SetTextureStageState(0, StageState::AlphaArg2, plat::gfx::tex_arg::Diffuse);

    const float width = m_Area.width;
    const float height = m_Area.height;
    // Any value other than centre or bottom counts as top and starts 2 pixels down. In a view 60
    // high, a text 40 high starts at 10 when centred and at 20 when aligned to the bottom.
    float dy = 2.0f;
    if (m_nVAlign == kTextAlignCenter) {
        dy = height * 0.5f - static_cast<float>(m_nTextHeight / 2);
    } else if (m_nVAlign == kTextAlignBottom) {
        dy = height - static_cast<float>(m_nTextHeight);
    }
    for (const UI_TEXT_LINE& line : m_Lines) {
        float dx = 0.0f;
        if (m_nHAlign == kTextAlignCenter) {
            dx = width * 0.5f - static_cast<float>(line.width) * 0.5f;
        } else if (m_nHAlign == kTextAlignRight) {
            dx = width - static_cast<float>(line.width);
        }
        const auto x = static_cast<int>(m_Absolute.x + dx);
        int y = 0;
        // This case overrides the vertical alignment. At y 100, a text 40 high in a view 30 high
        // starts at 90 and ends at 130, the view's bottom edge.
        if (static_cast<float>(m_nTextHeight) > height) {
            // Too tall: the last line ends at the bottom edge, the first ones rise above.
            y = static_cast<int>(static_cast<int>(m_Absolute.y) -
                                 (static_cast<float>(m_nTextHeight) - height));
        } else {
            y = static_cast<int>(m_Absolute.y + dy);
        }
        y += line.top;
        if (m_nStyleIndex == -1) {
            rd.DrawString(x, y, m_dwTextColor, line.text.c_str());
        } else {
            rd.DrawStyledText(x, y, line.text.c_str(), m_dwStyleColor,
                              static_cast<uint32_t>(m_nStyleFlags), m_nFontIndex,
                              m_dwStyleStrokeColor);
        }
    }
}
