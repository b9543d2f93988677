// The key tabs of the system option page: choosing a slot, capturing a key with the conflict and
// reserved-key checks, Default and the slot names.

#include <cstring>

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/input/key_press_latch.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/quest/system_option_page.h"

namespace {

constexpr plat::gfx::Color kSlotNameColor = 0xFFE5F3A0;
constexpr int32_t kConflictBox = 10;  // "already in use"
constexpr int32_t kReservedBox = 11;  // "cannot be bound"

}  // namespace

// The defaults are the field initialisers of a freshly constructed OptionSettings, so the settings
// struct stays their one source. Build calls this before LoadFromSettings, which falls back on
// m_KeyDefaults for a stored code it rejects.
void SheetSystemOption::LoadKeyDefaults() {
    const OptionSettings defaults;
    for (int slot = 0; slot < kKeyBindingCount; ++slot) {
        m_KeyDefaults[static_cast<size_t>(slot)] = defaults.KEY[slot];
    }
    for (int slot = 0; slot < kAddKeyBindingCount; ++slot) {
        m_AddKeyDefaults[static_cast<size_t>(slot)] = defaults.ADD_KEY[slot];
    }
}

// Copies the saved bindings over the working codes, so additional keys changed on the page but not
// yet confirmed with OK are dropped.
void SheetSystemOption::RefreshAddKeyNames() {
    for (int slot = 0; slot < kAddKeyBindingCount; ++slot) {
        m_AddKeyCodes[static_cast<size_t>(slot)] = g_Settings.OPTION.ADD_KEY[slot];
        m_AddKeyNameIndex[static_cast<size_t>(slot)] = FindKeyName(g_Settings.OPTION.ADD_KEY[slot]);
    }
}

const char* SheetSystemOption::AddKeyName(int32_t slot) const {
    if (slot < 0 || slot >= kAddKeyBindingCount) {
        return "";
    }
    return KeyNameAt(m_AddKeyNameIndex[static_cast<size_t>(slot)]);
}

// Only the flag and the text-input switch are cleared. The slot index keeps its old value, which
// is harmless because it is read only while kCapturing is set.
void SheetSystemOption::EndCapture() {
    m_Flags &= ~kCapturing;
    g_bTextInputActive = 0;
}

bool SheetSystemOption::CaptureKey(int32_t& code, const char*& name) {
    return Capture(false, code, name);
}

bool SheetSystemOption::CaptureAddKey(int32_t& code, const char*& name) {
    return Capture(true, code, name);
}

// Scans the name table in order and takes the first key that is down, so with two keys held the
// earlier entry wins. Code and name are written only on success.
bool SheetSystemOption::Capture(bool additional, int32_t& code, const char*& name) {
    const KeyNameEntry* candidate = nullptr;
    for (const KeyNameEntry& entry : KeyNames()) {
        if (IsKeyDown(g_Input.m_pKeyboard, entry.code)) {
            candidate = &entry;
            break;
        }
    }
    if (candidate == nullptr) {
        return false;
    }
    if (candidate->code == kReturnKeyCode) {
        // Taken here, so that the press does not also open the chat.
        plat::KeyPressedSinceLastQuery(static_cast<uint8_t>(kReturnKeyCode));
    }
    // Esc skips both checks and is always handed back; UpdateKeySlots decides whether the slot
    // stores it or the capture merely ends.
    if (candidate->code != kEscKeyCode) {
        const int32_t captured = candidate->code;
        bool conflict = false;
        // Both working tables are searched, whichever tab is shown, because a key may serve only
        // one slot across the two. The slot being captured is left out, so pressing the key it
        // already has is accepted. For example, additional slot 3 is refused a key that main slot
        // 7 holds.
        for (size_t slot = 0; slot < m_KeyCodes.size(); ++slot) {
            const bool own = !additional && static_cast<int32_t>(slot) == m_nCaptureSlot;
            conflict = conflict || (!own && m_KeyCodes[slot] == captured);
        }
        for (size_t slot = 0; slot < m_AddKeyCodes.size(); ++slot) {
            const bool own = additional && static_cast<int32_t>(slot) == m_nCaptureAddSlot;
            conflict = conflict || (!own && m_AddKeyCodes[slot] == captured);
        }
        // A refusal leaves kCapturing set, so the same slot goes on waiting once the box is
        // closed. A key that is both in use and reserved gets the conflict box.
        if (conflict || IsReservedKey(captured)) {
            m_pMessage = std::make_unique<CMessage>();
            m_pMessage->Open(conflict ? kConflictBox : kReservedBox);
            return false;
        }
    }
    code = candidate->code;
    name = candidate->name;
    return true;
}

// Returns 1 when the input was used up here, which makes Update skip the sliders, the Escape check
// and the buttons for this frame.
int SheetSystemOption::UpdateKeySlots(bool additional) {
    if (FreshLeftPress()) {
        const int32_t x = MouseX() - m_nX, y = MouseY() - m_nY;
        const int count = additional ? kAddKeyBindingCount : kKeyBindingCount;
        for (int slot = 0; slot < count; ++slot) {
            const KeySlotRect rect = additional ? AddKeySlotRectOf(slot) : KeySlotRectOf(slot);
            if (rect.Contains(x, y)) {
                (additional ? m_nCaptureAddSlot : m_nCaptureSlot) = slot;
                m_Flags |= kCapturing;
                // Marks the keyboard as taken by text entry until EndCapture clears it; chat entry
                // is switched off so that the two do not compete for the key.
                g_bTextInputActive = 1;
                g_bChatInputActive = 0;
                return 1;
            }
        }
        // A press that hits no slot abandons the capture.
        EndCapture();
    }
    // No key is read while the refusal box is open. The refused key is probably still held, and
    // reading it again would open a new box every frame.
    if ((m_Flags & kCapturing) == 0 || m_pMessage) {
        return 0;
    }
    int32_t code = 0;
    const char* name = nullptr;
    if (!(additional ? CaptureAddKey(code, name) : CaptureKey(code, name))) {
        return 0;
    }
    if (additional) {
        if (code != kEscKeyCode && m_nCaptureAddSlot >= 0) {
            m_AddKeyCodes[static_cast<size_t>(m_nCaptureAddSlot)] = code;
            m_AddKeyNameIndex[static_cast<size_t>(m_nCaptureAddSlot)] = FindKeyName(code);
        }
    } else if (m_nCaptureSlot >= 0 && (code != kEscKeyCode || m_nCaptureSlot == 19)) {
        // Slot 19 is the one slot that can be bound to Esc; in the others Esc ends the capture and
        // leaves the old key.
        m_KeyCodes[static_cast<size_t>(m_nCaptureSlot)] = code;
        m_KeyNameIndex[static_cast<size_t>(m_nCaptureSlot)] = FindKeyName(code);
    }
    EndCapture();
    // The key the slot took is used up: it reaches no hot key, window or world step in this
    // frame. Esc goes on to the page's own Escape handling.
    return code == kEscKeyCode ? 0 : 1;
}

void SheetSystemOption::DrawKeySlots(bool additional) {
    float& blink = m_fBlink[additional ? 1 : 0];
    // The frame time is in seconds and the counter in milliseconds. Each tab has its own counter.
    blink += g_fFrameElapsedTime * 1000.0f;
    const int count = additional ? kAddKeyBindingCount : kKeyBindingCount;
    const int32_t capture = additional ? m_nCaptureAddSlot : m_nCaptureSlot;
    CRenderDevice& device = CRenderDevice::Get();
    for (int slot = 0; slot < count; ++slot) {
        const KeySlotRect rect = additional ? AddKeySlotRectOf(slot) : KeySlotRectOf(slot);
        const int32_t x = m_nX + rect.left, y = m_nY + rect.top;
        if ((m_Flags & kCapturing) != 0 && slot == capture) {
            // The cursor shows for the first 400 ms of every 800: at 1000 ms the remainder is 200
            // and it is drawn, at 1300 ms it is 500 and it is not.
            if (static_cast<uint32_t>(blink) % 800 < 400) {
                device.DrawTextCentered(x, y, 50, 20, kSlotNameColor, "%s", "_");
            }
            continue;
        }
        const int32_t index =
            additional ? m_AddKeyNameIndex[static_cast<size_t>(slot)] : m_KeyNameIndex[static_cast<size_t>(slot)];
        // A negative index means the code has no name, and the slot stays blank.
        if (index >= 0) {
            device.DrawTextCentered(x, y, 50, 20, kSlotNameColor, "%s", KeyNameAt(index));
        }
    }
}
