#pragma once
// The 3D characters the lobby screens show (the character select's preview), as the screens see
// them. The world's character class stands behind it; without one the screens show no preview.

#include <cstdint>

#include "platform/math/types.h"

struct CHARSELECT_SLOT;

// The bytes of a new character that the creation screen sets on its preview before
// ApplyAppearance builds the body.
struct LobbyPreviewBytes {
    uint8_t faction = 0;  // 0 Light, 1 Fury
    uint8_t sex = 0;
    uint8_t race = 0;
    uint8_t height = 2;  // 0..4
    uint8_t job = 0;
    uint8_t preview = 0;      // set: a character of the creation screen
    uint8_t helmetShown = 0;  // the head part shows a helmet instead of the hair
    int32_t displayMode = 0;  // 1: the lobby's preview
    // Part ids of the six body parts (0 shirt, 1 gauntlets, 2 pants, 3 boots, 4 face, 5 head).
    int32_t parts[6] = {};
};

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

    // The own character as the change-of-look window sees it; null when the character has no
    // such bytes (the window then closes).
    virtual LobbyCharacterLook* Look() = 0;
    // Rebuilds the body from the look; face and hair parts come from the face and hair bytes.
    virtual void ApplyAppearance() = 0;
    // Reloads one body part (4 face, 5 hair) from its part id.
    virtual void SetPartModel(int32_t part) = 0;
    // Draws the character with the current world, view and projection.
    virtual void RenderPreview(int32_t size) = 0;

    // The creation screen's preview; null without bytes (the screen then dresses nothing).
    virtual LobbyPreviewBytes* PreviewBytes() = 0;
    // The action list is loaded, the current motion lies in it, its animation is loaded and the
    // character has a skeleton.
    virtual bool IsAnimationReady() const = 0;
    // The height of the skeleton's reference bone in the current animation (0 without bone data).
    virtual float ReferenceBoneHeight() const = 0;
    // The equipment's attachments; true when something was drawn.
    virtual bool RenderAttachments() = 0;
    // Frees the two held weapon models.
    virtual void ReleaseWeapons() = 0;
    // Creates the two held weapons from type, type id and enchant level each (type 0: none).
    virtual void SetPreviewWeapons(const int32_t (&values)[6]) = 0;
    // Unless busy: plays motion 17 from its first frame (motion 8 of a ride or shape it carries),
    // unless it already plays or waits for it.
    virtual void RequestDressMotion() = 0;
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
