/*
 * Builds, polls and draws a message box whose type number picks its buttons and the answers it can
 * give. A box does not block by itself: its owner calls Update and Draw each frame until Update
 * returns nonzero. ShowModalMessage is the blocking use; it owns a type 0 box and runs messages,
 * input, update and drawing in a nested loop. That loop reads the shared hooks, which fall back to
 * plain behaviour when empty, and the game state reaches it through an installed callback.
 */
#include "ui/framework/window/modal_message_box.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "platform/core/code_page.h"
#include "platform/core/log_line.h"
#include "platform/gfx/device.h"
#include "platform/window/message_queue.h"
#include "state/game_data.h"
#include "state/state_hooks.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/button_text_setting.h"

namespace {

// Where the body text stands in the box.
constexpr int32_t kBodyX = 25;
constexpr int32_t kBodyY = 53;

// Built on first use, so hooks can be set during static initialisation of another unit.
ModalLoopHooks& LoopHooks() {
    static ModalLoopHooks hooks;
    return hooks;
}

constexpr int32_t kButtonHeight = 28;
constexpr int32_t kMapNoReturn = 50;

bool ActionBlocked() {
    return g_GameData.IsMovementLocked();
}

// A fresh press of Enter, taken so that nothing after the box sees it.
bool TakeEnterPress() {
    SKeyboardDevice* keyboard = g_Input.m_pKeyboard;
    if (keyboard == nullptr || !IsKeyPressed(keyboard, kKeyEnter)) {
        return false;
    }
    // Copying the current state over the previous one removes the change between the two frames
    // that marks a fresh press; the key still counts as held.
    keyboard->m_State[keyboard->m_nPrevious][kKeyEnter] =
        keyboard->m_State[keyboard->m_nCurrent][kKeyEnter];
    return true;
}

}  // namespace

// Replaces the whole set at once; a member left empty here returns to its fallback.
void SetModalLoopHooks(ModalLoopHooks hooks) {
    LoopHooks() = std::move(hooks);
}

const ModalLoopHooks& GetModalLoopHooks() {
    return LoopHooks();
}

ModalMessageBox::ModalMessageBox(int32_t type, uint8_t blue, const char* text,
                                 int32_t backgroundStyle)
    : m_nType(type), m_Color{255, 255, blue} {
    ++g_nOpenModalBoxes;
    static constexpr const char* kBackgrounds[3] = {"Message/message.tga", "Message/message2.tga",
                                                    "Message/message3.tga"};
    static constexpr int32_t kRows[3] = {114, 178, 222};
    // A style outside 0 to 2 falls back to 0, which keeps both table lookups in range. Style 1,
    // for example, takes message2.tga and puts the buttons at row 178.
    const int32_t style = backgroundStyle >= 0 && backgroundStyle <= 2 ? backgroundStyle : 0;
    const int32_t row = kRows[style];
    m_Background.Load("data/interface", kBackgrounds[style], 256, 256);

    // Centres the 256 x 256 picture: a 1024 x 768 screen gives (384, 256).
    m_nX = g_nScreenWidth / 2 - 128;
    m_nY = g_nScreenHeight / 2 - 128;
    // The body has no offset of its own: Draw places it at (x + 25, y + 53).
    m_Body.Create(m_nX, m_nY, 0, 0, 216, 7, blue);
    m_Body.m_nLineHeight = 15;
    m_Body.Clear();
    if (text != nullptr) {
        m_Body.SetText(text);
    }

    // Button positions are relative to the box; Update and DrawAt receive the box corner each
    // time.
    const auto design = [&](CButton& button, int32_t x, int32_t width, int32_t caption) {
        button.CreateDesign(kButtonHeight, x, row, width, GetMsg(caption), 0);
    };
    switch (type) {
        case 0:
            design(m_First, 95, 67, 12004);
            break;
        case 1:
            design(m_First, 48, 67, 12004);
            design(m_Second, 143, 67, 12005);
            break;
        case 2:
            design(m_First, 95, 67, g_GameData.m_Mode == 3 ? 12004 : 12031);
            break;
        case 3:
        case 6:
            design(m_First, 38, 67, 12004);
            design(m_Second, 128, 97, 12091);
            // Types 3 and 6 share one layout, but only type 3 loses its second button on this map.
            if (type == 3 && g_GameData.m_MapId == kMapNoReturn) {
                m_Second.m_bEnabled = 0;
            }
            break;
        case 5:
            design(m_First, 95, 67, 12031);
            break;
        case 7:
            design(m_First, 38, 68, 810);
            design(m_Second, 143, 68, 811);
            m_First.m_nCaptionDX = m_Second.m_nCaptionDX = 2;
            m_First.m_nCaptionDY = m_Second.m_nCaptionDY = 1;
            break;
        case 9: {
            design(m_First, 95, 67, 12004);
            BUTTON_STATE_RECT rects[CButton::kStateCount];
            // Every state gets the same rectangle, so the picture does not change with the state;
            // the tick is a separate sprite that Draw lays on top.
            for (auto& rect : rects) {
                rect = {0.0f, 1.0f, 0.75f, 1.0f};
            }
            m_CheckBox.CreateFromUVHit(m_nX, m_nY, 38, row - 25, 32, 32, 18, 19, nullptr,
                                       "Chat/chat_icon01.tga", kButtonToggle, rects);
            m_CheckMark.Load("data/interface", "chat_check.tga", 16, 16);
            break;
        }
        // Types without a case, such as 4, get no buttons, and Update answers 0 for them, so the
        // owner has to close such a box itself.
        default:
            break;
    }
}

ModalMessageBox::~ModalMessageBox() {
    if (g_nOpenModalBoxes > 0) {
        --g_nOpenModalBoxes;
    }
    m_Background.Release();
    m_CheckMark.Release();
}

void ModalMessageBox::Delete(ModalMessageBox*& box) {
    delete box;
    box = nullptr;
}

// Returns 0 while unanswered, 1 for the first button or Enter, 2 for the second, and 3 for the
// button of type 9. While movement is locked neither Enter nor a click is looked at, so the box
// stays open.
int ModalMessageBox::Update() {
    if (ActionBlocked()) {
        return 0;
    }
    if ((m_nType == 0 || m_nType == 1) && m_bEnterEnabled != 0 && TakeEnterPress()) {
        PlayInterfaceSound(kSoundIdWindow);
        return 1;
    }
    switch (m_nType) {
        case 0:
        case 2:
        case 5:
            return m_First.Update(m_nX, m_nY) != 0 ? 1 : 0;
        case 1:
        case 3:
        case 6:
        case 7:
            // The first button wins: when it answers, the second is not polled in that frame.
            if (m_First.Update(m_nX, m_nY) != 0) {
                return 1;
            }
            return m_Second.Update(m_nX, m_nY) != 0 ? 2 : 0;
        case 9:
            // Polled before the confirming button, so m_bTicked is already current when 3 is
            // returned. The owner must read it before deleting the box.
            if (m_CheckBox.Update(m_nX, m_nY) != 0) {
                m_bTicked = 1;
            } else {
                m_bTicked = m_CheckBox.m_nPressState == 1 ? 1 : 0;
            }
            return m_First.Update(m_nX, m_nY) != 0 ? 3 : 0;
        default:
            return 0;
    }
}

void ModalMessageBox::Draw() {
    m_Background.Draw(m_nX, m_nY);
    if (m_nType != 4) {
        m_First.DrawAt(m_nX, m_nY);
    }
    if (m_nType == 9) {
        m_CheckBox.DrawAt(m_nX, m_nY);
        if (m_bTicked) {
            m_CheckMark.Draw(m_CheckBox.m_nX, m_CheckBox.m_nY);
        }
    } else if (m_nType > 0 && m_nType != 2) {
        m_Second.DrawAt(m_nX, m_nY);
    }
    m_Body.Draw(m_nX + kBodyX, m_nY + kBodyY, 0);
    if (m_nType == 9) {
        // The note is a local text rebuilt on each draw and placed from the check box's
        // coordinates, so it follows the box.
        CStaticText note;
        note.Create(m_CheckBox.m_nX + 20, m_CheckBox.m_nY + 3, 0, 0, 400, 1, 255);
        note.SetText(GetMsg(13634));
        note.Draw(m_CheckBox.m_nX + 20, m_CheckBox.m_nY + 3, 0);
    }
}

int ShowModalMessage(const char* text) {
    // The text also goes to the log line as one line, screen or not: the box ends the program
    // for most of its callers, and the terminal keeps what the player was told.
    std::string line = plat::AnsiToUtf8(text != nullptr ? text : "");
    std::replace(line.begin(), line.end(), '\n', ' ');
    plat::LogLine(line);
    // The text is logged before this allocation, so it is kept even when no box can be made and 0
    // is returned.
    auto* box = new (std::nothrow) ModalMessageBox(0, 255, text, 0);
    if (box == nullptr) {
        return 0;
    }
    plat::MessageQueue& queue = plat::MainMessageQueue();
    CRenderDevice& rd = CRenderDevice::Get();
    int result = 0;
    for (;;) {
        plat::Message message;
        // Peeking with Keep leaves the message queued, so Get is called only when one is waiting
        // and the loop goes on drawing. At most one message is handled per pass. Get failing means
        // quit, and param1 carries the exit code.
        if (queue.Peek(message, plat::PeekMode::Keep)) {
            if (!queue.Get(message)) {
                result = static_cast<int>(message.param1);
                break;
            }
            queue.Dispatch(message);
        }
        if (LoopHooks().pollInput) {
            LoopHooks().pollInput();
        } else {
            g_Input.Update();
        }
        result = box->Update();
        // Leaving before the drawing step means an answered box is not drawn again.
        if (result != 0) {
            break;
        }
        if (plat::gfx::IDevice* device = rd.GetDevice()) {
            // Black behind the box, whatever the scene clears to.
            const plat::gfx::Color clearColor = rd.m_dwClearColor;
            rd.m_dwClearColor = 0xFF000000;
            const int begun = rd.BeginScene();
            // Restored straight after BeginScene, whether or not it succeeded, so the black never
            // leaks into the scene's own clear colour.
            rd.m_dwClearColor = clearColor;
            if (begun) {
                box->Draw();
                rd.EndScene();
            }
            device->Present();
        }
        // Tested after drawing, so an unattended box still gets its one frame before it answers 1.
        if (LoopHooks().unattended && LoopHooks().unattended()) {
            result = 1;
            break;
        }
    }
    delete box;
    if (LoopHooks().resumeFrameTimer) {
        // Runs after the box is gone, on every way out of the loop, so the time spent waiting is
        // not counted as one huge frame.
        LoopHooks().resumeFrameTimer();
    }
    return result;
}

void InstallModalMessageHook() {
    // The callback drops the result, so callers through the game state cannot tell an answer from
    // a quit.
    GetStateHooks().showModalMessage = [](const std::string& text) {
        ShowModalMessage(text.c_str());
    };
}
