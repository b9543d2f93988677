#pragma once
// The system's input method (composition of Korean, Chinese and Japanese text) as the game's text
// input uses it. The real one is SDL's text input; tests install a ScriptedIme.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/message.h"

namespace plat {

class IIme {
public:
    virtual ~IIme() = default;
    // Whether an input method can be reached at all (the display is up).
    virtual bool IsAvailable() = 0;
    // Throws away the text being composed for a window, without committing it.
    virtual void CancelComposition(WindowHandle window) = 0;
    // Starts and stops the delivery of typed and composed text to a window, as an edit field
    // takes and loses the focus.
    virtual void StartTextInput(WindowHandle window) = 0;
    virtual void StopTextInput(WindowHandle window) = 0;
    // Native (Hangul) or alphanumeric conversion. SDL has no such switch, so the real one
    // ignores it.
    virtual void SetNativeConversion(WindowHandle window, bool native) = 0;
    // The strings of the composition messages (text_input.h), valid while one is handled: the
    // text being composed with its cursor (in UTF-16 units), and the text just committed.
    virtual std::u16string CompositionText(WindowHandle window) = 0;
    virtual int32_t CompositionCursor(WindowHandle window) = 0;
    virtual std::u16string ResultText(WindowHandle window) = 0;
    // Whether the player's input language is Korean (edit fields then show the syllable being
    // composed after the committed text). The real one reads the locale; false by default.
    virtual bool InputLanguageIsKorean() { return false; }
    // Places the input method's candidate list at (x, y) of the window's client area, beside the
    // field that takes the text.
    virtual void SetCandidateAnchor(WindowHandle window, int32_t x, int32_t y) = 0;
};

// Whether a locale name (as LC_ALL, LC_CTYPE or LANG hold it, "ko_KR.UTF-8") names Korean.
bool LocaleIsKorean(const char* locale);

class ScriptedIme final : public IIme {
public:
    bool available = true;
    std::vector<WindowHandle> cancelled;  // the window of every CancelComposition, in order
    bool textInput = false;               // between StartTextInput and StopTextInput
    int textInputStarts = 0;
    bool nativeConversion = false;
    std::u16string composition;  // what CompositionText and ResultText give
    int32_t cursor = 0;
    std::u16string result;

    bool IsAvailable() override { return available; }
    void CancelComposition(WindowHandle window) override { cancelled.push_back(window); }
    void StartTextInput(WindowHandle) override {
        textInput = true;
        ++textInputStarts;
    }
    void StopTextInput(WindowHandle) override { textInput = false; }
    void SetNativeConversion(WindowHandle, bool native) override { nativeConversion = native; }
    std::u16string CompositionText(WindowHandle) override { return composition; }
    int32_t CompositionCursor(WindowHandle) override { return cursor; }
    std::u16string ResultText(WindowHandle) override { return result; }
    bool korean = false;  // what InputLanguageIsKorean gives
    bool InputLanguageIsKorean() override { return korean; }
    struct Anchor {
        int32_t x, y;
        friend bool operator==(const Anchor&, const Anchor&) = default;
    };
    std::vector<Anchor> anchors;  // every SetCandidateAnchor, in order
    void SetCandidateAnchor(WindowHandle, int32_t x, int32_t y) override {
        anchors.push_back({x, y});
    }
};

// The program-wide input method; nullptr puts the real one back.
IIme& Ime();
void SetIme(IIme* ime);

}  // namespace plat
