#pragma once
// CSpriteList: a window's list of cached interface images placed at offsets, with an optional
// caption drawn in a button text style.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/render/res_sprite.h"

struct SpriteEntry {
    CResSprite* sprite = nullptr;
    int32_t x = 0, y = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
};

// Appends the country suffix of [LOGIN] LANGUAGE ("_ITA") to a name in a buffer of `size`
// bytes; false (and the buffer unchanged) when the result would not fit.
bool AppendCountrySuffixInPlace(char* buffer, size_t size);

class CSpriteList {
public:
    static constexpr size_t kCaptionSize = 1024;
    static constexpr size_t kNameSize = 256;

    CSpriteList() = default;
    // Frees the entries only: owners call Clear first to release the sprites.
    ~CSpriteList() = default;

    // Releases every entry's sprite and empties the list; 0 when it was empty.
    int Clear();
    // Adds data/interface/<name>[suffix].tga at (x, y); nothing for a null name, a name that
    // does not fit the 256-byte name buffer, or a file that does not load.
    void Add(const char* name, int x, int y, uint8_t addCountrySuffix);

    void Draw(int x, int y);
    void DrawColored(plat::gfx::Color color, int x, int y);
    void DrawStretched(float x, float y, float width, float height);
    // Each entry's texture range, width x scale wide and 16 x scale high, white.
    void DrawRegion(int x, int y, float width, float tu0, float tu1, float tv0, float tv1);
    void SetScale(float scaleX, float scaleY);
    // Full-screen backgrounds: every entry scaled from the origin.
    void DrawScaled(float scale);
    // The first entry's image size; 0 and nothing written when the list is empty.
    int GetFirstImageSize(int* width, int* height) const;
    void DrawCaption(int x, int y);

    char m_szCaption[kCaptionSize] = {};
    std::vector<SpriteEntry> m_Entries;
    int32_t m_nCaptionX = 0;
    int32_t m_nCaptionY = 0;
    int32_t m_nCaptionStyle = 0;
    int32_t m_nCaptionBoxWidth = 0;
    int32_t m_nCaptionBoxHeight = 0;
    uint8_t m_bCentered = 0;
};
