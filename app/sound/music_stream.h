#pragma once
// A streamed piece of music as the sound manager's channels use it. The streams are WAV files
// played through CMusicStream (wave_music_stream.h) unless a test installs another factory.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IMusicStream {
public:
    virtual ~IMusicStream() = default;

    // 1 plays once, -1 loops for ever.
    virtual void SetLoopCount(int32_t count) = 0;
    // Hundredths of a decibel.
    virtual bool SetVolume(int32_t volume) = 0;
    virtual bool Start() = 0;
    // The stream's buffer reports that it plays (false without a buffer).
    virtual bool IsPlaying() = 0;
    // Asks the stream's worker to stop and waits for it; the stream is deleted afterwards.
    virtual void Stop() = 0;
};

// Makes the stream of a file under "data/sound/music"; null when it cannot be made.
using MusicStreamFactory = std::function<std::unique_ptr<IMusicStream>(const std::string& name)>;
// An empty factory puts CMusicStream back.
void SetMusicStreamFactory(MusicStreamFactory factory);
std::unique_ptr<IMusicStream> CreateMusicStream(const std::string& name);
