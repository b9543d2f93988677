/*
 * Routes the program's input-method calls to SDL or to an installed replacement. Commands reach
 * SDL only while its video subsystem is up, whereas the strings and the cursor are read back from
 * the state the text input bridge keeps. Ime() chooses at each call, so a reference kept across
 * SetIme still names the earlier object.
 */
#include "platform/ime/ime.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/ime/text_input.h"

namespace plat {

namespace {

// SDL keeps one composition for the application, whichever window it is for.
class SdlIme final : public IIme {
public:
    bool IsAvailable() override { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
    void CancelComposition(WindowHandle) override {
        // Done even without video. With the composing flag down, an empty preedit that arrives
        // afterwards sends no end message.
        ClearDisplayComposition();
        if (IsAvailable()) {
            SDL_ClearComposition();
        }
    }
    void StartTextInput(WindowHandle) override {
        if (IsAvailable()) {
            SDL_StartTextInput();
        }
    }
    void StopTextInput(WindowHandle) override {
        if (IsAvailable()) {
            SDL_StopTextInput();
        }
    }
    void SetNativeConversion(WindowHandle, bool) override {}
    void SetCandidateAnchor(WindowHandle, int32_t x, int32_t y) override {
        if (IsAvailable()) {
            SDL_Rect rect{x, y, 0, 0};
            SDL_SetTextInputRect(&rect);
        }
    }
    std::u16string CompositionText(WindowHandle) override { return DisplayTextInput().composition; }
    int32_t CompositionCursor(WindowHandle) override { return DisplayTextInput().cursor; }
    std::u16string ResultText(WindowHandle) override { return DisplayTextInput().result; }
    // SDL does not tell the keyboard layout: the locale's language stands for it, read in the
    // order the C library gives the variables precedence.
    bool InputLanguageIsKorean() override {
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = std::getenv(name);
            // An empty variable counts as unset. The first one with a value decides, even when it
            // names another language and a later one names Korean.
            if (value != nullptr && value[0] != '\0') {
                return LocaleIsKorean(value);
            }
        }
        return false;
    }
};

SdlIme g_sdlIme;
IIme* g_ime = nullptr;

}  // namespace

bool LocaleIsKorean(const char* locale) {
    if (locale == nullptr || locale[0] != 'k' || locale[1] != 'o') {
        return false;
    }
    // The character after "ko" must end the language part: "ko_KR.UTF-8" matches, "kok_IN" does
    // not.
    const char next = locale[2];
    return next == '\0' || next == '_' || next == '.' || next == '@' || next == '-';
}

IIme& Ime() {
    return g_ime != nullptr ? *g_ime : g_sdlIme;
}

void SetIme(IIme* ime) {
    // Only the pointer is kept, so the object must outlive its installation.
    g_ime = ime;
}

}  // namespace plat
