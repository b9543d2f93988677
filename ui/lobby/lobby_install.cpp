// The lobby's windows: the character select's job buttons after a described slot, and the name
// filter of the character creation.

#include "ui/lobby/lobby_install.h"

#include <iterator>
#include <string>

#include "app/settings/settings.h"
#include "app/settings/word_filter.h"
#include "state/char_select.h"
#include "ui/lobby/char_select.h"
#include "ui/lobby/lobby_wait.h"

void InstallLobbyArea() {
    // A described slot gives the character select's buttons their job images again.
    CharSelectButtonsHook() = [] {
        if (CCharacterSelect* screen = CCharacterSelect::Current()) {
            screen->SetSlotJobButtons();
        }
    };
    // New character names pass the forbidden-word filter (names checked, nothing replaced; the
    // switch is [USER] USE_FILTER).
    LobbyHooks& lobby = GetLobbyHooks();
    lobby.wordFilterOn = [] { return g_Settings.USER.USE_FILTER != 0; };
    lobby.filterName = [](std::u16string& text) {
        char16_t output[CWordFilter::kTextBytes] = {};
        const int result =
            WordFilter().FilterW(text.c_str(), output, std::size(output), true, false);
        text = output;
        return result;
    };
}
