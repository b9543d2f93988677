#include "app/sound/music_stream.h"

#include <utility>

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
    return Factory() ? Factory()(name) : nullptr;
}
