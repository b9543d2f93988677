#pragma once
// CBuffEffect: the frame drawn over each buff icon of the buff row. One instance, made on first
// use; its image goes with ReleaseBuffEffect at exit.

#include <cstdint>

#include "app/render/sprite_image.h"

class CBuffEffect {
public:
    CBuffEffect();
    ~CBuffEffect();
    CBuffEffect(const CBuffEffect&) = delete;
    CBuffEffect& operator=(const CBuffEffect&) = delete;

    static CBuffEffect& Get();
    // The frame over the icon whose corner is (x, y), at the image's own size.
    void Draw(int32_t x, int32_t y) const;
    bool IsLoaded() const { return m_Image.IsLoaded(); }

private:
    CSpriteImage m_Image;
};

// Frees the instance and its image (program exit); the next Get makes it anew.
void ReleaseBuffEffect();
