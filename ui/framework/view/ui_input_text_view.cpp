/*
 * Runs an edit field that shows, while selected, the text held in g_Input.m_IMEEdit. SetState(1)
 * sets up that shared edit for this field and resets it; each ProcessInput then copies its text,
 * blinks the caret and passes the result through FillDisplay and ShowDisplay to the base text
 * view. As the edit is shared, g_focused records which field started text input last. Draw clips
 * to the rectangle computed by the latest ProcessInput.
 */
#include "ui/framework/view/ui_input_text_view.h"

#include <algorithm>

#include "app/input/input.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "platform/core/code_page.h"
#include "platform/ime/ime.h"
#include "platform/window/main_window_handle.h"
#include "ui/framework/view/ui_script_parse.h"

namespace {

CUI_InputTextView* g_focused = nullptr;

}  // namespace

CUI_InputTextView* CUI_InputTextView::Focused() {
    return g_focused;
}

// The capacity leaves room for the caret and the terminator: a maximum of 20 gives 23, so 22
// visible characters. It reads m_nMaxLength, which must therefore stay declared before it.
CUI_InputTextView::CUI_InputTextView(const UI_RECT& area, int32_t maxLength, const UI_UV& present)
    : CUI_TextView(area, nullptr, present),
      m_nMaxLength(maxLength < 0 ? kDisplayLimit : maxLength),
      m_nDisplayCapacity(static_cast<size_t>(std::min(m_nMaxLength, kDisplayLimit)) + 3) {
    m_nViewType = kViewInputText;
    m_bTakesInput = 1;
}

// A field destroyed with the focus must clear the pointer, or Focused() would return a dead
// object.
CUI_InputTextView::~CUI_InputTextView() {
    if (g_focused == this) {
        g_focused = nullptr;
        plat::Ime().StopTextInput(MainWindowHandle());
    }
}

void CUI_InputTextView::SetState(uint8_t state) {
    if (state == 1) {
        plat::Ime().StartTextInput(MainWindowHandle());
        g_focused = this;
        CIMEEdit& edit = g_Input.m_IMEEdit;
        edit.m_nMaxLength = m_nMaxLength;
        edit.m_nWidthLimit = static_cast<int32_t>(m_Area.width);
        edit.m_bMultiLine = m_bMultiLine;
        edit.m_bForceAlphanumeric = 1;
        edit.m_bDigitsOnly = 0;
        edit.Reset();
        m_ShownText.clear();
        m_fCaretTimer = 0.0f;
        m_nHAlign = kTextAlignLeft;
        m_bSelected = 1;
        return;
    }
    // A selected field ends at state 0 whatever other value was passed; an unselected one just
    // stores the value.
    if (HasSelectedView()) {
        state = 0;
        // The caret goes; a '_' the player typed stays.
        if (m_bCaretOn != 0 && !m_DisplayBuffer.empty() && m_DisplayBuffer.back() == u'_') {
            m_DisplayBuffer.pop_back();
        }
        // The next focus then begins with a visible caret.
        m_bCaretOn = 1;
        m_ShownText = m_DisplayBuffer;
        ShowDisplay();
        // Only the field that started text input stops it: another field may have taken the
        // focus earlier in the same pass.
        if (g_focused == this) {
            g_focused = nullptr;
            plat::Ime().StopTextInput(MainWindowHandle());
        }
    }
    m_bSelected = state;
}

void CUI_InputTextView::FillDisplay() {
    std::u16string display;
    if (m_bPassword != 0) {
        display.assign(m_ShownText.size(), u'*');
    } else {
        display = m_ShownText;
    }
    if (m_bCaretOn != 0) {
        display.push_back(u'_');
    }
    // The cut takes characters off the end, so the caret is the first to go.
    const size_t maxChars = m_nDisplayCapacity - 1;
    if (display.size() > maxChars) {
        display.resize(maxChars);
    }
    m_DisplayBuffer = std::move(display);
}

// The limit is applied again after the conversion, because there it counts bytes and one character
// can take more than one.
void CUI_InputTextView::ShowDisplay() {
    std::string ansi = plat::Utf16ToAnsi(m_DisplayBuffer);
    ui_script::CutAnsi(ansi, static_cast<size_t>(kDisplayLimit));
    SetText(ansi.c_str());
}

// The clip rectangle is refreshed even without the focus, since Draw needs it for unselected
// fields too.
int32_t CUI_InputTextView::ProcessInput(uint8_t reset) {
    UI_InputPassScope scope;
    const int32_t result = RunInput(reset);
    const int left = static_cast<int>(m_Absolute.x);
    const int top = static_cast<int>(m_Absolute.y);
    m_ClipRect = {left, top, static_cast<int>(static_cast<float>(left) + m_Area.width),
                  static_cast<int>(static_cast<float>(top) + m_Area.height)};
    if (m_bEnabled == 0 || !HasSelectedView()) {
        return result;
    }

    const CIMEEdit& edit = g_Input.m_IMEEdit;
    const std::u16string& committed = edit.GetText();
    // Once the committed text reaches the maximum, the last mirrored text stays on show.
    if (static_cast<int64_t>(committed.size()) < m_nMaxLength) {
        m_ShownText = committed + edit.GetCompositionText();
        m_CommittedText = committed;
    }

    m_fCaretTimer += g_fFrameElapsedTime;
    if (m_fCaretTimer > 0.5f) {
        m_fCaretTimer = 0.0f;
        m_bCaretOn = m_bCaretOn != 0 ? 0 : 1;
    }

    FillDisplay();
    ShowDisplay();

    if (m_bCaretOn == 0) {
        // The caret's room stays reserved, so the alignment does not flip as it blinks.
        TextExtent caret{};
        CRenderDevice::Get().MeasureTextPrefix(m_nFontIndex, "_", 1, &caret);
        m_nMaxLineWidth += caret.width;
    }
    // Right alignment keeps the end of a long line in view. It starts 16 pixels late: a field 100
    // wide switches when the line is wider than 116. Multi-line fields stay left-aligned.
    m_nHAlign = m_bMultiLine != 1 && static_cast<float>(m_nMaxLineWidth - 16) > m_Area.width
                    ? kTextAlignRight
                    : kTextAlignLeft;
    return result;
}

// Calls the draw of CUI_View, not that of CUI_TextView, because the lines are drawn here between
// switching the scissor on and off.
void CUI_InputTextView::Draw(CUI_Renderer* renderer, float depth) {
    CUI_View::Draw(renderer, depth);
    if (m_bVisible == 0) {
        return;
    }
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    device->SetRenderState(plat::gfx::RenderState::ScissorTestEnable, true);
    device->SetScissorRect(m_ClipRect);
    DrawLines();
    device->SetRenderState(plat::gfx::RenderState::ScissorTestEnable, false);
}
