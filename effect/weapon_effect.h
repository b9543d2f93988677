#pragma once
// Weapon glows: a CWeaponEffect is a set of emitters, each streaming small textured billboards
// off a weapon (or swirling them round it, or hanging one on it) from a fixed pool. Glows are made
// from the rows of an effect table (.Seff): the weapon table, whose row follows a weapon's
// enchant grade and kind, and the world's scenery tables.
//
// .Seff layout (little-endian): int32 version; six uint16 (skipped); int32 row count; then for
// slots 0..999 while fewer rows than the count were read: int32 row index, and when it equals the
// slot, int32 entry count and the entries. An entry: int32 rate; float speed variation; int32
// blend mode; int32 kind; int32 lifetime (ms); float alpha; int32 n and n UTF-16 units of the
// texture name; bytes red, green, blue; float offset x, y, z; float radius; float half-size; byte
// attached; float angular speed; float size variation (version > 2); float rise (version > 3);
// int32 reserved (version > 5).
//
// Main thread only. Billboard ages use the millisecond clock.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/math/types.h"

class SRoamSceneChunk;

inline constexpr int32_t kWeaponEffectRows = 1000;
inline constexpr int32_t kWeaponEffectEntries = 10;
inline constexpr int32_t kWeaponEffectNameUnits = 128;  // with the terminator
inline constexpr int32_t kWeaponBillboards = 2000;
inline constexpr int32_t kWeaponEffectMostRate = 1000;  // billboards per second

struct WEAPON_EFFECT_ENTRY {
    int32_t rate = 0;
    float speedVariation = 0.0f;
    int32_t blendMode = 0;
    int32_t kind = 0;
    int32_t lifetime = 0;
    float alpha = 0.0f;
    char16_t textureName[kWeaponEffectNameUnits] = {};
    uint8_t red = 0, green = 0, blue = 0;
    plat::math::Vec3 offset;
    float radius = 0.0f;
    float halfSize = 0.0f;
    uint8_t attached = 0;
    float angularSpeed = 0.0f;
    float sizeVariation = 0.01f;
    float rise = 0.0f;
    int32_t reserved = -999;
};

struct WEAPON_EFFECT_ROW {
    int32_t entryCount = 0;
    int32_t rowIndex = 0;
    std::unique_ptr<WEAPON_EFFECT_ENTRY> entries[kWeaponEffectEntries];
};

class CWeaponEffect;

class CWeaponEffectTable {
public:
    // Replaces the table by the .Seff file at path among the mounted assets: 1 when it was read.
    // A missing file leaves an empty table (0); a damaged one is reported and leaves it empty.
    static int Load(const char* path, CWeaponEffectTable& table);
    // The same from bytes; path names them in the report.
    bool Read(std::span<const uint8_t> bytes, const char* path = "");
    void Clear();

    // A new effect with one emitter per entry of the row; null for no table or an empty slot.
    static std::unique_ptr<CWeaponEffect> CreateEffect(const CWeaponEffectTable* table,
                                                       int32_t row);
    // From the weapon table: a grade above 10 counts as 10, the kind must be below 16 and the
    // row grade + kind x 6 - 10 at least 1 and present.
    static std::unique_ptr<CWeaponEffect> CreateWeaponEffect(uint8_t grade, uint8_t kind);

    int32_t m_nRowCount = 0;
    std::unique_ptr<WEAPON_EFFECT_ROW> m_Rows[kWeaponEffectRows];
};

// The weapon table, read by LoadWeaponEffectTable.
extern CWeaponEffectTable g_WeaponEffectTable;
inline constexpr const char* kWeaponEffectTablePath = "data/effect/Weapon.Seff";
int LoadWeaponEffectTable();

// One billboard of an emitter's pool.
struct CWeaponBillboard {
    plat::math::Matrix local;  // the start point
    plat::math::Vec3 displacement;
    uint8_t red = 255, green = 255, blue = 255;
    float alpha = 0.0f;
    plat::math::Vec3 direction;
    float speed = 0.0f;
    uint32_t start = 0;  // milliseconds
    uint8_t free = 1;
    int32_t lifetime = 1000;
    int32_t fading = 1;
    float size = 0.1f;
    float heightScale = 1.0f;
    float widthScale = 1.0f;
    float rise = 0.0f;
};

class CWeaponEffectEmitter {
public:
    CWeaponEffectEmitter();

    // One frame of t seconds: emits by the rate (kind 5: one billboard in its start state).
    void Update(float t);
    // Draws the live billboards (kinds other than 5 age them first); nothing before the first
    // emission made the quad.
    void Render(float t);
    // Emits one billboard: its slot, or -1 (disabled, the pool full, or no quad).
    int32_t Emit();
    // Loads the texture "data/effect/dds/<name>"; false leaves the emitter untextured.
    bool LoadTexture();

    int32_t m_nRate = 0;
    float m_fSpeedVariation = 0.0f;
    int32_t m_nBlendMode = 0;
    int32_t m_nKind = 0;
    int32_t m_nLifetime = 1000;
    float m_fAlpha = 0.0f;
    char16_t m_TextureName[kWeaponEffectNameUnits] = {};
    uint32_t m_nLastUpdate = 0;
    std::unique_ptr<CWeaponBillboard[]> m_pBillboards;
    uint8_t m_byRed = 0, m_byGreen = 0, m_byBlue = 0;
    plat::gfx::Ref<plat::gfx::ITexture> m_pTexture;
    plat::gfx::Ref<plat::gfx::IVertexBuffer> m_pQuad;
    const plat::math::Matrix* m_pBillboardMatrix = nullptr;
    plat::math::Vec3 m_vOffset;
    float m_fRadius = 5.0f;
    int32_t m_nIndex = -1;
    float m_fHalfSize = 0.0f;
    float m_fAngle = 0.0f;
    float m_fAngularSpeed = 1.0f;
    uint8_t m_bAttached = 0;
    float m_fSizeVariation = 0.01f;
    float m_fRise = 0.0f;
    int32_t m_nReserved = -999;
    uint32_t m_nEmitTimer = 0;
    uint8_t m_byShape = 1;
    int32_t m_bDisabled = 0;
    int32_t m_bSnapToGround = 0;
    const SRoamSceneChunk* m_pTerrain = nullptr;
    plat::math::Matrix m_matWorld;

private:
    plat::math::Matrix CirclePoint();
    bool MakeQuad();
    void AgeBillboard(CWeaponBillboard& b, float t) const;
    void DrawBillboard(plat::gfx::IDevice& device, CWeaponBillboard& b, float t) const;
};

class CWeaponEffect {
public:
    CWeaponEffect() = default;
    CWeaponEffect(const CWeaponEffect&) = delete;
    CWeaponEffect& operator=(const CWeaponEffect&) = delete;

    // A new emitter at the end of the list with the stock settings (its creator overwrites them).
    CWeaponEffectEmitter* AddEmitter();
    void SetWorldMatrix(const plat::math::Matrix& world);
    // Every emitter with the frame time.
    void Update();
    // Every emitter under this frame's camera-facing matrix.
    void Render();

    std::vector<std::unique_ptr<CWeaponEffectEmitter>> m_Emitters;
    int32_t m_nWord0 = -1;
    int32_t m_nWord1 = 1;

private:
    plat::math::Matrix m_matBillboard;
};
