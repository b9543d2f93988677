/*
 * Keeps a private copy of the player's character and a separate companion model, dresses or swaps
 * them with goods being tried on, and renders one of them inside the shop window. The reset
 * methods rebuild each model from what the player wears now, and TryOn then changes only these
 * copies, never the player's character. SetTurn and Step maintain one angle shared by both models,
 * which Render uses. Render borrows the device's transforms and puts them back before returning.
 */
#include "ui/trade/point_shop_preview.h"

#include <cmath>
#include <cstring>

#include "app/render/render_device.h"
#include "platform/math/matrix.h"
#include "state/game_data.h"
#include "state/item_types.h"
#include "tables/datafile/goods_info.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace {

constexpr int kCloakSlot = 7;
constexpr int kCompanionSlot = 14;
constexpr int kCostumeSlot = 15;
// The model stands at depth 100, between the clip planes at 1 and 200. At scale 120 it can reach
// (100 - 1) / 120 = 0.825 model units towards the viewer before being cut off.
constexpr float kNear = 1.0f, kFar = 200.0f, kDepth = 100.0f;
constexpr float kPi = 3.14159265f;
// Where the figure stands in the window, from its top.
constexpr int32_t kFeetY = 430;

// Puts the three transforms on the device as they are kept.
void ApplyTransforms(CRenderDevice& rd) {
    if (plat::gfx::IDevice* d = rd.GetDevice()) {
        d->SetTransform(plat::gfx::TransformType::World, rd.m_matWorld);
        d->SetTransform(plat::gfx::TransformType::View, rd.m_matView);
        d->SetTransform(plat::gfx::TransformType::Projection, rd.m_matProjection);
    }
}

}  // namespace

CPointShopPreview::CPointShopPreview() = default;
CPointShopPreview::~CPointShopPreview() = default;

// Builds a new figure, so everything tried on before is dropped. Without an own character there is
// no figure, which TryOn and Render both check for.
void CPointShopPreview::ResetFigure() {
    const CCharacter* own = g_WorldMgr.myCharacter;
    if (own == nullptr) {
        m_pFigure.reset();
        return;
    }
    m_pFigure = std::make_unique<CCharacter>();
    CCharacter& c = *m_pFigure;
    c.loadNow = 1;
    c.race = own->race;
    c.sex = own->sex;
    c.job = own->job;
    c.hair = own->hair;
    c.face = own->face;
    c.size = own->size;
    c.country = own->country;
    std::memcpy(c.equipType, own->equipType, sizeof c.equipType);
    std::memcpy(c.equipTypeId, own->equipTypeId, sizeof c.equipTypeId);
    std::memcpy(c.equipGrade, own->equipGrade, sizeof c.equipGrade);
    for (int slot = 0; slot < CCharacter::kEquipSlots; ++slot) {
        CopyDyeRecord(c.dyes[slot], own->dyes[slot]);
    }
    // The figure shows the clothes alone: no costume, no cloak, and the companion has a
    // preview of its own.
    for (const int slot : {kCloakSlot, kCompanionSlot, kCostumeSlot}) {
        c.equipType[slot] = 0;
        c.equipTypeId[slot] = 0;
    }
    c.appearanceState = kAppearanceKnown;
    // Must come last: the looks are applied from the fields filled in above.
    c.ApplyAppearance();
}

void CPointShopPreview::ResetCompanion() {
    // Dropped first, so each early exit leaves no companion rather than the previous one.
    m_pCompanion.reset();
    const CCharacter* own = g_WorldMgr.myCharacter;
    if (own == nullptr || own->equipType[kCompanionSlot] == 0) {
        return;
    }
    if (const ITEM_INFO* item = g_GameData.m_DataFile.GetItemInfo(
            own->equipType[kCompanionSlot], own->equipTypeId[kCompanionSlot])) {
        LoadCompanion(static_cast<uint16_t>(kCompanionBase + item->image));
    }
}

void CPointShopPreview::LoadCompanion(uint16_t monsterId) {
    m_pCompanion = std::make_unique<CMonster>();
    m_pCompanion->LoadType(monsterId);
    m_pCompanion->motion = kMonsterIdle;
}

// Returns whether the preview changed. Empty ids and items without an equipment slot are skipped.
bool CPointShopPreview::TryOn(const ITEM_SELL_INFO& goods, bool companions) {
    bool changed = false;
    for (const uint32_t id : goods.ItemID) {
        if (id == 0) {
            continue;
        }
        // An item id is type * 1000 + number: 12045 is type 12, number 45.
        const int slot = GetEquipSlotOfItemType(static_cast<uint8_t>(id / 1000));
        if (slot < 0 || slot >= CCharacter::kEquipSlots) {
            continue;
        }
        if (companions) {
            const ITEM_INFO* item = g_GameData.m_DataFile.GetItemInfoById(id);
            LoadCompanion(static_cast<uint16_t>(kCompanionBase + (item ? item->image : 0)));
            // The first item with an equipment slot decides the companion; the rest are ignored.
            // This path does not need a figure.
            return true;
        }
        if (!m_pFigure) {
            continue;
        }
        CCharacter& c = *m_pFigure;
        if (c.costumeOn != 0) {
            c.ClearCostume();
        }
        c.equipType[slot] = static_cast<uint8_t>(id / 1000);
        c.equipTypeId[slot] = static_cast<uint8_t>(id % 1000);
        changed = true;
    }
    // The looks are applied once after all items are in place, not per item. The flag is set only
    // when a figure exists, so the pointer is valid here.
    if (changed) {
        m_pFigure->ApplyAppearance();
    }
    return changed;
}

void CPointShopPreview::SetTurn(int32_t turn) {
    m_nTurn = turn;
    // A reset is a single action, not a lasting state: the angle returns to 0 and turning stops.
    if (turn == kTurnReset) {
        m_fAngle = 0.0f;
        m_nTurn = kStill;
    }
}

void CPointShopPreview::Step(float seconds) {
    if (m_nTurn == kTurnLeft || m_nTurn == kTurnRight) {
        const float step = kDegreesPerSecond * seconds;
        // The step scales with elapsed time, so the speed does not depend on the frame rate. fmod
        // keeps the sign: 350 + 20 becomes 10, and -350 - 20 becomes -10.
        m_fAngle = std::fmod(m_fAngle + (m_nTurn == kTurnLeft ? step : -step), 360.0f);
    }
    if (m_pCompanion) {
        m_pCompanion->UpdateAnimation();
    }
}

void CPointShopPreview::Render(int32_t windowX, int32_t windowY, bool companion) {
    CCharacter* figure = m_pFigure.get();
    CMonster* pet = m_pCompanion.get();
    if ((companion && pet == nullptr) || (!companion && figure == nullptr)) {
        return;
    }
    // The companion can be shown without a figure, so the race then comes from the game data.
    const uint8_t race = figure != nullptr ? figure->race : g_GameData.m_Race;
    const float scale = race == 3 ? 100.0f : 120.0f;
    const float x = static_cast<float>(windowX + (race == 2 || race == 3 ? 110 : 112));
    // The projection has its origin at the bottom left with y upwards, so the window position is
    // flipped: on a screen 768 high with the window at 96, the feet are at 768 - 96 - 430 = 242.
    const float y = static_cast<float>(g_nScreenHeight - windowY - kFeetY);

    CRenderDevice& rd = CRenderDevice::Get();
    const plat::math::Matrix saved[3] = {rd.m_matWorld, rd.m_matView, rd.m_matProjection};
    rd.SetRenderStates3D();
    rd.m_matView = plat::math::MatrixTranslation(x, y, kDepth);
    rd.m_matProjection =
        plat::math::MatrixOrthoOffCenterLH(0.0f, static_cast<float>(g_nScreenWidth), 0.0f,
                                           static_cast<float>(g_nScreenHeight), kNear, kFar);
    // Turning and scaling happen in the world matrix, before the view moves the model into place,
    // so it turns about its own axis. One projected unit is one pixel, so the scale is pixels per
    // model unit.
    rd.m_matWorld = plat::math::MatrixMultiply(plat::math::MatrixRotationY(m_fAngle * kPi / 180.0f),
                                               plat::math::MatrixScaling(scale, scale, scale));
    ApplyTransforms(rd);
    if (companion) {
        pet->Render(1);
    } else {
        figure->RenderPreview(1.0f);
    }
    // Both the kept matrices and the device are restored, then the 2D states, because the rest of
    // the window is drawn after this.
    rd.m_matWorld = saved[0];
    rd.m_matView = saved[1];
    rd.m_matProjection = saved[2];
    ApplyTransforms(rd);
    rd.SetRenderStates2D();
}
