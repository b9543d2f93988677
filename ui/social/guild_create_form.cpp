// The guild window's creation form: the name and introduction message typed into the one shared
// edit (Tab or a click switches the field, and the field being entered starts empty), the checks
// before the request, and the request itself.
#include <algorithm>
#include <cstring>

#include "app/input/ime_edit.h"
#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "app/settings/word_filter.h"
#include "net/requests/party_guild_requests.h"
#include "platform/ime/ime.h"
#include "platform/input/input_device.h"
#include "platform/window/main_window_handle.h"
#include "state/chat_lines.h"
#include "tables/text/msg_params.h"
#include "tables/text/text_convert.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/social/guild_window.h"

namespace {

constexpr uint8_t kKeyTab = 0x0F;
constexpr int32_t kNameWidth = 150, kMessageWidth = 500, kWrapWidth = 200;
constexpr int32_t kChatRefusal = 13;
constexpr int32_t kMsgEmpty = 5039;
constexpr int32_t kMsgCharacters = 5040;
constexpr int32_t kMsgBanned = 5042;
constexpr int32_t kMsgForbidden = 5043;
constexpr int32_t kFilterBanned = 1, kFilterReplaced = 2, kFilterNameWord = 4;
// Bytes of the ANSI forms the name-character check sees.
constexpr size_t kNameCheckBytes = 26, kMessageCheckBytes = 66;
// The name field of the request: 25 bytes, of which at most 23 text.
constexpr size_t kNameTextBytes = 23;

bool EmptyOrBlankLed(const std::u16string& text) {
    return text.empty() || text[0] == u' ';
}

// The text is judged in its ANSI form, held in a zero-filled buffer of `bytes`. ValidateCreate
// runs the message through this same name check, only with a larger buffer than the name gets.
bool ValidAnsiName(const std::u16string& text, size_t bytes) {
    std::string ansi(bytes, '\0');
    WideToAnsi(ansi.data(), bytes, text.c_str());
    return IsValidNameA(ansi.c_str());
}

void Refuse(int32_t message) {
    AddSystemChatLine(message, kChatRefusal, kChatRefusal);
}

// 0 when the word filter lets the text pass; else the refusal's message.
int32_t FilterRefusal(const std::u16string& text) {
    char16_t word[CWordFilter::kTextBytes] = {};
    const int32_t result = WordFilter().FilterW(text.c_str(), word, std::size(word), true, false);
    if (result == kFilterBanned || result == kFilterReplaced) {
        return kMsgBanned;
    }
    if (result == kFilterNameWord) {
        // The buffer is zeroed first and the copy stops one unit short of its end, so ParamP stays
        // terminated even when the word fills its own buffer. ParamP has to hold the word before
        // the caller posts the message.
        std::fill(std::begin(g_MsgParams.ParamP), std::end(g_MsgParams.ParamP), u'\0');
        std::copy_n(word, std::min(std::size(word), std::size(g_MsgParams.ParamP) - 1),
                    g_MsgParams.ParamP);
        return kMsgForbidden;
    }
    return 0;
}

// Measures only the first n units, which lets DrawForm test ever longer prefixes when it looks for
// the line break.
int32_t TextWidth(const std::u16string& text, size_t n) {
    TextExtent extent;
    CRenderDevice::Get().MeasureTextW(text.c_str(), static_cast<int>(n), &extent, kFontDefault);
    return extent.width;
}

void DrawClipped(const std::u16string& text, int32_t x, int32_t y) {
    std::u16string copy = text;
    CRenderDevice::Get().DrawTextClippedW(copy.data(), x, y, kMessageWidth);
}

}  // namespace

// Cuts one UTF-16 unit at a time from the end until the conversion into 24 bytes (23 text and the
// terminator) succeeds. Twelve characters of two bytes each need 24 text bytes and fail; eleven
// need 22 and are returned. An empty name skips the loop and gives an empty string.
std::string GuildNameForRequest(const std::u16string& name) {
    // The longest leading run of whole characters whose ANSI form fits 23 bytes.
    for (size_t n = name.size(); n > 0; --n) {
        const std::u16string head = name.substr(0, n);
        char ansi[kNameTextBytes + 1] = {};
        if (WideToAnsi(ansi, sizeof ansi, head.c_str()) > 0) {
            return ansi;
        }
    }
    return {};
}

// Both fields share one edit, so its limits must be set again whenever the field changes. Wrapping
// narrows the width limit to 200 for either field and turns on multi-line input; DrawForm asks for
// it only with the message.
void CGuild::SetEditFor(int32_t field, bool wrap) {
    CIMEEdit& edit = g_Input.m_IMEEdit;
    const bool message = field == kMessageField;
    edit.m_nMaxLength = message ? kMessageLimit : kNameLimit;
    edit.m_nWidthLimit = wrap ? kWrapWidth : (message ? kMessageWidth : kNameWidth);
    edit.m_bMultiLine = wrap ? 1 : 0;
    edit.m_bNoScrolling = 1;
    edit.m_bCompositionWindow = 0;
}

// Each string is cut to one unit less than its field size. With kNoField nothing is stored.
void CGuild::StoreEditInto(int32_t field) {
    const std::u16string& typed = g_Input.m_IMEEdit.GetText();
    if (field == kMessageField) {
        m_Message = typed.substr(0, kMessageUnits - 1);
    } else if (field == kNameField) {
        m_Name = typed.substr(0, kNameUnits - 1);
    }
}

// Does not save what was typed: a caller that wants to keep it must call StoreEditInto before
// this, because Reset restarts the edit. The stored string of the field being entered is left
// alone until the next store replaces it.
void CGuild::SwitchField(int32_t field) {
    m_nField = field;
    SetEditFor(field, false);
    g_Input.m_IMEEdit.Reset();
}

void CGuild::EndTextEntry() {
    plat::Ime().StopTextInput(MainWindowHandle());
    g_bTextInputActive = 0;
}

// Both strings are cleared, so nothing from an earlier attempt is carried over. SwitchField comes
// last and leaves the shared edit with the name's limits.
void CGuild::BeginCreate() {
    PlayInterfaceSound(kSoundIdButton);
    m_nMode = kCreate;
    m_Name.clear();
    m_Message.clear();
    g_bTextInputActive = 1;
    g_bChatInputActive = 0;
    plat::Ime().StartTextInput(MainWindowHandle());
    g_Input.m_IMEEdit.Reset();
    SwitchField(kNameField);
}

// Works on the stored strings, not on the live edit, so the field being typed must be stored
// first. The tests stop at the first failure, and so one attempt posts at most one refusal:
// emptiness, then characters, then the word filter, with the name ahead of the message.
bool CGuild::ValidateCreate() {
    if (EmptyOrBlankLed(m_Name) || EmptyOrBlankLed(m_Message)) {
        Refuse(kMsgEmpty);
        return false;
    }
    if (!ValidAnsiName(m_Name, kNameCheckBytes) || !ValidAnsiName(m_Message, kMessageCheckBytes)) {
        Refuse(kMsgCharacters);
        return false;
    }
    for (const std::u16string* text : {&m_Name, &m_Message}) {
        if (const int32_t refusal = FilterRefusal(*text)) {
            Refuse(refusal);
            return false;
        }
    }
    return true;
}

// Writes each UTF-16 unit low byte first, so u'A' (0x0041) becomes 41 00. Bytes past the text stay
// zero from the initialisation.
GuildMessageField GuildMessageBytes(const std::u16string& text) {
    GuildMessageField field{};
    // At most 64 units, so the field always ends with its terminator.
    for (size_t i = 0; i < text.size() && 2 * i + 3 < field.bytes.size(); ++i) {
        field.bytes[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        field.bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    // The terminator pair is also passed on by itself as a 16-bit value, put together low byte
    // first. Sixty-four units fill bytes 0 to 127, so the text never reaches this pair.
    field.last = static_cast<uint16_t>(field.bytes[128] | field.bytes[129] << 8);
    return field;
}

void CGuild::SendCreate() {
    const std::string name = GuildNameForRequest(m_Name);
    const GuildMessageField message = GuildMessageBytes(m_Message);
    SendGuild_Op0D21(name.c_str(), message.bytes.data(), message.last);
}

void CGuild::UpdateForm() {
    if (plat::InputSystem().IsKeyDownNow(kKeyTab)) {
        // The latch gives one switch per key press: while Tab stays down nothing more happens, and
        // releasing it arms the next switch.
        if (m_bTabLatch == 0) {
            m_bTabLatch = 1;
            if (m_nField == kNameField) {
                StoreEditInto(kNameField);
                SwitchField(kMessageField);
            } else {
                StoreEditInto(kMessageField);
                SwitchField(kNameField);
            }
        }
    } else {
        m_bTabLatch = 0;
    }
    const int32_t ox = m_nX + kFormX, oy = m_nY + kFormY;
    if (m_CreateOk.Update(ox, oy) != 0) {
        // The current field's text exists only in the edit, so it is stored before the checks read
        // the strings. Setting kNoField afterwards means neither field is drawn as active.
        StoreEditInto(m_nField);
        m_nField = kNoField;
        plat::Ime().CancelComposition(MainWindowHandle());
        if (ValidateCreate()) {
            SendCreate();
        }
        // Reached whether or not the request went out: a refused form also returns to the list,
        // and the chat line is what tells the player why.
        EndTextEntry();
        m_nMode = kList;
        return;
    }
    // Cancel stores nothing, and BeginCreate clears both strings the next time the form opens.
    if (m_CreateCancel.Update(ox, oy) != 0) {
        EndTextEntry();
        m_nMode = kList;
        return;
    }
    if (g_Input.m_nLButton != kButtonReleased) {
        return;
    }
    const int32_t mx = MouseX(), my = MouseY();
    // Both fields share this horizontal span, edges included; the vertical range below picks the
    // field. With the window at x = 100 it runs from 294 to 506.
    if (mx < m_nX + 194 || mx > m_nX + 406) {
        return;
    }
    if (my >= m_nY + 201 && my <= m_nY + 231) {
        // Only the field being left is stored, and it must happen before SwitchField resets the
        // edit.
        if (m_nField == kMessageField) {
            StoreEditInto(kMessageField);
        }
        SwitchField(kNameField);
    } else if (my >= m_nY + 269 && my <= m_nY + 333) {
        if (m_nField == kNameField) {
            StoreEditInto(kNameField);
        }
        SwitchField(kMessageField);
    }
}

void CGuild::DrawForm() {
    const int32_t ox = m_nX + kFormX, oy = m_nY + kFormY;
    m_FormImages.Draw(ox, oy);
    m_CreateOk.DrawAt(ox, oy);
    m_CreateCancel.DrawAt(ox, oy);
    CRenderDevice& device = CRenderDevice::Get();
    if (m_nField == kNameField) {
        if (TextWidth(m_Message, m_Message.size()) > kWrapWidth) {
            // Finds the longest prefix no wider than 200, adding one unit at a time. If each unit
            // were 12 wide, 16 units measure 192 and are kept, while 17 measure 204 and end the
            // loop with cut at 16. An exact 200 counts as fitting and stops the search at once.
            size_t cut = 0;
            while (cut < m_Message.size()) {
                const int32_t width = TextWidth(m_Message, cut + 1);
                if (width > kWrapWidth) {
                    break;
                }
                ++cut;
                if (width == kWrapWidth) {
                    break;
                }
            }
            DrawClipped(m_Message.substr(0, cut), m_nX + 195, m_nY + 278);
            DrawClipped(m_Message.substr(cut), m_nX + 195, m_nY + 293);
        } else {
            DrawClipped(m_Message, m_nX + 195, m_nY + 278);
        }
        g_bChatInputActive = 0;
        device.DrawEditText(m_nX + 200, m_nY + 210);
    } else if (m_nField == kMessageField) {
        DrawClipped(m_Name, m_nX + 200, m_nY + 210);
        SetEditFor(kMessageField, true);
        device.DrawEditText(m_nX + 195, m_nY + 278);
    }
}
