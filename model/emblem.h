#pragma once
// Cloak emblems: CEmblemList holds the three texture lists (mark, background, front), read once
// after login; CEmblemSet is one character's emblem of three tinted layers drawn over nine points
// of the cloth as one small mesh.
//
// An emblem list file is an int32 count and that many zero-terminated names in 260-byte fields.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/render/texture.h"
#include "model/emblem_colours.h"
#include "platform/math/types.h"

class CEmblemList {
public:
    CEmblemList() = default;
    virtual ~CEmblemList();
    CEmblemList(const CEmblemList&) = delete;
    CEmblemList& operator=(const CEmblemList&) = delete;

    // The mark list, then the background list, then the front list; a missing or damaged file or
    // a count below 1 stops there and returns 0 (the lists after it stay empty).
    int Load();
    void Clear();

    // Entry n of a list; null outside it.
    CTexture* Background(int32_t n) const;
    CTexture* Front(int32_t n) const;
    CTexture* Mark(int32_t n) const;

    // Each list keeps its own count: the background and front files need not agree.
    std::vector<std::unique_ptr<CTexture>> m_BackgroundTextures;
    std::vector<std::unique_ptr<CTexture>> m_FrontTextures;
    std::vector<std::unique_ptr<CTexture>> m_MarkTextures;
};

extern CEmblemList g_EmblemList;

// The 24 indices of the shared emblem index buffer: eight triangles over the 3 x 3 grid.
extern const uint16_t kEmblemIndices[24];

struct CEmblemSet {
    // loaded 0, no textures, colours 0xFFFFFFFF, ids 0.
    void Init();
    // Store the id and take the layer's texture: none for 0 or an id beyond the list (the id then
    // becomes 0), else entry id - 1 with one reference added; the old texture loses its one.
    void SetFrontTexture(uint8_t id);
    void SetBackgroundTexture(uint8_t id);
    void SetMarkTexture(uint8_t id);
    // The setters with the stored ids, then the shared index buffer (made once); loaded = 1
    // unless the buffer cannot be made.
    void LoadTextures();
    // The nine points into the shared colour buffer and one indexed list per layer that has a
    // texture: background, front, mark, each tinted by its colour.
    void Draw();
    // Gives back the references it holds.
    void Release();

    uint32_t m_bLoaded = 0;
    CTexture* m_pBackgroundTexture = nullptr;
    CTexture* m_pFrontTexture = nullptr;
    CTexture* m_pMarkTexture = nullptr;
    // The grid points 0..8: rows (0, 6, 1), (4, 8, 5), (2, 7, 3) top to bottom.
    plat::math::Vec3 m_Points[9];
    uint32_t m_dwBackgroundColour = 0xFFFFFFFF;
    uint32_t m_dwFrontColour = 0xFFFFFFFF;
    uint32_t m_dwMarkColour = 0xFFFFFFFF;
    uint8_t m_nMarkId = 0;
    uint8_t m_nBackgroundId = 0;
    uint8_t m_nFrontId = 0;
};

// Drops the shared emblem index buffer (device shutdown, tests).
void ReleaseEmblemIndexBuffer();
