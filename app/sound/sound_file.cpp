#include "app/sound/sound_file.h"

#include <utility>

namespace {

SoundFileOpener& InstalledOpener() {
    static SoundFileOpener opener;
    return opener;
}

}  // namespace

std::unique_ptr<ISoundFile> OpenSoundFile(const std::string& path) {
    if (const SoundFileOpener& opener = InstalledOpener()) {
        return opener(path);
    }
    return nullptr;  // the asset archive is not there yet
}

void SetSoundFileOpener(SoundFileOpener opener) {
    InstalledOpener() = std::move(opener);
}
