// The effects a character carries: particle systems of effect-list rows that stand at its feet
// and follow it until they end, the follow-up rows that start when a row's last system ends, and
// the pet's effects, which are stepped and drawn with them.

#include <algorithm>
#include <bitset>
#include <memory>
#include <vector>

#include "app/settings/settings.h"
#include "effect/attach_effect.h"
#include "effect/effect_list.h"
#include "state/motion_state.h"
#include "tables/excelxml/excel_xml_data.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace {

using plat::math::Vec3;

constexpr float kFeetDrop = 0.9f;
// The armour glow rows: hidden in water, on a ladder and in stealth, held while jumping.
constexpr int kFirstGlowRow = 299;
constexpr int kLastGlowRow = 304;
// The marks over the head, raised for the four playable races.
constexpr int kFirstHeadMarkRow = 262;
constexpr int kLastHeadMarkRow = 272;
constexpr float kHeadMarkRise = 2.5f;

// A row of the effect list; the rows servers and tables name are checked here.
CEffectData* ListRow(int row) {
    if (row < 0 || row >= kEffectListRows) {
        return nullptr;
    }
    return GetEffectListRow(row);
}

}  // namespace

namespace {

SEffectAttach AttachAtFeet(const CCharacter& c, int row, float extraDelay) {
    SEffectAttach attach;
    attach.row = row;
    attach.extraDelay = extraDelay;
    attach.position = {c.position[0], c.position[1] - kFeetDrop, c.position[2]};
    attach.direction = {c.direction[0], c.direction[1], c.direction[2]};
    attach.up = {c.up[0], c.up[1], c.up[2]};
    attach.limit = CCharacter::kMaxAttachedEffects;
    return attach;
}

// System 0 of the row placed at the feet; null when the row or its template is missing.
std::unique_ptr<CParticleSystem> FirstSystemAtFeet(const CCharacter& c, int row) {
    CEffectData* file = ListRow(row);
    if (file == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CParticleSystem> system = CreateParticleSystem(*file, 0);
    if (!system) {
        return nullptr;
    }
    const SEffectAttach attach = AttachAtFeet(c, row, 0.0f);
    system->m_nRow = row;
    system->m_vPosition = attach.position;
    system->m_vDirection = attach.direction;
    system->m_vUp = attach.up;
    return system;
}

}  // namespace

void CCharacter::AttachEffect(int row, int effectId, float extraDelay) {
    if (!EffectsOn()) {
        return;
    }
    CEffectData* file = ListRow(row);
    if (file == nullptr) {
        return;
    }
    ::AttachEffect(*file, effectId, AttachAtFeet(*this, row, extraDelay), attachedEffects);
}

void CCharacter::AttachEffectByName(const char* name, int effectId, float extraDelay) {
    if (!EffectsOn() || name == nullptr) {
        return;
    }
    const EffectEntry* record = g_ExcelXmlData.GetEffectData(name);
    if (record == nullptr || record->effect == nullptr) {
        return;
    }
    SEffectAttach attach = AttachAtFeet(*this, 0, extraDelay);
    attach.name = name;
    attach.position = attach.position + Vec3{record->UserXpos, record->UserYpos, record->UserZpos};
    ::AttachEffect(*record->effect, effectId, attach, attachedEffects);
}

void CCharacter::AttachEffectWithValue(float value, int row) {
    std::unique_ptr<CParticleSystem> system = FirstSystemAtFeet(*this, row);
    if (!system) {
        return;
    }
    if (!system->m_SizeKeys.empty()) {
        SSizeKey& first = system->m_SizeKeys.front();
        first.minimum = value;
        first.maximum = value;
    }
    attachedEffects.Add(system.release());
}

void CCharacter::AttachEffectHere(int row) {
    if (std::unique_ptr<CParticleSystem> system = FirstSystemAtFeet(*this, row)) {
        attachedEffects.Add(system.release());
    }
}

void CCharacter::RemoveEffectsOfRow(int row) {
    auto& items = attachedEffects.Items();
    for (auto it = items.begin(); it != items.end();) {
        if ((*it)->m_nRow == row) {
            it = attachedEffects.Erase(it);
        } else {
            ++it;
        }
    }
    effectChain.erase(row);
}

void CCharacter::ClearAttachedEffects() {
    attachedEffects.DeleteAll();
}

bool CCharacter::HasEffectOfRow(int row) const {
    const auto& items = attachedEffects.Items();
    return std::any_of(items.begin(), items.end(),
                       [row](const CParticleSystem* s) { return s->m_nRow == row; });
}

void CCharacter::SetEffectChain(int row, int nextRow) {
    if (row != nextRow) {
        effectChain.try_emplace(row, nextRow);
    }
}

int CCharacter::TakeEffectChain(int row) {
    const auto it = effectChain.find(row);
    if (it == effectChain.end()) {
        return kNoChainedRow;
    }
    const int next = it->second;
    effectChain.erase(it);
    return next;
}

void CCharacter::UpdateAttachedEffects() {
    if (!EffectsOn()) {
        return;
    }
    // A row whose last system ended this frame starts its follow-up once the step is done; the
    // new systems are stepped from the next frame on.
    std::vector<int>& endedRows = endedEffectRows;
    endedRows.clear();
    auto& items = attachedEffects.Items();
    for (auto it = items.begin(); it != items.end();) {
        CParticleSystem* system = *it;
        if (system->Update() != 0) {
            ++it;
            continue;
        }
        endedRows.push_back(system->m_nRow);
        it = attachedEffects.Erase(it);
    }
    if (!endedRows.empty()) {
        // The rows still held; a row outside the list (none is attached by row) is looked up.
        std::bitset<kEffectListRows> remaining;
        for (const CParticleSystem* system : items) {
            if (system->m_nRow >= 0 && system->m_nRow < kEffectListRows) {
                remaining.set(static_cast<size_t>(system->m_nRow));
            }
        }
        const auto held = [&](int row) {
            return row >= 0 && row < kEffectListRows ? remaining.test(static_cast<size_t>(row))
                                                     : HasEffectOfRow(row);
        };
        for (int row : endedRows) {
            if (held(row)) {
                continue;
            }
            const int next = TakeEffectChain(row);
            if (next >= 0 && next < kNoChainedRow) {
                AttachEffect(next, 0, 0.0f);
                if (HasEffectOfRow(next)) {
                    remaining.set(static_cast<size_t>(next));
                }
            }
        }
    }
    // The pet's own effects; its motion steps with the character (UpdatePet).
    if (pet != nullptr) {
        pet->RemoveFinishedEffects();
    }
}

void CCharacter::RenderAttachedEffects() {
    if (!EffectsOn()) {
        return;
    }
    const bool glowHidden = inWater != 0 || onLadder != 0 || stealth != 0;
    for (CParticleSystem* system : attachedEffects) {
        const float previousHeight = system->m_vPosition.y;
        system->m_vPosition = {position[0], position[1] - kFeetDrop, position[2]};
        const int row = system->m_nRow;
        if (row >= kFirstGlowRow && row <= kLastGlowRow) {
            if (glowHidden) {
                continue;
            }
            if (state == motion_state::kFalling) {
                system->m_vPosition.y = std::min(previousHeight, position[1]);
            }
        } else if (row >= kFirstHeadMarkRow && row <= kLastHeadMarkRow && race <= 3) {
            system->m_vPosition.y += kHeadMarkRise;
        }
        system->Render();
    }
    if (pet != nullptr) {
        pet->RenderEffects();
    }
}

// The world's steps of a character's effects.
void CWorldMgr::StepCorpse(CCharacter& corpse) {
    corpse.UpdateAttachedEffects();
}

void CWorldMgr::DrawCharacterEffects(CCharacter& character) {
    character.RenderAttachedEffects();
    character.RenderBoneEffects();
    character.RenderLoopEffects();
}
