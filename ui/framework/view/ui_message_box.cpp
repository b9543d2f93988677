/*
 * Shows one reusable box whose four child views are built once and then rearranged at each
 * opening. Opening picks the background and text area first, centres the box from the resulting
 * size, and then lets the button type show or hide the field and buttons and perhaps replace the
 * text area. The text is laid out last, when its final width is known. A button click reaches its
 * listener, which hides the box before running its action, so the action can open it again.
 */
#include "ui/framework/view/ui_message_box.h"

#include "app/render/render_device.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_input_text_view.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/framework/view/ui_view_layout.h"

namespace {

constexpr const char* kButtonDirectory = "data/interface/Button";
constexpr const char* kButtonFile = "Design2.tga";
constexpr const char* kBackgroundDirectory = "data/interface/Message";
constexpr int32_t kTextStyle = 3;
constexpr float kButtonBottomGap = 25.0f;

// One row per box kind. The text area starts at (29, 31), so a width of 232 leaves 29 pixels on
// both sides of a 290 wide box. Its height ends 5 pixels above the buttons: in the first row 31 +
// 83 = 114, and the buttons start at 172 - 25 - 28 = 119. A new row should keep these sums.
struct Background {
    int32_t width, height;
    const char* file;
    UI_UV present;
    int32_t textWidth, textHeight;
};

// Kinds 1 to 3.
constexpr Background kBackgrounds[] = {
    {290, 172, "message.tga", {0.0f, 0.0f, 0.5664f, 0.67187f}, 232, 83},
    {290, 230, "message2.tga", {0.0f, 0.0f, 0.5664f, 0.8984f}, 232, 141},
    {290, 266, "message_2.tga", {0.0f, 0.0f, 0.5664f, 0.51953f}, 232, 177},
};

// The layout rule places the button vertically, so callers choose only x. It stays hidden until
// Open shows it for a button type.
CUI_Button* MakeButton() {
    auto* button = new CUI_Button(UI_RECT{0.0f, 0.0f, 87.0f, 28.0f});
    button->SetImage(kButtonDirectory, kButtonFile, 0, -1, kButtonTextCenter, UI_RECT{});
    auto* layout = new CUI_ViewLayout(button);
    layout->AddModeRule(kLayoutAlignBottom, kLayoutPixels, kButtonBottomGap);
    button->SetLayout(layout);
    button->m_bVisible = 0;
    button->m_bSelected = 0;
    return button;
}

// The x values suit a box 290 wide and buttons 87 wide: a pair at 57 and 146 leaves 57 pixels on
// either side and 2 between, and a single one at 102 is centred to within a pixel.
void ShowButton(CUI_Button* button, int32_t caption, float x) {
    button->SetMessageId(caption);
    button->m_bVisible = 1;
    button->m_Area.x = x;
}

}  // namespace

CUI_MessageBox::CUI_MessageBox()
    : CUI_View(UI_RECT{0.0f, 0.0f, 256.0f, 256.0f}, UI_UV{0.0f, 0.0f, 1.0f, 1.0f}, nullptr),
      m_nScreenWidth(g_nScreenWidth),
      m_nScreenHeight(g_nScreenHeight) {
    m_nViewType = kViewMessageBox;
    m_bSelected = 0;
    m_bVisible = 0;

    m_pOkButton = MakeButton();
    m_pCloseButton = MakeButton();

    m_pTextView = new CUI_TextView(UI_RECT{33.0f, 32.0f, 225.0f, 20.0f}, nullptr, UI_UV{});
    m_pTextView->SetTextStyle(kTextStyle);
    m_pTextView->m_bVisible = 1;
    m_pTextView->m_bMultiLine = 1;
    m_pTextView->SetText(m_pTextView->GetText());

    m_pInputView = new CUI_InputTextView(UI_RECT{40.0f, 62.0f, 210.0f, 20.0f}, 20, UI_UV{});
    m_pInputView->SetTextStyle(kTextStyle);
    m_pInputView->SetState(0);
    m_pInputView->m_bVisible = 0;
    m_pInputView->SetColor(0xFFFFFFFF);
    m_pInputView->m_Transform.opacity = 0.5f;

    // The base view owns the children from here on, and the member pointers only refer to them.
    // The order of adding is also the drawing order.
    AddChild(m_pOkButton, 0);
    AddChild(m_pCloseButton, 0);
    AddChild(m_pTextView, 0);
    AddChild(m_pInputView, 0);
}

CUI_MessageBox::~CUI_MessageBox() = default;

void CUI_MessageBox::SetListeners(CUI_MouseEventListener* ok, CUI_MouseEventListener* close) {
    m_pOkButton->SetMouseListener(ok);
    m_pCloseButton->SetMouseListener(close);
    m_pOkListener = ok;
    m_pCloseListener = close;
}

// Used by the button types without an input field, so that an earlier answer does not linger in
// the hidden field.
void CUI_MessageBox::ClearInput() {
    // The focus goes first: losing it shows what was typed, which the emptying then removes.
    m_pInputView->SetState(0);
    m_pInputView->SetText("");
    m_pInputView->m_ShownText.clear();
    m_pInputView->m_CommittedText.clear();
    m_pInputView->m_DisplayBuffer.clear();
    m_pInputView->m_nMouseState = kMouseIdle;
    m_pInputView->m_bVisible = 0;
}

int32_t CUI_MessageBox::Open(const char* text, int32_t kind, int32_t buttonType) {
    LayoutChanged();
    m_pTextView->SetText(text);

    // Any other kind also keeps the text area of the previous opening, including the small one set
    // for an input box.
    if (kind >= 1 && kind <= 3) {
        const Background& background = kBackgrounds[kind - 1];
        SetSize(background.width, background.height, 1);
        SetImage(kBackgroundDirectory, background.file);
        SetArea(background.present);
        m_pTextView->m_Area.x = 29.0f;
        m_pTextView->m_Area.y = 31.0f;
        m_pTextView->SetSize(background.textWidth, background.textHeight, 0);
    }

    // Centring reads m_Area, so the size must be set before it. On a 1024 by 768 screen kind 1
    // lands at x = 512 - 145 = 367 and y = 384 - 86 = 298.
    m_Area.x = static_cast<float>(
        static_cast<int32_t>(static_cast<float>(m_nScreenWidth / 2) - m_Area.width * 0.5f));
    m_Area.y = static_cast<float>(
        static_cast<int32_t>(static_cast<float>(m_nScreenHeight / 2) - m_Area.height * 0.5f));
    UpdatePosition();
    UpdateLayout();

    switch (buttonType) {
        case kMessageNoButtons:
            ClearInput();
            m_pOkButton->m_bVisible = 0;
            m_pCloseButton->m_bVisible = 0;
            break;
        case kMessageInput:
            m_pInputView->m_bVisible = 1;
            m_pInputView->SetState(1);
            // Replaces the text area chosen by the kind with a single low strip. It ends at 32 +
            // 20 = 52, above the input field at 62.
            m_pTextView->m_Area.x = 32.0f;
            m_pTextView->m_Area.y = 32.0f;
            m_pTextView->SetSize(225, 20, 0);
            ShowButton(m_pOkButton, kMessageOkCaption, 57.0f);
            ShowButton(m_pCloseButton, kMessageCloseCaption, 146.0f);
            break;
        case kMessageOk:
        case kMessageOkAlone:
            ClearInput();
            ShowButton(m_pOkButton, kMessageOkCaption, 102.0f);
            m_pCloseButton->m_bVisible = 0;
            break;
        case kMessageOkClose:
            ClearInput();
            ShowButton(m_pOkButton, kMessageOkCaption, 57.0f);
            ShowButton(m_pCloseButton, kMessageCloseCaption, 146.0f);
            break;
        default:
            break;
    }
    // The height comes from the bottom rule given in MakeButton, so no offset of their own is left
    // in y.
    m_pOkButton->m_Area.y = 0.0f;
    m_pCloseButton->m_Area.y = 0.0f;
    // Lines are broken at the text view's width, which the kind and the type may just have
    // changed: lay the text out at the width it is shown in.
    m_pTextView->SetText(m_pTextView->GetText());

    m_bVisible = 1;
    return ProcessInput(0);
}

// The typed text is not emptied here, so an OK action, which runs after the closing, can still
// read the answer.
void CUI_MessageBox::Close() {
    SetState(0);
    m_bVisible = 0;
    m_pInputView->SetState(0);
}

void CUI_MessageBox::Draw(CUI_Renderer* renderer, float depth) {
    if (m_bVisible == 0 || renderer == nullptr) {
        return;
    }
    // Lets the alpha of the quad's colour act as the second alpha argument of the first texture
    // stage. Without a device only this state change is skipped.
    if (plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice()) {
        device->SetTextureStageState(0, plat::gfx::StageState::AlphaArg2,
                                     plat::gfx::tex_arg::Diffuse);
    }
    renderer->texture = m_Image.texture.Get();
    renderer->DrawQuad(m_dwColor, m_ScreenQuad[0], m_ScreenQuad[1], m_ScreenQuad[2],
                       m_ScreenQuad[3], m_Present, depth);
    // The children get the same depth as the background, so they rely on being drawn after it.
    for (const std::unique_ptr<CUI_View>& child : Children()) {
        child->Draw(renderer, depth);
    }
}

// Without a box the action still runs, and the click returns 1 either way.
int32_t CUI_MessageOkListener::OnClick(CUI_View* view) {
    if (m_pMessageBox != nullptr) {
        m_pMessageBox->Close();
    }
    OnOk(view);
    return 1;
}

// Closing comes first here too, so a box reopened by OnOk stays open.
int32_t CUI_MessageCloseListener::OnClick(CUI_View* view) {
    if (m_pMessageBox != nullptr) {
        m_pMessageBox->Close();
    }
    OnOk(view);
    return 1;
}
