/*
 * Adapts a CCharacter to the interface the lobby screens use, in two modes. An owned preview is
 * filled from a character slot or from edited preview bytes, while a borrowed view works on a
 * character of the world through a separate set of look values. Edits stay in those buffers until
 * an appearance or part call copies them into the character, so changing a buffer alone has no
 * full effect. Drawing and motion requests go straight to the character or its mount. The borrowed
 * view is a single shared object that is pointed at another character on demand.
 */
#include "world/entity/character_lobby.h"

#include <algorithm>
#include <cstring>

#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "effect/shadow.h"
#include "model/action_list.h"
#include "platform/core/clock.h"
#include "state/char_select.h"
#include "world/entity/character.h"
#include "world/entity/item.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace {

// The mount values index a CMonster's motions and the others a character's, so the two sets are
// not interchangeable.
constexpr int kSelectPose = 19;
constexpr int kMountIdle = 6;
constexpr int kDressMotion = 17;
constexpr int kMountDressMotion = 8;

// m_owned decides the mode: when set, m_bytes is the edit buffer and Look returns null; when
// empty, m_look is the buffer and PreviewBytes returns null. Callers can tell the modes apart by
// which one is null.
class CLobbyCharacter final : public ILobbyCharacter {
public:
    // A preview of its own, or a view of a world character (borrowed).
    CLobbyCharacter() : m_owned(std::make_unique<CCharacter>()), m_c(m_owned.get()) {
        m_c->loadNow = 1;
    }
    // May be given null, as the shared view is at first. Attach must then supply a character
    // before other calls, because they use m_c without testing it.
    explicit CLobbyCharacter(CCharacter* borrowed) : m_c(borrowed) { TakeLook(); }

    void Attach(CCharacter* character) {
        // Both pointer and id are compared, since the same object may come to stand for another
        // character. When both match, the look is not read again and unfinished edits survive.
        if (character != m_c || character->objectId != m_id) {
            m_c = character;
            m_id = character->objectId;
            TakeLook();
        }
    }
    CCharacter* Body() { return m_c; }

    void BuildFromSlot(const CHARSELECT_SLOT& slot) override {
        CCharacter& c = *m_c;
        c.objectId = slot.charId;
        c.race = slot.bytes[0];
        c.mode = slot.bytes[1];
        c.hair = slot.bytes[2];
        c.face = slot.bytes[3];
        c.size = slot.bytes[4];
        c.job = slot.bytes[5];
        c.sex = slot.bytes[6];
        std::memcpy(c.equipType, slot.block1, sizeof c.equipType);
        std::memcpy(c.equipTypeId, slot.block2, sizeof c.equipTypeId);
        for (int i = 0; i < CCharacter::kEquipSlots; ++i) {
            int index = 0;
            c.EquipSlotToDyeIndex(i, index);
            // Slots whose dye index falls outside the array are skipped, which keeps the writes
            // below within dyes.
            if (index < 0 || index >= CCharacter::kEquipSlots) {
                continue;
            }
            for (int e = 0; e < 3; ++e) {
                c.dyes[index].entries[e] = {slot.equipment[i][e].type, slot.equipment[i][e].value1,
                                            slot.equipment[i][e].value2};
            }
        }
        // Slot 15 has its own dye record, filled only when something is worn there; otherwise
        // costumeDye keeps its earlier values.
        if (c.equipType[15] != 0) {
            for (int e = 0; e < 3; ++e) {
                c.costumeDye.entries[e] = {slot.equipment[15][e].type, slot.equipment[15][e].value1,
                                           slot.equipment[15][e].value2};
            }
        }
        std::memcpy(c.emblem, slot.block3, sizeof c.emblem);
        char name[CCharacter::kNameBytes] = {};
        // At most one byte less than the zeroed buffer is copied, so the name ends in a zero even
        // if the slot's field is full.
        std::memcpy(name, slot.name, std::min(sizeof slot.name, sizeof name - 1));
        c.SetName(name);
        c.appearanceState = 2;
        // Calls the character directly. This class's own ApplyAppearance would run Sync first and
        // write m_bytes over the race, sex, face and other values just taken from the slot.
        c.ApplyAppearance();
    }

    void SetTransparency(int32_t state) override {
        m_transparency = state;
        // Only state 2 makes the figure translucent; other values are just remembered for
        // Transparency.
        m_c->translucent = state == 2 ? 1 : 0;
    }
    int32_t Transparency() const override { return m_transparency; }

    void Place(const plat::math::Vec3& position, const plat::math::Vec3& facing) override {
        CCharacter& c = *m_c;
        const float p[3] = {position.x, position.y, position.z};
        // Current, last and target position are set together, so the figure stands still and does
        // not walk from or toward an old place. A pet is moved with it for the same reason.
        std::memcpy(c.position, p, sizeof p);
        std::memcpy(c.lastPosition, p, sizeof p);
        std::memcpy(c.targetPosition, p, sizeof p);
        c.direction[0] = facing.x;
        c.direction[1] = facing.y;
        c.direction[2] = facing.z;
        if (c.pet != nullptr) {
            c.pet->position = position;
            c.pet->targetPosition = position;
            c.pet->facing = facing;
        }
    }

    void PlaySelectPose() override {
        CCharacter& c = *m_c;
        // A ridden model takes precedence over a shape model, and either one takes the pose in
        // place of the character. A mount switches at once, while the character gets a pending
        // motion, and only if none is waiting already.
        if (CMonster* mount = c.rideModel != nullptr ? c.rideModel : c.shapeModel) {
            if (mount->motion != kMountIdle) {
                mount->motion = kMountIdle;
            }
        } else if (c.motion != kSelectPose && c.motionPending == 0) {
            c.nextMotion = kSelectPose;
            c.motionBlend = 0.0f;
            c.motionPending = 1;
        }
    }

    void Update(uint32_t /*nowMs*/) override { m_c->Update(nullptr); }
    void Render() override { m_c->Render(1); }

    void RenderGroundShadow() override {
        CCharacter& c = *m_c;
        // The lift applies only while the shadow is rendered. The height is put back before the
        // ground patch is drawn, and also when nothing was drawn.
        c.position[1] += 0.9f;
        const int drawn = c.RenderShadow();
        c.position[1] -= 0.9f;
        if (drawn != 0) {
            g_WorldMgr.terrain.DrawGroundPatch(0.0f, c.position[0], c.position[2]);
            // The projected coordinates are the patch's only: what draws next (the screens'
            // images) takes its own.
            if (plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice()) {
                device->SetTextureStageState(0, plat::gfx::StageState::TexCoordIndex, 0u);
                device->SetTextureStageState(0, plat::gfx::StageState::TextureTransformFlags,
                                             plat::gfx::texture_transform::Disable);
            }
        }
    }
    // The held weapons' trails and attached effects, and their glows with WEAPONEFF on; the
    // bone effects are drawn by their own owners.
    void RenderWeaponEffects() override {
        for (CItem* weapon : m_c->weapons) {
            if (weapon == nullptr) {
                continue;
            }
            weapon->RenderEffects();
            if (g_Settings.VIDEO.WEAPONEFF != 0) {
                weapon->RenderGlows();
            }
        }
    }
    void RenderBoneEffects() override {}

    // Draws the character at the origin, facing -Z, with size 2 and at time 0 of its current
    // motion, then restores everything it changed. A new exit between saving and restoring would
    // leave a world character displaced.
    void RenderPortraitPose() override {
        CCharacter& c = *m_c;
        float position[3], direction[3];
        std::memcpy(position, c.position, sizeof position);
        std::memcpy(direction, c.direction, sizeof direction);
        const uint8_t size = c.size;
        const float time = c.motionTime;
        c.position[0] = c.position[1] = c.position[2] = 0.0f;
        c.direction[0] = 0.0f;
        c.direction[1] = 0.0f;
        c.direction[2] = -1.0f;
        c.size = 2;
        c.motionTime = 0.0f;
        c.Render(0);
        std::memcpy(c.position, position, sizeof position);
        std::memcpy(c.direction, direction, sizeof direction);
        c.size = size;
        c.motionTime = time;
    }

    LobbyCharacterLook* Look() override { return m_owned ? nullptr : &m_look; }

    void ApplyAppearance() override {
        // The edits go in first, then the character works out its parts. For a borrowed one the
        // resulting body kind and the face and hair parts are read back, so the look matches what
        // is worn.
        Sync();
        m_c->ApplyAppearance();
        if (!m_owned) {
            m_look.armourVariant = m_c->bodyKind;
            m_look.facePart = static_cast<uint32_t>(m_c->partIds[4]);
            m_look.hairPart = static_cast<uint32_t>(m_c->partIds[5]);
        }
    }

    void SetPartModel(int32_t part) override {
        if (part < 0 || part >= CCharacter::kPartCount) {
            return;
        }
        Sync();
        // An owned preview takes any part id from its bytes. A borrowed one has edited ids only
        // for 4 (face) and 5 (hair); part 2, for example, is rebuilt from the id the character
        // already holds.
        if (m_owned) {
            m_c->partIds[part] = m_bytes.parts[part];
        } else if (part == 4) {
            m_c->partIds[4] = static_cast<int32_t>(m_look.facePart);
        } else if (part == 5) {
            m_c->partIds[5] = static_cast<int32_t>(m_look.hairPart);
        }
        m_c->SetPartModel(part);
    }

    void RenderPreview(int32_t speed) override {
        // The edited height of a borrowed character takes effect at each preview draw, without
        // waiting for Sync. An owned one gets its size through Sync or BuildFromSlot.
        if (!m_owned) {
            m_c->size = m_look.height;
        }
        m_c->RenderPreview(static_cast<float>(speed));
    }

    LobbyPreviewBytes* PreviewBytes() override { return m_owned ? &m_bytes : nullptr; }

    bool IsAnimationReady() const override {
        const CCharacter& c = *m_c;
        // The motion is checked against the list's count before it is used as an index. A loaded
        // animation without bones also counts as not ready.
        if (c.actionList == nullptr || !c.actionList->IsLoaded() || c.motion < 0 ||
            c.motion >= c.actionList->m_nCount) {
            return false;
        }
        const CAniData* animation = c.actionList->GetAnimation(c.motion);
        return animation != nullptr && animation->IsLoaded() && !animation->m_Bones.empty();
    }

    float ReferenceBoneHeight() const override {
        const CCharacter& c = *m_c;
        if (c.actionList == nullptr) {
            return 0.0f;
        }
        const CAniData* animation = c.actionList->GetAnimation(c.motion);
        if (animation == nullptr || animation->m_Bones.empty()) {
            return 0.0f;
        }
        // The height comes from bone 0's bind matrix, not its current one, so it does not change
        // as the motion plays. Without an animation or bones the result is 0.
        return animation->m_Bones[0].bindMatrix.m[3][1];
    }

    bool RenderAttachments() override { return m_c->RenderShadow() != 0; }

    void ReleaseWeapons() override { m_c->ReleaseWeapons(); }
    // Type, type id and enchant level of each hand.
    void SetPreviewWeapons(const int32_t (&values)[6]) override {
        // Each value is narrowed to a byte, so it must lie in 0 to 255; 256 would arrive as 0.
        m_c->SetPreviewWeapons(static_cast<uint8_t>(values[0]), static_cast<uint8_t>(values[1]),
                               static_cast<uint8_t>(values[2]), static_cast<uint8_t>(values[3]),
                               static_cast<uint8_t>(values[4]), static_cast<uint8_t>(values[5]));
    }

    void RequestDressMotion() override {
        CCharacter& c = *m_c;
        // Only a character in state 0 with no motion lock may start the dress motion, so an action
        // or a death is not overridden.
        if (c.state != 0 || c.motionLock != 0) {
            return;
        }
        if (CMonster* mount = c.rideModel != nullptr ? c.rideModel : c.shapeModel) {
            if (mount->motion != kMountDressMotion && mount->blending == 0) {
                mount->motion = kMountDressMotion;
            }
            return;
        }
        if (c.motion == kDressMotion || (c.motionPending != 0 && c.nextMotion == kDressMotion)) {
            return;
        }
        // Unlike the select pose, this starts at once: time returns to 0 and any waiting motion is
        // discarded. The test above keeps repeated requests from restarting it.
        c.motion = kDressMotion;
        c.motionTime = 0.0f;
        c.motionPending = 0;
        c.motionBlend = 0.0f;
    }

private:
    // The bytes the screens edit, into the character.
    void Sync() {
        CCharacter& c = *m_c;
        // An owned preview receives all of its edited values, including country and job. A
        // borrowed character gets hair, face, size, sex, race and the type in equipment slot 0;
        // its country, job and other equipment stay as they are.
        if (m_owned) {
            c.country = m_bytes.faction;
            c.sex = m_bytes.sex;
            c.race = m_bytes.race;
            c.size = m_bytes.height;
            c.job = m_bytes.job;
            c.previewHelmet = m_bytes.helmetShown;
            c.face = static_cast<uint8_t>(m_bytes.parts[4]);
            c.hair = static_cast<uint8_t>(m_bytes.parts[5]);
            c.appearanceState = 2;
        } else {
            c.hair = m_look.hair;
            c.face = m_look.face;
            c.size = m_look.height;
            c.sex = m_look.sex;
            c.race = m_look.race;
            c.equipType[0] = m_look.helmetType;
        }
    }
    void TakeLook() {
        if (m_c == nullptr) {
            return;
        }
        const CCharacter& c = *m_c;
        m_look.hair = c.hair;
        m_look.face = c.face;
        m_look.height = c.size;
        m_look.sex = c.sex;
        m_look.race = c.race;
        m_look.armourVariant = c.bodyKind;
        m_look.helmetType = c.equipType[0];
        m_look.facePart = static_cast<uint32_t>(c.partIds[4]);
        m_look.hairPart = static_cast<uint32_t>(c.partIds[5]);
    }

    // Must stay declared before m_c: members are initialised in declaration order, and the default
    // constructor sets m_c from m_owned.get().
    std::unique_ptr<CCharacter> m_owned;
    CCharacter* m_c = nullptr;
    uint32_t m_id = 0;
    int32_t m_transparency = 0;
    LobbyPreviewBytes m_bytes;
    LobbyCharacterLook m_look;
};

}  // namespace

std::unique_ptr<ILobbyCharacter> MakeLobbyCharacter() {
    return std::make_unique<CLobbyCharacter>();
}

ILobbyCharacter* FindLobbyCharacter(uint32_t id) {
    // One view serves every caller. Asking for id 7 and then id 9 returns the same pointer twice;
    // after the second call both refer to 9, and unapplied edits for 7 are gone.
    static CLobbyCharacter view(nullptr);
    CCharacter* found = g_WorldMgr.FindCharacter(id);
    if (found == nullptr) {
        return nullptr;
    }
    view.Attach(found);
    return &view;
}

CCharacter* LobbyCharacterBody(ILobbyCharacter& view) {
    // The cast is unchecked, so only views of this file's class may be passed.
    return static_cast<CLobbyCharacter&>(view).Body();
}
