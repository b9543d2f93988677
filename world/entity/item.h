#pragma once
// CItem: a small item model object used two ways: an item lying on the ground after a drop (kept
// by the world under its object id; one of three shared drop models or the gold model, blinking
// softly, with a landing sound) and a weapon or shield model a character holds (the item's own
// static mesh from the item model list of its type group, attached to a bone of the character's
// skeleton, with its dye, shine, swing trail, attached effect and glows).
//
// Ownership: the mesh and texture are the list's, the item holds one reference on each; the
// glows, the trail and the attached effect are the item's.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/math/types.h"
#include "world/entity/character.h"

class C3DOMesh;
class CAniData;
class CObjectData;
class CParticleSystem;
class CSwordEffect;
class CTexture;
class CWeaponEffect;
struct SItemModelEntry;

// The item model list of a type group (the preload fills them).
CObjectData& ItemModelList(uint8_t typeGroup);
// Every list emptied (tests).
void ResetItemModelListsForTests();

// The shared ground models: the three drop models and the gold, each a mesh with its texture.
// Loads them once; false at the first that fails (the ones after it are not tried).
bool PreloadDropModels();
void ReleaseDropModels();
// Drop model 1..3, or 4 for the gold; null when not loaded.
C3DOMesh* DropModelMesh(int model);
CTexture* DropModelTexture(int model);

// The landing sound of a ground item of that item type.
const char* DropLandingSound(uint8_t itemType);
// The drop model (1..3, 4 for the gold) of a ground item of that item type.
int DropModelOf(uint8_t itemType);
// Seconds before a drop of that kind is shown.
float DropDelayOfKind(uint8_t dropKind);

// Where a held weapon goes: everything RenderAttached takes besides the item.
struct SWeaponAttach {
    int32_t state = 0;             // the character's state (2 attacking)
    CAniData* skeleton = nullptr;  // its skeleton's current pose
    float animationTime = 0.0f;
    int32_t boneCode = 0;
    int32_t noBlend = 0;
    float opacity = 1.0f;
    int32_t shine = 0;
    int32_t hand = 0;  // 0 or 1
    int32_t race = 0;
    int32_t job = 0;
    int32_t sex = 0;
    plat::math::Matrix world;  // the character's world transform
};

class CItem {
public:
    // A ground item without a model.
    CItem();
    // A ground item with its own model.
    CItem(uint8_t itemType, uint8_t itemTypeId);
    // A weapon model; a grade of 50 or more becomes 0.
    CItem(uint8_t itemType, int32_t modelIndex, uint8_t itemTypeId, uint8_t glowGrade);
    virtual ~CItem();
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;

    void LoadModel();
    // Steps and draws a ground item; speed scales the frame time.
    void RenderDropped(float speed);
    // Places, draws and steps a held weapon.
    void RenderAttached(const SWeaponAttach& at);
    // The held weapon's world transform; none when the placement cannot be made (a race, sex or
    // bone the skeleton does not have), and the weapon is then not drawn.
    std::optional<plat::math::Matrix> GetAttachMatrix(const SWeaponAttach& at);
    void RenderWithMatrix(const plat::math::Matrix& matrix);
    // The trail, then the attached effect.
    void RenderEffects();
    // The two glows, the effect id's and the grade's.
    void RenderGlows();
    void SetDye(const DYE_DATA& record) { CopyDyeRecord(dye, record); }

    // The model entry of the type group's list; null without one.
    const SItemModelEntry* ModelEntry() const;
    // The shine texture goes on items of these types.
    static bool IsShinyType(uint8_t itemType);

    uint32_t objectId = 0;
    int32_t modelIndex = 0;
    uint32_t reserved = 0;
    uint32_t ownerId = 0;  // the character the drop belongs to
    uint32_t expireTime = 0;
    C3DOMesh* mesh = nullptr;     // one reference held
    CTexture* texture = nullptr;  // one reference held
    std::unique_ptr<CWeaponEffect> effect;
    std::unique_ptr<CWeaponEffect> gradeEffect;
    plat::math::Vec3 position;
    plat::math::Vec3 direction{0.0f, 0.0f, -1.0f};
    plat::math::Vec3 up{0.0f, 1.0f, 0.0f};
    uint8_t shiny = 0;
    uint32_t hovered = 0;
    uint8_t type = 0;  // a ground item's item type; a weapon model's type group
    uint8_t typeId = 0;
    float dropDelay = 0.0f;
    uint8_t grade = 0;
    uint8_t fromEffect = 0;  // 1 when the drop came with drop kind 4
    std::unique_ptr<CSwordEffect> trail;
    std::unique_ptr<CParticleSystem> attachedEffect;
    float brightness = 1.0f;
    int32_t brightening = 0;
    int32_t loaded = 0;
    plat::math::Matrix effectMatrix;
    DYE_DATA dye;
    plat::math::Matrix localMatrix;
    // The item type a weapon model was made from (its information is looked up by it).
    uint8_t itemType = 0;

private:
    void DropModel();
};
