#pragma once
// CUI_MessageBox: the one message box of the view framework, owned by the UI manager. A fixed
// composition centred on the screen: a background image chosen by the box kind, a multi-line
// text, an input field for questions that want a typed answer, and an OK and a close button
// kept 25 pixels above the box's bottom edge. The OK and close listeners close the box after
// running their OK action, which dialogs override to act on a confirmed question.

#include <cstdint>

#include "ui/framework/view/ui_listener.h"
#include "ui/framework/view/ui_view.h"

class CUI_Button;
class CUI_InputTextView;
class CUI_TextView;

// Button types of Open.
inline constexpr int32_t kMessageNoButtons = 1;
inline constexpr int32_t kMessageInput = 2;    // input field, OK and close
inline constexpr int32_t kMessageOk = 3;       // OK alone
inline constexpr int32_t kMessageOkClose = 4;  // OK and close
inline constexpr int32_t kMessageOkAlone = 5;  // OK alone, like 3

// System messages of the two captions.
inline constexpr int32_t kMessageOkCaption = 5000;
inline constexpr int32_t kMessageCloseCaption = 5001;

class CUI_MessageBox : public CUI_View {
public:
    // Hidden; centres itself on the screen size of this moment from then on.
    CUI_MessageBox();
    ~CUI_MessageBox() override;

    // Sets the text, the background of kind 1 to 3 (others keep the current one) and the input
    // field and buttons of the button type (unknown types keep them), centres and shows the
    // box and runs its input pass, whose result it returns.
    int32_t Open(const char* text, int32_t kind, int32_t buttonType);
    // Hides the box; its input field gives up the focus.
    void Close();
    // Attaches the listeners to the OK and close buttons (counted; null detaches).
    void SetListeners(CUI_MouseEventListener* ok, CUI_MouseEventListener* close);

    // The background, then the children in the order they were added.
    void Draw(CUI_Renderer* renderer, float depth) override;

    CUI_TextView* TextView() const { return m_pTextView; }
    CUI_InputTextView* InputView() const { return m_pInputView; }
    CUI_Button* OkButton() const { return m_pOkButton; }
    CUI_Button* CloseButton() const { return m_pCloseButton; }

    int32_t m_nScreenWidth = 0;
    int32_t m_nScreenHeight = 0;
    // The listeners last attached to the buttons (the buttons hold the references).
    CUI_MouseEventListener* m_pOkListener = nullptr;
    CUI_MouseEventListener* m_pCloseListener = nullptr;

private:
    void ClearInput();

    CUI_TextView* m_pTextView = nullptr;
    CUI_InputTextView* m_pInputView = nullptr;
    CUI_Button* m_pOkButton = nullptr;
    CUI_Button* m_pCloseButton = nullptr;
};

// The OK button's listener: a click closes the box and then runs OnOk, so that an OK action may
// open the box again with a new message. Dialogs derive from it.
class CUI_MessageOkListener : public CUI_MouseEventListener {
public:
    // box: the message box whose button the listener serves (the UI manager's).
    explicit CUI_MessageOkListener(CUI_MessageBox* box) : m_pMessageBox(box) {}

    int32_t OnClick(CUI_View* view) override;
    // The confirmed action; nothing by default.
    virtual void OnOk(CUI_View* view) { (void)view; }

    CUI_MessageBox* m_pMessageBox;
};

// The close button's listener: a click closes the box, then runs OnOk (nothing by default).
class CUI_MessageCloseListener : public CUI_MouseEventListener {
public:
    explicit CUI_MessageCloseListener(CUI_MessageBox* box) : m_pMessageBox(box) {}

    int32_t OnClick(CUI_View* view) override;
    virtual void OnOk(CUI_View* view) { (void)view; }

    CUI_MessageBox* m_pMessageBox;
};
