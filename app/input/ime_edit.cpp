/*
 * Turns window messages into the text of one edit field. HandleMessage passes typed bytes to
 * OnChar and input method events to the composition handlers, which share m_Committed for accepted
 * text and m_Composition for text still being composed. UpdateScrollOffset then measures the text
 * against the pixel limit, and GetVisibleText cuts the committed text at the offset it stored, so
 * the offset has to be updated after a change before the visible part is read. The name checks at
 * the end work on their own and use only the language setting.
 */
#include "app/input/ime_edit.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "app/input/input_hooks.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/code_page.h"
#include "platform/ime/ime.h"
#include "platform/ime/text_input.h"

namespace {

// A function-local static exists from the first call on, so a measure can be set at any point of
// start-up.
IMEEditMeasure& Measurer() {
    static IMEEditMeasure measure;
    return measure;
}

constexpr uint8_t kBackspace = 8;
constexpr size_t kCompositionCap = 4096;

// An installed measure takes precedence; an empty one falls through to the render device.
int32_t Measure(std::u16string_view text) {
    if (Measurer()) {
        return Measurer()(text);
    }
    TextExtent extent;
    CRenderDevice::Get().MeasureTextW(text.data(), static_cast<int>(text.size()), &extent,
                                      kFontDefault);
    return extent.width;
}

bool HasHangul(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), IsHangul);
}

bool IsAsciiAlnum(uint32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsGermanNameMark(uint32_t c) {
    return c == ' ' || c == '-' || c == '.' || c == '_';
}

}  // namespace

void SetIMEEditMeasure(IMEEditMeasure measure) {
    Measurer() = std::move(measure);
}

// Three Unicode blocks: whole syllables, conjoining jamo and compatibility jamo, the single
// letters seen while a syllable is being built.
bool IsHangul(char16_t c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) ||
           (c >= 0x3130 && c <= 0x318F);
}

// Either source turns the mode on. The hook is tested before the call because calling an empty
// std::function throws.
bool CIMEEdit::DigitsOnly() const {
    return m_bDigitsOnly != 0 || (GetInputHooks().digitsOnly && GetInputHooks().digitsOnly());
}

void CIMEEdit::CancelComposition() {
    plat::Ime().CancelComposition(m_hWnd);
}

// A negative limit leaves the text uncut here.
void CIMEEdit::CutToMaxLength() {
    if (m_nMaxLength >= 0 && m_Committed.size() > static_cast<size_t>(m_nMaxLength)) {
        m_Committed.resize(static_cast<size_t>(m_nMaxLength));
    }
}

int CIMEEdit::HandleMessage(uint32_t message, plat::WindowHandle window, uintptr_t param1,
                            intptr_t param2) {
    switch (message) {
        case plat::kMsgCreate:
            m_hWnd = window;
            return 1;
        case plat::kMsgImeStartComposition:
            return 0;
        case plat::kMsgChar:
            OnChar(static_cast<uint8_t>(param1));
            return 1;
        case plat::kMsgImeEndComposition:
            OnEndComposition();
            return 0;
        case plat::kMsgImeComposition: {
            plat::IIme& ime = plat::Ime();
            // One message can carry both flags. The result is handled second because OnResult
            // clears the composition, so the composed text does not linger beside its committed
            // form.
            if ((param2 & plat::kImeCompositionText) != 0) {
                OnComposition(ime.CompositionText(window), ime.CompositionCursor(window));
            }
            if ((param2 & plat::kImeResultText) != 0) {
                OnResult(ime.ResultText(window));
            }
            return 0;
        }
        default:
            return 1;
    }
}

void CIMEEdit::OnChar(uint8_t character) {
    // Comes before the control character test, since 8 is below 32 and would be dropped there. It
    // also works when the text is full or digits only.
    if (character == kBackspace) {
        if (!m_Committed.empty()) {
            m_Committed.pop_back();
        }
        return;
    }
    if (character < 32) {
        return;
    }
    if (DigitsOnly() && (character < '0' || character > '9')) {
        return;
    }
    if (character == '\'' && m_bAllowApostrophe == 0) {
        return;
    }
    // A negative limit counts as 0 here, so no character is accepted.
    if (m_Committed.size() >= static_cast<size_t>(std::max(m_nMaxLength, 0))) {
        return;
    }
    const char narrow[2] = {static_cast<char>(character), '\0'};
    const std::u16string wide = plat::AnsiToUtf16(narrow);
    if (!wide.empty()) {
        m_Committed += wide.front();
    }
}

void CIMEEdit::OnComposition(std::u16string_view composition, int32_t cursor) {
    if (DigitsOnly()) {
        return;
    }
    // With the committed text already full there is no room for a composition, so it is also
    // cancelled in the input method and not just cleared here.
    if (m_Committed.size() >= static_cast<size_t>(std::max(m_nMaxLength, 0))) {
        m_Composition.clear();
        CancelComposition();
        return;
    }
    m_Composition.assign(composition);
    m_nCursor = std::max(cursor, 0);
    // Only Hangul is stopped while still composing: with a limit of 20, 19 committed characters
    // and a composition of 2 make 21, and it is cancelled. Other compositions may run over and are
    // cut once committed. A negative limit has already returned above, so the cast never sees one.
    if (HasHangul(composition) &&
        m_Committed.size() + m_Composition.size() > static_cast<size_t>(m_nMaxLength)) {
        m_Composition.clear();
        CancelComposition();
    }
}

void CIMEEdit::OnResult(std::u16string_view result) {
    if (DigitsOnly()) {
        return;
    }
    // A syllable committed together with an apostrophe keeps only the syllable.
    if (m_bAllowApostrophe == 0 && result.size() == 2 && IsHangul(result[0]) &&
        result[1] == u'\'') {
        result = result.substr(0, 1);
    }
    // The text may pass the limit for a moment: 19 characters plus a result of 3 make 22, which
    // CutToMaxLength brings back to 20.
    m_Committed.append(result);
    m_Composition.clear();
    CutToMaxLength();
}

// Drops whatever is still being composed; only text that arrived through OnResult stays.
void CIMEEdit::OnEndComposition() {
    if (DigitsOnly()) {
        return;
    }
    m_bCompositionDone = 0;
    m_Composition.clear();
    m_Reading.clear();
    CutToMaxLength();
}

std::string CIMEEdit::GetNarrowText() const {
    return plat::Utf16ToAnsi(m_Committed);
}

// The offset may have been counted over the composition as well, so it can reach the end of the
// committed text; the visible part is then empty.
std::u16string CIMEEdit::GetVisibleText() const {
    if (m_nScrollOffset < 0 || static_cast<size_t>(m_nScrollOffset) >= m_Committed.size()) {
        return {};
    }
    return m_Committed.substr(static_cast<size_t>(m_nScrollOffset));
}

// The length returned is the full one even when the copy is shortened: 10 characters into a buffer
// of 5 copy 4 and return 10. A null buffer or a size of 0 just asks for the length.
int32_t CIMEEdit::GetComposition(char16_t* buffer, size_t size) const {
    if (buffer != nullptr && size > 0) {
        const size_t n = std::min(m_Composition.size(), size - 1);
        std::memcpy(buffer, m_Composition.data(), n * sizeof(char16_t));
        buffer[n] = u'\0';
    }
    if (m_Composition.size() >= kCompositionCap) {
        return 0;
    }
    return static_cast<int32_t>(m_Composition.size());
}

int32_t CIMEEdit::UpdateScrollOffset() {
    const bool korean = HasHangul(m_Composition);
    // An empty composition counts as not Korean too, so the flag is also set when nothing is being
    // composed.
    if (!korean) {
        m_bCompositionDone = 1;
    }
    if (m_bNoScrolling != 0) {
        return m_nScrollOffset;
    }
    std::u16string text = m_Committed;
    if (korean) {
        text += m_Composition;
    }
    const auto fitsFrom = [&](size_t offset) {
        return Measure(std::u16string_view(text).substr(std::min(offset, text.size()))) <=
               m_nWidthLimit;
    };
    // Drops leading characters one by one until the rest fits. If each is 10 pixels wide and the
    // limit is 500, 53 characters give offset 3.
    size_t offset = 0;
    while (offset < text.size() && !fitsFrom(offset)) {
        ++offset;
    }
    m_nScrollOffset = static_cast<int32_t>(offset);
    return m_nScrollOffset;
}

// Takes the text whole; the character limit is not applied here.
void CIMEEdit::SetText(std::u16string_view text) {
    m_Committed.assign(text);
    m_Composition.clear();
    UpdateScrollOffset();
}

void CIMEEdit::SetNarrowText(std::string_view text) {
    m_Narrow.assign(text.substr(0, 2047));
    m_Composition.clear();
    UpdateScrollOffset();
}

// Field settings such as the width limit, maximum length and digits-only flag keep their values,
// as does the window handle that the cancel needs.
void CIMEEdit::Reset() {
    CancelComposition();
    m_Composition.clear();
    m_Reading.clear();
    m_Narrow.clear();
    m_Committed.clear();
    m_bCandidatesOpen = 0;
    m_bCompositionDone = 0;
    m_nScrollOffset = 0;
    m_bNoScrolling = 0;
    m_nCursor = 0;
}

void CIMEEdit::EndFrame() {
    m_bPrevComposing = HasContent() ? 1 : 0;
    m_bPrevCandidatesOpen = m_bCandidatesOpen;
}

bool IsValidNameA(const char* name) {
    if (name == nullptr) {
        return true;
    }
    const bool german = g_Settings.LOGIN.LANGUAGE == 1;
    for (const char* p = name; *p != '\0'; ++p) {
        // Where char is signed, bytes above 127 would be negative and never match the umlaut
        // codes.
        const auto c = static_cast<uint8_t>(*p);
        if (IsAsciiAlnum(c)) {
            continue;
        }
        // Code page 1252: Ä Ö Ü ß ä ö ü.
        const bool umlaut =
            c == 0xC4 || c == 0xD6 || c == 0xDC || c == 0xDF || c == 0xE4 || c == 0xF6 || c == 0xFC;
        if (german && (IsGermanNameMark(c) || umlaut)) {
            continue;
        }
        return false;
    }
    return true;
}

// Unlike the ANSI form, this one rejects umlauts in German as well.
bool IsValidNameW(const char16_t* name) {
    if (name == nullptr) {
        return true;
    }
    const bool german = g_Settings.LOGIN.LANGUAGE == 1;
    for (const char16_t* p = name; *p != u'\0'; ++p) {
        if (IsAsciiAlnum(*p) || (german && IsGermanNameMark(*p))) {
            continue;
        }
        return false;
    }
    return true;
}
