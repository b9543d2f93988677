/*
 * Asks the render backend for its level and lets start-up go on when the major number is 9 or
 * more. With no backend the level stays 0.0, so the check fails with the same message box.
 */
#include "app/render/directx_check.h"

#include <cctype>

#include "platform/gfx/device.h"
#include "platform/window/message_box.h"

void GetGraphicsApiVersion(int& major, int& minor, char& letter) {
    major = 0;
    minor = 0;
    letter = ' ';
    if (const plat::gfx::Ref<plat::gfx::IBackend> backend = plat::gfx::OpenDefaultBackend()) {
        const plat::gfx::ApiLevel level = backend->GetApiLevel();
        major = level.major;
        minor = level.minor;
        letter = level.letter;
    }
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

int CheckDirectXVersion() {
    int major = 0, minor = 0;
    char letter = ' ';
    GetGraphicsApiVersion(major, minor, letter);
    if (major >= 9) {
        return 1;
    }
    plat::ShowMessageBox({}, "DirectX 9.0c down Version.", "ERROR!!!2",
                         plat::message_box::Ok | plat::message_box::IconError);
    return 0;
}
