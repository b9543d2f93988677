/*
 * Keeps a private copy of the player's character and shows the item to dye on it. ShowItem works
 * out which dye record the item uses, dresses the copy and sets the render mode, dye index and
 * costume flag that ApplyDye and Render go by afterwards, so it has to run before either of them
 * can act on a new item. A companion takes a path of its own: the copy's pet is posed, stepped and
 * drawn in place of the figure.
 */
#include "ui/item/dyeing_render.h"

#include <cstring>

#include "app/render/render_device.h"
#include "platform/math/matrix.h"
#include "state/game_data.h"
#include "state/item_types.h"
#include "tables/datafile/item_info.h"
#include "tables/datafile/monster_info.h"
#include "ui/item/preview_figure.h"
#include "world/entity/companion.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace {

// Slots 0 to 16 are valid in this code; 17 is both the starting value for "no slot" and the upper
// bound of the check in ShowItem.
constexpr int32_t kNoEquipSlot = 17;
constexpr int32_t kCostumeEquipSlot = 15;
constexpr int32_t kPetDyeIndex = 16;
constexpr int32_t kPreviewSpeed = 1;

bool IsRideOrTransform(uint8_t type) {
    return type == 42 || type == 125;
}

bool IsCompanion(uint8_t type) {
    return type == 120 || type == 123;
}

}  // namespace

// Groups that share a case dye the same record: 16 and 31 both give 5. A group without a case
// gives 6.
int32_t GetDyeIndexOfItemType(uint8_t itemType) {
    switch (GetItemTypeGroup(itemType)) {
        case 16:
        case 31:
            return 5;
        case 17:
        case 32:
            return 0;
        case 18:
        case 33:
            return 2;
        case 19:
        case 34:
            return 7;
        case 20:
        case 22:
        case 35:
            return 1;
        case 21:
        case 36:
            return 3;
        case 23:
            return 4;
        case 121:
        case 122:
            return 16;
        case 150:
        case 151:
            return 15;
        default:
            return 6;
    }
}

CDyeingRender::~CDyeingRender() = default;

// The old character is destroyed here, so a pointer taken from Preview() earlier must not be used
// after this call.
void CDyeingRender::Reset() {
    m_pPreview = std::make_unique<CCharacter>();
    m_bCostume = 0;
    CCharacter& p = *m_pPreview;
    TakePlayerIdentity(p);
    const CGameData& game = g_GameData;
    const CCharacter* own = g_WorldMgr.myCharacter;
    if (own != nullptr) {
        std::memcpy(p.equipType, own->equipType, sizeof p.equipType);
        std::memcpy(p.equipTypeId, own->equipTypeId, sizeof p.equipTypeId);
        std::memcpy(p.equipGrade, own->equipGrade, sizeof p.equipGrade);
        std::memcpy(p.emblem, own->emblem, sizeof p.emblem);
        p.dyeSlotsDirect = own->dyeSlotsDirect;
        for (int i = 0; i < CCharacter::kEquipSlots; ++i) {
            CopyDyeRecord(p.dyes[i], own->dyes[i]);
        }
        // The costume's dye lives outside the slot records and is taken over only while the
        // costume is on.
        if (own->costumeOn != 0) {
            CopyDyeRecord(p.costumeDye, own->costumeDye);
        }
    } else {
        // Without a character in the world only types and type ids are filled in, from the
        // equipment bag; grades, emblem and dyes stay as the new character has them.
        for (int s = 0; s < CCharacter::kEquipSlots; ++s) {
            p.equipType[s] = game.m_Bags[kEquipmentBag][s].type;
            p.equipTypeId[s] = game.m_Bags[kEquipmentBag][s].typeId;
        }
    }
    p.appearanceState = kAppearanceKnown;
    p.ApplyAppearance();
}

void CDyeingRender::ShowItem(uint8_t type, uint8_t typeId, const DYE_DATA& dye, int32_t dyeKind) {
    m_ItemType = type;
    m_ItemTypeId = typeId;
    m_DyeKind = dyeKind;
    m_RenderMode = kRenderCharacter;
    if (!m_pPreview) {
        Reset();
    }
    int32_t index = GetDyeIndexOfItemType(type);
    if (IsCompanion(type)) {
        // Companions and rides or transforms bypass the group table and use the fixed records 14
        // and 13.
        index = 14;
    } else if (IsRideOrTransform(type)) {
        index = 13;
    }
    m_DyeIndex = index;
    m_bCostume = 0;
    CCharacter* p = m_pPreview.get();
    // With direct dye slots the figure's equipment stays as it is and only the dye record changes.
    if (p->dyeSlotsDirect == 0) {
        int equipSlot = kNoEquipSlot;
        p->DyeSlotToEquipSlot(index, equipSlot);
        if (equipSlot < 0 || equipSlot >= kNoEquipSlot) {
            // Nothing the figure can wear: it stays as the player stands.
            Reset();
            // Reset has replaced the character p points to, so p must not be used from here on.
            return;
        }
        p->equipType[equipSlot] = type;
        p->equipTypeId[equipSlot] = typeId;
        // With the costume on, slot 15 has its own record; this flag sends ApplyDye to costumeDye
        // instead of dyes[m_DyeIndex].
        m_bCostume = equipSlot == kCostumeEquipSlot && p->costumeOn != 0 ? 1 : 0;
    }
    // This needs m_DyeIndex and m_bCostume already set for the new item.
    ApplyDye(dye);
    p->ApplyAppearance();
    if (IsCompanion(type)) {
        ShowCompanion();
    }
    if (IsRideOrTransform(type)) {
        m_RenderMode = kRenderTransform;
        if (const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(type, typeId)) {
            p->BeginTransform(*info, 0);
        }
    }
}

void CDyeingRender::ShowCompanion() {
    const ITEM_INFO* item = g_GameData.m_DataFile.GetItemInfo(m_ItemType, m_ItemTypeId);
    if (item == nullptr) {
        return;
    }
    CCharacter& p = *m_pPreview;
    // The wearing set above brought the item's companion; under the equipment set the figure
    // keeps the player's own, which is not the one being dyed.
    if (p.pet == nullptr || p.pet->monsterId != CompanionMonsterId(*item)) {
        p.SetPet(item);
    }
    // Without a pet the mode stays at character, so Render falls back to the figure.
    if (p.pet == nullptr) {
        return;
    }
    m_RenderMode = kRenderCompanion;
    CMonster& pet = *p.pet;
    // A companion already idling keeps its frame; one in another motion starts idle at frame 0
    // without a blend.
    if (pet.HasMotion(kMonsterIdle) && pet.motion != kMonsterIdle) {
        pet.motion = kMonsterIdle;
        pet.frame = 0.0f;
        pet.blending = 0;
    }
}

float CDyeingRender::CompanionScale() const {
    const CDataFile& data = g_GameData.m_DataFile;
    const ITEM_INFO* item = data.GetItemInfo(m_ItemType, m_ItemTypeId);
    const MONSTER_INFO* monster =
        item != nullptr ? data.GetMonsterInfo(CompanionMonsterId(*item)) : nullptr;
    return monster != nullptr && monster->haspetsize != 0 ? monster->DyeingSize
                                                          : kDefaultCompanionScale;
}

void CDyeingRender::Animate() {
    if (m_RenderMode == kRenderCompanion && m_pPreview && m_pPreview->pet != nullptr) {
        m_pPreview->pet->UpdateAnimation();
    }
}

void CDyeingRender::ApplyDye(const DYE_DATA& dye) {
    if (!m_pPreview) {
        return;
    }
    // The costume flag wins over the index, and an index outside the records writes nothing.
    if (m_bCostume != 0) {
        CopyDyeRecord(m_pPreview->costumeDye, dye);
    } else if (m_DyeIndex >= 0 && m_DyeIndex < CCharacter::kEquipSlots) {
        CopyDyeRecord(m_pPreview->dyes[m_DyeIndex], dye);
    }
}

void CDyeingRender::Render() {
    if (!m_pPreview) {
        return;
    }
    if (m_RenderMode == kRenderCompanion) {
        RenderCompanion();
        return;
    }
    if (m_DyeIndex == kPetDyeIndex) {
        m_pPreview->UpdatePet();
    }
    m_pPreview->RenderPreview(static_cast<float>(kPreviewSpeed));
}

void CDyeingRender::RenderCompanion() {
    CMonster* pet = m_pPreview->pet;
    if (pet == nullptr) {
        return;
    }
    CRenderDevice& rd = CRenderDevice::Get();
    const plat::math::Matrix world = rd.m_matWorld;
    const float height = CompanionHeight(*pet);
    if (height > kCompanionTallest) {
        // A companion 2.3 high at scale 0.8 is lowered by (2.3 - 1.8) * 0.8 = 0.4.
        const float drop = (height - kCompanionTallest) * CompanionScale();
        rd.SetWorld(
            plat::math::MatrixMultiply(plat::math::MatrixTranslation(0.0f, -drop, 0.0f), world));
    }
    pet->Render(1);
    // The caller's matrix goes back, so the drop does not carry over to the next thing drawn.
    rd.SetWorld(world);
}
