#pragma once
// CTexture: a reference-counted texture of the asset archive, held by the model, effect, weapon,
// emblem and world renderers. Its size follows the texture quality setting; a texture in
// background mode is read through the asynchronous file reader and built when the read is done.

#include <cstdint>

#include "platform/gfx/device.h"

class CTexture {
public:
    static constexpr int kPathSize = 260;
    // Reload gives up once the attempts pass this.
    static constexpr int32_t kMaxLoadAttempts = 10;

    CTexture();
    virtual ~CTexture();
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // Releases the texture and sets the path to "<folder>/<file>" and the background flag (1
    // when the immediate flag is set). A path longer than the buffer is not kept, so nothing
    // loads from it. Returns 1.
    int SetFile(const char* folder, const char* file, uint8_t background);
    // At the target size with a full mip chain; in background mode does nothing and answers true.
    bool Load(const char* path);
    // As Load, always at the image's own size.
    bool LoadOwnSize(const char* path);
    // Loads the stored path again, at most 11 times; true without loading in background mode or
    // after the attempts ran out.
    bool Reload();
    CTexture* AddRef();
    // Counts a reference; the first one loads the path at its own size (0 when that fails).
    int AddRefOwnSize(const char* path);
    // The references left; the last one releases the texture.
    int Release();
    // Builds the texture from a finished background read; owners call it before drawing.
    void CompleteAsyncLoad();
    // Sets the texture (none when it is not loaded) on stage 0 or the given stage.
    void Apply();
    void ApplyToStage(uint32_t stage);

    bool InBackgroundMode() const { return m_bBackground != 0 && m_bImmediate == 0; }

    plat::gfx::Ref<plat::gfx::ITexture> m_pTexture;
    char m_szPath[kPathSize] = {};
    uint16_t m_nRefCount = 0;
    int32_t m_nLoadAttempts = 0;
    uint64_t m_nAsyncRequest = 0;
    uint8_t m_bBackground = 0;
    uint8_t m_bImmediate = 0;

private:
    bool LoadAt(const char* path, uint32_t width, uint32_t height);
};

// The width and height textures are loaded at by the texture quality setting: 256 for the
// MIDDLE limit (128), 128 for LOW (64), the image's own size for HIGH and unknown settings.
uint32_t TextureTargetSize();
