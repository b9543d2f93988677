#pragma once
// CObjectData: the item model list of one item type ("ITM" or "IT2" file in data/Item). It names
// the 3DO meshes (data/Item/3DO) and the textures (data/Item/DDS) of the type's items and, per
// item model, which mesh and texture it uses, the weapon's swing-trail settings, its glow kind
// and, in the IT2 form, where the weapon sits on the body of each race, body kind, sex and hand.
// The list only creates the meshes and textures with their paths; the items and weapons that
// use them take the references that load them.
//
// File layout (little-endian): the magic "ITM" or "IT2", int32 meshCount and that many names,
// int32 textureCount and that many names (each an int32 length counting the terminator, then
// the bytes), int32 entryCount and the entries: int32 meshIndex, textureIndex, glowKind,
// trailBone, trailEnabled; when trailEnabled is not 0 the trail block (int32 trailParam, three
// colour bytes, trailByte, float trailStart, trailEnd); int32 extraValue; IT2 only, 32
// placements of {int32 bone, position 3 x float, rotation x, y, z, w}. An entry is 24 bytes, 40
// with the trail block, and 1,024 bytes more in IT2.
//
// Every count is checked against the bytes left before anything is built. A damaged file fails
// the load; what was read before the damage (whole name sections, whole entries) stays until
// Clear.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/render/texture.h"

class C3DOMesh;
class qzByteReader;

inline constexpr int32_t kItemPlacementSlots = 32;
inline constexpr int32_t kItemEntryBytes = 24;
inline constexpr int32_t kItemTrailBytes = 16;
inline constexpr int32_t kItemPlacementBytes = 32;

struct SItemPlacement {
    int32_t bone = 0;
    float rotation[4] = {0, 0, 0, 0};  // quaternion x, y, z, w
    float position[3] = {0, 0, 0};
};

struct SItemModelEntry {
    int32_t meshIndex = 0;
    int32_t textureIndex = 0;
    int32_t trailParam = 0;
    float trailStart = 0;  // where the blade starts and ends along the trail bone
    float trailEnd = 0;
    uint8_t trailByte = 0;
    uint8_t trailColour[3] = {0, 0, 0};
    uint32_t trailBone = 0;
    uint32_t trailEnabled = 0;
    int32_t glowKind = 0;  // glow family 0..3, negative: none
    int32_t extraValue = 0;
    int32_t hasPlacements = 0;  // the list's version: 1 for IT2
    SItemPlacement placements[kItemPlacementSlots];
};

class CObjectData {
public:
    CObjectData();
    virtual ~CObjectData();
    CObjectData(const CObjectData&) = delete;
    CObjectData& operator=(const CObjectData&) = delete;

    // Clears the list and reads data/Item/fileName. False for a missing or damaged file.
    bool Load(const char* fileName);
    // The list from a file's bytes. False (the reader's failure recorded) for a wrong magic, a
    // negative or impossible count, a short read, a name longer than 259 characters or a path
    // that does not fit.
    bool Read(qzByteReader& source);
    // Deletes every mesh, texture and entry; counts and version 0.
    void Clear();

    // Entry n; null outside the list.
    const SItemModelEntry* Entry(int32_t n) const;
    // What an entry names; null when its index lies outside the arrays.
    C3DOMesh* MeshOf(const SItemModelEntry& entry) const;
    CTexture* TextureOf(const SItemModelEntry& entry) const;

    // The IT2 placement of a race (0..3), b (0 or 1, from race and job), sex and hand: ((race x 2
    // + b) x 2 + sex) x 2 + hand; -1 outside those values.
    static int32_t PlacementIndex(int32_t race, int32_t b, int32_t sex, int32_t hand);

    int32_t m_nMeshCount = 0;
    int32_t m_nTextureCount = 0;
    int32_t m_nEntryCount = 0;
    std::vector<std::unique_ptr<C3DOMesh>> m_Meshes;
    std::vector<std::unique_ptr<CTexture>> m_Textures;
    std::vector<SItemModelEntry> m_Entries;
    int32_t m_nVersion = 0;  // 0 ITM, 1 IT2
};

// The folder of the item model lists and of their mesh and texture folders.
inline constexpr const char* kItemListFolder = "data/Item";
