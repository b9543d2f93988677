// The world frame's steps that hand a character, a monster, an NPC or an item to its own work.

#include "effect/weapon_effect.h"
#include "world/entity/character.h"
#include "world/entity/item.h"
#include "world/entity/monster.h"
#include "world/entity/npc.h"
#include "world/world_mgr.h"

void CWorldMgr::StepCharacter(CCharacter& character) {
    character.Update(myCharacter);
    character.UpdateAttachedEffects();
    // Combat: the title's fixed or pulsing colour.
    character.UpdateTitleColour();
}

void CWorldMgr::StepOtherCharacter(CCharacter& character) {
    character.UpdateOther(myCharacter);
}

// Mode 1, the main pass, also steps the cloak's cloth.
void CWorldMgr::DrawCharacter(CCharacter& character, int mode) {
    character.Render(mode);
}

int CWorldMgr::DrawCharacterShadow(CCharacter& character) {
    return character.RenderShadow();
}

void CWorldMgr::DrawCorpse(CCharacter& corpse) {
    corpse.Render(0);
}

void CWorldMgr::StepMonster(CMonster& monster) {
    monster.Update();
    monster.UpdateAnimation();
    monster.RemoveFinishedEffects();
}

void CWorldMgr::StepNpc(CNpc& npc) {
    npc.Update();
    npc.UpdateAnimation();
    npc.RemoveFinishedEffects();
}

void CWorldMgr::DrawMonster(CMonster& monster) {
    monster.Render(0);
}

int CWorldMgr::DrawMonsterShadow(CMonster& monster) {
    return static_cast<int>(monster.RenderShadow());
}

void CWorldMgr::DrawNpc(CNpc& npc) {
    npc.Render();
}

int CWorldMgr::DrawNpcShadow(CNpc& npc) {
    return npc.RenderShadow();
}

void CWorldMgr::DrawNpcEffects(CNpc& npc) {
    npc.RenderEffects();
}

void CWorldMgr::DrawMonsterEffects(CMonster& monster) {
    monster.RenderEffects();
}

void CWorldMgr::DrawItem(CItem& item, float share) {
    item.RenderDropped(share);
}

void CWorldMgr::DrawWeaponEffects(CItem& weapon, bool glows) {
    weapon.RenderEffects();
    if (glows) {
        weapon.RenderGlows();
    }
}
