/*
 * Creates music streams through one replaceable factory shared by the whole program; while that
 * factory is empty, as it is at first, CMusicStream makes them.
 */
#include "app/sound/music_stream.h"

#include <utility>

#include "app/sound/wave_music_stream.h"

namespace {

MusicStreamFactory& Factory() {
    static MusicStreamFactory factory;
    return factory;
}

}  // namespace

void SetMusicStreamFactory(MusicStreamFactory factory) {
    Factory() = std::move(factory);
}

std::unique_ptr<IMusicStream> CreateMusicStream(const std::string& name) {
    if (Factory()) {
        return Factory()(name);
    }
    return CMusicStream::Create(name);
}
