#pragma once
// The files the sound code reads (WAV files of the game's assets), as a byte source the WAV
// reader can open, read and seek. The game's assets are the source unless a test installs
// another opener.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ISoundFile {
public:
    virtual ~ISoundFile() = default;

    // Copies up to n bytes; the number copied (fewer at the end of the file or on a failure).
    virtual uint32_t Read(void* buffer, uint32_t n) = 0;
    // The new position, or -1. A position past the end is kept and reads nothing.
    virtual int64_t Seek(uint64_t offset) = 0;
    virtual int64_t SeekRelative(int64_t offset) = 0;
    virtual uint64_t Size() const = 0;
};

// Null when the file is absent or cannot be read.
std::unique_ptr<ISoundFile> OpenSoundFile(const std::string& path);
// The same from the game's assets, whatever opener is installed (an opener that watches the
// files opened hands the opening on to it).
std::unique_ptr<ISoundFile> OpenAssetSoundFile(const std::string& path);

using SoundFileOpener = std::function<std::unique_ptr<ISoundFile>(const std::string& path)>;
// Installs another source of files (tests); an empty opener puts the game's assets back. Not to
// be called while sounds load.
void SetSoundFileOpener(SoundFileOpener opener);
