#pragma once
// The 3D characters the lobby screens show (the character select's preview), as the screens see
// them. The world's character class stands behind it; without one the screens show no preview.

#include <cstdint>

#include "platform/math/types.h"

struct CHARSELECT_SLOT;

// The bytes of the own character that the change-of-look window edits in place.
struct LobbyCharacterLook {
    uint8_t hair = 0;
    uint8_t face = 0;
    uint8_t height = 0;  // 0..4
    uint8_t sex = 0;     // 0 male, 1 female
    uint8_t race = 0;
    uint8_t armourVariant = 0;
    uint8_t helmetType = 0;  // item type of the worn helmet
    uint32_t facePart = 0;   // part 4
    uint32_t hairPart = 0;   // part 5
};

class ILobbyCharacter {
public:
    virtual ~ILobbyCharacter() = default;
    // Object id, race, appearance, equipment, dyes, further appearance data and the name (at most
    // 20 characters) from a slot, then the body built; the ground decal is allowed.
    virtual void BuildFromSlot(const CHARSELECT_SLOT& slot) = 0;
    // 0 solid, 2 translucent.
    virtual void SetTransparency(int32_t state) = 0;
    virtual int32_t Transparency() const = 0;
    // Position (the previous position too) and facing; a companion follows.
    virtual void Place(const plat::math::Vec3& position, const plat::math::Vec3& facing) = 0;
    // The select pose: motion 19, or motion 6 of the mount when riding or transformed.
    virtual void PlaySelectPose() = 0;
    virtual void Update(uint32_t nowMs) = 0;
    virtual void Render() = 0;
    // The ground shadow laid on the select world's terrain, the held weapons' effects (glows,
    // enchant particles, swing trails when weapon trails are on) and the bone effects.
    virtual void RenderGroundShadow() = 0;
    virtual void RenderWeaponEffects() = 0;
    virtual void RenderBoneEffects() = 0;
    // Drawn once at the origin facing (0, 0, -1) with size class 2 and no motion; everything put
    // back afterwards.
    virtual void RenderPortraitPose() = 0;

    // The own character as the change-of-look window sees it. The defaults keep a preview that
    // has no such bytes out of that window: no look (the window closes), nothing rebuilt.
    virtual LobbyCharacterLook* Look() { return nullptr; }
    // Rebuilds the body from the look; face and hair parts come from the face and hair bytes.
    virtual void ApplyAppearance() {}
    // Reloads one body part (4 face, 5 hair) from its part id.
    virtual void SetPartModel(int32_t part) { (void)part; }
    // Draws the character with the current world, view and projection.
    virtual void RenderPreview(int32_t size) { (void)size; }
};

// The option sheet the lobby opens over itself (graphics, sound, user and key options).
class ILobbyOptionSheet {
public:
    virtual ~ILobbyOptionSheet() = default;
    // 1 when the sheet took the input.
    virtual int Update() = 0;
    virtual void Draw() = 0;
    // Takes the current settings again.
    virtual void Reload() = 0;
    virtual void MoveTo(int32_t x, int32_t y) = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
};
